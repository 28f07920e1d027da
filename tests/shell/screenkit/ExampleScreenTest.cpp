// The example screen shows how every screen is built on the screen kit:
// its controller is tested with a fake view and no display, its frame with
// the popup over it, and the whole screen through its registration function
// in the main window, as app/main.cpp composes the screens libraries.

#include "ControllerExample.h"
#include "Example.h"
#include "ExampleScreens.h"
#include "FakeApplicationContext.h"
#include "ScreenTestContext.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"
#include "shell/screenkit/ScreenKit.h"
#include "shell/window/PopupCover.h"
#include "shell/window/PopupFrame.h"
#include "shell/window/ViewMain.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

// Records what the controller tells its view. Each name is appended rather than overwritten, so a
// test can see whether and how often the view was updated. The popup pointer is not owned and is
// not reset when the controller frees the popup.
class TFakeExampleView : public IExampleView {
public:
    void ShowFileName(const QString& text) override { fileName = text; }
    void ShowName(const QString& value) override { names << value; }
    void PresentPopup(TPopupHost& popup) override { presented = &popup; }
    QString fileName;
    QStringList names;
    TPopupHost* presented = nullptr;
};

// The controller is built from the kit and the view, so it comes last and is destroyed first. It
// is held by pointer so that a test can destroy it early, while the scheduler is still there to be
// looked at.
struct ControllerFixture {
    TScreenTestContext kit;
    TFakeExampleView view;
    std::unique_ptr<TControllerExample> controller = std::make_unique<TControllerExample>(view, kit.Context());
};

} // namespace

TEST(ExampleScreenController, ShowsTheSelectedFileWhenEntered)
{
    FakeApplicationContext context;
    ControllerFixture f;
    // The text is worked out on each entry, so the second call below picks up the file selected in
    // between.
    f.controller->BeforeEnterView();
    EXPECT_EQ(f.view.fileName, QStringLiteral("No file is open"));

    TIBF_File file;
    file.SetFileID(QStringLiteral("F-1042"));
    f.kit.selection.SetCurrentFile(&file);
    f.controller->BeforeEnterView();
    EXPECT_EQ(f.view.fileName, QStringLiteral("File F-1042"));
}

TEST(ExampleScreenController, RenameReadsThePopupBackOnCloseAndFreesItOnTheNextTick)
{
    ControllerFixture f;
    // Creates the popup and hands it to the view to present; the controller keeps it until the
    // scheduled clean-up.
    f.controller->Rename();
    TSubControllerExampleName* popup = f.controller->Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(f.view.presented, popup);
    f.controller->Rename(); // one popup at a time
    EXPECT_EQ(f.controller->Popup(), popup);

    // What the popup hands back after Done.
    popup->Data().name = QStringLiteral("Boiler room");
    // The flag decides whether the name is taken over; the name alone changes nothing.
    popup->Data().doChange = true;
    // Calling the handler directly stands in for the popup closing. The name is read back at once,
    // but the popup is freed later because it would still be running its own close code.
    popup->OnClose(popup);
    EXPECT_EQ(f.controller->Name(), QStringLiteral("Boiler room"));
    EXPECT_EQ(f.view.names.last(), QStringLiteral("Boiler room"));
    EXPECT_EQ(f.controller->Popup(), popup); // not inside its own close event
    EXPECT_EQ(f.kit.scheduler.PendingDelays(), std::vector<int>{10});

    // The single scheduled call frees the popup and resets the host's mover.
    f.kit.scheduler.RunPending();
    EXPECT_EQ(f.controller->Popup(), nullptr);
    EXPECT_EQ(f.kit.host.moverResets, 1);

    // Cancel hands nothing back.
    f.controller->Rename();
    f.controller->Popup()->Data().name = QStringLiteral("ignored");
    f.controller->Popup()->Data().doChange = false;
    f.controller->Popup()->OnClose(f.controller->Popup());
    f.kit.scheduler.RunPending();
    EXPECT_EQ(f.controller->Name(), QStringLiteral("Boiler room"));
}

TEST(ExampleScreenController, ARenameWithAFileOpenMarksTheFileChangedThroughTheApplicationContext)
{
    ControllerFixture f;
    // One full rename: open, fill in, close, clean up. Without the last step the old popup would
    // still exist and the next Rename would not open a new one.
    auto rename = [&f](const QString& name, bool doChange) {
        f.controller->Rename();
        f.controller->Popup()->Data() = {name, doChange};
        f.controller->Popup()->OnClose(f.controller->Popup());
        f.kit.scheduler.RunPending();
    };
    rename(QStringLiteral("Attic"), true); // no file open
    EXPECT_EQ(f.kit.application.markedChanged, 0);

    TIBF_File file;
    f.kit.selection.SetCurrentFile(&file);
    rename(QStringLiteral("Basement"), false); // cancelled
    EXPECT_EQ(f.kit.application.markedChanged, 0);
    rename(QStringLiteral("Basement"), true);
    // Of the three renames only this one had both a file open and a change to hand back.
    EXPECT_EQ(f.kit.application.markedChanged, 1);
}

