/*
 * Checks a navigation controller that keeps a current screen and a stack of the screens below it,
 * with fakes for screens, host and timer. Nav wires them to one NavLog, so a test can compare the
 * exact order of hooks around GotoView, the moment the new screen shows. A plain switch runs
 * inside the call; one with a wait message runs on two timer ticks that the test fires by hand. A
 * typical test walks to a start position, arms a refusal or a failing hook, makes one call, then
 * compares current screen, stack and log.
 */
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/ViewHost.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// The ordinal as text keeps log entries short: in the sequences below 4 is CaseData, 21
// PopMeasureInfo and 22 ListViewDisplay.
QString Name(TViewEnum v) { return QString::number(ViewOrdinal(v)); }

// Every hook and host call lands in one log, so the order can be compared.
struct NavLog {
    QStringList entries;
};

// A screen that records its hooks and can be told to refuse or to fail. It agrees to everything by
// default, so a test sets just the flag it is about.
class LoggingController : public TViewControllerBaseImpl {
public:
    LoggingController(NavLog& log, QString name) : m_log(log), m_name(std::move(name)) { }
    void PrepareView() override { Note(QStringLiteral("PrepareView")); }
    void BeforeEnterView() override { Note(QStringLiteral("BeforeEnterView")); }
    void AfterEnterView() override { Note(QStringLiteral("AfterEnterView")); }
    void BeforeLeaveView() override { Note(QStringLiteral("BeforeLeaveView")); }
    void AfterLeaveView() override { Note(QStringLiteral("AfterLeaveView")); }
    bool CanLeaveView() override
    {
        Note(QStringLiteral("CanLeaveView"));
        return canLeave;
    }
    bool CanGoBackView() override
    {
        Note(QStringLiteral("CanGoBackView"));
        return canGoBack;
    }
    void BackFromModalView(QObject* returnValue) override
    {
        Note(QStringLiteral("BackFromModalView"));
        modalResult = returnValue;
    }

    bool canLeave = true;
    bool canGoBack = true;
    // Name of the one hook that throws, such as BeforeEnterView; clear() disarms it.
    QString throwIn;
    QObject* modalResult = nullptr;

private:
    void Note(const QString& hook)
    {
        // Logged before the throw, so a failing hook still shows in the log as having been called.
        m_log.entries.append(m_name + QLatin1Char('.') + hook);
        if (hook == throwIn)
            throw qern::Exception(QStringLiteral("hook failed"));
    }
    NavLog& m_log;
    QString m_name;
};

// Shows nothing: it turns the controller's requests into log entries and remembers whether the
// wait overlay would be up.
class FakeHost : public IViewHost {
public:
    explicit FakeHost(NavLog& log) : m_log(log) { }
    void GotoView(TViewEnum view) override { m_log.entries.append(QStringLiteral("GotoView ") + Name(view)); }
    void ShowWaitMessage(const QString& m) override
    {
        overlay = true;
        m_log.entries.append(QStringLiteral("ShowWaitMessage ") + m);
    }
    void HideWaitMessage() override
    {
        overlay = false;
        m_log.entries.append(QStringLiteral("HideWaitMessage"));
    }
    void ResetControlMover() override { }
    // A number box of the screen holds a text it cannot take.
    bool RefusesToLeave(TViewEnum view) override
    {
        m_log.entries.append(QStringLiteral("RefusesToLeave ") + Name(view));
        return boxRefuses;
    }
    bool overlay = false;
    bool boxRefuses = false;

private:
    NavLog& m_log;
};

// One Start gives one tick: Fire uses the stored function up, so a switch in two steps has to call
// Start again during its first tick.
class ManualTimer : public IStepTimer {
public:
    void Start(int intervalMs, std::function<void()> tick) override
    {
        lastInterval = intervalMs;
        m_tick = std::move(tick);
    }
    void Stop() override { m_tick = nullptr; }
    bool IsActive() const override { return bool(m_tick); }
    void Fire()
    {
        // Taken out and cleared before the call, because the tick may call Start for the next step
        // and clearing afterwards would wipe that new function. The explicit nullptr is needed
        // since a moved-from std::function has an unspecified value.
        auto tick = std::move(m_tick);
        m_tick = nullptr;
        ASSERT_TRUE(tick);
        tick();
    }
    int lastInterval = 0;

private:
    std::function<void()> m_tick;
};

