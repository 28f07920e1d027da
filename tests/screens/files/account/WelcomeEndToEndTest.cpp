// The Welcome screen's controller over the real application object and the
// real runner, against the fake server on 127.0.0.1.

#include "FakeServer.h"
#include "FilesHolding.h"
#include "LogCapture.h"
#include "ManualScheduler.h"
#include "RecordingPromptService.h"
#include "ScreenTestContext.h"
#include "TempDocuments.h"
#include "screens/ComposedApplication.h"
#include "screens/files/FileScreenApplication.h"
#include "screens/files/account/ControllerWelcome.h"
#include "screens/files/account/Welcome.h"
#include "screens/files/account/WelcomeFakes.h"
#include "screens/sync/SyncScreenFakes.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"

#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

// What Welcome needs of the file screens' side of the application.
class TAppFileScreenApplication : public IFileScreenApplication {
public:
    explicit TAppFileScreenApplication(TQXApplication& app) : m_app(app) { }
    void SetSynchronizing(bool value) override { m_app.setSynchronizing(value); }
    bool PauseCatalogLoader() override { return false; }
    void ResumeCatalogLoader() override { }
    TIBF_UserExtension* LoadAnchor() override { return m_app.AnchorObject(); }
    void RemoveFile(TIBF_File* file) override { m_app.RemoveFile(file); }
    qint64 GetAreaCount(TIBF_File*) const override { return 0; }
    qint64 GetAreaItemCount(TIBF_File*) const override { return 0; }
    void OpenAddressInMaps(const TIBF_ClientInfo&) override { }
    void RefreshAnchor() override { m_app.RefreshAnchor(); }
    void InitializeClassMappings() override { m_app.InitializeClassMappings(); }
    void SetListViewStartup(const TListViewStartup& startup) override { m_app.currentListViewStartup = startup; }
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
    void StopCatalogLoader() override { }
    QString ServicePassword() const override { return kDefaultServicePassword; }
    TNoteTarget CurrentNoteTarget() const override { return m_app.currentNoteTarget; }

private:
    TQXApplication& m_app;
};

} // namespace

TEST(WelcomeEndToEnd, WrongPasswordGivesTheServersTextAndTheInputsBack)
{
    TempDocuments docs;
    TRecordingPromptService prompts; // outlives the application that shows through it
    TQXApplication app{nullptr, std::make_unique<TInMemorySecretStore>()};
    app.SetPromptService(&prompts); // the model's messages are recorded with the screen's
    TRecordingViewHost host;
    TViewControllerBaseImpl placeholder;
    for (TViewEnum v : {TViewEnum::Home, TViewEnum::Account})
        app.presentationController()->RegisterViewController(v, &placeholder);
    app.InitializeMainView(&host);

    FakeServer server;
    server.Route("POST", "Tokens/Token", FakeReply::Status(401));
    TManualScheduler scheduler;
    TScreenContext context{app, *app.Database(), *app.presentationController(), prompts, scheduler, app};
    TFakeWelcomeView view;
    TQXSyncScreenApplication syncApplication{app};
    TAppFileScreenApplication files{app};
    TControllerWelcome controller(view, context, app, syncApplication, files);
    app.presentationController()->RegisterViewController(TViewEnum::Welcome, &controller);

    // A device never synchronized: the start-up shows Welcome, waiting.
    app.StartupObject()->StartWorkingAction();
    ASSERT_EQ(app.presentationController()->CurrentView(), TViewEnum::Welcome);
    EXPECT_EQ(view.progressStep, 0);

    view.username = QStringLiteral("pat");
    view.password = QStringLiteral("wrong-pw");
    view.url = server.BaseURL();
    controller.DoFinalizeAccountSetup();
    ASSERT_TRUE(WaitFor([&] { return !controller.IsRunning(); }));

    EXPECT_EQ(view.step2, "Failed: No Connection Username or Password is invalid!\r\nTry again or contact support.")
        << view.log.join("\n").toStdString();
    EXPECT_TRUE(view.inputsEnabled);
    EXPECT_TRUE(controller.CanLeaveView());
    EXPECT_EQ(view.headerUser, "");
    EXPECT_EQ(view.indicators, TSyncIndicators::Failed);
    // The sign-in carried what was typed.
    const QList<FakeRequest> signIns = server.Requests("POST", "Tokens/Token");
    ASSERT_EQ(signIns.size(), 1);
    EXPECT_TRUE(signIns[0].body.contains("wrong-pw"));
    EXPECT_TRUE(signIns[0].body.contains("pat"));
    EXPECT_FALSE(app.Settings()->IsUserAndPasswordCorrect());
    // The typed values were kept (the password in the secret store), none in the log.
    app.ReloadSettings();
    EXPECT_EQ(app.Settings()->Username(), "pat");
    EXPECT_EQ(app.Settings()->Password(), "wrong-pw");
    EXPECT_EQ(app.Settings()->PortalURL(), server.BaseURL());
    const QString stored = app.Settings()->LastSyncLog().value_or(QString());
    EXPECT_TRUE(stored.startsWith("User: pat\r\nURL: " + server.BaseURL() + "\r\n")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("wrong-pw"));
    // A store that keeps passwords for the run only: said once, when the password was stored.
    EXPECT_EQ(prompts.Texts(), QStringList{PasswordKeptForThisRunText()});
}

