/*
 * Supplies the time and new GUIDs from replaceable functions, falling back to Qt's when none is
 * set; one mutex guards both.
 */
#include "platform/Clock.h"

#include "platform/TextFormats.h"

#include <QDateTime>
#include <mutex>

namespace qern {

namespace {
std::mutex g_mutex;
std::function<double()> g_clock;
std::function<QUuid()> g_guids;
} // namespace

double Now()
{
    // Copied under the lock and called after it is released, so the function may itself call
    // SetClock or NewGuid without deadlock.
    std::function<double()> clock;
    {
        std::lock_guard lock(g_mutex);
        clock = g_clock;
    }
    return clock ? clock() : DateTimeFromQDateTime(QDateTime::currentDateTime());
}

QUuid NewGuid()
{
    std::function<QUuid()> gen;
    {
        std::lock_guard lock(g_mutex);
        gen = g_guids;
    }
    return gen ? gen() : QUuid::createUuid();
}

void SetClock(std::function<double()> clock)
{
    std::lock_guard lock(g_mutex);
    g_clock = std::move(clock);
}

void SetGuidGenerator(std::function<QUuid()> generator)
{
    std::lock_guard lock(g_mutex);
    g_guids = std::move(generator);
}

} // namespace qern
