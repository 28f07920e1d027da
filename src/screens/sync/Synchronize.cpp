/*
 * Builds the Synchronize screen's widgets in code and carries out what the controller asks of
 * them. Control runs in a circle: a button click calls the controller, and the controller answers
 * through the view methods, which set labels, indicators, buttons, the log or the visible tab. The
 * constructor therefore builds the widgets and the tool-header part first, then the controller,
 * which is given this frame, and connects the buttons after that. The frame keeps no record of the
 * run; it shows what the last calls set.
 */
#include "screens/sync/Synchronize.h"

#include "components/controls/QuendraButton.h"
#include "components/headers/ToolHeaderSimple.h"
#include "model/QuendraMobileTypes.h"
#include "screens/sync/GlowIndicator.h"
#include "shell/window/ControllerPartToolHeader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr TAlphaColor kGreen = 0xFF287D25;
constexpr TAlphaColor kRed = 0xFFBF4343;
constexpr TAlphaColor kDarkGrey = 0xFFA9A9A9;

// Gives an outlined button: the border is on and the fill off, with one colour for both the font
// and the background setting. The parent owns it, as Qt deletes children with their parent.
TQuendraButton* MakeButton(const QString& name, const QString& text, TAlphaColor color, QWidget* parent)
{
    auto* button = new TQuendraButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->SetBackgroundColor(color);
    button->SetFontColor(color);
    button->SetShowBorder(true);
    button->SetShowFill(false);
    button->setMinimumHeight(44);
    return button;
}

QLabel* MakeLabel(const QString& name, const QString& text, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

} // namespace

