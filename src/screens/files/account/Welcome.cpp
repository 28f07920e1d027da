/*
 * Builds the Welcome screen and serves as the passive view of its controller. Button clicks go to
 * the controller, which answers through the view methods below: they fill the edits, switch the
 * inputs, show the progress rows and add log lines. The screen owns the sync application and lends
 * it to the controller by reference, so the application has to outlive the controller. The
 * controller is created last, when the widgets exist, and destroyed first.
 */
#include "screens/files/account/Welcome.h"

#include "components/controls/QuendraButton.h"
#include "components/controls/QuendraEdit.h"
#include "components/headers/ToolHeaderSimple.h"
#include "model/QuendraMobileTypes.h"
#include "screens/sync/GlowIndicator.h"
#include "shell/window/ControllerPartToolHeader.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Green marks a running indicator and red a failed one; dark grey stands for the remaining states.
// Green is also the colour of the buttons.
constexpr TAlphaColor kGreen = 0xFF287D25;
constexpr TAlphaColor kRed = 0xFFBF4343;
constexpr TAlphaColor kDarkGrey = 0xFF4D4D4D;

// Border on and fill off give an outlined button with green text. The height is only a minimum and
// the width is left to the caller and the layout.
TQuendraButton* MakeButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new TQuendraButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->SetBackgroundColor(kGreen);
    button->SetFontColor(kGreen);
    button->SetShowBorder(true);
    button->SetShowFill(false);
    button->setMinimumHeight(44);
    return button;
}

