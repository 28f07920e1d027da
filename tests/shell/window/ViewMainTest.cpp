#include "shell/window/ViewMain.h"
#include "DamageDataFile.h"
#include "LogCapture.h"
#include "RecordingPromptService.h"
#include "TempDocuments.h"
#include "model/LocalDatabase.h"
#include "model/WorkerThread.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Exception.h"
#include "platform/LargeWork.h"
#include "platform/Log.h"
#include "platform/orm/DataFileWaits.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"
#include "shell/window/ControlMover.h"
#include "shell/window/ControllerMain.h"
#include "shell/window/LayoutScaling.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

struct MainWindowFixture {
    // Destroyed last, as at the program's end: the catalog loader the
    // start-up began is waited for and freed after the application has gone.
    struct TWorkersFinished {
        ~TWorkersFinished() { TWorkerThreads::FinishAll(); }
    } workers;
    TempDocuments docs;
    TRecordingPromptService prompts;
    TQXApplication app{nullptr, std::make_unique<TInMemorySecretStore>()};
    MainWindowFixture() { app.SetPromptService(&prompts); }
};

class ThrowingController : public TViewControllerBaseImpl {
public:
    void PrepareView() override { throw qern::Exception(QStringLiteral("catalog unreadable")); }
};

// Runs the loop until done() (at most 5 s).
bool WaitUntil(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

class StubbornController : public TViewControllerBaseImpl {
public:
    bool CanLeaveView() override { return false; }
    void BeforeLeaveView() override { ++leaves; }
    int leaves = 0;
};

class HoldingController : public TViewControllerBaseImpl {
public:
    bool CanLeaveView() override { return !holds; }
    bool HoldsClose() const override { return holds; }
    void StopHeldWork() override { ++stops; }
    bool holds = true;
    int stops = 0;
};

class CountingController : public TViewControllerBaseImpl {
public:
    void BeforeLeaveView() override { ++leaves; }
    int leaves = 0;
};

// Frames sized by class name; the derived one keeps its own width.
class TToolHeader : public QWidget { };
class TSidebar : public QWidget { };
class TSidebarOfMyOwn : public TSidebar { };

// The window shown and started, on Account.
void StartOnAccount(TViewMain& view, TQXApplication& app)
{
    view.show();
    view.Timer1Timer();
    app.presentationController()->PresentView(TViewEnum::Account);
}

} // namespace

TEST(ViewMain, SplashThenStartupOnceOnTheTickThenWelcomeOnAnEmptyFolder)
{
    MainWindowFixture f;
    TViewMain view(f.app);
    EXPECT_EQ(view.windowTitle(), QStringLiteral("QERN"));
    EXPECT_FALSE(view.rectSplash()->isHidden());
    EXPECT_FALSE(view.StartupTimer()->isActive());
    view.show();
    // 768 x 1024, or what the screen has room for, frame included.
    const QSize room = view.screen()->availableGeometry().size();
    EXPECT_EQ(view.width(), 768);
    EXPECT_EQ(view.height(), std::min(1024, room.height() - (view.frameGeometry().height() - view.height())));
    EXPECT_TRUE(view.lblBuildNumber()->text().startsWith(QStringLiteral("Build: ")));
    // One tick, a second after the first show.
    EXPECT_TRUE(view.StartupTimer()->isActive());
    EXPECT_TRUE(view.StartupTimer()->isSingleShot());
    EXPECT_EQ(view.StartupTimer()->interval(), 1000);
    EXPECT_FALSE(view.StartupDone());

    view.Timer1Timer();
    EXPECT_TRUE(view.StartupDone());
    EXPECT_FALSE(view.StartupTimer()->isActive());
    EXPECT_TRUE(view.rectSplash()->isHidden());
    EXPECT_EQ(f.app.presentationController()->CurrentView(), TViewEnum::Welcome);
    EXPECT_EQ(view.TCMain()->currentWidget(), view.Page(TViewEnum::Welcome));
    const auto stack = f.app.presentationController()->ViewStack();
    view.Timer1Timer();
    EXPECT_EQ(f.app.presentationController()->ViewStack(), stack);
    EXPECT_TRUE(f.prompts.Texts().isEmpty());
}

