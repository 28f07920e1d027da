// The account screen without a display: what it shows, what leaving it
// stores, and service mode with the account change it leads to.

#include "FilesHolding.h"
#include "LogCapture.h"
#include "components/controls/QuendraButton.h"
#include "model/QuendraMobileTypes.h"
#include "platform/ServiceAddress.h"
#include "screens/files/account/AccountChange.h"
#include "screens/files/account/AccountFixture.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The account screen uses only the loader stop and the service password.
class TLoaderOnlyFileScreenApplication : public IFileScreenApplication {
public:
    void SetSynchronizing(bool) override { }
    bool PauseCatalogLoader() override { return false; }
    void ResumeCatalogLoader() override { }
    void StopCatalogLoader() override { ++stops; }
    TIBF_UserExtension* LoadAnchor() override { return nullptr; }
    void RemoveFile(TIBF_File*) override { }
    qint64 GetAreaCount(TIBF_File*) const override { return 0; }
    qint64 GetAreaItemCount(TIBF_File*) const override { return 0; }
    void OpenAddressInMaps(const TIBF_ClientInfo&) override { }
    QString ServicePassword() const override { return kDefaultServicePassword; }
    TNoteTarget CurrentNoteTarget() const override { return TNoteTarget::FileTarget; }
    void RefreshAnchor() override { }
    void InitializeClassMappings() override { }
    void SetListViewStartup(const TListViewStartup&) override { }
    QString CurrentMeasureJSON() const override { return {}; }
    bool CurrentMeasureJSONIsTemplate() const override { return false; }
    void CenterPopOver(const TPopOverInfo&) override { }
    TIBF_OperatingSchedule* CurrentOperatingSchedule() const override { return nullptr; }
    void SetCurrentOperatingSchedule(TIBF_OperatingSchedule*) override { }
    TIBF_Utility* CurrentUtility() const override { return nullptr; }
    TIBF_TieredCost* CurrentTieredCost() const override { return nullptr; }
    void SetCurrentPhoto(const QImage&) override { }
    QStringList ProgramFundingSources(const QUuid&) const override { return {}; }
    bool IsCurrentFileReadOnly() const override { return false; }
    void SetCurrentNoteTarget(TNoteTarget) override { }
    int stops = 0;
};

QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot); }

TEST(ControllerAccount, EnteringShowsTheAccountAndTheLastLog)
{
    AccountFixture f;
    EXPECT_EQ(f.view.headerUser, QStringLiteral("old.user"));
    EXPECT_EQ(f.view.texts.userName, QStringLiteral("old.user"));
    EXPECT_EQ(f.view.texts.company, QStringLiteral("Efficiency Partners"));
    EXPECT_EQ(f.view.texts.password, QStringLiteral("old password"));
    EXPECT_EQ(f.view.texts.versionLine, QStringLiteral("URL: https://old.example/, ") + GetBuildLabel());
    EXPECT_TRUE(f.view.texts.externalUserID.isEmpty());
    EXPECT_EQ(f.view.syncLog, QStringLiteral("Connected\r\nDone"));
}

// The address line shows where the service is, never a password in it; of
// text that is no address, nothing.
TEST(ControllerAccount, VersionLineShowsTheAddressWithoutUserInfo)
{
    EXPECT_EQ(AccountVersionLine(QStringLiteral("https://bob:secret@portal.example.org/api"), QStringLiteral("1.2")),
              QStringLiteral("URL: https://portal.example.org/api, 1.2"));
    EXPECT_EQ(AccountVersionLine(QStringLiteral("https://bob:se/cret@portal.example.org/api"), QStringLiteral("1.2")),
              QStringLiteral("URL: (not an address), 1.2"));
}

TEST(ControllerAccount, ATypedPasswordIsStoredOnLeaving)
{
    AccountFixture f;
    f.account->DoPasswordChange(QStringLiteral("n"));
    f.account->DoPasswordChange(QStringLiteral("new password"));
    EXPECT_EQ(f.Settings()->Password(), QStringLiteral("new password"));
    ASSERT_TRUE(f.context.presentation.Back());
    EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::Home);
    EXPECT_EQ(f.Settings()->Password(), QStringLiteral("new password"));
}

