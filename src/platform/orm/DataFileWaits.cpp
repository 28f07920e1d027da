#include "platform/orm/DataFileWaits.h"

#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <limits>
#include <sqlite3.h>

namespace qern::orm {

namespace {

constexpr qint64 kNoDeadline = std::numeric_limits<qint64>::max();

// The deadline of every wait, in QDeadlineTimer's milliseconds of the steady
// clock.
std::atomic<qint64> g_deadlineMs{kNoDeadline};
thread_local int t_noWait = 0;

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
        left = std::min(left, deadline - QDeadlineTimer::current().deadline());
    if (left <= 0)
        return 0;
    sqlite3_sleep(int(std::min<qint64>(left, 10)));
    return 1;
}

void EndDataFileWaitsBy(QDeadlineTimer deadline) { g_deadlineMs = deadline.deadline(); }

void WaitForDataFileAsUsual() { g_deadlineMs = kNoDeadline; }

TNoDataFileWait::TNoDataFileWait() { ++t_noWait; }

TNoDataFileWait::~TNoDataFileWait() { --t_noWait; }

} // namespace qern::orm
