/*
 * Blocks three stop signals for an object's lifetime, reports one left pending, and can end the
 * process by it.
 */
#include "HeldStopSignals.h"

#include <csignal>
#include <cstdlib>
#include <pthread.h>

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t StopSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int stop : kStopSignals)
        sigaddset(&set, stop);
    return set;
}

} // namespace

THeldStopSignals::THeldStopSignals()
{
    sigemptyset(&m_ignored);
    for (int stop : kStopSignals) {
        struct sigaction current = {};
        if (sigaction(stop, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            sigaddset(&m_ignored, stop);
    }
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

THeldStopSignals::~THeldStopSignals()
{
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// A blocked signal can stay pending although its action is to ignore it, hence the second test.
// With several pending, the order of kStopSignals decides.
std::optional<int> THeldStopSignals::Asked() const
{
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    for (int stop : kStopSignals)
        if (sigismember(&pending, stop) == 1 && sigismember(&m_ignored, stop) != 1)
            return stop;
    return std::nullopt;
}

void THeldStopSignals::EndBy(int signal)
{
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    // With the default action restored and the signal unblocked, this ends the process; the exit
    // below is the fallback, 143 for SIGTERM (15).
    std::raise(signal);
    std::_Exit(128 + signal);
}