// A start that fails before any screen shows says why, waits for the answer
// and ends the program (with 1): a window without a screen has no way on. (A
// data file that takes no write is refused by its open, before the window:
// the local database's tests.)
TEST(ViewMain, AStartThatFailsBeforeAnyScreenSaysWhyAndEnds)
{
    MainWindowFixture f;
    ThrowingController throwing;
    f.app.presentationController()->RegisterViewController(TViewEnum::Home, &throwing);
    TViewMain view(f.app);
    view.show();
    view.Timer1Timer();
    EXPECT_TRUE(view.rectSplash()->isHidden());
    ASSERT_EQ(f.prompts.Prompts().size(), 1u) << f.prompts.Texts().join("\n").toStdString();
    EXPECT_EQ(f.prompts.Prompts()[0].kind, TPromptKind::MessageAndWait);
    EXPECT_EQ(f.prompts.Prompts()[0].text, QStringLiteral("The program could not start.\n\ncatalog unreadable"));
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(f.app.presentationController()->CurrentView(), TViewEnum::None);
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, [&loop] { loop.exit(3); });
    bound.start(5000);
    EXPECT_EQ(loop.exec(), 1);
}

TEST(ViewMain, ADatabaseMovedAsideAtStartIsReported)
{
    MainWindowFixture f;
    {
        TLocalDatabase db;
        // A table the mapping cannot repair: the file is kept aside and a new one made.
        db.SQLiteAdapter()->Execute(QStringLiteral("DROP TABLE \"BOTableHash\""));
        db.SQLiteAdapter()->Execute(QStringLiteral(
            "CREATE TABLE \"BOTableHash\" (\"BOTableHash_ID\" CHAR(38) PRIMARY KEY, \"Legacy\" TEXT NOT NULL)"));
    }
    LogCapture log;
    TViewMain view(f.app);
    ASSERT_EQ(f.prompts.Texts().size(), 1);
    const QString message = f.prompts.Texts()[0];
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(LocalDatabase()->MovedAsideFileName())));
    EXPECT_TRUE(message.contains(QStringLiteral("cannot bring up to date"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Nothing was deleted")));
    // The schema's complaint and the SQL are in the log, not in the box.
    EXPECT_FALSE(message.contains(QStringLiteral("Legacy")));
    EXPECT_FALSE(message.contains(QStringLiteral("BOTableHash")));
    EXPECT_TRUE(log.Lines().join(QLatin1Char('\n')).contains(QStringLiteral("Legacy")));
}

TEST(ViewMain, ADamagedDatabaseIsReportedInTheUsersWords)
{
    MainWindowFixture f;
    QString fileName;
    {
        TLocalDatabase db;
        fileName = db.FileName();
    }
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(8192, 'x')); // no SQLite file any more
    }
    LogCapture log;
    TViewMain view(f.app);
    ASSERT_EQ(f.prompts.Texts().size(), 1);
    const QString message = f.prompts.Texts()[0];
    EXPECT_TRUE(message.startsWith(QStringLiteral("The program's data file on this device is damaged")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(LocalDatabase()->MovedAsideFileName())));
    EXPECT_FALSE(message.contains(QStringLiteral("SQLite"), Qt::CaseInsensitive));
    EXPECT_FALSE(message.contains(QStringLiteral("not a database")));
    EXPECT_TRUE(log.Lines().join(QLatin1Char('\n')).contains(QStringLiteral("not a database")));
}

