/*
 * Builds the screen that asks whether to mark a file as done and passes the two button clicks to
 * its controller. The controller gets this frame as its ICaseCompleteView and fills in the client
 * block, the issues text and the state of the continue button through it. The constructor creates
 * the widgets first and the controller last, so the view is complete when the controller receives
 * it.
 */
#include "screens/files/overview/CaseComplete.h"

#include "components/controls/QuendraButton.h"
#include "components/headers/ToolHeaderSimple.h"
#include "model/QuendraMobileTypes.h"
#include "shell/window/ControllerPartToolHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

QLabel* Text(QWidget* parent, int pixelSize, const QString& text, Qt::Alignment align = Qt::AlignCenter)
{
    auto* label = new QLabel(text, parent);
    // Client and issue texts are shown literally; with automatic detection a text that looks like
    // HTML would be rendered as such.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(align);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

} // namespace

TCaseComplete::TCaseComplete(TScreenContext context, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CaseComplete"));
    // A QWidget subclass paints a style sheet background only with this attribute. The selector by
    // object name keeps the dark colour off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#CaseComplete { background: #505050; }"));
    ToolHeaderSimple1 = new TToolHeaderSimple(this);

    auto* dialog = new QWidget(this);
    dialog->setObjectName(QStringLiteral("Dialog"));
    dialog->setAttribute(Qt::WA_StyledBackground);
    dialog->setStyleSheet(QStringLiteral("#Dialog { background: white; border-radius: 6px; }"));
    dialog->setFixedWidth(520);
    lblTitle = Text(dialog, 16, QString());
    memDetails = new QPlainTextEdit(dialog);
    memDetails->setReadOnly(true);
    memDetails->setFrameShape(QFrame::NoFrame);
    // The block keeps its height whatever the number of lines; longer details scroll vertically,
    // and long lines wrap since there is no horizontal scroll bar.
    memDetails->setFixedHeight(190);
    memDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memDetails->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memDetails->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont detailsFont = memDetails->font();
    detailsFont.setPixelSize(16);
    memDetails->setFont(detailsFont);
    btnCancel = new TQuendraButton(dialog);
    btnCancel->setText(QStringLiteral("Cancel"));
    btnCancel->SetShowFill(true);
    btnCancel->SetBackgroundColor(0xFFBF4343);
    btnCancel->SetFontColor(0xFFFFFFFF);
    btnContinue = new TQuendraButton(dialog);
    btnContinue->setText(QStringLiteral("Mark File as Done"));
    btnContinue->SetShowFill(true);
    btnContinue->SetBackgroundColor(0xFF287D25); // white text at 4.5:1
    btnContinue->SetFontColor(0xFFFFFFFF);
    for (TQuendraButton* button : {btnCancel, btnContinue})
        button->setFixedSize(180, 40);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCancel);
    buttons->addStretch(1);
    buttons->addWidget(btnContinue);
    auto* dialogLayout = new QVBoxLayout(dialog);
    dialogLayout->setContentsMargins(20, 20, 20, 20);
    dialogLayout->addWidget(Text(dialog, 18, QStringLiteral("Do you want to mark the file")));
    dialogLayout->addWidget(lblTitle);
    dialogLayout->addWidget(memDetails);
    dialogLayout->addWidget(Text(dialog, 18, QStringLiteral("as done and ready for synchronization?")));
    dialogLayout->addSpacing(10);
    dialogLayout->addLayout(buttons);

    auto* issuesHeading = Text(this, 18, QStringLiteral("Possible Issues:"));
    issuesHeading->setStyleSheet(QStringLiteral("color: white;"));
    lblIssues = Text(this, 18, QString());
    lblBuildNumber = Text(this, 11, GetBuildLabel(), Qt::AlignRight);
    lblBuildNumber->setStyleSheet(QStringLiteral("color: #BBBBBB;"));
    // Not over the dialog's backdrop: the build shows on the welcome and account screens.
    lblBuildNumber->hide();

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(ToolHeaderSimple1);
    // This stretch of 1 and the 2 further down share the spare height: with 300 pixels left, 100
    // go above the dialog and 200 below the issues text, so the dialog sits above the middle.
    page->addStretch(1);
    page->addWidget(dialog, 0, Qt::AlignHCenter);
    page->addSpacing(24);
    page->addWidget(issuesHeading);
    page->addWidget(lblIssues);
    page->addStretch(2);
    page->addWidget(lblBuildNumber);

    m_controller = std::make_unique<TControllerCaseComplete>(*this, context);
    cpToolHeaderSimple = std::make_unique<TControllerPartToolHeaderSimple>(ToolHeaderSimple1);
    // The click handlers keep this raw pointer; the controller belongs to the frame, so it must
    // not be replaced while the buttons are connected.
    TControllerCaseComplete* c = m_controller.get();
    connect(btnCancel, &QAbstractButton::clicked, this, [c] { c->DoCancelClick(); });
    connect(btnContinue, &QAbstractButton::clicked, this, [c] { c->DoContinueClick(); });
}

// Defined here because the header only declares TControllerPartToolHeaderSimple, and its
// unique_ptr needs the full type to delete it.
TCaseComplete::~TCaseComplete() = default;

void TCaseComplete::InitializeToolHeader() { cpToolHeaderSimple->Initialize(); }

void TCaseComplete::ShowClient(const QString& title, const QStringList& details)
{
    lblTitle->setText(title);
    // Replaces the earlier text, one line for each entry; an empty list leaves the block blank.
    memDetails->setPlainText(details.join(QLatin1Char('\n')));
}

void TCaseComplete::SetMarkAsDoneEnabled(bool enabled) { btnContinue->setEnabled(enabled); }

void TCaseComplete::ShowIssues(const QString& text, const QColor& color)
{
    lblIssues->setText(text);
    // name() gives the colour as #rrggbb, so QColor(191, 67, 67) becomes "color: #bf4343;" and any
    // transparency is dropped. The text size is set through the font and survives the new style
    // sheet.
    lblIssues->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}
