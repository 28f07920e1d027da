/*
 * Builds the account screen and passes messages between its widgets and a controller. The
 * constructor lays out the headers, the credentials box and the sync log, then creates the
 * controller and connects the back button, the password edit and the copy button to it. Text to
 * display comes in through ShowAccount and ShowSyncLog, and the external credentials are read out
 * through two getters. The screen itself stores and checks nothing; what a click or a changed
 * password leads to is decided in the controller.
 */
#include "screens/files/account/Account.h"

#include "components/controls/QuendraButton.h"
#include "components/headers/NavigationHeader.h"
#include "components/headers/ToolHeaderSimple.h"
#include "shell/window/ControllerPartToolHeader.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr TAlphaColor kBackGlyph = 0xFF287D25;

QLabel* SizedLabel(QWidget* parent, const QString& name, const QString& text, int pixelSize, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Company and version texts are set at run time; as plain text, characters such as "<" or "&"
    // in them appear as written.
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    return label;
}

QLineEdit* Edit(QWidget* parent, const QString& name, const QString& prompt, bool masked)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(prompt);
    edit->setFixedHeight(36);
    edit->setMaximumWidth(420);
    QFont f = edit->font();
    f.setPixelSize(16);
    edit->setFont(f);
    // Masking changes only what is drawn. text() still returns the real characters, which
    // ExternalUserPassword relies on.
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

TAccount::TAccount(TScreenContext context, IFileScreenApplication& files, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Account"));
    setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the white background to this widget; without it the rule would also
    // reach the headers and edits inside.
    setStyleSheet(QStringLiteral("#Account { background: white; }"));

    ToolHeaderSimple1 = new TToolHeaderSimple(this);
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(kBackGlyph);
    NavigationHeader1->btnRight->hide();
    NavigationHeader1->lblTitle->setText(QStringLiteral("Account"));
    NavigationHeader1->lblSubTitle->setText(QStringLiteral("Change Your Account Settings"));

    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(24, 16, 24, 16);
    bodyLayout->setSpacing(8);

    Label2 = SizedLabel(body, QStringLiteral("Label2"), QStringLiteral("Your account is provided by"), 15);
    lblCompany = SizedLabel(body, QStringLiteral("lblCompany"), QString(), 20, true);
    lblVersion = SizedLabel(body, QStringLiteral("lblVersion"), QStringLiteral("---"), 13);
    lblVersion->setStyleSheet(QStringLiteral("color: #666666;"));
    lblVersion->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the version line is watched through eventFilter. The
    // filter is in place before m_controller exists, which works because it uses the controller
    // for mouse releases alone, and none are handled during construction.
    lblVersion->installEventFilter(this);
    bodyLayout->addWidget(Label2);
    bodyLayout->addWidget(lblCompany);
    bodyLayout->addWidget(lblVersion);

    rectCredentials = new QWidget(body);
    rectCredentials->setObjectName(QStringLiteral("rectCredentials"));
    rectCredentials->setAttribute(Qt::WA_StyledBackground);
    rectCredentials->setStyleSheet(
        QStringLiteral("#rectCredentials { background: #F4F4F4; border: 1px solid #D0D0D0; border-radius: 6px; }"));
    auto* form = new QFormLayout(rectCredentials);
    form->setContentsMargins(16, 12, 16, 12);
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(8);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtUsername = Edit(rectCredentials, QStringLiteral("edtUsername"), QStringLiteral("Username"), false);
    edtUsername->setEnabled(false); // shown, not edited here
    edtPassword = Edit(rectCredentials, QStringLiteral("edtPassword"), QStringLiteral("Password"), true);
    edtExternalUserID
        = Edit(rectCredentials, QStringLiteral("edtExternalUserID"), QStringLiteral("External User ID"), false);
    edtExternalUserPassword = Edit(rectCredentials, QStringLiteral("edtExternalUserPassword"),
                                   QStringLiteral("External User Password"), true);
    form->addRow(SizedLabel(rectCredentials, QStringLiteral("lblUsername"), QStringLiteral("Username"), 15),
                 edtUsername);
    form->addRow(SizedLabel(rectCredentials, QStringLiteral("lblPassword"), QStringLiteral("Password"), 15),
                 edtPassword);
    form->addRow(
        SizedLabel(rectCredentials, QStringLiteral("lblExternalUserID"), QStringLiteral("External User ID"), 15),
        edtExternalUserID);
    form->addRow(SizedLabel(rectCredentials, QStringLiteral("lblExternalUserPassword"),
                            QStringLiteral("External User Password"), 15),
                 edtExternalUserPassword);
    bodyLayout->addSpacing(8);
    bodyLayout->addWidget(rectCredentials);

    Label1 = SizedLabel(body, QStringLiteral("Label1"), QStringLiteral("Last Sync Log:"), 15, true);
    memStatus = new QPlainTextEdit(body);
    memStatus->setObjectName(QStringLiteral("memStatus"));
    memStatus->setReadOnly(true);
    btnCopyToClipboard = new TQuendraButton(body);
    btnCopyToClipboard->setObjectName(QStringLiteral("btnCopyToClipboard"));
    btnCopyToClipboard->setText(QStringLiteral("Copy sync log to clipboard"));
    btnCopyToClipboard->setFixedSize(240, 40);
    bodyLayout->addSpacing(8);
    bodyLayout->addWidget(Label1);
    // The stretch gives the log all spare height, while the parts above and the button below keep
    // their own size.
    bodyLayout->addWidget(memStatus, 1);
    bodyLayout->addWidget(btnCopyToClipboard, 0, Qt::AlignLeft);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(ToolHeaderSimple1);
    page->addWidget(NavigationHeader1);
    page->addWidget(body, 1);

    m_toolHeader = std::make_unique<TControllerPartToolHeaderSimple>(ToolHeaderSimple1);
    // Created after all widgets, because it receives this screen and may use any of them from its
    // constructor on.
    m_controller = std::make_unique<TControllerAccount>(*this, context, files);
    // The connections below hold this plain pointer. It stays valid while the screen is in use,
    // since m_controller is set once here and reset only in the destructor; replacing the
    // controller elsewhere would leave them dangling.
    TControllerAccount* controller = m_controller.get();
    connect(NavigationHeader1->btnLeft, &QAbstractButton::clicked, this, [controller] { controller->DoBackClick(); });
    // The password is the one edit reported at each change. textChanged is also emitted when code
    // sets the text, which is why ShowAccount blocks it.
    connect(edtPassword, &QLineEdit::textChanged, this,
            [controller](const QString& text) { controller->DoPasswordChange(text); });
    connect(btnCopyToClipboard, &QAbstractButton::clicked, this, [controller] { controller->DoCopyLogToClipboard(); });
}

