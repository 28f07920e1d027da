#pragma once

// Groups of identical areas (by compare id) and identical items (by item
// hash, and for a whole file also by operating schedule). Each list is a
// snapshot built in its constructor from the file's current contents; it
// owns its groups, never the areas or items. Groups are found through a hash
// index, and the lists end sorted newest first by their first member's
// LastModifiedDate (equal dates keep the order first met).

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class TIBF_File;
class TIBF_Area;
class TIBF_AreaItem;

class TUniqueArea {
public:
    QList<TIBF_Area*> areas; // in the order met
    QString hash; // the shared compare id, braced upper-case GUID text
};

class TUniqueAreas {
public:
    // Every area of the file, deleted ones included.
    explicit TUniqueAreas(TIBF_File* thecase);
    std::vector<std::unique_ptr<TUniqueArea>> Items;
};

class TUniqueAreaItem {
public:
    TUniqueAreaItem(const QString& hash, double operatingSchedule, double operatingScheduleInPeak);

    QList<TIBF_AreaItem*> areaItems; // in the order met
    QString hash;
    // The schedules of the item that opened the group (0 when unset).
    double operatingSchedule = 0;
    double operatingScheduleInPeak = 0;
    // Units of the group: each item's units x its area's factor
    // (services/CountUnits.h), summed without wrapping.
    qint64 totalItemCount = 0;
    // Area groups: the area's factor; file groups: 0.
    int areaMultiplicity = 0;

    qint64 GetCount() const { return totalItemCount; }
    // The items' units without the area factor.
    qint64 SingleAreaGetCount() const;
};

class TOperatingScheduleAndCountPair {
public:
    double operatingSchedule = 0;
    double operatingScheduleInPeak = 0;
    qint64 count = 0;

    static TOperatingScheduleAndCountPair CreateClone(const TOperatingScheduleAndCountPair& other) { return other; }
};

// One pair per distinct (Operating_Schedule, Operating_ScheduleInPeak) of the
// group's items, in order of first appearance, with the items' units (no area
// factor). Empty for a null group.
std::vector<TOperatingScheduleAndCountPair> GetOperatingScheduleCountPairs(const TUniqueAreaItem* item);

class TUniqueAreaItems {
public:
    // Every item of the area (no deletion or scope test).
    explicit TUniqueAreaItems(TIBF_Area* thearea);
    std::vector<std::unique_ptr<TUniqueAreaItem>> Items;

    static std::vector<TOperatingScheduleAndCountPair> GetOperatingScheduleCountPairs(const TUniqueAreaItem* item)
    {
        return ::GetOperatingScheduleCountPairs(item);
    }
};

class TUniqueFileItems {
public:
    // The in-scope items (file type and last stage of the file's
    // configuration) of the areas that are not deleted, grouped by hash and,
    // unless discardOperatingSchedule, by both schedules.
    TUniqueFileItems(TIBF_File* thecase, bool discardOperatingSchedule);
    std::vector<std::unique_ptr<TUniqueAreaItem>> Items;

    static std::vector<TOperatingScheduleAndCountPair> GetOperatingScheduleCountPairs(const TUniqueAreaItem* item)
    {
        return ::GetOperatingScheduleCountPairs(item);
    }
};
