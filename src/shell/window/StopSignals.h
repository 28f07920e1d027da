#pragma once

// SIGTERM, SIGINT and SIGHUP (`kill <pid>`, Ctrl+C, a closed terminal, the
// end of a desktop session) close the program as closing its window does:
// the open screen is left and saves. A stop is a request that stands until
// the window has closed (a second signal is the same request):
// - an open box (a question, a message, whatever window it belongs to or
//   none) is answered as its Cancel would, then the window closes: a box's
//   own event loop, or a box of no window, would keep the program running;
// - a box the screen being left opens (a warning, a question) is answered
//   as its Cancel would, and the screen's refusal to be left does not hold
//   the close;
// - only a synchronization in progress keeps the window open: a window that
//   can (IStopsHeldWork) is asked to end that work now (the run is
//   cancelled), and the window closes once the large work has ended
//   (EndOfLargeWork, after the run's end);
// - once the window has closed, the program's event loop ends (with 0),
//   whatever box work still queued may open.
// The handler only writes the signal's number to a socket and starts the
// close's limit on the waits for the data file (DataFileWaits.h: a wait
// under way when the stop comes ends by it too, though the loop reads the
// socket only after it); the close runs on the event loop when the socket is
// read. One instance at a time; its end gives the signals back their earlier
// handlers.

#include <QObject>
#include <QPointer>
#include <array>
#include <csignal>

class QSocketNotifier;
class QWidget;

// A window whose close the open screen's work can hold (the main window): a
// stop asks it to end that work at once.
class IStopsHeldWork {
public:
    virtual ~IStopsHeldWork() = default;
    virtual void StopHeldWork() = 0;
    // A stop was asked: the close that follows asks the user nothing.
    virtual void StopAsked() { }
};

class TStopSignals : public QObject {
public:
    // What follows the window's close: the program's event loop ends (the
    // program), or goes on (a test that runs more after it).
    enum class TAfterClose { EndLoop, KeepLoop };

    explicit TStopSignals(QWidget& window, TAfterClose afterClose = TAfterClose::KeepLoop);
    ~TStopSignals() override;

    static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

    // A stop was asked and the window has not closed yet.
    bool Pending() const { return m_pending; }

protected:
    // While the window closes: a box that shows is answered as its Cancel would be.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Read();
    // Closes the open boxes, then the window; keeps the request while the
    // window refuses.
    void CarryOut();

    QPointer<QWidget> m_window;
    TAfterClose m_afterClose;
    QSocketNotifier* m_notifier = nullptr;
    std::array<struct sigaction, kSignals.size()> m_previous = {};
    bool m_installed = false;
    bool m_pending = false;
    bool m_toldWaiting = false;
    int m_workListener = 0;
};
