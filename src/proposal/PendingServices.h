#pragma once

// Stand-ins for the grouping services the engine uses, until the services
// library provides them (same interface). Removed when the services land.

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class TIBF_File;
class TIBF_Area;
class TIBF_AreaItem;

class TUniqueArea {
public:
    QList<TIBF_Area*> areas;
    QString hash;
};

class TUniqueAreas {
public:
    explicit TUniqueAreas(TIBF_File* thecase);
    std::vector<std::unique_ptr<TUniqueArea>> Items;
};

class TUniqueAreaItem {
public:
    TUniqueAreaItem(const QString& hash_, double os, double osPeak)
        : hash(hash_), operatingSchedule(os), operatingScheduleInPeak(osPeak)
    { }
    QList<TIBF_AreaItem*> areaItems;
    QString hash;
    double operatingSchedule = 0;
    double operatingScheduleInPeak = 0;
    int totalItemCount = 0;
    int areaMultiplicity = 0;
    int GetCount() const { return totalItemCount; }
};

class TOperatingScheduleAndCountPair {
public:
    double operatingSchedule = 0;
    double operatingScheduleInPeak = 0;
    int count = 0;
    static TOperatingScheduleAndCountPair CreateClone(const TOperatingScheduleAndCountPair& other) { return other; }
};

std::vector<TOperatingScheduleAndCountPair> GetOperatingScheduleCountPairs(const TUniqueAreaItem* item);

class TUniqueAreaItems {
public:
    explicit TUniqueAreaItems(TIBF_Area* thearea);
    std::vector<std::unique_ptr<TUniqueAreaItem>> Items;
    static std::vector<TOperatingScheduleAndCountPair> GetOperatingScheduleCountPairs(const TUniqueAreaItem* item)
    {
        return ::GetOperatingScheduleCountPairs(item);
    }
};

class TUniqueFileItems {
public:
    TUniqueFileItems(TIBF_File* thecase, bool discardOperatingSchedule);
    std::vector<std::unique_ptr<TUniqueAreaItem>> Items;
};
