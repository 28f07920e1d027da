#pragma once

// SIGTERM, SIGINT and SIGHUP (`kill <pid>`, Ctrl+C, a closed terminal, the
// end of a desktop session) close the program as closing its window does:
// the open screen is left and saves, and a screen that cannot be left now
// (a synchronization in progress, an entry to mend) keeps the window, and
// the program, open.
// The handler only writes the signal's number to a socket; the close runs
// on the event loop when the socket is read. One instance at a time; its
// end gives the signals back their earlier handlers.

#include <QObject>
#include <QPointer>
#include <array>
#include <csignal>

class QSocketNotifier;
class QWidget;

class TStopSignals : public QObject {
public:
    explicit TStopSignals(QWidget& window);
    ~TStopSignals() override;

    static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

private:
    void Read();

    QPointer<QWidget> m_window;
    QSocketNotifier* m_notifier = nullptr;
    std::array<struct sigaction, kSignals.size()> m_previous = {};
    bool m_installed = false;
};