// A changed id sets the flag, which stays set; nothing typed writes nothing
// over the stored values, NULL included.
TEST(ControllerAccount, TheExternalIDFlagIsSetByAChangeAndKept)
{
    const struct {
        const char* name;
        std::optional<QString> storedID;
        std::optional<bool> storedFlag;
        QString typed;
        std::optional<bool> expected;
    } cases[] = {
        {"new id", std::nullopt, std::nullopt, QStringLiteral("EXT-1"), true},
        {"no id either way", std::nullopt, std::nullopt, QString(), std::nullopt},
        {"same id", QStringLiteral("EXT-1"), false, QStringLiteral("EXT-1"), false},
        {"case counts", QStringLiteral("EXT-1"), false, QStringLiteral("ext-1"), true},
        {"set before, same id", QStringLiteral("EXT-1"), true, QStringLiteral("EXT-1"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountFixture f;
        TQXUserData* userData = f.Settings()->UserData();
        userData->SetexternalSystemUserID(c.storedID);
        userData->SetisExternalSystemUserIDUpdated(c.storedFlag);
        f.context.application.SaveAnchor();
        // Shown as stored, as on entering with these values.
        f.account->BeforeEnterView();
        EXPECT_EQ(f.view.externalUserID, c.storedID.value_or(QString()));
        f.view.externalUserID = c.typed;
        f.view.externalUserPassword = QStringLiteral("ext secret");
        f.context.presentation.Back();
        const std::optional<QString> expectedID
            = c.typed == c.storedID.value_or(QString()) ? c.storedID : std::optional<QString>(c.typed);
        EXPECT_EQ(userData->isExternalSystemUserIDUpdated(), c.expected);
        EXPECT_EQ(userData->externalSystemUserID(), expectedID);
        EXPECT_EQ(userData->externalSystemUserPWD(), std::optional<QString>(QStringLiteral("ext secret")));
        // A second visit with the same text keeps the flag as it is.
        f.context.presentation.PresentView(TViewEnum::Account);
        f.context.presentation.Back();
        EXPECT_EQ(userData->isExternalSystemUserIDUpdated(), c.expected);
        EXPECT_EQ(userData->externalSystemUserID(), expectedID);
    }
}

TEST(ControllerAccount, TheExternalIDIsSavedInTheDatabase)
{
    AccountFixture f;
    f.view.externalUserID = QStringLiteral("EXT-9");
    f.context.presentation.Back();
    f.context.database.ClearObjectManager();
    const TQXSettings* stored = f.context.database.ObjectManager()->FindFirst<TQXSettings>();
    ASSERT_TRUE(stored && stored->UserData());
    EXPECT_EQ(stored->UserData()->externalSystemUserID(), std::optional<QString>(QStringLiteral("EXT-9")));
    EXPECT_EQ(stored->UserData()->isExternalSystemUserIDUpdated(), std::optional<bool>(true));
}

TEST(ControllerAccount, CopiesTheLogToTheClipboard)
{
    AccountFixture f;
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    f.account->DoCopyLogToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Connected\r\nDone"));
}

// The popup over the account screen: the frame's buttons drive the steps.
TEST(ControllerAccount, ServiceModeShowsTheCurrentAccountAndRefusesAWrongPassword)
{
    AccountFixture f;
    TSubControllerAccount& popup = f.OpenServiceMode(0);
    TSubViewFrmAccount* frame = popup.View();
    EXPECT_EQ(frame->edtServiceURL->text(), QStringLiteral("https://old.example/"));
    EXPECT_EQ(frame->edtUserName->text(), QStringLiteral("old.user"));
    EXPECT_EQ(frame->btnDone->text(), kNextCaption);
    frame->edtServicePassword->setText(kDefaultServicePassword.toUpper());
    frame->btnDone->click();
    EXPECT_EQ(popup.StageIndex(), 0);
    EXPECT_EQ(frame->lblServicePasswordMessage->text(), kServicePasswordRefused);
    EXPECT_FALSE(popup.IsClosed());
    frame->edtServicePassword->setText(kDefaultServicePassword);
    frame->btnDone->click();
    frame->btnDone->click();
    EXPECT_EQ(popup.StageIndex(), 2);
    EXPECT_EQ(frame->btnDone->text(), kDoneCaption);
    frame->btnDone->click(); // no password
    EXPECT_EQ(frame->lblPasswordInvalid->text(), kUserPasswordMissing);
    EXPECT_FALSE(popup.IsClosed());
}

TEST(ControllerAccount, CancelEscapeOrACoverTapOnAnyStepChangesNothing)
{
    const std::function<void(TSubControllerAccount&)> ways[] = {
        [](TSubControllerAccount& popup) { popup.View()->btnCancel->click(); },
        [](TSubControllerAccount& popup) { popup.CoverTapped(); },
        [](TSubControllerAccount& popup) {
            popup.View()->window()->show(); // the keyboard reaches what shows
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(popup.View(), &escape);
        },
    };
    for (int way = 0; way < 3; ++way)
        for (int step = 0; step <= 2; ++step) {
            SCOPED_TRACE(testing::Message() << "way " << way << ", step " << step);
            AccountFixture f;
            f.AddDeviceData();
            f.AddDataFiles();
            TSubControllerAccount& popup = f.OpenServiceMode(step);
            ASSERT_EQ(popup.StageIndex(), step);
            popup.View()->edtServiceURL->setText(QStringLiteral("https://new.example/"));
            popup.View()->edtPassword->setText(QStringLiteral("new"));
            ways[way](popup);
            EXPECT_TRUE(popup.IsClosed());
            f.context.scheduler.RunAll();
            EXPECT_EQ(f.account->ServiceMode(), nullptr); // freed on the tick
            EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::Account);
            EXPECT_EQ(f.Settings()->PortalURL(), QStringLiteral("https://old.example/"));
            EXPECT_EQ(f.Count<TIBF_File>(), 1u);
            EXPECT_EQ(FilesIn(GetPhotosFolder()).size(), 2);
            EXPECT_EQ(f.files.stops, 0);
            EXPECT_TRUE(f.context.prompts.Texts().isEmpty());
        }
}

TEST(ControllerAccount, AConfirmedChangeEmptiesTheDeviceAndLeadsToWelcomeAlone)
{
    AccountFixture f;
    f.AddDeviceData();
    f.AddDataFiles();
    f.ChangeAccount(QStringLiteral("https://new.example/"), QStringLiteral("new.user"), QStringLiteral("new password"));

    EXPECT_TRUE(f.context.prompts.Texts().isEmpty());
    EXPECT_EQ(f.account->ServiceMode(), nullptr);
    EXPECT_TRUE(FilesIn(GetPhotosFolder()).isEmpty());
    EXPECT_TRUE(QFile::exists(GetPhotosFolder() + QStringLiteral("/Kept/inner.jpg")));
    EXPECT_TRUE(FilesIn(GetCSVFolder()).isEmpty());
    EXPECT_TRUE(QFile::exists(GetLogosFolder() + QStringLiteral("/utility.png")));
    EXPECT_EQ(f.files.stops, 1);

    EXPECT_EQ(f.Count<TIBF_File>(), 0u);
    EXPECT_EQ(f.Count<TIBF_Area>(), 0u);
    EXPECT_EQ(f.Count<TIBF_AreaItem>(), 0u);
    EXPECT_EQ(f.Count<TIBF_Program>(), 0u);
    EXPECT_EQ(f.Count<TIBF_ValueListMapping>(), 0u);
    EXPECT_EQ(f.Count<TIBF_AreaItemClassMapping>(), 0u);
    EXPECT_EQ(f.Count<TIBF_UserExtension>(), 0u);

    EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::Welcome);
    EXPECT_EQ(f.context.presentation.ViewStack(), QList<TViewEnum>{TViewEnum::None});

    // What the settings row holds once read anew.
    ASSERT_TRUE(f.Settings());
    EXPECT_EQ(f.Settings()->Password(), QStringLiteral("new password"));
    f.context.database.ClearObjectManager();
    const TQXSettings* stored = f.context.database.ObjectManager()->FindFirst<TQXSettings>();
    ASSERT_TRUE(stored && stored->SyncState() && stored->UserData());
    EXPECT_EQ(stored->PortalURL(), QStringLiteral("https://new.example/"));
    EXPECT_EQ(stored->Username(), QStringLiteral("new.user"));
    EXPECT_FALSE(stored->IsPicklistLibraryDownloadCompleted());
    EXPECT_FALSE(stored->IsLODownloadCompleted());
    EXPECT_FALSE(stored->IsAnchorDownloadCompleted());
    EXPECT_FALSE(stored->UpdateLibraryRequested());
    EXPECT_FALSE(stored->IsPortalVersionKnown());
    EXPECT_FALSE(stored->IsUserAndPasswordCorrect());
    EXPECT_TRUE(stored->CurrentPicklistLibraryClass().isEmpty());
    const TQXSyncState* sync = stored->SyncState();
    EXPECT_EQ(sync->IsUserLoaded(), std::optional<bool>(false));
    for (bool flag : {sync->IsFirstSyncDone(), sync->IsUpdateInProgress(), sync->IsClassMappingsLoaded(),
                      sync->IsValueListsDownloaded(), sync->IsAreaItemsDownloaded(), sync->IsProgramsDownloaded(),
                      sync->IsPhotosDownloaded(), sync->IsFilesDownloaded()})
        EXPECT_FALSE(flag);
    // What stays.
    EXPECT_EQ(sync->IsLogosDownloaded(), std::optional<bool>(true));
    EXPECT_EQ(stored->Company(), QStringLiteral("Efficiency Partners"));
    EXPECT_EQ(stored->LastSyncLog(), std::optional<QString>(QStringLiteral("Connected\r\nDone")));
    EXPECT_EQ(stored->UserData()->FullName(), QStringLiteral("Old User"));
}

