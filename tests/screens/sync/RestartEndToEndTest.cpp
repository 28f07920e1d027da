// Synchronizations after the program was closed and started again: one
// application object per start on the same data folder, the real runner and
// its stages against the fake server on 127.0.0.1, and a secret store that
// records the thread of every call.

#include "FakeServer.h"
#include "ManualScheduler.h"
#include "RecordingPromptService.h"
#include "RecordingSecretStore.h"
#include "ScreenTestContext.h"
#include "SyncScreenFakes.h"
#include "SyncServerRoutes.h"
#include "TempDocuments.h"
#include "ZipFixture.h"
#include "model/json/QuendraJSONSerializer.h"
#include "screens/sync/ControllerSynchronize.h"
#include "screens/sync/RunPassword.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"

#include <QUuid>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("pw-after-restart");

// One start of the program: the application on the device's data folder and
// the Synchronize screen over it. The secret store outlives it when the
// device has a keyring.
class ProgramStart {
public:
    ProgramStart(ISecretStore& secrets, TRecordingPromptService& prompts)
    {
        auto recording = std::make_unique<TRecordingSecretStore>(secrets);
        store = recording.get();
        app = std::make_unique<TQXApplication>(nullptr, std::move(recording));
        app->SetPromptService(&prompts);
        for (TViewEnum v : {TViewEnum::Welcome, TViewEnum::Home, TViewEnum::Account})
            app->presentationController()->RegisterViewController(v, &placeholder);
        app->InitializeMainView(&host);
        app->StartupObject()->StartWorkingAction();
        context = std::make_unique<TScreenContext>(
            TScreenContext{*app, *app->Database(), *app->presentationController(), prompts, scheduler, *app});
        syncApplication = std::make_unique<TQXSyncScreenApplication>(*app);
        controller = std::make_unique<TControllerSynchronize>(view, *context, *app, *syncApplication);
        app->presentationController()->RegisterViewController(TViewEnum::Synchronize, controller.get());
        controller->PrepareView();
    }
    ~ProgramStart()
    {
        controller.reset();
        app->SetPromptService(nullptr);
    }

    // Home, then "Sync Now" on the Synchronize screen, to the run's end.
    void Synchronize()
    {
        EnterSynchronize();
        controller->DoStartSync();
        ASSERT_TRUE(WaitFor([this] { return !controller->IsRunning(); }));
    }
    void EnterSynchronize()
    {
        auto* navigation = app->presentationController();
        if (navigation->CurrentView() != TViewEnum::Home)
            navigation->PresentView(TViewEnum::Home);
        ASSERT_TRUE(navigation->PresentView(TViewEnum::Synchronize));
        view.log.clear();
    }
    TIBF_File* DeviceFile() const
    {
        const auto files = app->Database()->ObjectManager()->FindAll<TIBF_File>();
        return files.size() == 1 ? files.front() : nullptr;
    }
    // The assessor's edit, as a screen makes it outside a synchronization.
    void Edit(const QString& company)
    {
        TIBF_File* file = DeviceFile();
        ASSERT_NE(file, nullptr);
        app->setSynchronizing(false);
        app->SetCurrentFile(file);
        file->ClientInfo()->SetCompany(company);
        app->UpdateHash(file, true, true);
        app->SaveAnchor();
        app->SetCurrentFile(nullptr);
    }
    int Reads() const
    {
        int reads = 0;
        for (const TSecretStoreCall& call : store->Calls())
            reads += call.operation == QLatin1String("read");
        return reads;
    }
    // Calls of the secret store that came from another thread than the UI's.
    std::vector<std::string> CallsOffUiThread() const
    {
        std::vector<std::string> off;
        for (const TSecretStoreCall& call : store->Calls())
            if (call.thread != QCoreApplication::instance()->thread())
                off.push_back((call.operation + QLatin1Char(' ') + call.key).toStdString());
        return off;
    }

    TRecordingSecretStore* store = nullptr;
    std::unique_ptr<TQXApplication> app;
    TRecordingViewHost host;
    TViewControllerBaseImpl placeholder;
    TManualScheduler scheduler;
    std::unique_ptr<TScreenContext> context;
    FakeSynchronizeView view;
    std::unique_ptr<TQXSyncScreenApplication> syncApplication;
    std::unique_ptr<TControllerSynchronize> controller;
};

class RestartEndToEnd : public ::testing::Test {
protected:
    // The routes of the synchronization's stages; the sign-in takes only
    // the assessor's password.
    void Serve()
    {
        server.Handle("POST", "Tokens/Token", [](const FakeRequest& request) {
            return request.body.contains(kPassword.toUtf8())
                ? FakeReply::Json(R"({"token":"T1","userID":"U1","fullName":"Pat Doe"})")
                : FakeReply::Status(401);
        });
        server.Route("DELETE", "Tokens/Token", FakeReply::Json("{}"));
        ServeAccountAndLibrary(server);
        server.Route("GET", "Photos/Photo", FakeReply::Status(404));
    }

