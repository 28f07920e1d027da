/*
 * Builds the client information screen: a navigation header above a scroll area whose content
 * widget receives generated editors. The controller drives it through this class, hiding the
 * content before a rebuild and showing it again afterwards, while the header's left button leads
 * back to the controller.
 */
#include "screens/files/ClientInfo.h"

#include "components/controls/QuendraButton.h"
#include "components/headers/NavigationHeader.h"
#include "shell/window/ClientNavigationHeader.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

TClientInfo::TClientInfo(TScreenContext context, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ClientInfo"));
    // A plain QWidget subclass paints a style sheet background only with this attribute; the
    // "#ClientInfo" selector keeps that background from spreading to child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#ClientInfo { background: white; }"));

    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(0xFF287D25);
    NavigationHeader1->btnRight->hide();

    VertScrollBox1 = new QScrollArea(this);
    VertScrollBox1->setObjectName(QStringLiteral("VertScrollBox1"));
    VertScrollBox1->setFrameShape(QFrame::NoFrame);
    VertScrollBox1->setWidgetResizable(true);
    VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layGeneratedContent = new QWidget;
    layGeneratedContent->setObjectName(QStringLiteral("layGeneratedContent"));
    layGeneratedContent->setStyleSheet(QStringLiteral("#layGeneratedContent { background: white; }"));
    // The scroll area takes ownership of the content widget, which is why that was created without
    // a parent.
    VertScrollBox1->setWidget(layGeneratedContent);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(NavigationHeader1);
    layout->addWidget(VertScrollBox1, 1);

    // Created last, because the controller receives this frame as its view and may only use
    // widgets that exist.
    m_controller = std::make_unique<TControllerClientInfo>(*this, context);
    TControllerClientInfo* controller = m_controller.get();
    connect(NavigationHeader1->btnLeft, &QAbstractButton::clicked, this, [controller] { controller->BackClick(); });
}

// The controller goes before the widgets it talks to.
TClientInfo::~TClientInfo() { m_controller.reset(); }

void TClientInfo::ShowClientHeader(const QString& title)
{
    SetClientNavigationHeader(NavigationHeader1);
    NavigationHeader1->lblTitle->setText(title);
}

// The editors are built while their layout is hidden: showing it again
// shows every part made meanwhile, including the captions the generator
// leaves unshown.
void TClientInfo::BeginGeneratedUpdate() { layGeneratedContent->hide(); }

// Must follow each BeginGeneratedUpdate, or the content stays hidden.
void TClientInfo::EndGeneratedUpdate() { layGeneratedContent->show(); }

// Disabling the container disables all editors inside it, while the header and its back button
// stay usable.
void TClientInfo::SetGeneratedContentEnabled(bool enabled) { layGeneratedContent->setEnabled(enabled); }