TEST(ControllerAccount, UnsynchronizedFilesAreLostOnlyAfterASecondYes)
{
    const struct {
        const char* name;
        std::function<void(TIBF_File*)> mark;
    } marks[] = {
        {"modified", [](TIBF_File* file) { GetOrCreateFileState(file)->SetIsModified(true); }},
        {"marked done", [](TIBF_File* file) { GetOrCreateFileState(file)->SetMarkedAsDone(true); }},
        {"new and local", [](TIBF_File* file) { GetOrCreateFileState(file)->SetIsNewAndLocal(true); }},
    };
    for (const auto& mark : marks)
        for (bool answer : {false, true}) {
            SCOPED_TRACE(testing::Message() << mark.name << ", answer " << answer);
            AccountFixture f;
            mark.mark(f.AddDeviceData());
            f.context.application.SaveAnchor();
            f.AddDataFiles();
            f.context.prompts.Script({answer});
            f.ChangeAccount(QStringLiteral("https://new.example/"), QStringLiteral("new.user"), QStringLiteral("pw"));
            EXPECT_EQ(f.context.prompts.Texts(),
                      QStringList{QStringLiteral("1 files have not been synchronized. All their data will be lost. "
                                                 "Do you want to proceed?")});
            EXPECT_EQ(f.account->ServiceMode(), nullptr);
            if (answer) {
                EXPECT_EQ(f.Count<TIBF_File>(), 0u);
                EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::Welcome);
            } else {
                EXPECT_EQ(f.Count<TIBF_File>(), 1u);
                EXPECT_EQ(f.Count<TIBF_Program>(), 1u);
                EXPECT_EQ(FilesIn(GetPhotosFolder()).size(), 2);
                EXPECT_EQ(FilesIn(GetCSVFolder()).size(), 2);
                EXPECT_EQ(f.Settings()->PortalURL(), QStringLiteral("https://old.example/"));
                EXPECT_EQ(f.files.stops, 0);
                EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::Account);
            }
        }
}

