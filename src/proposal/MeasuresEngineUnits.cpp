// The file's units (counts times area counts) and the counts it can take
// within them.

#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "platform/TextHash.h"
#include "proposal/MeasuresEngine.h"
#include "services/CountUnits.h"

#include <algorithm>

namespace {

constexpr qint64 kBeyond = TMeasuresEngine::kLargestFileUnits + 1;

// a + b x c, or kBeyond once that passes the largest units: none of them is
// negative or past kBeyond, so the sum fits in 128 bits.
qint64 AddUnits(qint64 a, qint64 b, qint64 c)
{
    const __int128 sum = __int128(a) + __int128(b) * c;
    return sum > TMeasuresEngine::kLargestFileUnits ? kBeyond : qint64(sum);
}

// An item's units and an area's factor.
qint64 Units(const Nullable<int>& count) { return qern::services::CountUnits(count); }

struct TFileUnits {
    qint64 total = 0;
    // Of the area asked for: one and its items' units and the counts of the
    // targets that its count multiplies.
    qint64 areaPart = 0;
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
        qint64 inner = 1;
        for (TIBF_AreaItem* item : area->AreaItems())
            inner = AddUnits(inner, Units(item->ItemCount()), 1);
        result.total = AddUnits(result.total, inner, Units(area->AreaCount()));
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
                    result.total = AddUnits(result.total, count, area ? Units(area->AreaCount()) : 1);
                    if (area && area == asked)
                        result.areaPart = AddUnits(result.areaPart, count, 1);
                }
            }
    return result;
}

} // namespace

qint64 TMeasuresEngine::FileUnits() const { return CountUnits(*this, nullptr).total; }

bool TMeasuresEngine::TakesAreaCount(TIBF_Area* area, qint64 count) const
{
    if (!area)
        return true;
    const qint64 factor = Units(area->AreaCount());
    const qint64 taken = std::max<qint64>(count, 1);
    if (taken <= factor)
        return true; // a lower count never takes the file further
    const TFileUnits units = CountUnits(*this, area);
    if (units.total > kLargestFileUnits)
        return false;
    // The file's units with the area's part counted taken times instead of factor times.
    return AddUnits(units.total, units.areaPart, taken - factor) <= kLargestFileUnits;
}

bool TMeasuresEngine::TakesItemCount(TIBF_Area* area, qint64 count) const
{
    if (count <= 1)
        return true;
    // The area's count, or without an area the largest of the file.
    qint64 factor = area ? Units(area->AreaCount()) : 1;
    if (!area && fileRef)
        for (TIBF_Area* other : fileRef->Areas())
            factor = std::max(factor, Units(other->AreaCount()));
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
                            followers = AddUnits(followers, 1, 1);
    const qint64 added = AddUnits(0, AddUnits(0, count, factor), followers);
    return AddUnits(FileUnits(), added, 1) <= kLargestFileUnits;
}
