#include "screens/files/account/ControllerWelcome.h"

#include "model/ApplicationContext.h"
#include "model/LocalDatabase.h"
#include "model/PerformanceMeter.h"
#include "model/entities/QERNSettings.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/ServiceAddress.h"
#include "platform/TextFormats.h"
#include "screens/files/FileScreenApplication.h"
#include "screens/sync/ControllerSynchronize.h"
#include "screens/sync/RunPassword.h"
#include "screens/sync/SyncScreenApplication.h"
#include "screens/sync/SyncStageTexts.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/PromptService.h"

#include <QScopeGuard>

namespace {

using S = TQRXSyncStage;

const QString kLogLineEnd = QStringLiteral("\r\n");
constexpr int kHomeDelayMs = 1000;
// The password prompt waits until the screen is up (at start-up, behind the splash).
constexpr int kPasswordPromptDelayMs = 10;

TQXSyncState* SyncStateOf(TQXSettings* settings) { return settings ? settings->SyncState() : nullptr; }

} // namespace

std::vector<TQRXSyncStage> WelcomeStages(const TQXSyncState* state)
{
    const TQXSyncState none;
    const TQXSyncState& flags = state ? *state : none;
    std::vector<TQRXSyncStage> stages{S::qrxssConnect};
    if (!flags.IsUserLoaded().value_or(false))
        stages.push_back(S::qrxssGetUser);
    if (!flags.IsClassMappingsLoaded())
        stages.push_back(S::qrxssGetDefinitions);
    if (!flags.IsProgramsDownloaded())
        stages.push_back(S::qrxssGetPrograms);
    if (!flags.IsAreaItemsDownloaded())
        stages.push_back(S::qrxssGetAreaItems);
    if (!flags.IsFilesDownloaded()) {
        stages.push_back(S::qrxssGetFiles);
        stages.push_back(S::qrxssPostDownloadActivities);
    }
    if (!flags.IsPhotosDownloaded())
        stages.push_back(S::qrxssGetPhotos);
    if (!flags.IsLogosDownloaded().value_or(false))
        stages.push_back(S::qrxssGetLogos);
    stages.push_back(S::qrxssDisConnect);
    return stages;
}

bool IsFirstSyncComplete(const TQXSyncState* state)
{
    return state && state->IsClassMappingsLoaded() && state->IsAreaItemsDownloaded() && state->IsProgramsDownloaded()
        && state->IsFilesDownloaded() && state->IsPhotosDownloaded();
}

QString WelcomeFailureText(bool isConnected, const QString& errorString, const TQXSyncState* state)
{
    const QString failed = QStringLiteral("Failed: ");
    if (!isConnected)
        return failed + QStringLiteral("No Connection ") + errorString;
    if (!state || !state->IsClassMappingsLoaded())
        return failed + QStringLiteral("Class Mappings not loaded");
    if (!state->IsAreaItemsDownloaded())
        return failed + QStringLiteral("Catalogs not loaded");
    if (!state->IsProgramsDownloaded())
        return failed + QStringLiteral("Programs not loaded");
    if (!state->IsFilesDownloaded())
        return failed + QStringLiteral("Files not loaded");
    if (!state->IsPhotosDownloaded())
        return failed + QStringLiteral("Photos not loaded");
    return failed;
}

TControllerWelcome::TControllerWelcome(IWelcomeView& view, TScreenContext context, IApplicationContext& application,
                                       ISyncScreenApplication& syncApplication, IFileScreenApplication& files)
    : view(view), m_context(context), m_application(application), m_syncApplication(syncApplication), m_files(files),
      delayTimer(context.scheduler)
{ }

TControllerWelcome::~TControllerWelcome() = default;

void TControllerWelcome::BeforeEnterView()
{
    m_syncApplication.SetSynchronizing(true);
    delayTimer.Cancel();
    view.InitializeToolHeader();
    view.SetIndicators(TSyncIndicators::Idle);
    canLeave = true;
    TQXSettings* settings = m_application.Settings();
    const QString user = settings ? settings->Username() : QString();
    view.SetCredentials(user, settings ? settings->Password() : QString(),
                        settings ? settings->PortalURL() : QString());
    view.SetCompany(settings ? settings->Company() : QString());
    // Signed in only once this screen's run has signed in.
    view.SetHeaderUserName(QString());
    EnableInputs();
}

void TControllerWelcome::AfterEnterView()
{
    m_syncApplication.StopCatalogLoader();
    PerformanceMeter().Clear();
    TQXSettings* settings = m_application.Settings();
    if (settings && settings->IsUserAndPasswordCorrect() && !settings->Password().isEmpty()) {
        StartInitialSync();
        return;
    }
    view.HideProgressPanel();
    if (settings && settings->IsUserAndPasswordCorrect())
        delayTimer.Post(kPasswordPromptDelayMs, [this] { StartInitialSync(); });
}