// The size is in pixels, not points, so it does not follow the screen's DPI setting as a point
// size would.
QLabel* MakeLabel(const QString& name, const QString& text, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

// A caption above its edit.
TQuendraEdit* AddField(QVBoxLayout* column, const QString& name, const QString& caption, QWidget* parent)
{
    // The caption's object name is built from the edit's: "edtURL" gets a label named
    // "edtURLCaption". Both names can be used to find the widgets.
    column->addWidget(MakeLabel(name + QStringLiteral("Caption"), caption, 15, parent));
    auto* edit = new TQuendraEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumHeight(40);
    QFont font = edit->font();
    font.setPixelSize(18);
    edit->setFont(font);
    column->addWidget(edit);
    column->addSpacing(4);
    return edit;
}

// One row of the progress panel: an indicator and its text.
QWidget* MakeStepRow(const QString& name, const QString& text, QLabel*& label, TGlowIndicator*& indicator,
                     int pixelSize, QWidget* parent)
{
    // The label and the indicator are handed back through the references, so the screen can change
    // them later; the row itself is returned to be shown or hidden as a whole.
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    indicator = new TGlowIndicator(QStringLiteral("C"), row);
    indicator->SetGlyphColor(kDarkGrey);
    indicator->SetGlowColor(kDarkGrey);
    // mid(6) cuts off "layout": "layoutStep1" gives "Step1" and the label is named "lblStep1". A
    // row name with another prefix would give a wrong label name.
    label = MakeLabel(QStringLiteral("lbl") + name.mid(6), text, pixelSize, row);
    label->setWordWrap(true);
    // Aligned to the top, the indicator stays beside the first line when a long status text wraps.
    layout->addWidget(indicator, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    return row;
}

} // namespace

TWelcome::TWelcome(TScreenContext context, std::unique_ptr<ISyncScreenApplication> syncApplication,
                   IFileScreenApplication& files, QWidget* parent)
    : QWidget(parent), m_syncApplication(std::move(syncApplication))
{
    setObjectName(QStringLiteral("Welcome"));
    // A subclass of QWidget does not draw a style sheet background by itself; without this
    // attribute the white of the rule below would be missing.
    setAttribute(Qt::WA_StyledBackground);
    // The rules select by object name, so they reach just these three widgets and not their
    // children. Renaming one of them in code without changing the text here loses its background.
    setStyleSheet(QStringLiteral("#Welcome { background: white; }"
                                 "#rectCredentials, #rectProgressPanel { background: #F4F4F4; border-radius: 8px; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    ToolHeaderSimple1 = new TToolHeaderSimple(this);
    outer->addWidget(ToolHeaderSimple1);

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(40, 20, 40, 12);
    column->setSpacing(10);

    auto* titleRow = new QHBoxLayout;
    Label1 = MakeLabel(QStringLiteral("Label1"), QStringLiteral("Welcome to QERN"), 32, body);
    lblBuildNumber = MakeLabel(QStringLiteral("lblBuildNumber"), QStringLiteral("Build ---"), 12, body);
    // Replaces the placeholder text at once, so "Build ---" is never seen.
    lblBuildNumber->setText(GetBuildLabel());
    lblBuildNumber->setStyleSheet(QStringLiteral("color: #666666;"));
    titleRow->addWidget(Label1);
    titleRow->addStretch(1);
    titleRow->addWidget(lblBuildNumber, 0, Qt::AlignBottom);
    column->addLayout(titleRow);

    auto* providerRow = new QHBoxLayout;
    Label2 = MakeLabel(QStringLiteral("Label2"), QStringLiteral("Your account is provided by"), 17, body);
    // Stays empty until SetCompany is called.
    lblCompany = MakeLabel(QStringLiteral("lblCompany"), QString(), 17, body);
    // The font is copied, changed and set again, because a widget's font cannot be changed in
    // place.
    QFont bold = lblCompany->font();
    bold.setBold(true);
    lblCompany->setFont(bold);
    providerRow->addWidget(Label2);
    providerRow->addWidget(lblCompany);
    providerRow->addStretch(1);
    column->addLayout(providerRow);

    // One column, as on the tablet the screen was made for: the credentials,
    // the progress of a run below them, then the log taking the rest.
    rectCredentials = new QFrame(body);
    rectCredentials->setObjectName(QStringLiteral("rectCredentials"));
    auto* credentials = new QVBoxLayout(rectCredentials);
    credentials->setContentsMargins(20, 12, 20, 14);
    credentials->setSpacing(2);
    edtUsername = AddField(credentials, QStringLiteral("edtUsername"), QStringLiteral("Username"), rectCredentials);
    edtPassword = AddField(credentials, QStringLiteral("edtPassword"), QStringLiteral("Password"), rectCredentials);
    // Only the display is masked; Password() still returns what was typed.
    edtPassword->setEchoMode(QLineEdit::Password);
    edtURL = AddField(credentials, QStringLiteral("edtURL"), QStringLiteral("Service URL"), rectCredentials);
    auto* finalizeRow = new QHBoxLayout;
    Label4 = MakeLabel(QStringLiteral("Label4"), QStringLiteral("Internet Connection Required"), 14, rectCredentials);
    Label4->setStyleSheet(QStringLiteral("color: #666666;"));
    btnFinalizeAccountSetup = MakeButton(QStringLiteral("btnFinalizeAccountSetup"),
                                         QStringLiteral("Finalize Account Setup"), rectCredentials);
    btnFinalizeAccountSetup->setMinimumWidth(260);
    finalizeRow->addWidget(Label4);
    finalizeRow->addStretch(1);
    finalizeRow->addWidget(btnFinalizeAccountSetup);
    credentials->addLayout(finalizeRow);
    column->addWidget(rectCredentials);

    rectProgressPanel = new QFrame(body);
    rectProgressPanel->setObjectName(QStringLiteral("rectProgressPanel"));
    auto* progress = new QVBoxLayout(rectProgressPanel);
    progress->setContentsMargins(16, 10, 16, 15);
    progress->setSpacing(6);
    textFinalizeAccountTitle = MakeLabel(QStringLiteral("textFinalizeAccountTitle"),
                                         QStringLiteral("Finalizing account setup..."), 22, rectProgressPanel);
    progress->addWidget(textFinalizeAccountTitle);
    // This call also sets lblStep1 and Label3, and the next one lblStep2 and Label5. These are the
    // texts and indicators that the view methods change during a run.
    layoutStep1
        = MakeStepRow(QStringLiteral("layoutStep1"), QStringLiteral("step 1"), lblStep1, Label3, 20, rectProgressPanel);
    layoutStep2
        = MakeStepRow(QStringLiteral("layoutStep2"), QStringLiteral("step 2"), lblStep2, Label5, 17, rectProgressPanel);
    // Rows 3 and 4 belong to the design but no run shows them.
    layoutStep3 = MakeStepRow(QStringLiteral("layoutStep3"), QStringLiteral("Download Catalogs (10-20 min)"), lblStep3,
                              Label8, 17, rectProgressPanel);
    layoutStep4 = MakeStepRow(QStringLiteral("layoutStep4"), QStringLiteral("Initial Synchronization (2-5 min)"),
                              lblStep4, Label11, 17, rectProgressPanel);
    btnContinue = MakeButton(QStringLiteral("btnContinue"), QStringLiteral("Continue"), layoutStep4);
    layoutStep4->layout()->addWidget(btnContinue);
    // Hidden on its own as well as with its row, so showing row 4 would not bring the button up.
    btnContinue->hide();
    for (QWidget* row : {layoutStep1, layoutStep2, layoutStep3, layoutStep4})
        progress->addWidget(row);
    // A hidden row takes no space in the layout, so the panel shrinks to the rows that are shown.
    layoutStep3->hide();
    layoutStep4->hide();
    column->addWidget(rectProgressPanel);

    memPerformance = new QPlainTextEdit(body);
    memPerformance->setObjectName(QStringLiteral("memPerformance"));
    memPerformance->hide();
    memStatus = new QPlainTextEdit(body);
    memStatus->setObjectName(QStringLiteral("memStatus"));
    memStatus->setReadOnly(true);
    memStatus->setMinimumHeight(120);
    // The log is the only stretching part of the column and takes the height that is left. When
    // the progress panel appears the log gives up room, down to its minimum of 120.
    column->addWidget(memStatus, 1);

    auto* bottomRow = new QHBoxLayout;
    btnCopyToClipboard
        = MakeButton(QStringLiteral("btnCopyToClipboard"), QStringLiteral("Copy sync log to clipboard"), body);
    btnCopyToClipboard->setMinimumWidth(280);
    bottomRow->addStretch(1);
    bottomRow->addWidget(btnCopyToClipboard);
    column->addLayout(bottomRow);
    outer->addWidget(body, 1);

    // Needs the header widget made at the top of the constructor.
    cpToolHeaderSimple = std::make_unique<TControllerPartToolHeaderSimple>(ToolHeaderSimple1);
    // By now the widgets used by the view methods exist, so the controller may call back into this
    // view from its first moment. The sync application is passed from the member, since the
    // parameter was emptied by the move.
    m_controller = std::make_unique<TControllerWelcome>(*this, context, context.application, *m_syncApplication, files);
    // With this as the context object, Qt drops the connections together with the screen. The
    // lambdas look up m_controller at the time of the click.
    connect(btnFinalizeAccountSetup, &QAbstractButton::clicked, this,
            [this] { m_controller->DoFinalizeAccountSetup(); });
    connect(btnCopyToClipboard, &QAbstractButton::clicked, this, [this] { m_controller->DoCopyLogToClipboard(); });
    connect(btnContinue, &QAbstractButton::clicked, this, [this] { m_controller->DoGoHome(); });
}

// The controller goes before the widgets it talks to.
TWelcome::~TWelcome() { m_controller.reset(); }

void TWelcome::InitializeToolHeader() { cpToolHeaderSimple->Initialize(); }

void TWelcome::SetHeaderUserName(const QString& name)
{
    // An empty name means nobody is signed in: the prefix then says so by itself and the name
    // label is left blank.
    ToolHeaderSimple1->lblPrefix->setText(name.isEmpty() ? QStringLiteral("Not signed in")
                                                         : QStringLiteral("Signed in as"));
    ToolHeaderSimple1->lblUserName->setText(name);
}

// Sets both visible rows' indicators alike. Failed, for example, gives visible, red, no animation
// and opacity 0.5; Running gives green, animated and 1.0. Hidden also stops the animation, because
// running is false for it.
void TWelcome::SetIndicators(TSyncIndicators state)
{
    for (TGlowIndicator* indicator : {Label3, Label5}) {
        indicator->setVisible(state != TSyncIndicators::Hidden);
        const bool running = state == TSyncIndicators::Running;
        const TAlphaColor color = running ? kGreen : state == TSyncIndicators::Failed ? kRed : kDarkGrey;
        indicator->SetAnimating(running);
        indicator->SetGlyphColor(color);
        indicator->SetGlowColor(color);
        indicator->SetGlowOpacity(running ? 1.0 : 0.5);
    }
}

void TWelcome::SetCompany(const QString& company) { lblCompany->setText(company); }

// Overwrites whatever stands in the three edits, including text the user has typed but not yet
// used.
void TWelcome::SetCredentials(const QString& username, const QString& password, const QString& url)
{
    edtUsername->setText(username);
    edtPassword->setText(password);
    edtURL->setText(url);
}

QString TWelcome::Username() const { return edtUsername->text(); }

QString TWelcome::Password() const { return edtPassword->text(); }

QString TWelcome::URL() const { return edtURL->text(); }

void TWelcome::SetInputsEnabled(bool enabled)
{
    btnFinalizeAccountSetup->setEnabled(enabled);
    edtUsername->setEnabled(enabled);
    edtPassword->setEnabled(enabled);
}

// Hides all rows first, so nothing remains from an earlier step. Row 2 is then always shown and
// row 1 joins it only for step 1: step 1 shows two rows, while step 2 or any other value shows row
// 2 alone.
void TWelcome::ShowProgressStep(int step)
{
    for (QWidget* row : {layoutStep1, layoutStep2, layoutStep3, layoutStep4})
        row->hide();
    layoutStep2->show();
    if (step == 1)
        layoutStep1->show();
    // Comes last, so a panel that was hidden appears with its rows already chosen.
    rectProgressPanel->show();
}

void TWelcome::HideProgressPanel() { rectProgressPanel->hide(); }

void TWelcome::SetStep1Text(const QString& text) { lblStep1->setText(text); }

void TWelcome::SetStep2Text(const QString& text) { lblStep2->setText(text); }

// appendPlainText starts a new paragraph by itself, so a line is passed without a line end; one
// with a line feed at its end would leave a blank line.
void TWelcome::AppendLog(const QString& line) { memStatus->appendPlainText(line); }

// The text comes from the caller and is not read from the log widget. If Qt offers no clipboard
// the call does nothing.
void TWelcome::CopyToClipboard(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}
