/*
 * Lays out the example screen in code and joins it to its controller. Button clicks go to the
 * controller, which answers through the view methods at the end, so the widgets change their text
 * only when the controller says so. The constructor leaves both labels empty; BeforeEnterView on
 * the controller fills them.
 */
#include "Example.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TExample::TExample(TScreenContext context, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Example"));
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // The selector matches the object name set above, which keeps the white background from being
    // applied to the child widgets.
    setStyleSheet(QStringLiteral("#Example { background: white; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* title = new QLabel(QStringLiteral("Example"), this);
    QFont titleFont = title->font();
    titleFont.setPointSize(22);
    title->setFont(titleFont);
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("lblFile"));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("lblName"));
    m_rename = new QPushButton(QStringLiteral("Rename"), this);
    m_rename->setObjectName(QStringLiteral("btnRename"));
    m_clear = new QPushButton(QStringLiteral("Clear"), this);
    m_clear->setObjectName(QStringLiteral("btnClear"));
    layout->addWidget(title);
    layout->addWidget(m_file);
    layout->addWidget(m_name);
    layout->addWidget(m_rename);
    layout->addWidget(m_clear);
    layout->addStretch(1);

    // Made after the labels, since the controller writes to them through the view reference it
    // gets here.
    m_controller = std::make_unique<TControllerExample>(*this, context);
    connect(m_rename, &QPushButton::clicked, this, [this] { m_controller->Rename(); });
    connect(m_clear, &QPushButton::clicked, this, [this] { m_controller->Clear(); });
}

// The controller goes before the widgets it talks to.
TExample::~TExample() { m_controller.reset(); }

void TExample::ShowFileName(const QString& text) { m_file->setText(text); }

void TExample::ShowName(const QString& name)
{
    // An empty name gets a placeholder, so the label is not blank after Clear.
    m_name->setText(name.isEmpty() ? QStringLiteral("(no name)") : QStringLiteral("Name: ") + name);
}

void TExample::PresentPopup(TPopupHost& popup) { popup.Present(this); }
