/*
 * Fills the account screen from the settings, stores what was typed when the screen is left, and
 * runs the account change started from service mode. The popup's closing, the change and the move
 * to Welcome are separate steps, linked by work posted on the scheduler, so each handler returns
 * before the next step replaces what it ran in. Settings are fetched anew in each handler and may
 * be null, since a reload or an account change can replace them.
 */
#include "screens/files/account/ControllerAccount.h"

#include "model/ApplicationContext.h"
#include "model/LocalDatabase.h"
#include "model/QuendraMobileTypes.h"
#include "model/entities/QERNSettings.h"
#include "platform/Exception.h"
#include "platform/ServiceAddress.h"
#include "screens/files/account/AccountChange.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/PromptService.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
constexpr int kDeferredCloseMs = 10;
constexpr int kShowWelcomeMs = 100;
} // namespace

QString AccountVersionLine(const QString& portalURL, const QString& buildLabel)
{
    // Both markers are filled in one call, so an escape such as "%1F" inside the address is not
    // taken for a marker. Without settings and with build "7.1" the line reads "URL: , 7.1".
    return QStringLiteral("URL: %1, %2").arg(qern::WithoutUserInfo(portalURL), buildLabel);
}

TAccountTexts BuildAccountTexts(const TQXSettings* settings, const QString& buildLabel)
{
    TAccountTexts texts;
    if (!settings) {
        texts.versionLine = AccountVersionLine(QString(), buildLabel);
        return texts;
    }
    texts.userName = settings->Username();
    texts.company = settings->Company();
    texts.password = settings->Password();
    texts.versionLine = AccountVersionLine(settings->PortalURL(), buildLabel);
    if (const TQXUserData* userData = settings->UserData()) {
        // An unset value is shown as empty. BeforeLeaveView compares with the same default, so an
        // untouched field is not seen as a change.
        texts.externalUserID = userData->externalSystemUserID().value_or(QString());
        texts.externalUserPassword = userData->externalSystemUserPWD().value_or(QString());
    }
    return texts;
}

TControllerAccount::TControllerAccount(IAccountView& view, TScreenContext context, IFileScreenApplication& files)
    : m_view(view), m_context(context), m_files(files), m_posted(context.scheduler)
{ }

TControllerAccount::~TControllerAccount() = default;

void TControllerAccount::BeforeEnterView()
{
    const TQXSettings* settings = m_context.application.Settings();
    const TAccountTexts texts = BuildAccountTexts(settings, GetBuildLabel());
    m_view.InitializeToolHeader(texts.userName);
    m_view.ShowAccount(texts);
}

void TControllerAccount::AfterEnterView()
{
    const TQXSettings* settings = m_context.application.Settings();
    // Kept as a copy, so the copy button gives the text on the screen even if the settings are
    // reloaded meanwhile.
    m_syncLog = settings ? settings->LastSyncLog().value_or(QString()) : QString();
    m_view.ShowSyncLog(m_syncLog);
}

void TControllerAccount::BeforeLeaveView()
{
    TQXSettings* settings = m_context.application.Settings();
    if (!settings)
        return;
    if (TQXUserData* userData = settings->UserData()) {
        // Only a text that differs from the one shown is stored: a visit with
        // nothing typed writes nothing over the stored values.
        const QString externalID = m_view.ExternalUserID();
        // Emptying a stored ID is a change as well: "A1" against an empty field sets the flag and
        // stores the empty text.
        if (externalID != userData->externalSystemUserID().value_or(QString())) {
            // Set until the synchronization has sent the changed user.
            userData->SetisExternalSystemUserIDUpdated(true);
            userData->SetexternalSystemUserID(externalID);
        }
        const QString externalPassword = m_view.ExternalUserPassword();
        if (externalPassword != userData->externalSystemUserPWD().value_or(QString()))
            userData->SetexternalSystemUserPWD(externalPassword);
    }
    // Runs without user data too, because it also stores the password that DoPasswordChange put
    // into the settings.
    m_context.application.SaveAnchor();
}

