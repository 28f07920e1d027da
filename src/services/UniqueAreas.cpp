/*
 * Collects a file's areas and items into groups and totals their units. Each constructor walks its
 * source once, finds or opens a group through a temporary hash index, appends the member and sorts
 * the finished groups last. The index holds raw pointers to objects owned by the unique_ptrs in
 * Items, so they stay valid while that vector grows. Area-level item groups ignore schedules, and
 * GetOperatingScheduleCountPairs can split such a group by schedule afterwards.
 */
#include "services/UniqueAreas.h"

#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "platform/TextHash.h"
#include "services/FileStates.h"
#include "services/FileStatesInternal.h"

#include <QHash>
#include <algorithm>
#include <cmath>

using qern::services::AddUnits;
using qern::services::AreaFactor;
using qern::services::ItemUnits;
using qern::services::MultiplyUnits;

namespace {

// A group key of a hash and two schedules compared exactly: -0 and 0 are one
// key; a NaN schedule equals nothing, so it never finds a group.
struct ScheduleKey {
    QString hash;
    double schedule = 0;
    double inPeak = 0;
    bool operator==(const ScheduleKey& other) const
    {
        return hash == other.hash && schedule == other.schedule && inPeak == other.inPeak;
    }
};

size_t qHash(const ScheduleKey& key, size_t seed = 0)
{
    // Equal doubles must hash alike: -0 is hashed as 0. The hash text goes
    // through the cheaper text hash: there is one lookup per item.
    const auto bits = [](double v) { return v == 0 ? 0.0 : v; };
    return qHashMulti(seed, TTextHash{}(key.hash), bits(key.schedule), bits(key.inPeak));
}

// NaN never equals itself, so callers keep such schedules out of the index; otherwise each would
// add an entry that no lookup can find.
bool IsComparable(double a, double b) { return !std::isnan(a) && !std::isnan(b); }

// An unset schedule becomes 0 and therefore shares a group with an explicit 0.
double Schedule(const Nullable<double>& value) { return value.value_or(0); }

// Needs groups with at least one member, because firstDate reads the first one met, which need not
// be the newest: a group whose members are dated 5 and then 9 sorts as 5.
template <typename Group, typename FirstDate>
void SortNewestFirst(std::vector<std::unique_ptr<Group>>& items, FirstDate firstDate)
{
    std::stable_sort(items.begin(), items.end(),
                     [&](const auto& a, const auto& b) { return firstDate(*a).value > firstDate(*b).value; });
}

TDateTime FirstItemDate(const TUniqueAreaItem& group) { return group.areaItems.first()->LastModifiedDate(); }

} // namespace

// ---- Areas

TUniqueAreas::TUniqueAreas(TIBF_File* thecase)
{
    if (!thecase)
        return;
    QHash<QString, TUniqueArea*> index;
    for (TIBF_Area* area : thecase->Areas()) {
        // Areas without a compare id all get the null GUID's text and so end up in one group.
        const QString hash = qern::GuidToString(area->CompareID().value_or(QUuid()));
        // The reference points into the index, so storing the new group through it also registers
        // it; a hash met for the first time yields a null pointer.
        TUniqueArea*& group = index[hash];
        if (!group) {
            Items.push_back(std::make_unique<TUniqueArea>());
            group = Items.back().get();
            group->hash = hash;
        }
        group->areas << area;
    }
    SortNewestFirst(Items, [](const TUniqueArea& group) { return group.areas.first()->LastModifiedDate(); });
}

// ---- Item groups

TUniqueAreaItem::TUniqueAreaItem(const QString& hash, double operatingSchedule, double operatingScheduleInPeak)
    : hash(hash), operatingSchedule(operatingSchedule), operatingScheduleInPeak(operatingScheduleInPeak)
{ }

qint64 TUniqueAreaItem::SingleAreaGetCount() const
{
    qint64 result = 0;
    for (const TIBF_AreaItem* item : areaItems)
        result = AddUnits(result, ItemUnits(*item));
    return result;
}