// The controller (and its popup) go before the widgets they talk to.
TAccount::~TAccount() { m_controller.reset(); }

bool TAccount::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on the version label counts. It is consumed by returning true;
    // presses, other buttons and other widgets go on to the base class.
    if (watched == lblVersion && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_controller->DoOpenServiceMode();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TAccount::InitializeToolHeader(const QString& userName)
{
    // Runs first because the lines below overwrite the header's labels; in the other order the
    // header's own user could replace the one passed in. With "user1" it reads "Signed in as" and
    // "user1", with an empty name "Not signed in" and nothing after it.
    m_toolHeader->Initialize();
    // The user of the settings the screen shows, whoever the header found.
    ToolHeaderSimple1->lblPrefix->setText(userName.isEmpty() ? QStringLiteral("Not signed in")
                                                             : QStringLiteral("Signed in as"));
    ToolHeaderSimple1->lblUserName->setText(userName);
}

void TAccount::ShowAccount(const TAccountTexts& texts)
{
    edtUsername->setText(texts.userName);
    lblCompany->setText(texts.company);
    {
        // Filling the edit would otherwise reach DoPasswordChange as if the user had typed a new
        // password. The inner braces end the block right after the setText, so real typing is
        // reported again.
        const QSignalBlocker quiet(edtPassword);
        edtPassword->setText(texts.password);
    }
    lblVersion->setText(texts.versionLine);
    edtExternalUserID->setText(texts.externalUserID);
    edtExternalUserPassword->setText(texts.externalUserPassword);
}

// Replaces the whole log rather than adding to it, so the caller must pass the complete text.
void TAccount::ShowSyncLog(const QString& text) { memStatus->setPlainText(text); }

// Returned exactly as typed, without trimming. No change signal of the two external fields is
// connected, so an edit is noticed only when the getters are called.
QString TAccount::ExternalUserID() const { return edtExternalUserID->text(); }

QString TAccount::ExternalUserPassword() const { return edtExternalUserPassword->text(); }

// Shows the popup over this screen without taking ownership; whoever made it must keep it alive
// while it is open.
void TAccount::PresentServiceMode(TPopupHost& popup) { popup.Present(this); }