using V = TViewEnum;

// Controllers for a handful of views (PopOverrideControlEnergyReduction, 20,
// stays unregistered), the fake host and a hand-fired timer.
struct Nav {
    // Members are built in this order: log before host, which refers to it, and timer before pc,
    // which takes ownership of it. The raw timer pointer is kept so that a test can fire it.
    NavLog log;
    FakeHost host{log};
    ManualTimer* timer = new ManualTimer;
    TPresentationController pc{std::unique_ptr<IStepTimer>(timer)};
    std::map<V, std::unique_ptr<LoggingController>> controllers;

    Nav()
    {
        pc.controllerMain = &host;
        for (V v : {V::Welcome, V::Home, V::Account, V::CaseData, V::ClientInfo, V::ListViewDisplay, V::PopMeasureInfo,
                    V::Synchronize}) {
            controllers[v] = std::make_unique<LoggingController>(log, Name(v));
            pc.RegisterViewController(v, controllers[v].get());
        }
    }
    // at() throws for a view outside the map, where operator[] would add a null controller.
    LoggingController& C(V v) { return *controllers.at(v); }
    QList<V> Stack() const { return pc.ViewStack(); }
    // Present each view in turn, then forget the log.
    void Walk(const QList<V>& views)
    {
        // The view being left goes on the stack, starting with None: walking Home, CaseData makes
        // CaseData current over the stack None, Home. Each step asks the screen being left, so
        // refusals are set after the walk.
        for (V v : views)
            EXPECT_TRUE(pc.PresentView(v));
        log.entries.clear();
    }
};

// One row of the table: walk to a position, act, then compare the return value, the current view
// and the stack, listed bottom first and without the current view.
struct NavCase {
    const char* name;
    QList<V> walk;
    std::function<bool(Nav&)> act;
    bool result;
    V current;
    QList<V> stack;
};

} // namespace