// The pointers installed beforehand are noted first, because the kit must put those back at its
// end and not merely clear them.
TEST(ScreenTestContext, InstallsItsDatabaseAndApplicationContextForItsLifetime)
{
    TLocalDatabase* before = LocalDatabase();
    IApplicationContext* contextBefore = AppContext();
    {
        TScreenTestContext kit;
        EXPECT_EQ(LocalDatabase(), &kit.database);
        EXPECT_EQ(AppContext(), &kit.application);
        // Compares addresses: the context refers to the kit's application itself, not to a copy.
        EXPECT_EQ(&kit.Context().application, &kit.application);
    }
    EXPECT_EQ(LocalDatabase(), before);
    EXPECT_EQ(AppContext(), contextBefore);
}

TEST(ExampleScreenController, ClearAsksFirstAndRebuildsOnTheNextTick)
{
    ControllerFixture f;
    f.controller->Rename();
    f.controller->Popup()->Data() = {QStringLiteral("Attic"), true};
    f.controller->Popup()->OnClose(f.controller->Popup());
    f.kit.scheduler.RunPending();
    // Drops the update made by the rename, so that the checks below see only what Clear does.
    f.view.names.clear();

    // The answers are used in order: the first Clear is declined and keeps "Attic", the second is
    // confirmed.
    f.kit.prompts.Script({false, true});
    f.controller->Clear();
    EXPECT_EQ(f.controller->Name(), QStringLiteral("Attic"));
    f.controller->Clear();
    EXPECT_TRUE(f.controller->Name().isEmpty());
    // The name is already empty here, but the view hears of it only when the scheduled call runs.
    EXPECT_TRUE(f.view.names.isEmpty());
    f.kit.scheduler.RunPending();
    // Exactly one update, carrying an empty name.
    EXPECT_EQ(f.view.names, QStringList{QString()});
    EXPECT_EQ(f.kit.prompts.Texts(), (QStringList{"Clear the name?", "Clear the name?"}));
}

TEST(ExampleScreenController, WorkOfADestroyedControllerNeverRuns)
{
    ControllerFixture f;
    f.controller->Rename();
    f.controller->Popup()->Data() = {QStringLiteral("Attic"), true};
    f.controller->Popup()->OnClose(f.controller->Popup());
    f.kit.prompts.Script({true});
    f.controller->Clear();
    // One call is the clean-up of the closed popup, the other the view update after Clear. The
    // scheduler has not run, so both are still waiting.
    EXPECT_EQ(f.kit.scheduler.PendingCount(), 2);
    // Destroying the controller withdraws its scheduled calls; left in place, they would run on a
    // destroyed object.
    f.controller.reset();
    EXPECT_EQ(f.kit.scheduler.PendingCount(), 0);
    EXPECT_EQ(f.kit.scheduler.RunAll(), 0);
    // Confirms that the popup clean-up did not run, since that would have counted a reset.
    EXPECT_EQ(f.kit.host.moverResets, 0);
}

// Uses the real frame and popup with the test kit, so button clicks travel through the widgets to
// the controller while prompts and delays stay under the test's control.
TEST(ExampleScreen, ThePopupOpensOverTheFrameRefusesAnEmptyNameAndHandsTheNameBack)
{
    TScreenTestContext kit;
    TExample frame(kit.Context());
    frame.resize(600, 800);
    frame.show();
    frame.Controller().BeforeEnterView();

    frame.btnRename()->click();
    TSubControllerExampleName* popup = frame.Controller().Popup();
    ASSERT_NE(popup, nullptr);
    // Becomes null by itself when the widget is deleted, which is how the check after the clean-up
    // sees that the cover is gone.
    QPointer<QWidget> cover = popup->Cover();
    ASSERT_FALSE(cover.isNull());
    EXPECT_EQ(cover->parentWidget(), &frame);
    // The popup leaves a twentieth of the frame free on each side: 30 of 600 across and 40 of 800
    // down, so 540 by 720 remain.
    EXPECT_EQ(popup->Frame()->geometry(), QRect(30, 40, 540, 720));
    auto* look = dynamic_cast<TPopupFrame*>(popup->Frame());
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(popup->edtName()->text().isEmpty());

    // With no name entered, Done only shows a prompt. The popup stays open and the button stays
    // usable for another try.
    look->btnDone()->click();
    EXPECT_EQ(kit.prompts.Texts(), QStringList{"Please enter a name."});
    EXPECT_TRUE(look->btnDone()->isEnabled());
    EXPECT_FALSE(popup->IsClosed());

    // The blanks around the name are trimmed before it is handed back.
    popup->edtName()->setText(QStringLiteral("  Boiler room "));
    look->btnDone()->click();
    EXPECT_EQ(frame.lblName()->text(), QStringLiteral("Name: Boiler room"));
    // The label was already right before this; running the scheduler frees the popup, so the
    // pointer to it must be fetched again after the next click.
    kit.scheduler.RunPending();
    EXPECT_EQ(frame.Controller().Popup(), nullptr);
    EXPECT_TRUE(cover.isNull());

    // A tap on the cover cancels.
    frame.btnRename()->click();
    popup = frame.Controller().Popup();
    EXPECT_EQ(popup->edtName()->text(), QStringLiteral("Boiler room"));
    popup->edtName()->setText(QStringLiteral("Attic"));
    popup->CoverTapped();
    kit.scheduler.RunPending();
    EXPECT_EQ(frame.lblName()->text(), QStringLiteral("Name: Boiler room"));
}