std::vector<TOperatingScheduleAndCountPair> GetOperatingScheduleCountPairs(const TUniqueAreaItem* item)
{
    std::vector<TOperatingScheduleAndCountPair> result;
    if (!item)
        return result;
    // Holds positions rather than pointers, since result may reallocate as it grows. Items of (10,
    // 5) with 2 and 3 units and one of (8, 5) with 1 unit give the pairs (10, 5, 5) and (8, 5, 1).
    QHash<ScheduleKey, std::size_t> index;
    for (const TIBF_AreaItem* areaItem : item->areaItems) {
        const double schedule = Schedule(areaItem->Operating_Schedule());
        const double inPeak = Schedule(areaItem->Operating_ScheduleInPeak());
        const qint64 units = ItemUnits(*areaItem);
        const bool comparable = IsComparable(schedule, inPeak);
        if (comparable) {
            if (const auto found = index.constFind(ScheduleKey{QString(), schedule, inPeak});
                found != index.constEnd()) {
                result[*found].count = AddUnits(result[*found].count, units);
                continue;
            }
            // size() is the position the pair gets in the push_back below, so the insert must come
            // first.
            index.insert(ScheduleKey{QString(), schedule, inPeak}, result.size());
        }
        result.push_back(TOperatingScheduleAndCountPair{schedule, inPeak, units});
    }
    return result;
}

TUniqueAreaItems::TUniqueAreaItems(TIBF_Area* thearea)
{
    if (!thearea)
        return;
    const qint64 factor = AreaFactor(*thearea);
    QHash<QString, TUniqueAreaItem*> index;
    for (TIBF_AreaItem* item : thearea->AreaItems()) {
        TUniqueAreaItem*& group = index[item->AreaItemHashID()];
        if (!group) {
            Items.push_back(std::make_unique<TUniqueAreaItem>(item->AreaItemHashID(),
                                                              Schedule(item->Operating_Schedule()),
                                                              Schedule(item->Operating_ScheduleInPeak())));
            group = Items.back().get();
            group->areaMultiplicity = int(factor);
        }
        group->areaItems << item;
        // Items of 3 and 5 units in an area with factor 2 add up to 16 here, while
        // SingleAreaGetCount gives 8.
        group->totalItemCount = AddUnits(group->totalItemCount, MultiplyUnits(ItemUnits(*item), factor));
    }
    SortNewestFirst(Items, FirstItemDate);
}

TUniqueFileItems::TUniqueFileItems(TIBF_File* thecase, bool discardOperatingSchedule)
{
    if (!thecase)
        return;
    const TEnumFileType fileType = thecase->FileType();
    const int stageID = GetFileLastStageID(thecase);
    QHash<ScheduleKey, TUniqueAreaItem*> index;
    for (TIBF_Area* area : thecase->Areas()) {
        if (!IsAreaNotDeleted(area))
            continue;
        const qint64 factor = AreaFactor(*area);
        for (TIBF_AreaItem* item : area->AreaItems()) {
            if (!qern::services::IsInScope(qern::services::ReadAreaItemHistory(*item), fileType, stageID))
                continue;
            const double schedule = Schedule(item->Operating_Schedule());
            const double inPeak = Schedule(item->Operating_ScheduleInPeak());
            // With discardOperatingSchedule both schedules are keyed as 0, so the hash alone
            // decides; the group itself still records its first item's real schedules.
            const ScheduleKey key{item->AreaItemHashID(), discardOperatingSchedule ? 0.0 : schedule,
                                  discardOperatingSchedule ? 0.0 : inPeak};
            TUniqueAreaItem* group = nullptr;
            const bool comparable = discardOperatingSchedule || IsComparable(schedule, inPeak);
            // When schedules count, an item with a NaN schedule skips the lookup and opens a group
            // of its own.
            if (comparable)
                group = index.value(key, nullptr);
            if (!group) {
                Items.push_back(std::make_unique<TUniqueAreaItem>(item->AreaItemHashID(), schedule, inPeak));
                group = Items.back().get();
                if (comparable)
                    index.insert(key, group);
            }
            group->areaItems << item;
            // The factor is applied per item because one group can span areas: 3 units at factor 2
            // and 4 units at factor 1 make 10.
            group->totalItemCount = AddUnits(group->totalItemCount, MultiplyUnits(ItemUnits(*item), factor));
        }
    }
    SortNewestFirst(Items, FirstItemDate);
}