// Going back does not land on None. With the stack None, Home, BackTwo would drop Home and reach
// None, so it returns false and changes nothing.
TEST(PresentationController, NavigationTable)
{
    // In the insert rows of the back calls the first argument is shown and the others go below it,
    // the last one deepest. BackViewWithThreeInserts(ClientInfo, Account, Welcome) from CaseData
    // over None, Home drops CaseData, puts Welcome and then Account on the stack and shows
    // ClientInfo. Remove current, two deep, from ListViewDisplay over None, Home, CaseData drops
    // both ListViewDisplay and CaseData.
    const NavCase cases[] = {
        {"back on the first screen is refused",
         {V::Home},
         [](Nav& n) { return n.pc.Back(); },
         false,
         V::Home,
         {V::None}},
        {"back lands on the screen below",
         {V::Home, V::CaseData, V::ListViewDisplay},
         [](Nav& n) { return n.pc.Back(); },
         true,
         V::CaseData,
         {V::None, V::Home}},
        {"back two skips one screen",
         {V::Home, V::CaseData, V::ListViewDisplay},
         [](Nav& n) { return n.pc.BackTwo(); },
         true,
         V::Home,
         {V::None}},
        {"back two needs three entries",
         {V::Home, V::CaseData},
         [](Nav& n) { return n.pc.BackTwo(); },
         false,
         V::CaseData,
         {V::None, V::Home}},
        {"present with insert",
         {V::Welcome},
         [](Nav& n) { return n.pc.PresentViewWithInsert(V::Account, V::Home); },
         true,
         V::Account,
         {V::None, V::Welcome, V::Home}},
        {"present with an empty insert",
         {V::Welcome},
         [](Nav& n) { return n.pc.PresentViewWithInsert(V::Account, std::nullopt); },
         true,
         V::Account,
         {V::None, V::Welcome}},
        {"back with two inserts lands on the first",
         {V::Home, V::CaseData, V::ListViewDisplay},
         [](Nav& n) { return n.pc.BackViewWithTwoInserts(V::ClientInfo, V::Account); },
         true,
         V::ClientInfo,
         {V::None, V::Home, V::CaseData, V::Account}},
        {"back with three inserts",
         {V::Home, V::CaseData},
         [](Nav& n) { return n.pc.BackViewWithThreeInserts(V::ClientInfo, V::Account, V::Welcome); },
         true,
         V::ClientInfo,
         {V::None, V::Home, V::Welcome, V::Account}},
        {"present with remove current, two deep",
         {V::Home, V::CaseData, V::ListViewDisplay},
         [](Nav& n) { return n.pc.PresentViewWithRemoveCurrent(V::ClientInfo, true); },
         true,
         V::ClientInfo,
         {V::None, V::Home}},
        {"refused back keeps everything",
         {V::Home, V::CaseData, V::ListViewDisplay},
         [](Nav& n) {
             // CanLeaveView still answers yes here, so the refusal comes from CanGoBackView alone.
             n.C(V::ListViewDisplay).canGoBack = false;
             return n.pc.Back();
         },
         false,
         V::ListViewDisplay,
         {V::None, V::Home, V::CaseData}},
        {"refused leave pushes no inserts",
         {V::Home, V::CaseData},
         [](Nav& n) {
             // The insert must not be pushed before the screen is asked, or it would stay on the
             // stack although the screen did not change.
             n.C(V::CaseData).canLeave = false;
             return n.pc.BackViewWithInsert(V::Account);
         },
         false,
         V::CaseData,
         {V::None, V::Home}},
        {"home while the screen refuses to leave keeps the stack",
         {V::Home, V::CaseData},
         [](Nav& n) {
             // Home cuts the stack down to the one screen left, so asking too late would lose the
             // entries None, Home.
             n.C(V::CaseData).canLeave = false;
             return n.pc.Home();
         },
         false,
         V::CaseData,
         {V::None, V::Home}},
        {"home keeps only the screen left",
         {V::Home, V::CaseData, V::ListViewDisplay},
         [](Nav& n) { return n.pc.Home(); },
         true,
         V::Home,
         {V::ListViewDisplay}},
        {"modal return refused by the target",
         {V::Home, V::PopMeasureInfo},
         [](Nav& n) {
             // A modal return asks both screens: PopMeasureInfo agrees, and the refusal comes from
             // Home, the screen returned to.
             n.C(V::Home).canLeave = false;
             return n.pc.BackFromModalView(nullptr);
         },
         false,
         V::PopMeasureInfo,
         {V::None, V::Home}},
        {"modal return",
         {V::Home, V::PopMeasureInfo},
         [](Nav& n) { return n.pc.BackFromModalView(nullptr); },
         true,
         V::Home,
         {V::None}},
        {"a hook failing before the screen shows leaves the switch undone",
         {V::Home, V::CaseData},
         [](Nav& n) {
             // BeforeEnterView runs ahead of GotoView, so the old screen is still on display and
             // has to stay current.
             n.C(V::ListViewDisplay).throwIn = QStringLiteral("BeforeEnterView");
             EXPECT_THROW(n.pc.PresentView(V::ListViewDisplay), qern::Exception);
             // The call threw and gave no value; false just fills the row's result column.
             return false;
         },
         false,
         V::CaseData,
         {V::None, V::Home}},
        {"a hook failing after the screen shows leaves it current",
         {V::Home, V::CaseData},
         [](Nav& n) {
             // AfterEnterView runs once GotoView has shown the new screen, so going back to
             // CaseData would make the state differ from the display.
             n.C(V::ListViewDisplay).throwIn = QStringLiteral("AfterEnterView");
             EXPECT_THROW(n.pc.PresentView(V::ListViewDisplay), qern::Exception);
             return false;
         },
         false,
         V::ListViewDisplay,
         {V::None, V::Home, V::CaseData}},
    };
    for (const NavCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Nav for each row keeps a refusal or an armed throw out of the next one.
        Nav n;
        n.Walk(c.walk);
        EXPECT_EQ(c.act(n), c.result);
        EXPECT_EQ(n.pc.CurrentView(), c.current);
        EXPECT_EQ(n.Stack(), c.stack);
    }
}

