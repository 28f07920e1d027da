/*
 * Builds the title bar, the scroll box and the "nothing to show" label, then the controller that
 * drives them. The controller calls back through the view interface: the header first, then a
 * Begin/End pair around the building of the editors inside layGeneratedContent. When that pair
 * closes, the frame looks at what was built and shows the label if the container stayed empty.
 */
#include "screens/files/fileinfo/ClientInfo.h"

#include "components/controls/QuendraButton.h"
#include "components/headers/NavigationHeader.h"
#include "shell/window/ClientNavigationHeader.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

TClientInfo::TClientInfo(TScreenContext context, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ClientInfo"));
    // A plain QWidget subclass paints a style sheet background only with this attribute; without
    // it the white rule below has no effect.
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
    // Made without a parent because setWidget hands it to the scroll box, which then owns and
    // deletes it.
    layGeneratedContent = new QWidget;
    layGeneratedContent->setObjectName(QStringLiteral("layGeneratedContent"));
    layGeneratedContent->setStyleSheet(QStringLiteral("#layGeneratedContent { background: white; }"));
    VertScrollBox1->setWidget(layGeneratedContent);

    lblNothingToShow = new QLabel(kNothingToShowText, this);
    lblNothingToShow->setObjectName(QStringLiteral("lblNothingToShow"));
    lblNothingToShow->setAlignment(Qt::AlignCenter);
    lblNothingToShow->setWordWrap(true);
    lblNothingToShow->setContentsMargins(20, 20, 20, 20);
    lblNothingToShow->setStyleSheet(QStringLiteral("color: #595959; font-size: 15px;"));
    lblNothingToShow->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(NavigationHeader1);
    layout->addWidget(lblNothingToShow);
    layout->addWidget(VertScrollBox1, 1);

    // Comes last because the controller receives this frame as its view, and its calls use the
    // widgets made above.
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

// No painting while the editors are built, so the screen shows them all at once.
void TClientInfo::BeginGeneratedUpdate() { layGeneratedContent->setUpdatesEnabled(false); }

void TClientInfo::EndGeneratedUpdate()
{
    // Only direct children of the container are counted below, so one editor widget is enough to
    // keep the label hidden.
    layGeneratedContent->setUpdatesEnabled(true);
    // The program may map no client fields: a blank page would look broken.
    lblNothingToShow->setVisible(layGeneratedContent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
}

void TClientInfo::SetGeneratedContentEnabled(bool enabled) { layGeneratedContent->setEnabled(enabled); }
