#pragma once

// The program's one window: every screen as a page of a stacked widget, the
// two pop-over screens in a callout panel over a grey background, the wait
// overlay and the splash. It starts the application one second after it is
// first shown and turns the back key and closing into a step back.
//
// A data file found damaged after the open: the window sets the connection's
// damage handler once the open is done, and the handler only posts. On the UI
// thread, once every worker thread has ended and its completion has run
// (TWorkerThreads::AfterAllEnded: a synchronization ends first, with its own
// end), every open popup and every question that waits in its own event loop
// (TMessageBoxPromptService::WaitingQuestions) is answered as its Cancel would
// be, and the keep-aside waits, a turn at a time, until the questions' loops
// have returned and the popups are freed (at most a second), since the code
// that asked goes on over the old objects. Then the file is kept aside as the
// open keeps one (TLocalDatabase::KeepDamagedFileAside), the current screen is
// dropped without its leave work (TPresentationController::DropCurrentView:
// its objects are gone with the old manager; the others are entered afresh),
// the start runs again on the new, empty database (Welcome, whose
// synchronization brings the files back) and the moved-aside message is shown,
// SQLite's text going to the log. Once the window has closed, a keep-aside
// still moves the file but starts nothing again and shows no box. The message
// calls the kept file "unchanged" only where this run committed nothing to it
// (TSqliteConnection::HasCommitted); otherwise it says the file holds this
// run's last changes.
//
// Closing the window (by a stop, TStopSignals, or its close button) is held
// only by a screen whose HoldsClose answers true (a synchronization in
// progress, on Synchronize or Welcome), and only until that work has ended:
// the user's close first asks whether to stop the synchronization
// (StopSynchronizationQuestion; No keeps the window and the run; a stop asks
// nothing), then the close asks the screen to end it at once (StopHeldWork,
// which a stop reaches through IStopsHeldWork), and the window closes at the
// end of its large work (EndOfLargeWork), which the runner makes whatever its
// done handler does. A screen's own refusal to be left (a required field, a
// value its rule refuses, a number box holding a refused text) does not hold
// the close, and a refused step back runs none of the screen's leave work:
// nothing it would store or remove is touched, the window closes, and stderr
// names the screen whose changes were not kept.
//
// The user's own close (not a stop, IStopsHeldWork::StopAsked) asks first,
// once: the screen's message boxes with OK alone are taken into one question
// with its reasons and CloseWithoutChangesQuestion; No keeps the window and
// the screen as they were. A number box holding a text it cannot take refuses
// that close as it refuses every leave (MayLeaveCurrent; leaving with the
// box's last value would store half of what was typed): the question names
// each refused text and the box's words among its reasons, and its Yes stores
// nothing of the screen. A stop, which cannot ask, keeps what the user did
// that can be stored: its step back passes the boxes' refused texts
// (TPresentationController::BackKeepingLastNumbers), each such box keeping the
// number it read before the text was typed, the screen's leave stores the
// rest, and stderr names each text not kept.
//
// Before the screen is left, every open popup is answered as its Cancel would
// be (CancelEveryOpenPopup), and so is a dialog of the screen's own that is no
// popup (CancelOpenDialogs): Item Info, whose editors write into the item as
// typed and which has no Cancel, puts back the item's fields as it found them
// (qern::rtti::TFieldValues), so the leave's save stores none of the typed
// values without what its Done does. A wait switch under way when the window
// closes is completed at once (CompleteWaitSwitch): its screen agreed to be
// left when it started.
//
// Once the close is decided (after its questions, or at once for a stop) the
// data file's waits end by one deadline (kCloseDataFileWaitMs,
// platform/orm/DataFileWaits.h; a stop's handler sets it itself). A
// synchronization's end the data file did not take (TOwedSyncEnd, which
// writes only its two columns of the settings row) is tried once more within
// that time; a program that ends without storing it says so on stderr and in
// a box ("While the window closed: the synchronization's end of <time> was
// not stored: <why>"), which the user's close waits to be answered over the
// window (a stop does not wait). A failure of the close's leave is said as
// lost, never as something to try again. Once the window has closed, the
// program ends as soon as no box is open or waiting (TEndWithTheWindow,
// EndWithTheWindow.h, made by app/main.cpp), whatever boxes were open when
// the close came.