TEST(ViewMain, LayoutPartSizesAndScaling)
{
    MainWindowFixture f;
    TViewMain view(f.app);
    auto* header = new TToolHeader;
    auto* sidebar = new TSidebar;
    auto* ownSidebar = new TSidebarOfMyOwn;
    ownSidebar->setFixedWidth(132);
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    for (QWidget* w :
         {static_cast<QWidget*>(header), static_cast<QWidget*>(sidebar), static_cast<QWidget*>(ownSidebar)})
        layout->addWidget(w);
    view.SetScreen(TViewEnum::CaseData, frame);
    view.show();
    // Sizes are fixed on every page, shown or not.
    EXPECT_EQ(header->maximumHeight(), 32);
    EXPECT_EQ(header->minimumHeight(), 32);
    EXPECT_EQ(sidebar->maximumWidth(), 110);
    EXPECT_EQ(ownSidebar->maximumWidth(), 132);
    view.SetPartHeight(QStringLiteral("ttoolheader"), 48);
    EXPECT_EQ(header->maximumHeight(), 48);
    auto* button = new QPushButton(QStringLiteral("Save"), frame);
    view.SetButtonFontFamily(QStringLiteral("Liberation Sans"));
    EXPECT_EQ(button->font().family(), QStringLiteral("Liberation Sans"));

    struct Case {
        double scale, ppi;
        QSize physical;
        bool scales;
        double factor;
    };
    const Case cases[] = {
        {2.0, 326, {1536, 2048}, false, 1.0}, // 7.85 inches
        {2.0, 401, {1080, 1920}, true, 0.5}, // 5.49 inches
        {1.0, 401, {1080, 1920}, false, 1.0}, // screen scale 1.0
        {2.0, 0, {1080, 1920}, false, 1.0}, // no pixels per inch
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view.ApplyScreenMetrics(c.scale, c.ppi, c.physical), c.scales) << c.ppi << " " << c.scale;
        EXPECT_DOUBLE_EQ(LayoutScaleFactor, c.factor) << c.ppi << " " << c.scale;
    }
    LayoutScaleFactor = 1.0;
}

// On a small high-density screen the screens are laid out on twice the room
// and drawn at half the size.
TEST(ViewMain, ASmallHighDensityScreenDrawsTheScreensSmaller)
{
    MainWindowFixture f;
    TViewMain view(f.app);
    auto* frame = new QWidget;
    auto* block = new QWidget(frame);
    block->setGeometry(0, 0, 200, 200);
    block->setAutoFillBackground(true);
    QPalette red = block->palette();
    red.setColor(QPalette::Window, Qt::red);
    block->setPalette(red);
    view.SetScreen(TViewEnum::Welcome, frame);
    view.show();
    view.Timer1Timer();
    ASSERT_EQ(view.TCMain()->currentWidget(), view.Page(TViewEnum::Welcome));

    const auto redArea = [&view] {
        const QImage shot = view.grab().toImage();
        QRect area;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) == qRgb(255, 0, 0))
                    area |= QRect(x, y, 1, 1);
        return area;
    };
    EXPECT_EQ(redArea(), QRect(0, 0, 200, 200));
    const QSize client = view.centralWidget()->size();
    ASSERT_TRUE(view.ApplyScreenMetrics(2.0, 401, {1080, 1920}));
    EXPECT_DOUBLE_EQ(LayoutScaleFactor, 0.5);
    EXPECT_EQ(view.layoutScaling()->size(), client * 2);
    EXPECT_EQ(view.TCMain()->size(), client * 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(redArea(), QRect(0, 0, 100, 100));
    // Still laid out and drawn so after the window is resized.
    view.resize(600, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.layoutScaling()->size(), view.centralWidget()->size() * 2);
    EXPECT_EQ(redArea(), QRect(0, 0, 100, 100));
    LayoutScaleFactor = 1.0;
}