    // The first start: the account set up as Welcome leaves it, and one file
    // assigned on the server.
    void SetUpDevice(ProgramStart& start)
    {
        TQXApplication& app = *start.app;
        ASSERT_NE(app.Settings(), nullptr);
        app.Settings()->SetPortalURL(server.BaseURL());
        app.Settings()->SetUsername(QStringLiteral("pat"));
        app.Settings()->SetPassword(kPassword);
        app.Settings()->SetIsUserAndPasswordCorrect(true);
        app.Settings()->SyncState()->SetIsFirstSyncDone(true);
        app.CheckAnchorObject();
        app.SaveAnchor();

        auto* file = new TIBF_File;
        file->SetFileType(TEnumFileType::SiteAssessmentData);
        file->SetFileID(QStringLiteral("F-100"));
        auto* client = new TIBF_ClientInfo;
        client->SetCompany(QStringLiteral("Acme"));
        file->SetClientInfo(client);
        app.AnchorObject()->TransferFiles().Add(file);
        app.SaveAnchor();
        const QString id = app.Database()->ObjectManager()->IdOf(file).toString(QUuid::WithoutBraces).toUpper();
        const QString json = TQuendraJsonSerializer().ToJson(file);
        app.Database()->ClearSpecificBOList<TIBF_File>();
        app.Database()->ClearSpecificBOList<TIBF_ClientInfo>();
        app.Database()->ClearObjectManager();
        app.ReloadSettings();
        app.CheckAnchorObject();
        server.Route(
            "GET", "Files/AssignedFiles",
            FakeReply::Json(QString(R"([{"id":"%1","fileInfo":{"fileType":"SiteAssessmentData"}}])").arg(id).toUtf8()));
        server.Route("GET", "Files/File", FakeReply::Json(json.toUtf8()));
        server.Route("POST", "Files/PostOrPutFile", FakeReply::Json(QString(R"({"ID":"%1"})").arg(id).toUtf8()));
    }

    // The edits the server received, in order.
    QStringList Uploaded() const
    {
        QStringList companies;
        for (const FakeRequest& request : server.Requests("POST", "Files/PostOrPutFile"))
            for (const QString& company : {"Acme Edit 1", "Acme Edit 2", "Acme Edit 3"})
                if (request.body.contains(company.toUtf8()))
                    companies << company;
        return companies;
    }

    void PasswordKeptForTheRunOnly(const std::function<std::unique_ptr<ISecretStore>()>& newStore, const QString& told);

    TempDocuments docs;
    TRecordingPromptService prompts;
    FakeServer server;
};

// Sign in, synchronize, edit, close; then start again and synchronize back,
// three times, with the password in a system keyring (scripts/with-keyring.sh
// starts one for the tests).
TEST_F(RestartEndToEnd, KeyringKeepsThePasswordOverEachRestart)
{
    if (qEnvironmentVariableIsEmpty("QERN_KEYRING_TEST"))
        GTEST_SKIP() << "no secret service started for this run (scripts/with-keyring.sh)";
    TKeychainSecretStore keyring(QStringLiteral("QERN-test"));
    Serve();
    QString passwordKey;
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        ProgramStart program(keyring, prompts);
        if (start == 1)
            SetUpDevice(program);
        else
            ASSERT_EQ(program.app->presentationController()->CurrentView(), TViewEnum::Home);
        EXPECT_EQ(program.app->Settings()->Password(), kPassword);
        program.Synchronize();
        EXPECT_EQ(program.view.completionTitle, "Sync Complete") << program.view.log.join("\n").toStdString();
        EXPECT_EQ(program.view.indicators, TSyncIndicators::Running);
        program.Edit(QStringLiteral("Acme Edit %1").arg(start));
        EXPECT_EQ(program.CallsOffUiThread(), std::vector<std::string>{});
        passwordKey = program.store->Calls().front().key;
    }
    ProgramStart last(keyring, prompts);
    last.Synchronize();
    EXPECT_EQ(last.view.completionTitle, "Sync Complete") << last.view.log.join("\n").toStdString();
    EXPECT_EQ(Uploaded(), QStringList({"Acme Edit 1", "Acme Edit 2", "Acme Edit 3"}));
    EXPECT_EQ(server.Count("POST", "Tokens/Token"), 4);
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join("\n").toStdString();
    EXPECT_EQ(last.CallsOffUiThread(), std::vector<std::string>{});
    const QString account = passwordKey.section(QLatin1Char('/'), 0, -2);
    keyring.DeleteSecret(account + QStringLiteral("/password"));
    keyring.DeleteSecret(account + QStringLiteral("/externalSystemPassword"));
}