TEST(ControllerAccount, APhotosFolderThatIsTheDocumentsFolderRefusesTheWipe)
{
    AccountFixture f;
    f.AddDeviceData();
    WriteTestFile(GetCSVFolder() + QStringLiteral("/searchIndex.csv"));
    const QString documents = GetDocumentsFolder();
    WriteTestFile(documents + QStringLiteral("/report.docx"));
    const QString photos = GetDataFolder() + QStringLiteral("/Photos");
    QDir(photos).removeRecursively();
    ASSERT_TRUE(QFile::link(documents, photos));

    f.ChangeAccount(QStringLiteral("https://new.example/"), QStringLiteral("new.user"), QStringLiteral("pw"));

    ASSERT_EQ(f.context.prompts.Texts().size(), 1);
    EXPECT_TRUE(f.context.prompts.Texts().front().startsWith(QStringLiteral("The account was not changed")));
    EXPECT_TRUE(QFile::exists(documents + QStringLiteral("/report.docx")));
    EXPECT_TRUE(QFile::exists(GetCSVFolder() + QStringLiteral("/searchIndex.csv")));
    EXPECT_EQ(f.Count<TIBF_File>(), 1u);
    EXPECT_EQ(f.Settings()->PortalURL(), QStringLiteral("https://old.example/"));
    EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::Account);
}

