#include "platform/orm/DataFileWaits.h"

#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <ctime>
#include <limits>
#include <sqlite3.h>

namespace qern::orm {

namespace {

constexpr qint64 kNoDeadline = std::numeric_limits<qint64>::max();

// The deadline of every wait, in milliseconds of the monotonic clock, read
// with clock_gettime, which a signal handler may call; lock-free, which a
// signal handler needs too.
std::atomic<qint64> g_deadlineMs{kNoDeadline};
static_assert(std::atomic<qint64>::is_always_lock_free);
thread_local int t_noWait = 0;

qint64 NowMs() noexcept
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

int WaitForDataFile(void*, int count)
{
    // SQLite calls it under the connection's lock, from the waiting thread:
    // one wait at a time per thread.
    thread_local QElapsedTimer waiting;
    if (count == 0)
        waiting.start();
    if (t_noWait > 0)
        return 0;
    qint64 left = kDataFileWaitMs - waiting.elapsed();
    if (const qint64 deadline = g_deadlineMs.load(); deadline != kNoDeadline)
        left = std::min(left, deadline - NowMs());
    if (left <= 0)
        return 0;
    sqlite3_sleep(int(std::min<qint64>(left, 10)));
    return 1;
}

void EndDataFileWaitsWithin(int ms) noexcept
{
    const qint64 deadline = NowMs() + ms;
    qint64 set = g_deadlineMs.load();
    while (deadline < set && !g_deadlineMs.compare_exchange_weak(set, deadline)) { }
}

void WaitForDataFileAsUsual() { g_deadlineMs = kNoDeadline; }

QDeadlineTimer DataFileWaitsDeadline()
{
    const qint64 deadline = g_deadlineMs.load();
    if (deadline == kNoDeadline)
        return QDeadlineTimer(QDeadlineTimer::Forever);
    return QDeadlineTimer(std::max<qint64>(deadline - NowMs(), 0));
}

TNoDataFileWait::TNoDataFileWait() { ++t_noWait; }

TNoDataFileWait::~TNoDataFileWait() { --t_noWait; }

} // namespace qern::orm