TEST(ViewMain, BackKeyGoesBackOnlyWithoutTheKeyboard)
{
    MainWindowFixture f;
    TViewMain view(f.app);
    view.show();
    view.Timer1Timer();
    TPresentationController* pc = f.app.presentationController();
    pc->PresentView(TViewEnum::Account);
    ASSERT_EQ(pc->CurrentView(), TViewEnum::Account);

    auto* edit = new QLineEdit;
    view.SetScreen(TViewEnum::Account, edit);
    view.Controller()->ControlMover()->KeyboardShown(QRectF(0, 700, 768, 300), edit);
    QKeyEvent back(QEvent::KeyRelease, Qt::Key_Back, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &back);
    EXPECT_EQ(pc->CurrentView(), TViewEnum::Account);

    view.Controller()->ControlMover()->KeyboardHidden();
    QKeyEvent back2(QEvent::KeyRelease, Qt::Key_Back, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &back2);
    EXPECT_EQ(pc->CurrentView(), TViewEnum::Welcome);
}

// Only work a close waits for (a synchronization in progress) keeps the
// window open, and only until it has ended: the user's close asks whether to
// stop it, then asks the holding screen to end its work at once and is
// carried out at the end of that work.
// A screen's own refusal to be left (a required field) does not hold it: the
// user's close asks whether to close without the screen's changes (No keeps
// the window), and none of the screen's leave work runs (it would store or
// remove what the screen refused).
TEST(ViewMain, OnlyWorkInProgressHoldsTheClose)
{
    {
        MainWindowFixture f;
        HoldingController running;
        f.app.presentationController()->RegisterViewController(TViewEnum::Account, &running);
        TViewMain view(f.app);
        StartOnAccount(view, f.app);
        // The user's close asks first: No lets the work go on.
        f.prompts.Script({false, true});
        EXPECT_FALSE(view.close());
        EXPECT_EQ(running.stops, 0);
        EXPECT_EQ(f.prompts.Texts().last(), StopSynchronizationQuestion());
        EXPECT_FALSE(view.close());
        EXPECT_EQ(f.prompts.UnusedAnswers(), 0);
        EXPECT_TRUE(view.isVisible());
        EXPECT_FALSE(view.IsClosed());
        EXPECT_EQ(f.app.presentationController()->CurrentView(), TViewEnum::Account);
        EXPECT_EQ(running.stops, 1);
        view.StopHeldWork();
        EXPECT_EQ(running.stops, 2);
        // Asked once: a close while the work ends asks nothing more.
        const qsizetype asked = f.prompts.Texts().size();
        EXPECT_FALSE(view.close());
        EXPECT_EQ(f.prompts.Texts().size(), asked);
        // The work ends: the close that waited is carried out.
        running.holds = false;
        qern::EndOfLargeWork();
        EXPECT_TRUE(WaitUntil([&] { return view.IsClosed(); }));
        EXPECT_FALSE(view.isVisible());
    }
    {
        MainWindowFixture f;
        StubbornController stubborn;
        f.app.presentationController()->RegisterViewController(TViewEnum::Account, &stubborn);
        TViewMain view(f.app);
        StartOnAccount(view, f.app);
        f.prompts.Script({false, true});
        EXPECT_FALSE(view.close());
        EXPECT_TRUE(view.isVisible());
        EXPECT_TRUE(view.close());
        EXPECT_EQ(f.prompts.UnusedAnswers(), 0);
        EXPECT_FALSE(view.isVisible());
        EXPECT_EQ(stubborn.leaves, 0);
        EXPECT_EQ(f.app.presentationController()->CurrentView(), TViewEnum::Account);
    }
}