TEST(WelcomeEndToEnd, AfterAFailedFirstRunTheWindowCloses)
{
    FakeServer server;
    server.Route("POST", "Tokens/Token", FakeReply::Status(401));
    ComposedApplication a;
    a.Start(); // a device never synchronized: Welcome
    ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Welcome);
    TWelcome* welcome = a.FrameOf<TWelcome>();
    ASSERT_NE(welcome, nullptr);
    welcome->SetCredentials(QStringLiteral("pat"), QStringLiteral("wrong-pw"), server.BaseURL());
    welcome->Controller().DoFinalizeAccountSetup();
    ASSERT_TRUE(WaitFor([&] { return !welcome->Controller().IsRunning(); }));
    EXPECT_TRUE(welcome->lblStep2->text().startsWith("Failed: No Connection"))
        << welcome->lblStep2->text().toStdString();

    EXPECT_TRUE(a.window.close());
    EXPECT_FALSE(a.window.isVisible());
}

// A Service URL that carries a user name and password: the sign-in refuses it
// in words and starts nothing, and neither the data file nor the log holds
// the password, also after the screen is left (which stores what it shows).
TEST(WelcomeEndToEnd, AnAddressHoldingAPasswordIsRefusedAndStoredNowhere)
{
    LogCapture log;
    ComposedApplication a;
    a.Start();
    ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Welcome);
    TWelcome* welcome = a.FrameOf<TWelcome>();
    ASSERT_NE(welcome, nullptr);
    welcome->SetCredentials(QStringLiteral("pat"), QStringLiteral("pw"),
                            QStringLiteral("http://user:secret@127.0.0.1:9/svc"));
    welcome->Controller().DoFinalizeAccountSetup();
    EXPECT_FALSE(welcome->Controller().IsRunning());
    ASSERT_TRUE(WaitFor([&] { return !welcome->Controller().IsRunning(); }));
    // Every box open is answered (one left open by another test goes first:
    // the boxes open one at a time).
    QStringList said;
    for (bool answered = true; answered;) {
        answered = false;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                said << box->text();
                box->accept();
                answered = true;
            }
        QApplication::processEvents();
    }
    EXPECT_EQ(said.filter(QStringLiteral("user name or password")).size(), 1) << said.join(" | ").toStdString();
    EXPECT_TRUE(a.window.close());

    a.app.Database()->ClearObjectManager();
    EXPECT_FALSE(a.Om().FindFirst<TQXSettings>()->PortalURL().contains(QStringLiteral("secret")));
    EXPECT_EQ(FilesHolding(a.docs.Path(), QStringLiteral("secret")).join(" | ").toStdString(), "");
    EXPECT_EQ(log.Lines().filter(QStringLiteral("secret")).join(" | ").toStdString(), "");
}