// Where no keyring keeps the password (none runs, or it refuses), it is kept
// for the run only: the assessor is told once, when the device is set up;
// after a restart the run asks for it first, and the answer is not followed
// by the same message again.
void RestartEndToEnd::PasswordKeptForTheRunOnly(const std::function<std::unique_ptr<ISecretStore>()>& newStore,
                                                const QString& told)
{
    Serve();
    {
        const std::unique_ptr<ISecretStore> memoryOnly = newStore();
        ProgramStart program(*memoryOnly, prompts);
        SetUpDevice(program);
        program.Synchronize();
        EXPECT_EQ(program.view.completionTitle, "Sync Complete") << program.view.log.join("\n").toStdString();
        program.Edit(QStringLiteral("Acme Edit 1"));
        EXPECT_EQ(prompts.Texts(), QStringList{told});
        EXPECT_EQ(program.CallsOffUiThread(), std::vector<std::string>{});
    }
    prompts.Clear();

    const std::unique_ptr<ISecretStore> memoryOnly = newStore(); // the first start's memory is gone
    ProgramStart program(*memoryOnly, prompts);
    // Still the assessor's device: no way back to Welcome.
    ASSERT_EQ(program.app->presentationController()->CurrentView(), TViewEnum::Home);
    EXPECT_TRUE(program.app->Settings()->IsUserAndPasswordCorrect());
    EXPECT_EQ(program.app->Settings()->Password(), "");

    // Cancel: nothing starts, and the screen says why.
    prompts.ScriptPasswords({std::nullopt});
    program.EnterSynchronize();
    program.controller->DoStartSync();
    EXPECT_EQ(program.controller->SyncThread(), nullptr);
    EXPECT_EQ(program.view.progress, RunPasswordCancelledText());
    EXPECT_EQ(program.view.log, QStringList{RunPasswordCancelledText()});
    EXPECT_TRUE(program.view.buttonsEnabled);
    EXPECT_EQ(server.Count("POST", "Tokens/Token"), 1);
    EXPECT_TRUE(program.app->Settings()->IsUserAndPasswordCorrect());

    // Typed: the run signs in with it and uploads the edit of the first start.
    prompts.ScriptPasswords({kPassword});
    program.controller->DoStartSync();
    ASSERT_TRUE(WaitFor([&] { return !program.controller->IsRunning(); }));
    EXPECT_EQ(program.view.completionTitle, "Sync Complete") << program.view.log.join("\n").toStdString();
    EXPECT_EQ(server.Count("POST", "Tokens/Token"), 2);
    EXPECT_EQ(Uploaded(), QStringList{"Acme Edit 1"});
    EXPECT_TRUE(program.app->Settings()->IsUserAndPasswordCorrect());
    const std::vector<TRecordedPrompt> asked = {{TPromptKind::Password, RunPasswordPromptText("pat")},
                                                {TPromptKind::Password, RunPasswordPromptText("pat")}};
    EXPECT_EQ(prompts.Prompts(), asked);

    // Known for the rest of the run: the next synchronization does not ask.
    program.Synchronize();
    EXPECT_EQ(program.view.completionTitle, "Sync Complete");
    EXPECT_EQ(prompts.Prompts(), asked);
    EXPECT_EQ(program.CallsOffUiThread(), std::vector<std::string>{});
    // Each secret was read once, at the start, however often the stages reloaded the settings.
    EXPECT_EQ(program.Reads(), 2);
}

TEST_F(RestartEndToEnd, WithoutAKeyringThePasswordIsAskedForAfterTheRestart)
{
    PasswordKeptForTheRunOnly([] { return std::make_unique<TInMemorySecretStore>(); }, PasswordKeptForThisRunText());
}

// A keyring that runs but will not keep the password is not called missing.
TEST_F(RestartEndToEnd, AKeyringThatRefusesIsNamedAndThePasswordAskedForAfterTheRestart)
{
    const QString reason = QStringLiteral("The collection is locked");
    PasswordKeptForTheRunOnly([reason] { return std::make_unique<TRefusingSecretStore>(reason); },
                              PasswordNotKeptByKeyringText(reason));
    EXPECT_EQ(PasswordNotKeptByKeyringText(reason),
              "The system keyring did not keep your password (The collection is locked), so it is kept only until "
              "QERN is closed. QERN will ask for it again when it next needs to synchronize.");
    EXPECT_TRUE(
        PasswordNotKeptByKeyringText(QString()).startsWith("The system keyring did not keep your password, so"));
}

} // namespace