// The close's limit on the waits for the data file starts once the close is
// decided: while its question waits for the user, statements wait as usual,
// so a user who takes longer than the limit to answer Yes still leaves the
// close's last stores their time.
TEST(ViewMain, TheClosesLimitOnDataFileWaitsStartsAfterItsQuestion)
{
    struct TAskingPrompts : TRecordingPromptService {
        std::vector<bool> limitedWhileAsked;
        bool ConfirmYesNo(const QString& text) override
        {
            limitedWhileAsked.push_back(!qern::orm::DataFileWaitsDeadline().isForever());
            return TRecordingPromptService::ConfirmYesNo(text);
        }
    };
    MainWindowFixture f;
    TAskingPrompts asking;
    f.app.SetPromptService(&asking);
    StubbornController stubborn;
    f.app.presentationController()->RegisterViewController(TViewEnum::Account, &stubborn);
    {
        TViewMain view(f.app);
        StartOnAccount(view, f.app);
        asking.Script({false, true});
        EXPECT_FALSE(view.close());
        EXPECT_TRUE(qern::orm::DataFileWaitsDeadline().isForever()) << "a close taken back waits as usual";
        EXPECT_TRUE(view.close());
        EXPECT_EQ(asking.limitedWhileAsked, (std::vector<bool>{false, false}));
        const QDeadlineTimer limit = qern::orm::DataFileWaitsDeadline();
        EXPECT_FALSE(limit.isForever()) << "the close decided, its waits are limited";
        EXPECT_LE(limit.remainingTime(), qern::orm::kCloseDataFileWaitMs);
    }
    EXPECT_TRUE(qern::orm::DataFileWaitsDeadline().isForever());
    f.app.SetPromptService(&f.prompts);
}

// A close while a wait switch waits for its tick (the screen agreed to be
// left): the switch is completed at once, its leave work run once.
TEST(ViewMain, ACloseDuringAWaitSwitchCompletesIt)
{
    MainWindowFixture f;
    CountingController counting;
    f.app.presentationController()->RegisterViewController(TViewEnum::Account, &counting);
    TViewMain view(f.app);
    view.show();
    view.Timer1Timer();
    TPresentationController* pc = f.app.presentationController();
    pc->PresentView(TViewEnum::Account);
    ASSERT_TRUE(pc->BackWithWaitMessage(kStandardWaitText));
    ASSERT_TRUE(pc->IsWaitSwitchUnderWay());
    EXPECT_TRUE(view.close());
    EXPECT_EQ(counting.leaves, 1);
    EXPECT_FALSE(pc->IsWaitSwitchUnderWay());
    EXPECT_EQ(pc->CurrentView(), TViewEnum::Welcome);
    // No tick of the finished switch runs it again.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(counting.leaves, 1);
}

TEST(ViewMain, TheSynchronizingFlagAloneDoesNotKeepTheWindowOpen)
{
    // As on the Synchronize screen before or after a run: the flag is set,
    // the screen can be left.
    MainWindowFixture f;
    TViewMain view(f.app);
    view.show();
    view.Timer1Timer();
    f.app.presentationController()->PresentView(TViewEnum::Account);
    f.app.setSynchronizing(true);
    EXPECT_TRUE(view.close());
    EXPECT_EQ(f.app.presentationController()->CurrentView(), TViewEnum::Welcome);
}

TEST(ViewMain, GotoViewShowsPagesPopOversAndRefusesNone)
{
    MainWindowFixture f;
    TViewMain view(f.app);
    view.show();
    TControllerMain* controller = view.Controller();
    controller->GotoView(TViewEnum::PopMeasureInfo);
    EXPECT_FALSE(view.rectGrayBackground()->isHidden());
    controller->GotoView(TViewEnum::Drawings);
    EXPECT_TRUE(view.rectGrayBackground()->isHidden());
    EXPECT_EQ(view.TCMain()->currentWidget(), view.Page(TViewEnum::Drawings));
    try {
        controller->GotoView(TViewEnum::None);
        FAIL() << "no exception";
    } catch (const qern::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("View not registered"));
    }
    EXPECT_FALSE(view.rectGrayBackground()->isHidden());
}

