/*
 * Keeps one running total per name: Start stores the current time in the name's entry, Stop adds
 * the time since then and counts the call, and GetResults turns the totals into text lines. Times
 * are held as fractions of a day and converted only for output. The public methods each take the
 * mutex themselves.
 */
#include "model/PerformanceMeter.h"

#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/TextFormats.h"

#include <cmath>

// Call with m_mutex held. The pointer goes into the vector, so it is good only until an entry is
// added or the list is cleared.
TPerfomanceEntry* TPerfomanceMeter::Find(const QString& name)
{
    for (auto& e : FMeasurements)
        if (e.name == name)
            return &e;
    return nullptr;
}

void TPerfomanceMeter::Start(const QString& name)
{
    const double now = qern::Now();
    std::lock_guard lock(m_mutex);
    TPerfomanceEntry* entry = Find(name);
    if (!entry) {
        if (FMeasurements.empty())
            FMeasurements.reserve(128);
        // Entries start with zero calls, so a name started but not yet stopped is reported as "not
        // called".
        FMeasurements.push_back(TPerfomanceEntry{name, 0, 0, 0});
        entry = &FMeasurements.back();
    }
    entry->startTime = now;
}

void TPerfomanceMeter::Stop(const QString& name)
{
    // The clock is read before the lock is taken, so waiting for another thread is not added to
    // the interval.
    const double now = qern::Now();
    std::lock_guard lock(m_mutex);
    TPerfomanceEntry* entry = Find(name);
    if (!entry)
        throw qern::Exception(QStringLiteral("TPerfomanceMeter: was not started with name ") + name);
    entry->cumulativeTime += now - entry->startTime;
    entry->timesCalled += 1;
}

void TPerfomanceMeter::GetResults(QStringList& strings) const
{
    std::lock_guard lock(m_mutex);
    strings.clear();
    for (const auto& e : FMeasurements) {
        if (e.timesCalled <= 0) {
            strings << e.name + QStringLiteral(": not called");
            continue;
        }
        // A day has 86,400,000 ms: a total of 0.001 day is 86,400 ms, shown as 01:26.400. With two
        // calls the average below is 43.2000, in seconds.
        const qint64 ms = std::llround(e.cumulativeTime * 86400000.0);
        const QString elapsed = QStringLiteral("%1:%2.%3")
                                    .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
                                    .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                                    .arg(ms % 1000, 3, 10, QLatin1Char('0'));
        const double average = e.cumulativeTime / e.timesCalled * 86400.0;
        strings << QStringLiteral("%1: %2, Calls: %3, Avg: %4")
                       .arg(e.name, elapsed)
                       .arg(e.timesCalled)
                       .arg(QString::number(average, 'f', 4));
    }
}

// A stopwatch still running is forgotten too: its Stop then raises.
void TPerfomanceMeter::Clear()
{
    std::lock_guard lock(m_mutex);
    FMeasurements.clear();
}

TPerfomanceMeter& PerformanceMeter()
{
    static TPerfomanceMeter meter;
    return meter;
}
