/*
 * Groups a file's areas and area items by hash, so that equal ones are handled as one entry with a
 * summed count. Each constructor walks the areas in file order, looks for a group with the same
 * hash and opens a new one when none matches, so groups stand in order of first appearance. The
 * groups hold the item pointers they were given, not copies. GetOperatingScheduleCountPairs then
 * splits one finished group by schedule.
 */
#include "proposal/PendingServices.h"

#include "model/entities/BuildingFoundation.h"
#include "platform/DelphiText.h"

namespace {
// Unset, zero and negative counts all become 1, so an item or area without a usable count still
// weighs in once.
int AtLeastOne(const std::optional<int>& v) { return v.value_or(0) < 1 ? 1 : *v; }
} // namespace

TUniqueAreas::TUniqueAreas(TIBF_File* thecase)
{
    for (TIBF_Area* area : thecase->Areas()) {
        // Areas without a CompareID all get the null GUID's text and therefore land in one common
        // group.
        const QString hash = qern::GuidToString(area->CompareID().value_or(QUuid()));
        TUniqueArea* group = nullptr;
        for (const auto& g : Items)
            if (g->hash == hash)
                group = g.get();
        if (!group) {
            Items.push_back(std::make_unique<TUniqueArea>());
            group = Items.back().get();
            group->hash = hash;
        }
        group->areas.append(area);
    }
}

TUniqueAreaItems::TUniqueAreaItems(TIBF_Area* thearea)
{
    const int multiplicity = AtLeastOne(thearea->AreaCount());
    for (TIBF_AreaItem* item : thearea->AreaItems()) {
        TUniqueAreaItem* group = nullptr;
        for (const auto& g : Items)
            if (g->hash == item->AreaItemHashID())
                group = g.get();
        if (!group) {
            // The group takes its schedules from the first item seen; later items with the same
            // hash don't change them.
            Items.push_back(std::make_unique<TUniqueAreaItem>(item->AreaItemHashID(),
                                                              item->Operating_Schedule().value_or(0),
                                                              item->Operating_ScheduleInPeak().value_or(0)));
            group = Items.back().get();
            group->areaMultiplicity = multiplicity;
        }
        group->areaItems.append(item);
        // Two items in an area that counts three times add 6; an unset item count there adds 3.
        group->totalItemCount += AtLeastOne(item->ItemCount()) * multiplicity;
    }
}

// Counts here are per single area: the area multiplicity is not applied, unlike in totalItemCount.
// A null item gives an empty list.
std::vector<TOperatingScheduleAndCountPair> GetOperatingScheduleCountPairs(const TUniqueAreaItem* item)
{
    std::vector<TOperatingScheduleAndCountPair> pairs;
    if (!item)
        return pairs;
    for (TIBF_AreaItem* i : item->areaItems) {
        const double os = i->Operating_Schedule().value_or(0);
        const double peak = i->Operating_ScheduleInPeak().value_or(0);
        // Schedules match only when both doubles are exactly equal.
        auto it = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) {
            return p.operatingSchedule == os && p.operatingScheduleInPeak == peak;
        });
        if (it == pairs.end()) {
            pairs.push_back({os, peak, 0});
            // push_back may have moved the storage, so the iterator is taken afresh.
            it = pairs.end() - 1;
        }
        it->count += AtLeastOne(i->ItemCount());
    }
    return pairs;
}

TUniqueFileItems::TUniqueFileItems(TIBF_File* thecase, bool)
{
    for (TIBF_Area* area : thecase->Areas()) {
        const int multiplicity = AtLeastOne(area->AreaCount());
        for (TIBF_AreaItem* item : area->AreaItems()) {
            TUniqueAreaItem* group = nullptr;
            for (const auto& g : Items)
                if (g->hash == item->AreaItemHashID())
                    group = g.get();
            if (!group) {
                // A group can span areas with different schedules and multiplicities, so the
                // schedules are passed as 0 and the multiplicity goes only into the total.
                Items.push_back(std::make_unique<TUniqueAreaItem>(item->AreaItemHashID(), 0, 0));
                group = Items.back().get();
            }
            group->areaItems.append(item);
            group->totalItemCount += AtLeastOne(item->ItemCount()) * multiplicity;
        }
    }
}