void TControllerAccount::DoBackClick() { m_context.presentation.BackWithWaitMessage(kStandardWaitText); }

void TControllerAccount::DoPasswordChange(const QString& text)
{
    // In memory until the screen is left.
    if (TQXSettings* settings = m_context.application.Settings())
        settings->SetPassword(text);
}

void TControllerAccount::DoCopyLogToClipboard()
{
    // The clipboard needs a QGuiApplication; under a plain QCoreApplication, or with no
    // application at all, the cast gives null and nothing is copied.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_syncLog);
}

void TControllerAccount::DoOpenServiceMode()
{
    // The popup is held until DoDeferredClose, so a tap in the 10 ms after it closes is ignored as
    // well.
    if (tempSubController)
        return; // one at a time
    const TQXSettings* settings = m_context.application.Settings();
    tempSubController = MakePopup<TSubControllerAccount>(m_files.ServicePassword());
    tempSubController->dto().url = settings ? settings->PortalURL() : QString();
    tempSubController->dto().user = settings ? settings->Username() : QString();
    tempSubController->OnClose = [this](TPopupHost*) { DoServiceModeClosed(); };
    m_view.PresentServiceMode(*tempSubController);
}

// The popup is never freed inside its own click.
void TControllerAccount::DoServiceModeClosed()
{
    m_posted.Post(kDeferredCloseMs, [this] { DoDeferredClose(); });
}

void TControllerAccount::DoDeferredClose()
{
    // A popup that reports its closing twice posts this twice; the second call finds nothing left
    // to do.
    if (!tempSubController)
        return;
    // Copied out first, because the reset on the next line destroys the popup together with its
    // dto.
    const TSubControllerAccountDTO dto = tempSubController->dto();
    tempSubController.reset();
    m_context.presentation.ResetControlMover();
    if (dto.wantChange)
        ResetForAccountChange(dto.url, dto.user, dto.password);
}

void TControllerAccount::ResetForAccountChange(const QString& url, const QString& user, const QString& password)
{
    // The warning asks to synchronize first; work the server has not seen
    // is lost only after a second Yes.
    const int unsynchronized = CountUnsynchronizedFiles(m_context.application);
    // With a count of 0 nothing is asked. With 3 the question begins "3 files have not been
    // synchronized", and a No returns with the device untouched. The count has to be taken here,
    // since the change empties the tables it reads.
    if (unsynchronized > 0
        && !m_context.prompts.ConfirmYesNo(
            QString(kUnsynchronizedFilesQuestion).replace(QStringLiteral("%d"), QString::number(unsynchronized))))
        return;
    // The leading :: calls the free function; without it the name would find this member. The
    // refusal is caught ahead of the general case because only there are the settings known to be
    // unchanged, so no reload is needed.
    try {
        ::ResetForAccountChange(url, user, password, m_context.application, m_files, m_context.database);
    } catch (const EAccountChangeRefused& e) {
        m_context.prompts.ShowMessage(qern::ExceptionMessage(e));
        return;
    } catch (const std::exception& e) {
        // Stopped part way: the screen goes on with the settings as stored.
        m_context.prompts.ShowMessage(qern::ExceptionMessage(e));
        // The reload drops values set in memory but not saved. If it fails too, that is swallowed,
        // as the user has already been shown the first error.
        try {
            m_context.application.ReloadSettings();
        } catch (const std::exception&) { }
        return;
    }
    // Reached only when the change went through; after a refusal or an error the user stays on
    // this screen.
    m_posted.Post(kShowWelcomeMs, [this] { DoShowWelcome(); });
}

// Neither Account nor Home stays on the stack: Welcome is the only screen.
void TControllerAccount::DoShowWelcome()
{
    m_context.presentation.PresentViewWithRemoveCurrent(TViewEnum::Welcome, true);
}