namespace {

// The program put together as for a real start, but with secrets kept in memory and prompts
// recorded. The order of the members matters: the window needs the application, the screen kit
// needs both, and they are destroyed in reverse.
struct MainWindowComposition {
    TempDocuments docs;
    TRecordingPromptService prompts;
    TQXApplication app{nullptr, std::make_unique<TInMemorySecretStore>()};
    TViewMain window{app};
    TScreenKit screens{app, window};
    MainWindowComposition()
    {
        // Must come after the screen kit is built, because the kit installs a prompt service of
        // its own in the application.
        app.SetPromptService(&prompts);
        RegisterExampleScreens(screens.Registration());
    }
    TExample* Frame() const { return window.ScreenPage(kExampleScreenView)->findChild<TExample*>(); }
};

} // namespace

TEST(ScreenRegistration, TheExampleScreensRegistrationPutsItsFrameInTheMainWindowAndPresentViewShowsIt)
{
    MainWindowComposition c;
    TExample* frame = c.Frame();
    ASSERT_NE(frame, nullptr);
    // A page without a screen shows a placeholder label; adding the screen has to remove it.
    EXPECT_EQ(c.window.Page(kExampleScreenView)->findChild<QLabel*>(QStringLiteral("lblPlaceholder")), nullptr);
    c.window.show();

    TPresentationController& presentation = *c.app.presentationController();
    ASSERT_TRUE(presentation.PresentView(kExampleScreenView));
    EXPECT_EQ(presentation.CurrentController(), &frame->Controller());
    EXPECT_EQ(c.window.TCMain()->currentWidget(), c.window.Page(kExampleScreenView));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->lblFile()->text(), QStringLiteral("No file is open")); // its enter hook ran

    // The context the screen got is the application's.
    TIBF_File file;
    c.app.SetCurrentFile(&file);
    // The ID is set after the file became current. It still shows, because presenting the view
    // again runs the enter hook, which reads the file anew.
    file.SetFileID(QStringLiteral("F-7"));
    presentation.PresentView(kExampleScreenView);
    EXPECT_EQ(frame->lblFile()->text(), QStringLiteral("File F-7"));
    // The file is a local that is destroyed before the application, so it is deselected first.
    c.app.SetCurrentFile(nullptr);
}

TEST(ScreenRegistration, AViewTakenTwiceOrWithoutAPageIsRefused)
{
    MainWindowComposition c;
    TExample* first = c.Frame();
    // The view already has its screen. The second registration throws and leaves the first frame
    // in its page.
    EXPECT_THROW(RegisterExampleScreens(c.screens.Registration()), qern::Exception);
    EXPECT_EQ(c.Frame(), first);

    auto frame = std::make_unique<TExample>(c.screens.Context());
    // Taken before the frame is moved into the call, after which the local pointer is empty.
    TControllerExample& controller = frame->Controller();
    try {
        c.screens.AddScreen(TViewEnum::None, std::move(frame), controller);
        // Without this the test would pass if nothing were thrown.
        FAIL() << "None has no page";
    } catch (const qern::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("View has no screen page: 0"));
    }

    // The view on screen keeps its controller until it is left.
    TPresentationController& presentation = *c.app.presentationController();
    // Home still has its placeholder, which is now the view on screen. Adding a screen to it
    // throws and leaves both the current controller and the placeholder label in place.
    presentation.PresentView(TViewEnum::Home);
    TViewControllerBaseImpl* placeholder = presentation.CurrentController();
    auto home = std::make_unique<TExample>(c.screens.Context());
    EXPECT_THROW(c.screens.AddScreen(TViewEnum::Home, std::move(home), c.Frame()->Controller()), qern::Exception);
    EXPECT_EQ(presentation.CurrentController(), placeholder);
    EXPECT_NE(c.window.Page(TViewEnum::Home)->findChild<QLabel*>(QStringLiteral("lblPlaceholder")), nullptr);
}

