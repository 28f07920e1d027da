#include "shell/window/StopSignals.h"

#include "platform/LargeWork.h"
#include "platform/orm/DataFileWaits.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// A window that counts its close events and, like a screen with a run in
// progress, may refuse them; a stop asks it to end the work it refuses for.
class CountingWindow : public QWidget, public IStopsHeldWork {
public:
    int closeEvents = 0;
    int workStops = 0;
    bool refuse = false;
    void StopHeldWork() override { ++workStops; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeEvents;
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

// Runs the event loop until the window had that many close events, at most 5 s.
bool WaitForCloseEvents(const CountingWindow& window, int count)
{
    QElapsedTimer waited;
    waited.start();
    while (window.closeEvents < count && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return window.closeEvents >= count;
}

void (*HandlerOf(int signal))(int)
{
    struct sigaction current = {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

} // namespace

// A stop limits the waits for the data file from the signal on, before the
// event loop reads it: the program may be inside such a wait (a run's end
// storing under another program's hold), which reads no event until it
// ends. An earlier deadline stays; the stop's end gives the usual waits back.
TEST(StopSignals, AStopLimitsTheDataFilesWaitsFromTheSignalOn)
{
    for (const int signal : TStopSignals::kSignals) {
        SCOPED_TRACE(signal);
        CountingWindow window;
        window.show();
        {
            TStopSignals stop(window);
            ASSERT_TRUE(qern::orm::DataFileWaitsDeadline().isForever());
            ASSERT_EQ(::raise(signal), 0);
            const QDeadlineTimer limit = qern::orm::DataFileWaitsDeadline();
            EXPECT_FALSE(limit.isForever());
            EXPECT_LE(limit.remainingTime(), qern::orm::kCloseDataFileWaitMs);
            EXPECT_EQ(window.closeEvents, 0);
            qern::orm::EndDataFileWaitsWithin(qern::orm::kCloseDataFileWaitMs + 60000);
            EXPECT_LE(qern::orm::DataFileWaitsDeadline().remainingTime(), qern::orm::kCloseDataFileWaitMs);
            ASSERT_TRUE(WaitForCloseEvents(window, 1));
        }
        EXPECT_TRUE(qern::orm::DataFileWaitsDeadline().isForever());
    }
}

// Each stop signal reaches the window as a close event on the event loop;
// a refused close keeps it open; the end gives the signals back.
TEST(StopSignals, EachSignalClosesTheWindowAsItsCloseButtonDoes)
{
    for (const int signal : TStopSignals::kSignals) {
        SCOPED_TRACE(signal);
        const auto before = HandlerOf(signal);
        CountingWindow window;
        window.show();
        {
            TStopSignals stop(window);
            window.refuse = true;
            ASSERT_EQ(::raise(signal), 0);
            EXPECT_EQ(window.closeEvents, 0); // not from inside the handler
            ASSERT_TRUE(WaitForCloseEvents(window, 1));
            EXPECT_TRUE(window.isVisible());

            window.refuse = false;
            ASSERT_EQ(::raise(signal), 0);
            ASSERT_TRUE(WaitForCloseEvents(window, 2));
            EXPECT_FALSE(window.isVisible());
        }
        EXPECT_EQ(HandlerOf(signal), before);
    }
}

// A close the open screen refused (a synchronization in progress) is
// remembered and the screen is asked to end its work: once the work has
// ended the window closes, without another signal.
TEST(StopSignals, ARefusedStopClosesTheWindowWhenTheWorkHasEnded)
{
    CountingWindow window;
    window.show();
    TStopSignals stop(window);
    window.refuse = true;
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(WaitForCloseEvents(window, 1));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(stop.Pending());
    // Its work is asked to end rather than waited for.
    EXPECT_EQ(window.workStops, 1);

    // The run's end: the screen may be left now.
    window.refuse = false;
    qern::EndOfLargeWork();
    EXPECT_EQ(window.closeEvents, 1); // not from inside the work's end
    ASSERT_TRUE(WaitForCloseEvents(window, 2));
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(stop.Pending());
    // Carried out once: a later end of work does not close again.
    qern::EndOfLargeWork();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.closeEvents, 2);
}

// With a box open the program still ends: the box is answered as its Cancel
// would be and the window closes after it, whatever window the box belongs
// to (none: a start-up message), and whether the box waits in an event loop
// of its own (a question) or not.
TEST(StopSignals, AnOpenBoxIsAnsweredAndTheWindowClosesAfterIt)
{
    struct Case {
        const char* name;
        bool parented;
        bool waits;
    };
    for (const Case c : {Case{"start-up message, no window", false, false}, Case{"question, no window", false, true},
                         Case{"question over the window", true, true}}) {
        SCOPED_TRACE(c.name);
        CountingWindow window;
        window.show();
        TStopSignals stop(window);
        QMessageBox box(QMessageBox::Question, QStringLiteral("QERN"), QStringLiteral("Go on?"),
                        QMessageBox::Yes | QMessageBox::No, c.parented ? &window : nullptr);
        if (c.waits) {
            QTimer::singleShot(0, [] { ::raise(SIGTERM); });
            // A box the signal leaves open is answered Yes after 5 s, so the test ends.
            QTimer::singleShot(5000, &box, [&box] { box.done(QMessageBox::Yes); });
            const int answer = box.exec();
            EXPECT_NE(answer, int(QMessageBox::Yes));
        } else {
            box.open();
            ASSERT_EQ(::raise(SIGTERM), 0);
        }
        ASSERT_TRUE(WaitForCloseEvents(window, 1));
        EXPECT_FALSE(box.isVisible());
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(stop.Pending());
    }
}

// The screen being left may ask while the window closes (a warning that waits
// for its OK, a question): the box is answered as its Cancel would be, the
// close goes on, and no second signal is needed.
TEST(StopSignals, ABoxTheCloseOpensIsAnsweredAndTheWindowCloses)
{
    struct AskingWindow : CountingWindow {
        int answer = -1;
        void closeEvent(QCloseEvent* event) override
        {
            QMessageBox box(QMessageBox::Question, QStringLiteral("QERN"),
                            QStringLiteral("Hours per Year must not be empty"), QMessageBox::Yes | QMessageBox::No,
                            this);
            // Answered Yes after 5 s when nothing answers it, so the test ends.
            QTimer::singleShot(5000, &box, [&box] { box.done(QMessageBox::Yes); });
            answer = box.exec();
            CountingWindow::closeEvent(event);
        }
    } window;
    window.show();
    TStopSignals stop(window);
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(WaitForCloseEvents(window, 1));
    EXPECT_NE(window.answer, int(QMessageBox::Yes));
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(stop.Pending());
}