// Every call that leaves a screen asks it first (a refused number box, then
// its own answer) and, refused, changes neither the stack nor the screen;
// once mended, back lands where it would have before.
TEST(PresentationController, EveryLeaveAsksBeforeAnythingChanges)
{
    struct Leave {
        const char* name;
        std::function<bool(Nav&)> call;
    };
    // A new way of leaving a screen belongs in this list, where it is checked against both kinds
    // of refusal.
    const Leave leaves[] = {
        {"PresentView", [](Nav& n) { return n.pc.PresentView(V::Account); }},
        {"PresentViewWithInsert", [](Nav& n) { return n.pc.PresentViewWithInsert(V::Account, V::Welcome); }},
        {"PresentViewWithRemoveCurrent", [](Nav& n) { return n.pc.PresentViewWithRemoveCurrent(V::Account, false); }},
        {"PresentViewWithRemoveCurrent two deep",
         [](Nav& n) { return n.pc.PresentViewWithRemoveCurrent(V::Account, true); }},
        {"PresentViewWithWaitMessage",
         [](Nav& n) { return n.pc.PresentViewWithWaitMessage(V::Account, QStringLiteral("m")); }},
        {"Back", [](Nav& n) { return n.pc.Back(); }},
        {"BackTwo", [](Nav& n) { return n.pc.BackTwo(); }},
        {"BackViewWithInsert", [](Nav& n) { return n.pc.BackViewWithInsert(V::Account); }},
        {"BackViewWithTwoInserts", [](Nav& n) { return n.pc.BackViewWithTwoInserts(V::Account, V::Welcome); }},
        {"BackViewWithThreeInserts",
         [](Nav& n) { return n.pc.BackViewWithThreeInserts(V::Account, V::Welcome, V::Synchronize); }},
        {"BackWithWaitMessage", [](Nav& n) { return n.pc.BackWithWaitMessage(QStringLiteral("m")); }},
        {"BackFromModalView", [](Nav& n) { return n.pc.BackFromModalView(nullptr); }},
        {"Home", [](Nav& n) { return n.pc.Home(); }},
    };
    // Four entries, so that BackTwo, which needs three, is refused by the screen and not for want
    // of depth.
    const QList<V> stack{V::None, V::Home, V::CaseData, V::ClientInfo};
    // byBox selects who refuses. One assignment below serves both: true goes into boxRefuses or
    // false into canLeave, and the flag not chosen keeps its agreeing value.
    for (const bool byBox : {true, false})
        for (const Leave& leave : leaves) {
            SCOPED_TRACE(std::string(leave.name) + (byBox ? ", a box refuses" : ", CanLeaveView refuses"));
            Nav n;
            n.Walk({V::Home, V::CaseData, V::ClientInfo, V::ListViewDisplay});
            (byBox ? n.host.boxRefuses : n.C(V::ListViewDisplay).canLeave) = byBox;
            EXPECT_FALSE(leave.call(n));
            EXPECT_EQ(n.pc.CurrentView(), V::ListViewDisplay);
            EXPECT_EQ(n.Stack(), stack);
            // The wait variants have to ask before they put the overlay up, since a refused call
            // has no later tick to take it down.
            EXPECT_FALSE(n.host.overlay);
            // Questions may stand in the log, but BeforeLeaveView or GotoView would mean that the
            // switch had begun.
            for (const QString& entry : n.log.entries)
                EXPECT_FALSE(entry.contains(QStringLiteral("BeforeLeaveView"))
                             || entry.startsWith(QStringLiteral("GotoView")))
                    << entry.toStdString();
            // Mended: back lands on the screen below.
            n.host.boxRefuses = false;
            n.C(V::ListViewDisplay).canLeave = true;
            EXPECT_TRUE(n.pc.Back());
            EXPECT_EQ(n.pc.CurrentView(), V::ClientInfo);
            // Back takes ClientInfo off the stack, which leaves the first three entries: None,
            // Home, CaseData.
            EXPECT_EQ(n.Stack(), stack.mid(0, 3));
        }
    // Cancel saves nothing, so a refused box does not hold it; the screen's
    // own answer still does.
    Nav n;
    n.Walk({V::Home, V::CaseData});
    n.host.boxRefuses = true;
    // Starts although the box refuses; the two ticks then leave CaseData and land on Home.
    ASSERT_TRUE(n.pc.CancelWithWaitMessage(QStringLiteral("m")));
    n.timer->Fire();
    n.timer->Fire();
    EXPECT_EQ(n.pc.CurrentView(), V::Home);
}