TSynchronize::TSynchronize(TScreenContext context, std::unique_ptr<ISyncScreenApplication> syncApplication,
                           QWidget* parent)
    : QWidget(parent), m_syncApplication(std::move(syncApplication))
{
    setObjectName(QStringLiteral("Synchronize"));
    // Has Qt paint the style sheet's background on this widget. The rule selects by the object
    // name set above, so the white is not applied to child widgets, and a renamed object would
    // lose it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#Synchronize { background: white; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    ToolHeaderSimple1 = new TToolHeaderSimple(this);
    outer->addWidget(ToolHeaderSimple1);

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(40, 24, 40, 12);
    column->setSpacing(12);

    auto* stepRow = new QHBoxLayout;
    lblCircle1 = new TGlowIndicator(QStringLiteral("C"), body);
    // The wording given here and to the other labels is a placeholder until a later call replaces
    // it.
    lblStep = MakeLabel(QStringLiteral("lblStep"), QStringLiteral("downloading"), 24, body);
    stepRow->addWidget(lblCircle1);
    stepRow->addWidget(lblStep, 1);
    column->addLayout(stepRow);

    auto* progressRow = new QHBoxLayout;
    lblCircle2 = new TGlowIndicator(QStringLiteral("C"), body);
    lblProgress = MakeLabel(QStringLiteral("lblProgress"), QStringLiteral("in progress"), 18, body);
    // Progress texts can hold a prefix, a line break and a message of any length, so the label
    // wraps instead of widening the screen.
    lblProgress->setWordWrap(true);
    progressRow->addWidget(lblCircle2);
    progressRow->addWidget(lblProgress, 1);
    column->addLayout(progressRow);

    tcStep = new QStackedWidget(body);
    tcStep->setObjectName(QStringLiteral("tcStep"));
    taStep1 = new QWidget(tcStep);
    auto* introduction = new QVBoxLayout(taStep1);
    introduction->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QTextEdit(taStep1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setLineWrapMode(QTextEdit::WidgetWidth);
    Memo1->setFrameShape(QFrame::NoFrame);
    QFont memoFont = Memo1->font();
    memoFont.setPixelSize(17);
    Memo1->setFont(memoFont);
    introduction->addWidget(Memo1);
    taStep2 = new QWidget(tcStep);
    auto* completion = new QVBoxLayout(taStep2);
    completion->setContentsMargins(0, 0, 0, 0);
    Label1 = MakeLabel(QStringLiteral("Label1"), QStringLiteral("Sync Complete"), 28, taStep2);
    Label1->setAlignment(Qt::AlignCenter);
    lblSuccess = MakeLabel(QStringLiteral("lblSuccess"), QStringLiteral("success"), 18, taStep2);
    lblSuccess->setAlignment(Qt::AlignCenter);
    lblSuccess->setWordWrap(true);
    btnCloseThisWindow
        = MakeButton(QStringLiteral("btnCloseThisWindow"), QStringLiteral("Close This Window"), kGreen, taStep2);
    completion->addStretch(1);
    completion->addWidget(Label1);
    completion->addWidget(lblSuccess);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    btnCloseThisWindow->setMinimumWidth(240);
    closeRow->addWidget(btnCloseThisWindow);
    closeRow->addStretch(1);
    completion->addLayout(closeRow);
    completion->addStretch(1);
    // The stack shows the first page added, so the introduction is up until ShowCompletion turns
    // the page; the order of these two lines decides that.
    tcStep->addWidget(taStep1);
    tcStep->addWidget(taStep2);
    tcStep->setMinimumHeight(160);
    column->addWidget(tcStep, 2);

    Layout1 = new QWidget(body);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    auto* buttons = new QHBoxLayout(Layout1);
    buttons->setContentsMargins(0, 0, 0, 0);
    btnCancel = MakeButton(QStringLiteral("btnCancel"), QStringLiteral("Cancel"), kRed, Layout1);
    btnOk = MakeButton(QStringLiteral("btnOk"), QStringLiteral("Sync Now"), kGreen, Layout1);
    btnCancel->setMinimumWidth(200);
    btnOk->setMinimumWidth(200);
    buttons->addWidget(btnCancel);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    column->addWidget(Layout1);

    memStatus = new QPlainTextEdit(body);
    memStatus->setObjectName(QStringLiteral("memStatus"));
    memStatus->setReadOnly(true);
    // Spare height is shared two to three between the tabs and the log: of 500 pixels the log gets
    // about 300, as long as the tabs keep their minimum of 160.
    column->addWidget(memStatus, 3);

    auto* bottomRow = new QHBoxLayout;
    btnCopyToClipboard
        = MakeButton(QStringLiteral("btnCopyToClipboard"), QStringLiteral("Copy sync log to clipboard"), kGreen, body);
    btnCopyToClipboard->setMinimumWidth(280);
    lblBuildNumber = MakeLabel(QStringLiteral("lblBuildNumber"), QStringLiteral("Build ---"), 12, body);
    lblBuildNumber->setText(GetBuildLabel());
    lblBuildNumber->setStyleSheet(QStringLiteral("color: #666666;"));
    bottomRow->addWidget(btnCopyToClipboard);
    bottomRow->addStretch(1);
    bottomRow->addWidget(lblBuildNumber, 0, Qt::AlignBottom);
    column->addLayout(bottomRow);
    outer->addWidget(body, 1);

    cpToolHeaderSimple = std::make_unique<TControllerPartToolHeaderSimple>(ToolHeaderSimple1);
    // Takes the adapter from the member, since the move above emptied the parameter. The widgets
    // and the tool-header part exist by now, so a view call made while the controller is being
    // built finds what it uses.
    m_controller = std::make_unique<TControllerSynchronize>(*this, context, context.application, *m_syncApplication);
    connect(btnOk, &QAbstractButton::clicked, this, [this] { m_controller->DoStartSync(); });
    connect(btnCancel, &QAbstractButton::clicked, this, [this] { m_controller->DoCancel(); });
    connect(btnCloseThisWindow, &QAbstractButton::clicked, this, [this] { m_controller->DoCloseThisWindow(); });
    connect(btnCopyToClipboard, &QAbstractButton::clicked, this, [this] { m_controller->DoCopyLogToClipboard(); });
    lblCircle1->SetGlowColor(kDarkGrey);
    lblCircle2->SetGlowColor(kDarkGrey);
}

// The controller goes before the widgets it talks to.
TSynchronize::~TSynchronize() { m_controller.reset(); }

void TSynchronize::InitializeToolHeader() { cpToolHeaderSimple->Initialize(); }

void TSynchronize::SetIndicators(TSyncIndicators state)
{
    for (TGlowIndicator* indicator : {lblCircle1, lblCircle2}) {
        // Hidden changes visibility alone: colours, glow and animation stay as the last state left
        // them, and the next visible state sets them all anew.
        indicator->setVisible(state != TSyncIndicators::Hidden);
        if (state == TSyncIndicators::Running) {
            indicator->SetGlyphColor(kGreen);
            indicator->SetGlowColor(kGreen);
            indicator->SetGlowOpacity(1.0);
            indicator->SetAnimating(true);
        } else if (state == TSyncIndicators::Idle || state == TSyncIndicators::Failed) {
            const TAlphaColor color = state == TSyncIndicators::Failed ? kRed : kDarkGrey;
            indicator->SetAnimating(false);
            indicator->SetGlyphColor(color);
            indicator->SetGlowColor(color);
            indicator->SetGlowOpacity(0.5);
        }
    }
}

void TSynchronize::SetButtonsEnabled(bool enabled)
{
    btnOk->setEnabled(enabled);
    btnCancel->setEnabled(enabled);
    // Qt enables a child only while its parent is enabled, so the row must follow its buttons in
    // both directions. The copy and close buttons sit outside this row and are not affected.
    Layout1->setEnabled(enabled);
}

void TSynchronize::SetStepText(const QString& text) { lblStep->setText(text); }

void TSynchronize::SetProgressText(const QString& text) { lblProgress->setText(text); }

void TSynchronize::ShowIntroduction(const QStringList& lines)
{
    // Updates are held back so the change of text repaints once. It is set as plain text, so angle
    // brackets in a line are shown and not read as markup.
    Memo1->setUpdatesEnabled(false);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    Memo1->setUpdatesEnabled(true);
}

void TSynchronize::ShowIntroductionTab() { tcStep->setCurrentWidget(taStep1); }

void TSynchronize::ShowCompletion(const QString& title, const QString& detail)
{
    // Both texts are in place before the page turns, so it does not come up with an earlier run's
    // result.
    Label1->setText(title);
    lblSuccess->setText(detail);
    tcStep->setCurrentWidget(taStep2);
}

void TSynchronize::ClearLog() { memStatus->clear(); }

// Adds the text as a paragraph of its own, so the caller passes no line break; a trailing one
// would leave an empty line.
void TSynchronize::AppendLog(const QString& line) { memStatus->appendPlainText(line); }

void TSynchronize::CopyToClipboard(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}