TEST(ScreenRegistration, APopOverScreenGoesOnItsPopOverPage)
{
    MainWindowComposition c;
    auto frame = std::make_unique<TExample>(c.screens.Context());
    // Keeps the frame reachable after its ownership has moved to the kit.
    TExample* raw = frame.get();
    c.screens.AddScreen(TViewEnum::PopMeasureInfo, std::move(frame), raw->Controller());
    c.window.show();
    ASSERT_TRUE(c.app.presentationController()->PresentView(TViewEnum::PopMeasureInfo));
    EXPECT_EQ(c.app.presentationController()->CurrentController(), &raw->Controller());
    // The page is looked for in the pop-over pages and not in the main ones, although the same
    // AddScreen call was used.
    EXPECT_EQ(c.window.tcPopOver()->currentWidget(), c.window.ScreenPage(TViewEnum::PopMeasureInfo));
    EXPECT_EQ(raw->parentWidget(), c.window.ScreenPage(TViewEnum::PopMeasureInfo));
    EXPECT_TRUE(raw->isVisible());
}

// The example screen with its popup open, as the user sees it. With
// QERN_SCREENSHOT set to a file name the window is also saved there (run
// the shell tests under a real display, e.g. xvfb-run, for a screen grab).
TEST(ExampleScreen, LooksLikeTheSharedPopupOverADimmedScreen)
{
    MainWindowComposition c;
    c.window.Timer1Timer(); // start-up done, splash gone
    c.window.show();
    c.app.presentationController()->PresentView(kExampleScreenView);
    TExample* frame = c.Frame();
    frame->btnRename()->click();
    TSubControllerExampleName* popup = frame->Controller().Popup();
    popup->edtName()->setText(QStringLiteral("Boiler room"));
    // Lets pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();

    const QImage shot = c.window.grab().toImage();
    // Mapped to window coordinates because the image covers the whole window. The sample point for
    // the dimmed colour lies halfway between the window's left edge and the popup, just above the
    // bottom edge. Window units equal image pixels only at a device pixel ratio of 1.
    const QPoint frameOrigin = popup->Frame()->mapTo(&c.window, QPoint(0, 0));
    // Outside the popup the white screen is dimmed; inside is the yellow panel.
    const QColor dimmed = shot.pixelColor(frameOrigin.x() / 2, c.window.height() - frameOrigin.y() / 2);
    // 191 is three quarters of white: 255 times 0.75 is 191.25. The tolerance allows for rounding
    // when the colours are blended.
    EXPECT_NEAR(dimmed.red(), 191, 3);
    EXPECT_EQ(shot.pixel(frameOrigin + QPoint(popup->Frame()->width() / 2, 55)), TPopupFrame::kPanelFill);

    if (const QByteArray path = qgetenv("QERN_SCREENSHOT"); !path.isEmpty()) {
        QImage image = shot;
        // Only under X11 is the window taken from the screen itself; on other platforms the
        // picture grabbed above is saved.
        if (QScreen* screen = QGuiApplication::primaryScreen();
            screen && QGuiApplication::platformName() == QStringLiteral("xcb")) {
            // A screen grab takes whatever is visible there, so the window is brought to the front
            // and given time to repaint.
            c.window.raise();
            QApplication::processEvents();
            image = screen->grabWindow(c.window.winId()).toImage();
        }
        EXPECT_TRUE(image.save(QString::fromLocal8Bit(path)));
    }
}

TEST(ScreenRegistration, TheModelsMessagesAreTheScreensMessageBoxesOnTheMainWindow)
{
    TempDocuments docs;
    TQXApplication app{nullptr, std::make_unique<TInMemorySecretStore>()};
    TViewMain window{app};
    {
        TScreenKit screens{app, window};
        // Building the kit has already put its prompt service into the application, so messages
        // from the model and from the screens take the same way.
        EXPECT_EQ(&app.Prompts(), &screens.Context().prompts);
        IApplicationContext& context = app; // as the model calls it
        context.ShowMessage(QStringLiteral("The file was saved."));
        // The call above returned with the box still open, so it can be found as a child of the
        // main window.
        auto* box = window.findChild<QMessageBox*>(QStringLiteral("messageBox"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("The file was saved."));
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        // Closes the open box while the window that owns it still exists.
        delete box;
    }
    // Without the screens (their kit is gone) the application falls back to boxes of its own.
    TRecordingPromptService prompts;
    // The kit withdrew its service when it was destroyed, so the application does not go on using
    // a dead object.
    EXPECT_NE(&app.Prompts(), static_cast<IPromptService*>(&prompts));
    app.SetPromptService(&prompts);
    app.ShowMessage(QStringLiteral("Recorded"));
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Recorded")});
    // The recorder is destroyed before the application, so it is taken out first.
    app.SetPromptService(nullptr);
}
