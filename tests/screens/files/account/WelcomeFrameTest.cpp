#include "components/controls/ComponentFonts.h"
#include "components/controls/QuendraButton.h"
#include "components/controls/QuendraEdit.h"
#include "components/headers/ToolHeaderSimple.h"
#include "screens/files/account/Welcome.h"
#include "screens/files/home/HomeFixture.h"
#include "screens/sync/GlowIndicator.h"
#include "screens/sync/SyncScreenFakes.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// With QERN_SCREENSHOTS set to a folder, the screen's picture is saved there
// for a person to look at.
void SaveShot(QWidget& widget, const char* name)
{
    const QString folder = qEnvironmentVariable("QERN_SCREENSHOTS");
    if (!folder.isEmpty())
        widget.grab().save(folder + QStringLiteral("/%1.png").arg(QLatin1String(name)));
}

} // namespace

TEST(WelcomeFrame, EntryAndAFailedAttemptAsTheUserSeesThem)
{
    LoadComponentFonts(); // the indicators' glyph is in the icon font
    TScreenTestContext ctx;
    auto* manager = ctx.database.ObjectManager();
    auto settings = std::make_unique<TQXSettings>();
    settings->SetSyncState(new TQXSyncState);
    settings->SetUserData(new TQXUserData);
    settings->SetPortalURL(QStringLiteral("https://hub.example.com/"));
    settings->SetCompany(QStringLiteral("Acme Energy Programs"));
    manager->Save(std::move(settings));
    manager->Flush();
    ctx.application.ReloadSettings();
    ctx.application.CheckAnchorObject();

    auto fake = std::make_unique<FakeSyncScreenApplication>();
    fake->directDispatch = false;
    fake->script = [](TQRXSyncThread& runner) {
        runner.SetStageBody(TQRXSyncStage::qrxssConnect, [](TQRXSyncThread& r) {
            r.errorString = QStringLiteral("Username or Password is invalid!");
            r.isSuccess = r.isConnected = false;
        });
    };
    TFakeFileScreenApplication files(ctx);
    TWelcome frame(ctx.Context(), std::move(fake), files);
    frame.resize(768, 1024); // the main window's size
    TControllerWelcome& controller = frame.Controller();
    ctx.presentation.RegisterViewController(TViewEnum::Welcome, &controller);
    ASSERT_TRUE(ctx.presentation.PresentView(TViewEnum::Welcome));
    frame.show();

    EXPECT_EQ(frame.Label1->text(), "Welcome to QERN");
    EXPECT_EQ(frame.lblCompany->text(), "Acme Energy Programs");
    EXPECT_EQ(frame.edtURL->text(), "https://hub.example.com/");
    EXPECT_EQ(frame.edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(frame.rectProgressPanel->isVisibleTo(&frame));
    EXPECT_TRUE(frame.btnFinalizeAccountSetup->isEnabled());
    EXPECT_EQ(frame.btnFinalizeAccountSetup->BackgroundColor(), 0xFF287D25u);
    EXPECT_EQ(frame.btnCopyToClipboard->BackgroundColor(), 0xFF287D25u);
    EXPECT_EQ(frame.Label3->GlowColor(), 0xFF4D4D4Du);
    EXPECT_TRUE(frame.memStatus->isReadOnly());
    EXPECT_FALSE(frame.memPerformance->isVisibleTo(&frame));
    EXPECT_FALSE(frame.lblBuildNumber->text().isEmpty());
    SaveShot(frame, "welcome_entry");

    frame.edtUsername->setText(QStringLiteral("pat"));
    frame.edtPassword->setText(QStringLiteral("not-my-password"));
    frame.btnFinalizeAccountSetup->click();
    EXPECT_FALSE(frame.btnFinalizeAccountSetup->isEnabled());
    EXPECT_FALSE(frame.edtUsername->isEnabled());
    EXPECT_TRUE(frame.Label5->IsAnimating());
    EXPECT_EQ(frame.Label5->GlowColor(), 0xFF287D25u);
    ASSERT_TRUE(WaitFor([&] { return !controller.IsRunning(); }));

    EXPECT_TRUE(frame.rectProgressPanel->isVisibleTo(&frame));
    EXPECT_TRUE(frame.layoutStep1->isVisibleTo(&frame));
    EXPECT_TRUE(frame.layoutStep2->isVisibleTo(&frame));
    EXPECT_FALSE(frame.layoutStep3->isVisibleTo(&frame));
    EXPECT_FALSE(frame.layoutStep4->isVisibleTo(&frame));
    EXPECT_EQ(frame.lblStep1->text(), "Processing step 1 of 10");
    EXPECT_EQ(frame.lblStep2->text(),
              "Failed: No Connection Username or Password is invalid!\r\nTry again or contact support.");
    EXPECT_TRUE(frame.btnFinalizeAccountSetup->isEnabled());
    EXPECT_TRUE(frame.edtPassword->isEnabled());
    // A failed attempt is not signed in, and its dots turn red and stop.
    EXPECT_EQ(frame.ToolHeaderSimple1->lblPrefix->text(), "Not signed in");
    EXPECT_EQ(frame.ToolHeaderSimple1->lblUserName->text(), "");
    for (TGlowIndicator* dot : {frame.Label3, frame.Label5}) {
        EXPECT_EQ(dot->GlowColor(), 0xFFBF4343u);
        EXPECT_FALSE(dot->IsAnimating());
    }
    EXPECT_TRUE(frame.memStatus->toPlainText().startsWith("User: pat\nURL: https://hub.example.com/\nDate: "));
    EXPECT_TRUE(frame.memStatus->toPlainText().endsWith("invalid!\nTry again or contact support."))
        << frame.memStatus->toPlainText().toStdString();
    EXPECT_FALSE(frame.memStatus->toPlainText().contains("not-my-password"));
    SaveShot(frame, "welcome_failed");
}