void TControllerWelcome::DoFinalizeAccountSetup()
{
    if (m_running)
        return;
    // Taken as typed: a blank in a password is part of it.
    const QString user = view.Username();
    const QString password = view.Password();
    const QString url = view.URL();
    bool refused = false;
    if (password.isEmpty() || user.isEmpty()) {
        m_context.prompts.ShowMessage(QStringLiteral("Password or Username is missing!"));
        refused = true;
    }
    if (url.isEmpty()) {
        m_context.prompts.ShowMessage(QStringLiteral("Service URL is missing! Contact support!"));
        refused = true;
    } else if (const QString refusal = qern::ServiceAddressRefusal(url); !refusal.isEmpty()) {
        // Stored, the address would keep its password in the clear, or be no address.
        m_context.prompts.ShowMessage(refusal);
        refused = true;
    }
    if (refused)
        return;

    m_application.ReloadSettings();
    if (TQXSettings* settings = m_application.Settings()) {
        settings->SetPassword(password);
        settings->SetPortalURL(url);
        settings->SetUsername(user);
        // The run reloads the settings, which take the password this run
        // knows: it is stored before the run starts.
        m_application.SaveAnchor();
    }
    DisableInputs();
    StartInitialSync();
}

void TControllerWelcome::StartInitialSync()
{
    m_application.CheckAnchorObject();
    m_application.ReloadSettings();
    // Asked before anything starts; Cancel leaves the inputs to the user.
    const std::optional<QString> password = PasswordForRun(m_application, m_context.prompts);
    if (!password) {
        view.ShowProgressStep(2);
        view.SetIndicators(TSyncIndicators::Idle);
        SetStep2(RunPasswordCancelledText());
        EnableInputs();
        return;
    }
    canLeave = false;
    m_running = true;
    DisableInputs();
    // Until the run has started, a failure leaves the inputs to the user and
    // the screen free to be left.
    auto notStarted = qScopeGuard([this] {
        m_running = false;
        canLeave = true;
        EnableInputs();
    });
    TQXSettings* settings = m_application.Settings();
    const QString url = settings ? settings->PortalURL() : QString();
    const QString user = settings ? settings->Username() : QString();
    Log(QStringLiteral("User: ") + user);
    Log(QStringLiteral("URL: ") + qern::WithoutUserInfo(url));
    Log(QStringLiteral("Date: ") + qern::FormatDateTimeC(qern::Now()));

    syncThread = m_syncApplication.NewRunner(url, user, *password);
    syncThread->SetOnStageStart([this](TQRXSyncThread* sender, TQRXSyncStage last, TQRXSyncStage current, bool flag) {
        DoOnStageStart(sender, last, current, flag);
    });
    syncThread->SetOnStageEnd([this](TQRXSyncThread* sender, TQRXSyncStage last, TQRXSyncStage current, bool flag) {
        DoOnStageEnd(sender, last, current, flag);
    });
    syncThread->SetOnStageProgress([this](TQRXSyncThread* sender, TQRXSyncStage current, const QString& message,
                                          bool flag) { DoOnStageProgress(sender, current, message, flag); });
    syncThread->SetOnDone([this](TQRXSyncThread* sender) { EndOfRun(sender); });
    syncThread->SetStages(WelcomeStages(SyncStateOf(settings)));
    // The panel is set before the worker starts, so its first event finds it.
    view.ShowProgressStep(1);
    view.SetIndicators(TSyncIndicators::Running);
    syncThread->Execute();
    notStarted.dismiss();
}

void TControllerWelcome::DoOnStageStart(TQRXSyncThread* sender, TQRXSyncStage, TQRXSyncStage currentStage, bool)
{
    const QString step = StageStepText(sender->CurrentStageIndex(), sender->StagesCount());
    view.SetStep1Text(step);
    Log(step);
    SetStep2(StageStartText(currentStage));
}

void TControllerWelcome::DoOnStageProgress(TQRXSyncThread*, TQRXSyncStage currentStage, const QString& amessage, bool)
{
    SetStep2(StageProgressText(currentStage, amessage));
}

void TControllerWelcome::DoOnStageEnd(TQRXSyncThread* sender, TQRXSyncStage, TQRXSyncStage currentStage, bool flag)
{
    if (currentStage == TQRXSyncStage::qrxssConnect && flag)
        view.SetHeaderUserName(sender->UserName());
    SetStep2(flag ? StageEndText(currentStage) : StageFailedText(sender->errorString));
}