// Over the application object: the new password goes to the secret store,
// never into the database.
TEST(ControllerAccount, TheApplicationStoresTheNewPasswordAsASecret)
{
    QTemporaryDir dir;
    SetDocumentsFolder(dir.path());
    auto secrets = std::make_unique<TInMemorySecretStore>();
    TInMemorySecretStore* store = secrets.get();
    {
        TQXApplication app(nullptr, std::move(secrets));
        app.InitializeMainView(nullptr);
        auto settings = std::make_unique<TQXSettings>();
        settings->SetAppID(QStringLiteral("{APP}"));
        settings->SetUsername(QStringLiteral("old.user"));
        app.Database()->ObjectManager()->Save(std::move(settings));
        app.Database()->ObjectManager()->Flush();
        app.ReloadSettings();
        app.CheckAnchorObject();
        TRecordingPromptService prompts;
        TManualScheduler scheduler;
        TFakeAccountView view;
        TLoaderOnlyFileScreenApplication files;
        TScreenContext context{app, *app.Database(), *app.presentationController(), prompts, scheduler, app};
        TControllerAccount account(view, context, files);
        TStubScreen welcome;
        app.presentationController()->RegisterViewController(TViewEnum::Account, &account);
        app.presentationController()->RegisterViewController(TViewEnum::Welcome, &welcome);
        app.presentationController()->PresentView(TViewEnum::Account);
        account.DoPasswordChange(QStringLiteral("typed password"));
        account.BeforeLeaveView();
        EXPECT_EQ(store->ReadSecret(QStringLiteral("{APP}/old.user/password")),
                  std::optional<QString>(QStringLiteral("typed password")));

        ::ResetForAccountChange(QStringLiteral("https://new.example/"), QStringLiteral("new.user"),
                                QStringLiteral("new password"), app, files, *app.Database());
        EXPECT_EQ(store->ReadSecret(QStringLiteral("{APP}/new.user/password")),
                  std::optional<QString>(QStringLiteral("new password")));
        app.Database()->ClearObjectManager();
        const TQXSettings* stored = app.Database()->ObjectManager()->FindFirst<TQXSettings>();
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->Password().isEmpty());
        EXPECT_EQ(stored->Username(), QStringLiteral("new.user"));
        app.presentationController()->PresentView(TViewEnum::Welcome);
    }
    SetDocumentsFolder(QString());
}

} // namespace

// An address that carries a user name and password would keep the password
// in the clear in the settings row: service mode refuses it in words and
// changes nothing.
TEST(ControllerAccount, AnAddressHoldingAPasswordIsRefusedAndNothingIsStored)
{
    AccountFixture f;
    f.AddDeviceData();
    f.AddDataFiles();
    LogCapture log;
    f.ChangeAccount(QStringLiteral("http://user:secret@127.0.0.1:9/svc"), QStringLiteral("new.user"),
                    QStringLiteral("new password"));

    TSubControllerAccount* popup = f.account->ServiceMode();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->IsClosed());
    EXPECT_EQ(popup->StageIndex(), 2);
    EXPECT_TRUE(popup->View()->lblPasswordInvalid->text().contains(QStringLiteral("user name or password")))
        << popup->View()->lblPasswordInvalid->text().toStdString();
    EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::Account);
    EXPECT_EQ(f.Count<TIBF_File>(), 1u);
    f.context.database.ClearObjectManager();
    EXPECT_EQ(f.context.database.ObjectManager()->FindFirst<TQXSettings>()->PortalURL(),
              QStringLiteral("https://old.example/"));
    EXPECT_EQ(FilesHolding(GetDocumentsFolder(), QStringLiteral("secret")).join(" | ").toStdString(), "");
    EXPECT_EQ(log.Lines().filter(QStringLiteral("secret")).join(" | ").toStdString(), "");
}

// Service mode reads the address as an address: an '@' after the host is
// the address's own and the change goes through with it as typed; text that
// is no address is refused in words, and nothing changes.
TEST(ControllerAccount, ServiceModeReadsTheAddressAsAnAddress)
{
    const struct {
        QString typed;
        QString refusal; // empty: the change goes through
    } cases[] = {
        {"https://new.example/svc?contact=it@corp.example", ""},
        {"https://new.example/api/@tenant/svc", ""},
        {"https://new.example/svc#support@corp.example", ""},
        {"https://new example/", qern::NotAnAddressText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        AccountFixture f;
        f.ChangeAccount(c.typed, QStringLiteral("new.user"), QStringLiteral("new password"));
        f.context.database.ClearObjectManager();
        const TQXSettings* stored = f.context.database.ObjectManager()->FindFirst<TQXSettings>();
        ASSERT_TRUE(stored);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(f.account->ServiceMode(), nullptr);
            EXPECT_EQ(stored->PortalURL(), c.typed);
            EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::Welcome);
        } else {
            ASSERT_NE(f.account->ServiceMode(), nullptr);
            EXPECT_EQ(f.account->ServiceMode()->View()->lblPasswordInvalid->text(), c.refusal);
            EXPECT_EQ(stored->PortalURL(), QStringLiteral("https://old.example/"));
            EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::Account);
        }
    }
}
