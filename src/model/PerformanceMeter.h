#pragma once

// Named stopwatches (the JSON reader times itself under "JsonDeserializer").
// Safe to use from several threads.

#include <QString>
#include <QStringList>
#include <mutex>
#include <vector>

struct TPerfomanceEntry {
    QString name;
    double startTime = 0; // date-time of the last start
    double cumulativeTime = 0; // sum of the measured intervals, in days
    int timesCalled = 0;
};

class TPerfomanceMeter {
public:
    void Start(const QString& name);
    // Raises "TPerfomanceMeter: was not started with name " + name.
    void Stop(const QString& name);
    void GetResults(QStringList& strings) const;
    void Clear();

private:
    TPerfomanceEntry* Find(const QString& name);
    mutable std::mutex m_mutex;
    std::vector<TPerfomanceEntry> FMeasurements; // in order of first start
};

// The global meter.
TPerfomanceMeter& PerformanceMeter();
