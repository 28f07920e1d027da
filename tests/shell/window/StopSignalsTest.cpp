#include "shell/window/StopSignals.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// A window that counts its close events and, like a screen with a run in
// progress, may refuse them.
class CountingWindow : public QWidget {
public:
    int closeEvents = 0;
    bool refuse = false;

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