#include "shell/screenkit/ViewEnum.h"
#include "shell/window/StopSignals.h"

#include <QMainWindow>
#include <QPointer>
#include <exception>
#include <map>
#include <memory>
#include <vector>

class QGraphicsView;
class QLabel;
class QStackedWidget;
class QTimer;
class TCalloutPanel;
class TLocalDatabase;
class TQXApplication;
class TControllerMain;
class TViewControllerBaseImpl;

class TViewMain : public QMainWindow, public IStopsHeldWork {
    Q_OBJECT
public:
    explicit TViewMain(TQXApplication& application, QWidget* parent = nullptr);
    ~TViewMain() override;

    TControllerMain* Controller() const { return m_controller.get(); }

    // Sizes every control of exactly that class (by class name, any case) on
    // every screen page; derived classes keep their size.
    void SetPartHeight(const QString& partClass, int height);
    void SetPartWidth(const QString& partClass, int width);
    // Every button on every screen page, derived classes included, gets the
    // family (the application's own when empty).
    void SetButtonFontFamily(const QString& family);
    // The page that shows a view's screen (the placeholder until the screen
    // exists); null for a pop-over or None.
    QWidget* Page(TViewEnum view) const;
    // The page of a view's screen, pop-over pages included; null for None.
    QWidget* ScreenPage(TViewEnum view) const;
    // Puts a screen's frame on its page (pop-over pages included) in place of
    // the placeholder; the page owns it. False, and nothing changes, for a
    // view without a page.
    bool SetScreen(TViewEnum view, QWidget* frame);

    // Takes the layout scale for a screen's metrics and draws the screens at
    // that scale; false when the layout keeps its scale.
    bool ApplyScreenMetrics(double screenScale, double pixelsPerInch, QSize physicalPixels);
    double LayoutScale() const { return m_layoutScale; }

    // The one-second start-up tick: runs the start-up once, then hides the
    // splash; a failing step hides the splash and shows the error. A start
    // that fails before any screen shows says so (naming the data file where
    // the failure is the data file's), waits for the answer and ends the
    // program with 1: a window without a screen has no way on.
    void Timer1Timer();
    QTimer* StartupTimer() const { return m_timer1; }
    bool StartupDone() const { return m_startupDone; }

    // Parts the main-view controller drives.
    QWidget* layoutScaling() const { return m_layoutScaling; }
    QStackedWidget* TCMain() const { return m_tcMain; }
    QStackedWidget* tcPopOver() const { return m_tcPopOver; }
    QWidget* rectGrayBackground() const { return m_rectGrayBackground; }
    TCalloutPanel* popAreaState() const { return m_popAreaState; }
    QWidget* rectWaitMessage() const { return m_rectWaitMessage; }
    QLabel* lblWaitMessage() const { return m_lblWaitMessage; }
    QWidget* rectSplash() const { return m_rectSplash; }
    QLabel* lblBuildNumber() const { return m_lblBuildNumber; }
    void ShowPage(TViewEnum view);
    void ShowPopOverPage(TViewEnum view);
    // Shows the overlay and paints it at once, before the switch starts.
    void ShowWaitOverlay(const QString& text);
    // A stop while the open screen holds the close: its work is ended.
    void StopHeldWork() override;
    void StopAsked() override { m_stopAsked = true; }
    bool IsClosed() const { return m_closed; }

signals:
    // The close went through (the user's or a stop's): the program ends once
    // its boxes are answered (TEndWithTheWindow).
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // SQLite found the open data file damaged (on any thread, in any call,
    // which still fails): once every worker has ended, the file is kept aside
    // here as the open keeps one, the screens are dropped without their leave
    // work, the start runs again on a new database (Welcome) and the user is
    // told.
    void WatchForDamagedDatabase();
    void EndFailedStart(const QString& text);
    // waited: the turns waited so far for popups and questions to go.
    void KeepDamagedDatabaseAside(const QString& reason, int waited = 0);
    // Answers every popup and question as its Cancel would; true while one
    // is open or still alive (its opener frees it on a later tick).
    bool CloseWhatHoldsTheOldFile();
    // The user's close over a screen that refused to be left (its reasons,
    // as it gave them): true to close without the screen's changes, false
    // to go back to the screen.
    bool ConfirmCloseWithoutChanges(TViewEnum view, const QStringList& reasons);
    // Once the close is decided (after its questions), the data file is
    // waited for (another program holding it) at most kCloseDataFileWaitMs
    // in all, not up to a few seconds for each statement of the leave; while
    // the close asks, and after a close the user takes back, waits are as
    // usual again.
    void LimitDataFileWaitsForClose();
    void WaitForDataFileAsUsual();
    // The synchronization's end the data file has not taken yet: stored now,
    // or said as lost.
    void StoreOwedSyncEndAtClose();
    static constexpr int kKeepAsideWaitMs = 20;
    static constexpr int kKeepAsideWaitTurns = 50;
    void BuildPages();
    void FitOverlays();
    void ScaleLayout();
    template <typename F>
    void ForEachPagePart(const QString& partClass, F&& apply);