// Whatever hook of a switch fails, the screen shown is the one known as
// current. Before the new screen shows, the old one stays, with the stack as
// it was; once it shows, the new one is current with the stack as the switch
// leaves it, the other entry and leave work still runs, and its own leave
// runs at the next switch (what was done on it is saved then).
TEST(PresentationController, AFailedSwitchLeavesTheScreenShownCurrent)
{
    struct Switch {
        const char* name;
        std::function<bool(Nav&)> call;
        V target;
    };
    // Fires both ticks, so a wait switch looks like a plain call to the loop below. The switch was
    // already started when the argument was evaluated. An exception from a tick passes out of
    // here, and after one in the first tick the second is not fired.
    const auto waited = [](Nav& n, bool started) {
        n.timer->Fire();
        n.timer->Fire();
        return started;
    };
    const Switch switches[] = {
        {"PresentView", [](Nav& n) { return n.pc.PresentView(V::Account); }, V::Account},
        {"PresentViewWithInsert", [](Nav& n) { return n.pc.PresentViewWithInsert(V::Account, V::Welcome); },
         V::Account},
        {"PresentViewWithRemoveCurrent two deep",
         [](Nav& n) { return n.pc.PresentViewWithRemoveCurrent(V::Account, true); }, V::Account},
        {"PresentViewWithWaitMessage",
         [&](Nav& n) { return waited(n, n.pc.PresentViewWithWaitMessage(V::Account, QStringLiteral("m"))); },
         V::Account},
        {"Back", [](Nav& n) { return n.pc.Back(); }, V::ClientInfo},
        {"BackTwo", [](Nav& n) { return n.pc.BackTwo(); }, V::CaseData},
        {"BackViewWithTwoInserts", [](Nav& n) { return n.pc.BackViewWithTwoInserts(V::Account, V::Welcome); },
         V::Account},
        {"BackViewWithThreeInserts",
         [](Nav& n) { return n.pc.BackViewWithThreeInserts(V::Account, V::Welcome, V::Synchronize); }, V::Account},
        {"BackWithWaitMessage", [&](Nav& n) { return waited(n, n.pc.BackWithWaitMessage(QStringLiteral("m"))); },
         V::ClientInfo},
        {"BackFromModalView", [](Nav& n) { return n.pc.BackFromModalView(nullptr); }, V::ClientInfo},
        {"Home", [](Nav& n) { return n.pc.Home(); }, V::Home},
    };
    // Says where a switch breaks: in a hook of the screen left or of the one entered, before or
    // after GotoView.
    struct Failure {
        const char* hook;
        bool ofTheLeftScreen;
        bool afterShown;
    };
    const Failure failures[] = {{"BeforeLeaveView", true, false},
                                {"BeforeEnterView", false, false},
                                {"AfterEnterView", false, true},
                                {"AfterLeaveView", true, true}};
    const QList<V> walk{V::Home, V::CaseData, V::ClientInfo, V::ListViewDisplay};
    for (const Switch& sw : switches)
        for (const Failure& failure : failures) {
            // QByteArray compares the text; == on two const char* would compare addresses.
            const bool modal = QByteArray(sw.name) == "BackFromModalView";
            if (modal && QByteArray(failure.hook) == "BeforeEnterView")
                continue; // the screen returned to is not entered
            // On a modal return the target gets BackFromModalView where other switches call
            // AfterEnterView. So AfterEnterView, a hook of the target after the showing, is
            // swapped for it, while BeforeLeaveView and AfterLeaveView of the left screen keep
            // their names.
            const QString hook = !modal || failure.ofTheLeftScreen || !failure.afterShown
                ? QString::fromLatin1(failure.hook)
                : QStringLiteral("BackFromModalView");
            SCOPED_TRACE(std::string(sw.name) + ", " + hook.toStdString());
            // The same switch run without a failure supplies the expected stack, so the table
            // needs no stack column. After Home, for example, it holds just ListViewDisplay.
            Nav done;
            done.Walk(walk);
            ASSERT_TRUE(sw.call(done));

            Nav n;
            n.Walk(walk);
            // The walk ends on ListViewDisplay, so that is the screen left. The hook is armed
            // after the walk, because walking runs the same hooks.
            LoggingController& failing = n.C(failure.ofTheLeftScreen ? V::ListViewDisplay : sw.target);
            failing.throwIn = hook;
            EXPECT_THROW(sw.call(n), qern::Exception);
            failing.throwIn.clear();
            EXPECT_FALSE(n.host.overlay);
            EXPECT_FALSE(n.pc.IsWaitSwitchUnderWay());
            // GotoView entries tell what was shown: none if the break came first, exactly one if
            // it came later, so the old screen may not be brought back by a second one.
            const QStringList shown = n.log.entries.filter(QStringLiteral("GotoView"));
            if (!failure.afterShown) {
                EXPECT_TRUE(shown.isEmpty());
                EXPECT_EQ(n.pc.CurrentView(), V::ListViewDisplay);
                EXPECT_EQ(n.Stack(), QList<V>({V::None, V::Home, V::CaseData, V::ClientInfo}));
                continue;
            }
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0], QStringLiteral("GotoView ") + Name(sw.target));
            EXPECT_EQ(n.pc.CurrentView(), sw.target);
            EXPECT_EQ(n.Stack(), done.Stack());
            // The rest of the switch ran.
            const QString entered
                = Name(sw.target) + (modal ? QStringLiteral(".BackFromModalView") : QStringLiteral(".AfterEnterView"));
            // A hook is logged before it throws, so both checks hold whichever of the two failed,
            // and the other must have run in spite of it.
            EXPECT_TRUE(n.log.entries.contains(entered));
            EXPECT_TRUE(n.log.entries.contains(QStringLiteral("22.AfterLeaveView")));
            // Its leave runs at the next switch.
            n.log.entries.clear();
            // PopMeasureInfo is not a target in the table, so this is a real move away from the
            // new screen.
            EXPECT_TRUE(n.pc.PresentView(V::PopMeasureInfo));
            EXPECT_TRUE(n.log.entries.contains(Name(sw.target) + QStringLiteral(".BeforeLeaveView")));
            EXPECT_TRUE(n.pc.Back());
            EXPECT_EQ(n.pc.CurrentView(), sw.target);
        }
}

