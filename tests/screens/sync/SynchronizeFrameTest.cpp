/*
 * Takes one sync screen through its ready state and three runs with scripted stages, and checks
 * what the user sees after each. The fake application supplies the runner whose stage bodies the
 * test swaps before each click, and the controller tells when a run is over. The runs share one
 * frame and one settings object, so each starts from what the one before left.
 */
#include "ScreenTestContext.h"
#include "SyncScreenFakes.h"
#include "components/controls/ComponentFonts.h"
#include "components/controls/QuendraButton.h"
#include "screens/sync/GlowIndicator.h"
#include "screens/sync/Synchronize.h"
#include "services/FileStates.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// With QERN_SCREENSHOTS set to a folder, the screen's picture is saved there
// for a person to look at.
void SaveShot(QWidget& widget, const char* name)
{
    // An unset variable reads as an empty string, so an ordinary run saves nothing. The result of
    // the save is not checked, so a folder that can't be written doesn't fail the test.
    const QString folder = qEnvironmentVariable("QERN_SCREENSHOTS");
    if (!folder.isEmpty())
        widget.grab().save(folder + QStringLiteral("/%1.png").arg(QLatin1String(name)));
}

} // namespace

TEST(SynchronizeFrame, ReadyAndFinishedAsTheUserSeesThem)
{
    LoadComponentFonts(); // the indicators' glyph is in the icon font
    TScreenTestContext ctx;
    auto* manager = ctx.database.ObjectManager();
    auto settings = std::make_unique<TQXSettings>();
    settings->SetSyncState(new TQXSyncState);
    settings->SetUserData(new TQXUserData);
    settings->SetUsername(QStringLiteral("pat"));
    settings->SetPortalURL(QStringLiteral("https://hub.example.com/"));
    manager->Save(std::move(settings));
    manager->Flush();
    ctx.application.ReloadSettings();
    ctx.application.CheckAnchorObject();
    // Set after ReloadSettings, because a password given earlier would not survive it.
    ctx.application.settings->SetPassword(QStringLiteral("pw"));
    // Files F0 and F1 are marked as done and F2 is not, so "two files" in the memo below shows
    // that done files are counted and not all three.
    for (int i = 0; i < 3; ++i) {
        auto* file = new TIBF_File;
        file->SetFileID(QStringLiteral("F%1").arg(i));
        ctx.application.anchor->TransferFiles().Add(file);
        ctx.application.SaveAnchor();
        if (i < 2)
            MarkFileAsDone(file);
    }
    auto fake = std::make_unique<FakeSyncScreenApplication>();
    // Taken before the pointer is moved into the frame, since the test still has to change the
    // script between runs. It is valid while the frame keeps the fake.
    FakeSyncScreenApplication& syncApp = *fake;
    // With direct dispatch off, the click returns while the run is still going, so the checks
    // after it can see the disabled button and the moving dot.
    syncApp.directDispatch = false;
    syncApp.script = [](TQRXSyncThread& runner) {
        runner.SetStageBody(TQRXSyncStage::qrxssGetFiles, [](TQRXSyncThread& r) {
            r.Progress(QStringLiteral("(1 of 1)"), true);
            r.isSuccess = true;
        });
    };
    TSynchronize frame(ctx.Context(), std::move(fake));
    frame.resize(1024, 768);
    TControllerSynchronize& controller = frame.Controller();
    // No navigation runs here, so the test makes the controller's view calls itself, in this order
    // and before the frame is shown.
    controller.PrepareView();
    controller.BeforeEnterView();
    controller.AfterEnterView();
    frame.show();

    EXPECT_EQ(frame.tcStep->currentWidget(), frame.taStep1);
    EXPECT_TRUE(frame.Memo1->toPlainText().startsWith("You are about to sync two files marked as Done"));
    // isVisibleTo asks whether the dot would show together with the frame, so the answer doesn't
    // depend on the window being on the screen.
    EXPECT_FALSE(frame.lblCircle1->isVisibleTo(&frame));
    EXPECT_TRUE(frame.btnOk->isEnabled());
    EXPECT_EQ(frame.btnOk->text(), "Sync Now");
    // Colours are compared as opaque ARGB values: 0xFFBF4343 is the red and 0xFF287D25 the green.
    EXPECT_EQ(frame.btnCancel->BackgroundColor(), 0xFFBF4343u);
    EXPECT_EQ(frame.btnOk->BackgroundColor(), 0xFF287D25u);
    EXPECT_TRUE(frame.memStatus->isReadOnly());
    EXPECT_FALSE(frame.lblBuildNumber->text().isEmpty());
    SaveShot(frame, "sync_ready");

    frame.btnOk->click();
    // Checked before WaitFor, because the button is enabled again once the run has ended.
    EXPECT_FALSE(frame.btnOk->isEnabled());
    EXPECT_TRUE(frame.lblCircle2->IsAnimating());
    EXPECT_EQ(frame.lblCircle2->GlowColor(), 0xFF287D25u);
    ASSERT_TRUE(WaitFor([&] { return !controller.IsRunning(); }));
    EXPECT_EQ(frame.tcStep->currentWidget(), frame.taStep2);
    EXPECT_EQ(frame.Label1->text(), "Sync Complete");
    EXPECT_EQ(frame.lblSuccess->text(), "success");
    EXPECT_EQ(frame.lblStep->text(), "Processing step 14 of 14");
    EXPECT_TRUE(frame.memStatus->toPlainText().contains("Getting Files: (1 of 1)"));
    EXPECT_TRUE(frame.btnOk->isEnabled());
    SaveShot(frame, "sync_finished");

    // A run in which the failed-file store took two files says so, naming them.
    syncApp.script = [](TQRXSyncThread& runner) {
        runner.SetStageBody(TQRXSyncStage::qrxssPostFiles, [](TQRXSyncThread& r) {
            // The stage reports success, yet the run must end as "Sync Incomplete": a filled
            // failed-file list outweighs the flag.
            r.isSuccess = true;
            r.failedFiles = {QStringLiteral("Acme Lighting"), QStringLiteral("Bolt & Co")};
        });
    };
    ctx.application.settings->SetPassword(QStringLiteral("pw")); // this context keeps none over a reload
    frame.btnOk->click();
    ASSERT_TRUE(WaitFor([&] { return !controller.IsRunning(); }));
    EXPECT_EQ(frame.Label1->text(), "Sync Incomplete");
    EXPECT_TRUE(frame.lblSuccess->text().startsWith("2 files could not be uploaded"));
    EXPECT_TRUE(frame.lblSuccess->text().contains("Acme Lighting, Bolt & Co"));
    // A message that lists file names must not ask for more width than the frame has.
    EXPECT_LE(frame.lblSuccess->sizeHint().width(), frame.width());
    SaveShot(frame, "sync_failed_files");

    frame.btnCopyToClipboard->click();
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        EXPECT_EQ(clipboard->text(), controller.LogText());

    // A run that fails: both dots turn red and stop.
    syncApp.script = [](TQRXSyncThread& runner) {
        runner.SetStageBody(TQRXSyncStage::qrxssGetFiles, [](TQRXSyncThread& r) {
            r.errorString = QStringLiteral("Connection Failed: Internal Server Error");
            r.isSuccess = false;
        });
    };
    ctx.application.settings->SetPassword(QStringLiteral("pw")); // this context keeps none over a reload
    frame.btnOk->click();
    ASSERT_TRUE(WaitFor([&] { return !controller.IsRunning(); }));
    EXPECT_EQ(frame.Label1->text(), "Sync Failed");
    for (TGlowIndicator* dot : {frame.lblCircle1, frame.lblCircle2}) {
        EXPECT_EQ(dot->GlowColor(), 0xFFBF4343u);
        EXPECT_FALSE(dot->IsAnimating());
    }
    SaveShot(frame, "sync_failed");
}