TEST(ViewMain, WaitOverlayTakesTheClicks)
{
    MainWindowFixture f;
    TViewMain view(f.app);
    view.show();
    view.Timer1Timer();
    auto* button = new QPushButton(QStringLiteral("Press"));
    view.SetScreen(TViewEnum::Welcome, button);
    QCoreApplication::processEvents();
    const QPoint centre = button->mapTo(&view, button->rect().center());
    ASSERT_EQ(view.childAt(centre), button);
    view.Controller()->ShowWaitMessage(QStringLiteral("Saving"));
    EXPECT_EQ(view.lblWaitMessage()->text(), QStringLiteral("Saving"));
    // A click there lands on the overlay, not on the screen below.
    QWidget* hit = view.childAt(centre);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == view.rectWaitMessage() || view.rectWaitMessage()->isAncestorOf(hit));
    view.Controller()->HideWaitMessage();
    EXPECT_EQ(view.childAt(centre), button)
        << view.childAt(centre)->metaObject()->className() << " " << view.childAt(centre)->objectName().toStdString();
}

TEST(ViewMain, TheRehashAtStartupShowsTheStandardWaitText)
{
    MainWindowFixture f;
    {
        // A returning user with one file: the start-up rehashes before Home.
        TQXApplication filler(nullptr, std::make_unique<TInMemorySecretStore>());
        filler.InitializeMainView(nullptr);
        auto& om = *filler.Database()->ObjectManager();
        auto* settings = new TQXSettings;
        settings->SetUserID(QStringLiteral("u1"));
        settings->SetIsUserAndPasswordCorrect(true);
        auto* syncState = new TQXSyncState;
        syncState->SetIsFirstSyncDone(true);
        settings->SetSyncState(syncState);
        settings->SetUserData(new TQXUserData);
        om.Save(settings);
        auto* anchor = new TIBF_UserExtension;
        anchor->TransferFiles().Add(new TIBF_File);
        om.Save(anchor);
        om.Flush();
    }
    TViewMain view(f.app);
    view.show();
    // What the window shows while the rehash runs.
    bool shown = false;
    QString text;
    const qern::LogSink previous = qern::SetLogSink([&](const QString& line) {
        if (line == QStringLiteral("Rehash Files - Start")) {
            shown = view.rectWaitMessage()->isVisible();
            text = view.lblWaitMessage()->text();
        }
    });
    view.Timer1Timer();
    qern::SetLogSink(previous);
    EXPECT_TRUE(shown);
    EXPECT_EQ(text, kStandardWaitText);
    EXPECT_EQ(f.app.presentationController()->CurrentView(), TViewEnum::Home);
    EXPECT_FALSE(view.rectWaitMessage()->isVisible());
    EXPECT_TRUE(view.rectSplash()->isHidden());
}