TEST(PresentationController, HookOrderOfBackAndOfTheModalReturn)
{
    Nav n;
    n.Walk({V::Home, V::CaseData, V::ListViewDisplay});
    ASSERT_TRUE(n.pc.Back());
    // All questions come first, then the work before the showing, GotoView, and the work after it.
    // The left screen finishes with AfterLeaveView before the new one gets AfterEnterView.
    EXPECT_EQ(n.log.entries,
              QStringList({"22.CanGoBackView", "RefusesToLeave 22", "22.CanLeaveView", "22.BeforeLeaveView",
                           "4.BeforeEnterView", "GotoView 4", "22.AfterLeaveView", "4.AfterEnterView"}));

    n.Walk({V::PopMeasureInfo});
    QObject result;
    ASSERT_TRUE(n.pc.BackFromModalView(&result));
    // The modal return does not ask CanGoBackView but asks the target's CanLeaveView as well. The
    // target gets no enter hooks; BackFromModalView is its one notice.
    EXPECT_EQ(n.log.entries,
              QStringList({"RefusesToLeave 21", "21.CanLeaveView", "4.CanLeaveView", "21.BeforeLeaveView", "GotoView 4",
                           "21.AfterLeaveView", "4.BackFromModalView"}));
    EXPECT_EQ(n.C(V::CaseData).modalResult, &result);
}

TEST(PresentationController, RegistryErrors)
{
    Nav n;
    n.Walk({V::Home, V::CaseData});
    // A try block and not EXPECT_THROW, as the message is checked too; it names the view by its
    // ordinal.
    try {
        n.pc.PresentView(V::PopOverrideControlEnergyReduction);
        FAIL() << "no exception";
    } catch (const qern::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("View not registered: 20"));
    }
    // Raised before any hook ran, also on the way back.
    EXPECT_THROW(n.pc.BackViewWithInsert(V::PopOverrideControlEnergyReduction), qern::Exception);
    // Empty means that not even CanLeaveView was asked: the target is looked up first, so an
    // unknown view cannot leave a switch half done.
    EXPECT_TRUE(n.log.entries.isEmpty());
    EXPECT_EQ(n.Stack(), QList<V>({V::None, V::Home}));

    LoggingController other(n.log, QStringLiteral("x"));
    EXPECT_THROW(n.pc.RegisterViewController(V::Home, &other), qern::Exception);

    // The None entry comes with the first PresentView, so a new controller has an empty stack and
    // no previous view to give.
    TPresentationController empty(std::make_unique<ManualTimer>());
    try {
        empty.GetPreviousView();
        FAIL() << "no exception";
    } catch (const qern::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unbalanced stack or queue operation"));
    }
    EXPECT_THROW(empty.BackFromModalView(nullptr), qern::Exception);

    n.pc.InitializeControllers();
    // One PrepareView for each of the eight views Nav registers; the refused second controller for
    // Home adds none.
    EXPECT_EQ(n.log.entries.filter(QStringLiteral("PrepareView")).size(), 8);
}

