#pragma once

// SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C, a closed terminal) held while the
// sample device is written: a stop then comes after the write, when what was
// written can be taken away whole, never in its middle (which would leave a
// half device that QERN opens and the next run refuses). Blocked for the
// whole process from construction, so threads started later block them too.

#include <csignal>
#include <optional>

class THeldStopSignals {
public:
    THeldStopSignals();
    ~THeldStopSignals();
    THeldStopSignals(const THeldStopSignals&) = delete;
    THeldStopSignals& operator=(const THeldStopSignals&) = delete;

    // A stop that came while they were held: its signal. One the process
    // started with ignored (nohup) stops nothing.
    std::optional<int> Asked() const;
    // Ends the process by that signal, as it would have ended at once.
    [[noreturn]] static void EndBy(int signal);

private:
    sigset_t m_ignored; // those the process started with ignored
};