void TControllerWelcome::EndOfRun(TQRXSyncThread* sender)
{
    // Whatever the end does, the run is over: the screen can be left and the
    // window closed (a stop waiting for the run's end is carried out). An end
    // that raises (a save that fails) says so on the screen and in the log.
    const auto over = qScopeGuard([this] {
        m_running = false;
        canLeave = true;
    });
    m_endNotes.clear();
    try {
        DoOnSyncDone(sender);
    } catch (const std::exception& e) {
        // One label; a log line each, the end's notes on the run's files too.
        QStringList texts{kSyncEndNotSavedText, qern::ExceptionMessage(e)};
        for (const QString& text : texts)
            Log(text);
        // The log owed is the one stored: it says why the end failed, and
        // not that it is not stored yet, which is said on the screen only.
        if (TOwedSyncEnd& owed = m_syncApplication.OwedRunEnd(); owed.IsOwed()) {
            owed.Owe(*owed.End(), LogText());
            texts << kSyncLogNotStoredText;
            view.AppendLog(LogLine(kSyncLogNotStoredText));
        }
        texts << m_endNotes;
        EnableInputs();
        view.SetIndicators(TSyncIndicators::Failed);
        view.SetStep2Text(texts.join(kLogLineEnd));
    }
}

void TControllerWelcome::StopHeldWork()
{
    if (IsRunning() && syncThread)
        syncThread->Cancel();
}

void TControllerWelcome::DoOnSyncDone(TQRXSyncThread* sender)
{
    // Leaving (and closing the window) is refused only while a run is in
    // progress: a failed run must not keep the user here for good.
    m_running = false;
    canLeave = true;
    // Named as the Synchronize screen names them, in the log that is kept.
    // Made before anything of the end that may fail, and said either way.
    QStringList notes = FilesNotSyncedTexts(*sender, DeviceFileIDs(*m_context.database.ObjectManager()));
    notes << SyncEndNotes(*sender, *m_context.database.ObjectManager());
    for (const QString& note : notes)
        Log(note);
    m_endNotes = notes;
    // Owed from here: an end that fails is stored once the data file takes
    // it, whatever the user does meanwhile.
    TOwedSyncEnd& owed = m_syncApplication.OwedRunEnd();
    owed.Owe(TDateTime{qern::Now()}, LogText());
    m_context.database.ClearObjectManager();
    m_application.ReloadSettings();
    m_application.CheckAnchorObject();
    owed.Store(m_application);
    TQXSettings* settings = m_application.Settings();
    TQXSyncState* state = SyncStateOf(settings);

    if (state && IsFirstSyncComplete(state)) {
        state->SetIsFirstSyncDone(true);
        m_application.SaveAnchor();
        m_files.InitializeClassMappings();
        m_syncApplication.UpdateAreaItemLookup();
    }
    if (state && state->IsFirstSyncDone()) {
        SetStep2(QStringLiteral("Done..."));
        m_syncApplication.UpdateAreaItemLookup();
        // Home follows at once: what it cannot show is said before it.
        if (!notes.isEmpty())
            m_context.prompts.ShowMessage(notes.join(QLatin1Char('\n')));
        delayTimer.Post(kHomeDelayMs, [this] { DoGoHome(); });
        return;
    }
    EnableInputs();
    view.SetHeaderUserName(QString());
    view.SetIndicators(TSyncIndicators::Failed);
    // One label, two log lines.
    const QString failure = WelcomeFailureText(sender->isConnected, sender->errorString, state);
    const QString advice = QStringLiteral("Try again or contact support.");
    view.SetStep2Text(failure + kLogLineEnd + advice);
    Log(failure);
    Log(advice);
}

void TControllerWelcome::DoGoHome()
{
    canLeave = true;
    delayTimer.Cancel();
    m_files.RefreshAnchor();
    m_application.RehashFiles();
    m_files.InitializeClassMappings();
    m_context.presentation.PresentView(TViewEnum::Home);
}

void TControllerWelcome::DoCopyLogToClipboard() { view.CopyToClipboard(LogText()); }

void TControllerWelcome::BeforeLeaveView()
{
    TViewControllerBaseImpl::BeforeLeaveView();
    if (TQXSettings* settings = m_application.Settings()) {
        settings->SetPassword(view.Password());
        settings->SetUsername(view.Username());
        // Also hands the password to the secret store.
        m_application.SaveAnchor();
    }
}

QString TControllerWelcome::LogText() const
{
    QString text;
    for (const QString& line : m_log)
        text += line + kLogLineEnd;
    return text;
}

void TControllerWelcome::Log(const QString& labelText)
{
    const QString line = LogLine(labelText);
    m_log.append(line);
    view.AppendLog(line);
}

void TControllerWelcome::SetStep2(const QString& text)
{
    view.SetStep2Text(text);
    Log(text);
}