TEST(PresentationController, WaitSwitchRunsOnTwoTicks)
{
    Nav n;
    n.Walk({V::Home, V::CaseData});
    ASSERT_TRUE(n.pc.PresentViewWithWaitMessage(V::ListViewDisplay, QStringLiteral("Processing...")));
    EXPECT_EQ(n.timer->lastInterval, 10);
    // The screen is asked in the call itself, before the overlay appears, and no leave hook has
    // run yet.
    EXPECT_EQ(n.log.entries, QStringList({"RefusesToLeave 4", "4.CanLeaveView", "ShowWaitMessage Processing..."}));
    // No other navigation while the switch is under way.
    EXPECT_FALSE(n.pc.PresentView(V::Account));
    // Both calls are refused with false and not queued, so the ticks still to come find the screen
    // and stack they started from.
    EXPECT_FALSE(n.pc.Back());

    // First tick: the old screen's leave work. Current view and stack stay as they are, so a
    // failure here has nothing to undo.
    n.timer->Fire();
    EXPECT_EQ(n.log.entries.last(), QStringLiteral("4.BeforeLeaveView"));
    EXPECT_EQ(n.pc.CurrentView(), V::CaseData);
    EXPECT_EQ(n.Stack(), QList<V>({V::None, V::Home}));

    n.log.entries.clear();
    // Second tick: enter, show, finish, and hide the overlay last, so that it covers the whole
    // switch. CaseData goes on the stack in this tick.
    n.timer->Fire();
    EXPECT_EQ(
        n.log.entries,
        QStringList({"22.BeforeEnterView", "GotoView 22", "4.AfterLeaveView", "22.AfterEnterView", "HideWaitMessage"}));
    EXPECT_EQ(n.pc.CurrentView(), V::ListViewDisplay);
    EXPECT_EQ(n.Stack(), QList<V>({V::None, V::Home, V::CaseData}));
    EXPECT_FALSE(n.timer->IsActive());

    // Back the same way: the top is popped at the second tick.
    ASSERT_TRUE(n.pc.BackWithWaitMessage(QStringLiteral("Back")));
    n.timer->Fire();
    // CaseData stays on the stack through the first tick; taken off here, it would be lost if the
    // second tick failed.
    EXPECT_EQ(n.Stack(), QList<V>({V::None, V::Home, V::CaseData}));
    n.timer->Fire();
    EXPECT_EQ(n.pc.CurrentView(), V::CaseData);
    EXPECT_EQ(n.Stack(), QList<V>({V::None, V::Home}));
}

TEST(PresentationController, WaitSwitchRefusedOrFailing)
{
    Nav n;
    n.Walk({V::Home, V::CaseData});
    n.C(V::CaseData).canLeave = false;
    EXPECT_FALSE(n.pc.BackWithWaitMessage(QStringLiteral("m")));
    EXPECT_FALSE(n.host.overlay);
    // A refused call leaves no tick pending that could still carry out the switch later.
    EXPECT_FALSE(n.timer->IsActive());

    // A hook failing on the enter tick hides the overlay and frees navigation.
    n.C(V::CaseData).canLeave = true;
    n.C(V::ListViewDisplay).throwIn = QStringLiteral("BeforeEnterView");
    // The start succeeds, since the call asks just the screen being left; the failing hook is
    // reached on the second tick.
    ASSERT_TRUE(n.pc.PresentViewWithWaitMessage(V::ListViewDisplay, QStringLiteral("m")));
    n.timer->Fire();
    // The exception comes out of the tick itself, so overlay and navigation have to be released
    // while it passes through.
    EXPECT_THROW(n.timer->Fire(), qern::Exception);
    EXPECT_FALSE(n.host.overlay);
    EXPECT_FALSE(n.pc.IsWaitSwitchUnderWay());
    EXPECT_EQ(n.pc.CurrentView(), V::CaseData);
    EXPECT_EQ(n.Stack(), QList<V>({V::None, V::Home}));
    // True shows that navigation is free again, as this call returns false during a wait switch.
    // Account is used because ListViewDisplay is still armed to throw.
    EXPECT_TRUE(n.pc.PresentView(V::Account));
}
