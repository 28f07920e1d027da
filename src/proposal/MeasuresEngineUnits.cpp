// The file's units (counts times area counts) and the counts it can take
// within them.

#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "platform/TextHash.h"
#include "proposal/MeasuresEngine.h"
#include "services/CountUnits.h"

#include <algorithm>

namespace {

// Money of the largest file, to the cent, in 15 significant digits.
static_assert(double(TMeasuresEngine::kLargestFileUnits) * TMeasuresEngine::kLargestMoneyPerUnit <= 1e13);

// Units are summed in 128 bits: a count and an area count are at most 2^31
// each, so a file would need 2^64 of their products to pass it.
using TExactUnits = __int128;

// An item's units and an area's factor.
qint64 Units(const Nullable<int>& count) { return qern::services::CountUnits(count); }

struct TFileUnits {
    TExactUnits total = 0;
    // Of the area asked for: one and its items' units and the counts of the
    // targets that its count multiplies.
    TExactUnits areaPart = 0;
};

TFileUnits CountUnits(const TMeasuresEngine& engine, const TIBF_Area* asked)
{
    TFileUnits result;
    TIBF_File* file = engine.FileRef();
    if (!file)
        return result;
    // A target counts with the last area of its id, as the totals take it.
    TTextMap<const TIBF_Area*> areaOfID;
    for (TIBF_Area* area : file->Areas()) {
        areaOfID.insert_or_assign(qern::GuidToString(area->CompareID().value_or(QUuid())), area);
        TExactUnits inner = 1;
        for (TIBF_AreaItem* item : area->AreaItems())
            inner += Units(item->ItemCount());
        result.total += inner * Units(area->AreaCount());
        if (area == asked)
            result.areaPart = inner;
    }
    if (const TMeasures* measures = engine.GetMeasures())
        for (const auto& measure : measures->items)
            for (const auto& transformation : measure->transformations) {
                if (!transformation->actionV1)
                    continue;
                for (const auto& target : transformation->actionV1->targets) {
                    const auto found = areaOfID.find(target->areaCompareID);
                    const TIBF_Area* area = found != areaOfID.end() ? found->second : nullptr;
                    const qint64 count = std::max(target->count, 0);
                    result.total += TExactUnits(count) * (area ? Units(area->AreaCount()) : 1);
                    if (area && area == asked)
                        result.areaPart += count;
                }
            }
    return result;
}

// The one rule: a change that adds raise to the file's units (present, the
// units before it) is taken when it does not raise them, or when they stay
// within the bound.
bool TakesRaise(TExactUnits present, TExactUnits raise)
{
    return raise <= 0 || present + raise <= TMeasuresEngine::kLargestFileUnits;
}

qint64 LargestAreaFactor(const TIBF_File* file)
{
    qint64 factor = 1;
    if (file)
        for (TIBF_Area* area : file->Areas())
            factor = std::max(factor, Units(area->AreaCount()));
    return factor;
}

} // namespace

qint64 TMeasuresEngine::FileUnits() const
{
    return qint64(std::min<TExactUnits>(CountUnits(*this, nullptr).total, kLargestFileUnits + 1));
}

bool TMeasuresEngine::TakesAreaCount(TIBF_Area* area, qint64 count) const
{
    if (!area)
        return true;
    const qint64 factor = Units(area->AreaCount());
    const qint64 taken = std::max<qint64>(count, 1);
    // The area's part counted taken times instead of factor times.
    const TFileUnits units = CountUnits(*this, area);
    return TakesRaise(units.total, units.areaPart * (taken - factor));
}

bool TMeasuresEngine::TakesItemCount(TIBF_Area* area, qint64 count, qint64 presentUnits) const
{
    const qint64 units = std::max<qint64>(count, 1);
    if (units <= presentUnits)
        return true;
    // The area's count, or without an area the largest of the file.
    const qint64 factor = area ? Units(area->AreaCount()) : LargestAreaFactor(fileRef);
    // The item, and with it every target of the area (of the file, without
    // an area), could take the count.
    const QString areaID = area ? qern::GuidToString(area->CompareID().value_or(QUuid())) : QString();
    qint64 followers = 1;
    if (fileMeasures)
        for (const auto& measure : fileMeasures->items)
            for (const auto& transformation : measure->transformations)
                if (transformation->actionV1)
                    for (const auto& target : transformation->actionV1->targets)
                        if (!area || target->areaCompareID == areaID)
                            ++followers;
    return TakesRaise(CountUnits(*this, nullptr).total, TExactUnits(units - presentUnits) * factor * followers);
}

bool TMeasuresEngine::TakesItemCounts(const std::vector<TItemCountChange>& changes) const
{
    const qint64 largestFactor = LargestAreaFactor(fileRef);
    TExactUnits raise = 0;
    // What the file counts already of the changes made in memory.
    TExactUnits made = 0;
    for (const TItemCountChange& change : changes) {
        const qint64 factor = change.area ? Units(change.area->AreaCount()) : largestFactor;
        const TExactUnits part = TExactUnits(std::max<qint64>(change.count, 1) - change.presentUnits) * factor;
        raise += part;
        if (change.made)
            made += part;
    }
    return TakesRaise(CountUnits(*this, nullptr).total - made, raise);
}

bool TMeasuresEngine::TakesLoneCount(qint64 presentUnits, qint64 count)
{
    return TakesRaise(presentUnits, TExactUnits(std::max<qint64>(count, 1)) - presentUnits);
}