namespace {

const QByteArray kMarker = "QERNPADDING";

// A signed-in device with one file whose notes take pages of their own and
// whose item's stamp is stale (the start's rehash writes the file); its file name.
QString WriteDeviceWithLongNotes()
{
    TQXApplication filler(nullptr, std::make_unique<TInMemorySecretStore>());
    filler.InitializeMainView(nullptr);
    auto& om = *filler.Database()->ObjectManager();
    auto* settings = new TQXSettings;
    settings->SetAppID(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    settings->SetUserID(QStringLiteral("u1"));
    settings->SetIsUserAndPasswordCorrect(true);
    auto* syncState = new TQXSyncState;
    syncState->SetIsFirstSyncDone(true);
    settings->SetSyncState(syncState);
    settings->SetUserData(new TQXUserData);
    om.Save(settings);
    auto* anchor = new TIBF_UserExtension;
    auto* file = new TIBF_File;
    file->SetFileNotes(QString::fromLatin1(kMarker.repeated(2000)));
    auto* area = new TIBF_Area;
    area->SetFile(file);
    file->Areas().Add(area);
    auto* item = new TIBF_AreaItem;
    item->SetAreaItemHashID(QStringLiteral("stale"));
    item->SetArea(area);
    area->AreaItems().Add(item);
    anchor->TransferFiles().Add(file);
    om.Save(anchor);
    om.Flush();
    return filler.Database()->FileName();
}

// The keep-aside runs on a later turn, once the workers (the catalog load)
// have ended.
void ProcessEventsUntil(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

// A screen whose leave reads the file's notes or writes the file.
class FileTouchingController : public TViewControllerBaseImpl {
public:
    std::function<void()> onLeave;
    int leaves = 0;
    int afterLeaves = 0;
    void BeforeLeaveView() override
    {
        ++leaves;
        if (onLeave)
            onLeave();
    }
    void AfterLeaveView() override { ++afterLeaves; }
};

} // namespace

// Damage the open does not see is met whenever SQLite reports it, as the
// open meets it: at the start (the rehash's write) or later (a screen's
// leave that reads a document or writes), a page zeroed or the header's
// write version set beyond SQLite's (which SQLite answers as read-only). The
// failing call still fails; on a later turn the file is kept aside as it was
// when the damage was met, the user is told in words (no SQLite text), the
// screen is dropped without its leave work (its objects are gone) and the
// start goes on with a new database to Welcome.
TEST(ViewMain, DamageFoundAfterTheOpenIsKeptAsideAsTheOpenKeepsIt)
{
    struct Case {
        const char* name;
        bool writeVersion;
        bool later;
    };
    for (const Case& c :
         {Case{"overflow page at the start", false, false}, Case{"write version at the start", true, false},
          Case{"overflow page at a screen's read", false, true},
          Case{"write version at a screen's write", true, true}}) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        const QString fileName = WriteDeviceWithLongNotes();
        QByteArray damaged;
        if (!c.later) {
            damaged = DamageDataFile(fileName, c.writeVersion, kMarker);
            ASSERT_FALSE(damaged.isEmpty());
        }
        LogCapture log;
        TViewMain view(f.app);
        EXPECT_TRUE(LocalDatabase()->MovedAsideFileName().isEmpty()); // the open did not see it
        FileTouchingController screen;
        TPresentationController& navigation = *f.app.presentationController();
        navigation.ReplaceViewController(TViewEnum::CaseData, &screen);
        view.show();
        view.Timer1Timer();
        if (c.later) {
            ASSERT_EQ(navigation.CurrentView(), TViewEnum::Home) << f.prompts.Texts().join("\n").toStdString();
            ASSERT_TRUE(navigation.PresentView(TViewEnum::CaseData));
            damaged = DamageDataFile(fileName, c.writeVersion, kMarker);
            ASSERT_FALSE(damaged.isEmpty());
            screen.onLeave = [&f, &c] {
                auto& om = *f.app.Database()->ObjectManager();
                TIBF_File* file = om.FindAll<TIBF_File>().at(0);
                if (c.writeVersion) {
                    file->SetFileID(QStringLiteral("Renamed"));
                    om.SaveOrUpdate(file);
                    om.Flush();
                } else {
                    (void)file->FileNotes();
                }
            };
            // The failing call fails: nothing half-done goes on.
            try {
                navigation.Home();
                ADD_FAILURE() << "the leave did not fail";
            } catch (const qern::orm::EDatabaseError& e) {
                EXPECT_TRUE(e.IsUnreadableFile()) << e.what();
                EXPECT_TRUE(qern::ExceptionMessage(e).startsWith(qern::orm::DamagedDataFileText()));
            }
            EXPECT_EQ(navigation.CurrentView(), TViewEnum::CaseData);
        }
        ProcessEventsUntil([] { return !LocalDatabase()->MovedAsideFileName().isEmpty(); });
        const QString kept = LocalDatabase()->MovedAsideFileName();
        ASSERT_FALSE(kept.isEmpty()) << f.prompts.Texts().join("\n").toStdString();
        ASSERT_EQ(f.prompts.Texts().size(), 1) << f.prompts.Texts().join("\n").toStdString();
        const QString message = f.prompts.Texts()[0];
        EXPECT_TRUE(message.startsWith(QStringLiteral("The program's data file on this device is damaged")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(kept)));
        EXPECT_FALSE(message.contains(QStringLiteral("SQLite"), Qt::CaseInsensitive));
        QFile keptFile(kept);
        ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
        const QByteArray keptBytes = keptFile.readAll();
        if (c.later) {
            // Nothing was written to it once the damage was met.
            EXPECT_TRUE(keptBytes == damaged);
        } else {
            // The start's writes before the rehash may have touched pages of
            // its own; the move changes nothing.
            EXPECT_GE(keptBytes.size(), damaged.size());
            // "Unchanged" exactly where the kept file is the file as damaged.
            EXPECT_EQ(message.contains(QStringLiteral("kept aside, unchanged,")), keptBytes == damaged)
                << message.toStdString();
        }
        if (!message.contains(QStringLiteral("kept aside, unchanged,")))
            EXPECT_TRUE(message.contains(QStringLiteral("It holds the last changes of this run")))
                << message.toStdString();
        EXPECT_EQ(navigation.CurrentView(), TViewEnum::Welcome);
        EXPECT_EQ(screen.leaves, c.later ? 1 : 0); // only the failing one
        EXPECT_EQ(screen.afterLeaves, 0);
        EXPECT_TRUE(view.rectSplash()->isHidden());
        EXPECT_TRUE(f.app.Database()->ObjectManager()->FindAll<TIBF_File>().empty());
    }
}

// A database another program holds locked is a passing trouble, not damage:
// the failing call gets its own error, and the file stays where it is.
TEST(ViewMain, ALockedDatabaseIsNotKeptAside)
{
    MainWindowFixture f;
    const QString fileName = WriteDeviceWithLongNotes();
    TViewMain view(f.app);
    FileTouchingController screen;
    TPresentationController& navigation = *f.app.presentationController();
    navigation.ReplaceViewController(TViewEnum::CaseData, &screen);
    view.show();
    view.Timer1Timer();
    ASSERT_EQ(navigation.CurrentView(), TViewEnum::Home);
    ASSERT_TRUE(navigation.PresentView(TViewEnum::CaseData));
    sqlite3_busy_timeout(f.app.Database()->SQLiteAdapter()->Handle(), 0);
    qern::orm::TSqliteConnection other(fileName);
    other.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    screen.onLeave = [&f] {
        auto& om = *f.app.Database()->ObjectManager();
        TIBF_File* file = om.FindAll<TIBF_File>().at(0);
        file->SetFileID(QStringLiteral("Renamed"));
        om.SaveOrUpdate(file);
        om.Flush();
    };
    try {
        navigation.Home();
        ADD_FAILURE() << "the leave did not fail";
    } catch (const qern::orm::EDatabaseError& e) {
        EXPECT_FALSE(e.IsUnreadableFile()) << e.what();
        // Said in words; SQLite's own text goes to the log only.
        EXPECT_TRUE(qern::ExceptionMessage(e).contains(QStringLiteral("in use by another program")));
        EXPECT_FALSE(qern::ExceptionMessage(e).contains(QStringLiteral("SQLite")));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("locked"))) << e.what();
    }
    other.Execute(QStringLiteral("ROLLBACK"));
    ProcessEventsUntil([] { return false; }); // nothing is due; the catalog load ends
    EXPECT_TRUE(LocalDatabase()->MovedAsideFileName().isEmpty());
    EXPECT_FALSE(f.app.Database()->SQLiteAdapter()->FoundDamaged());
    EXPECT_TRUE(f.prompts.Texts().isEmpty()) << f.prompts.Texts().join("\n").toStdString();
    EXPECT_EQ(navigation.CurrentView(), TViewEnum::CaseData);
    screen.onLeave = nullptr;
    EXPECT_TRUE(navigation.Home()); // free again: the same file goes on
}