    TQXApplication& m_app;
    std::unique_ptr<TControllerMain> m_controller;
    std::vector<std::unique_ptr<TViewControllerBaseImpl>> m_placeholders;
    std::map<TViewEnum, QWidget*> m_pages;
    std::map<TViewEnum, QWidget*> m_popPages;
    QWidget* m_client = nullptr;
    QWidget* m_layoutScaling = nullptr;
    QGraphicsView* m_scaledView = nullptr; // shows the layout when it is scaled
    QStackedWidget* m_tcMain = nullptr;
    QWidget* m_rectGrayBackground = nullptr;
    TCalloutPanel* m_popAreaState = nullptr;
    QStackedWidget* m_tcPopOver = nullptr;
    QWidget* m_rectWaitMessage = nullptr;
    QLabel* m_lblWaitMessage = nullptr;
    QWidget* m_rectSplash = nullptr;
    QLabel* m_lblBuildNumber = nullptr;
    QTimer* m_timer1 = nullptr;
    bool m_shownOnce = false;
    // The window has closed: the program is ending.
    bool m_closed = false;
    // A close came while the open screen held it: the held work was asked
    // to end, and the window closes at the end of that work.
    bool m_closeAfterHeldWork = false;
    int m_workListener = 0;
    // A stop signal was read: its close asks nothing.
    bool m_stopAsked = false;
    // The close's bound on the waits for the data file is set.
    bool m_dataFileWaitsLimited = false;
    bool m_startupDone = false;
    double m_layoutScale = 1.0;
    // Work posted for a damaged data file runs only while this lives: it goes
    // first in the destructor, before the pages (whose own ends may run the
    // event loop) are destroyed.
    std::unique_ptr<QObject> m_damageContext;
};

// What the user reads when the data file was kept aside (found damaged at
// the open or later, or too old to bring up to date): what happened, that
// nothing was deleted and where the file is. SQLite's own text goes to the
// log only.
QString MovedAsideDatabaseMessage(const TLocalDatabase& database);
// The words of a start that failed before any screen showed: what failed,
// and the data file's path where the failure is a data-file failure.
QString FailedStartMessage(const std::exception& e, const QString& dataFile);

// A screen's title as the user knows it (its placeholder page shows it too):
// the close's question and the stop's log name the screen by it.
QString ScreenTitle(TViewEnum view);
// What the user's close asks over a screen that refuses to be left, after
// the screen's own reasons: Yes closes without the screen's changes, No goes
// back to the screen.
QString CloseWithoutChangesQuestion(const QString& screenTitle);
// What the user's close asks while a synchronization runs: Yes stops it and
// closes once its end is saved, No lets it go on.
QString StopSynchronizationQuestion();
