// View items: the existing rows of a file, the changes each measure's
// transformations make to them, and the rows merged across areas.

#include "platform/TextFormats.h"
#include "proposal/EngineItems.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/ProposalEngineErrors.h"
#include "services/CountUnits.h"

#include <cmath>
#include <limits>

namespace {

// The filter mode that picks rows by originalItemHash. HasApplicableHashFilter raises an assertion
// on a different mode, while TryGetControlledRow also knows "transformation".
const QString kHash = QStringLiteral("hash");

// What a control row starts with as its control-savings value.
double InitialControlSavingsPercentage(bool isControl)
{
    // Infinity is a starting value for control rows, not a percentage to calculate with: code that
    // multiplies or sums this field has to expect a non-finite number. ApplyRemove sets the
    // proposal's value back to 0.
    return isControl ? std::numeric_limits<double>::infinity() : 0;
}

// An index past the end reads as 0, so a deemed savings array shorter than the rates array adds
// nothing for the missing positions.
double At(const TFuelConsumptionArray& array, size_t i) { return i < array.size() ? array[i].value : 0; }

// Halves go to the even neighbour. The value is a target's count.
qint64 RoundHalfEven(double value) { return qint64(std::nearbyint(value)); }

// The first used target of the area, or null.
AreaTarget* TryGetUsedAreaTarget(const TDtoList<AreaTarget>& targets, const QString& areaID)
{
    // List order decides: if two used targets name the same area, the first is taken and the
    // second has no effect.
    for (const auto& target : targets)
        if (target->usedInProposal && target->areaCompareID == areaID)
            return target.get();
    return nullptr;
}

// The control targets of the area target join the row; they now name the target's area.
void AppendControlTargets(const AreaTarget& target, TProposalViewItemData& row)
{
    for (const auto& controlTarget : target.controlTargets) {
        // The row keeps raw pointers, while the transformation's target goes on owning the control
        // targets. The measures document must therefore outlive the rows, and so must the
        // occurences that copy this list.
        row.controlTargets.push_back(controlTarget.get());
        // This writes into the measures document itself, although the target is passed as const.
        // AppendMeasureEntry needs the ID afterwards to find the controlled row in the right area.
        controlTarget->areaCompareID = target.areaCompareID;
    }
}

// Adds rate x hours x count (or deemed savings x count) of one pair to the totals.
void AddPairEnergy(TCostAndSavingsValueAfterMeasure& entry, const TOperatingScheduleAndCountPair& pair)
{
    TFuelConsumptionArray& nonPeak = *entry.energyConsumptionTotalPerSingleAreaNonPeak;
    TFuelConsumptionArray& inPeak = *entry.energyConsumptionTotalPerSingleAreaInPeak;
    const TFuelConsumptionArray& rates = entry.energyConsumptionRatePerItem;
    // The rates array sets how many positions are added, for deemed savings too: where it has no
    // entry, nothing is summed.
    for (size_t i = 0; i < rates.size() && i < nonPeak.size(); ++i) {
        if (entry.useDeemedSavings) {
            // Deemed savings do not depend on operating hours, so they go into the non-peak total
            // alone and the in-peak total is left as it was.
            nonPeak[i].value += At(entry.deemedSavings, i) * pair.count;
        } else {
            // The operating schedule includes its in-peak part, which is taken off here so that no
            // hour counts twice. With a rate of 2, a schedule of 3000 of which 500 in peak, and a
            // count of 4, non-peak gets 2 x 2500 x 4 = 20000 and in-peak 2 x 500 x 4 = 4000.
            nonPeak[i].value += rates[i].value * (pair.operatingSchedule - pair.operatingScheduleInPeak) * pair.count;
            inPeak[i].value += rates[i].value * pair.operatingScheduleInPeak * pair.count;
        }
    }
}

// Describes one row as seen from one area of its group. Both counts are per single area;
// AddToTotals multiplies them by the area multiplicity again.
std::unique_ptr<TUniqueItemOccurence> NewOccurence(const QString& areaID, const TProposalViewItemData& row,
                                                   bool changed)
{
    auto occurence = std::make_unique<TUniqueItemOccurence>();
    occurence->areaID = areaID;
    // The row's count covers all areas of the group: 12 items with a multiplicity of 3 are 4 per
    // area. A multiplicity of 0 would divide by zero, so the count is then taken as it is.
    occurence->count = row.areaMultiplicty != 0 ? row.itemCount / row.areaMultiplicty : row.itemCount;
    // The apply methods for new, exchanged and recounted items store the target's count in
    // multiplier, which is a double, hence the rounding. An untouched row replaces nothing, so
    // both counts are equal.
    occurence->replaceCount = changed ? RoundHalfEven(row.multiplier) : occurence->count;
    occurence->availableIndicator = row.availableIndicator;
    occurence->installationDateTime = row.installationDateTime;
    // Where the row has several schedule pairs, only the first is reported. Without a pair the
    // occurence keeps hasOperatingSchedule unset.
    if (!row.osAndCountPairs.empty()) {
        occurence->hasOperatingSchedule = true;
        occurence->originalOperatingSchedule = row.osAndCountPairs.front().operatingSchedule;
        occurence->originalOperatingScheduleInPeak = row.osAndCountPairs.front().operatingScheduleInPeak;
    }
    if (row.isControl)
        occurence->controlTargets = row.controlTargets;
    return occurence;
}

void AddScaled(TFuelConsumptionArray& sum, const TFuelConsumptionArray& values, double factor)
{
    // Only the positions both arrays have are added; sum is not lengthened to fit values.
    for (size_t i = 0; i < values.size() && i < sum.size(); ++i)
        sum[i].value += values[i].value * factor;
}

// Adds a changed row's entries to the merged row's per-step totals.
void AddToTotals(TUniqueVIDItem& merged, const TProposalViewItemData& row, const TUniqueItemOccurence& occurence)
{
    // Totals are matched to entries by position, not by measure ID: entry k of the row adds to
    // total k of the merged row.
    const TCostAndSavingsList& entries = row.measureCostAndSavings;
    // Makes the totals that the merged row still lacks. With 1 total present and 3 entries in the
    // row, totals 1 and 2 are created. The first row to reach a position supplies its measure ID,
    // prices and rates; later rows add only counts and energy there.
    for (size_t k = merged.totalMeasureCostAndSavings.size(); k < entries.size(); ++k) {
        const TCostAndSavingsValueAfterMeasure& entry = *entries[k];
        auto total = std::make_unique<TCostAndSavingsValueAfterMeasure>();
        total->responsibleMeasureID = entry.responsibleMeasureID;
        total->itemCost = entry.itemCost;
        total->itemPrice = entry.itemPrice;
        total->installationCost = entry.installationCost;
        total->installationPrice = entry.installationPrice;
        total->maintenanceItemCost = entry.maintenanceItemCost;
        total->maintenanceLaborCost = entry.maintenanceLaborCost;
        total->maintenanceOtherCost = entry.maintenanceOtherCost;
        total->useDeemedSavings = entry.useDeemedSavings;
        total->energyConsumptionRatePerItem = entry.energyConsumptionRatePerItem;
        total->deemedSavings = entry.deemedSavings;
        merged.totalMeasureCostAndSavings.push_back(std::move(total));
    }
    // Entry energies are per single area, so they are scaled by the number of areas the row stands
    // for.
    const double m = row.areaMultiplicty;
    for (size_t k = 0; k < entries.size(); ++k) {
        const TCostAndSavingsValueAfterMeasure& entry = *entries[k];
        TCostAndSavingsValueAfterMeasure& total = *merged.totalMeasureCostAndSavings[k];
        // An entry without a measure ID is the state before the measures and takes the old count;
        // the others take the new one. With 4 items per area, 6 after the change and a
        // multiplicity of 3, the first total gains 12 and the next 18.
        total.itemCount = qern::services::AddUnits(
            total.itemCount,
            qern::services::MultiplyUnits(
                entry.responsibleMeasureID.isEmpty() ? occurence.count : occurence.replaceCount, row.areaMultiplicty));
        AddScaled(*total.energyConsumptionTotalPerSingleAreaNonPeak, *entry.energyConsumptionTotalPerSingleAreaNonPeak,
                  m);
        AddScaled(*total.energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak,
                  *entry.energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak, m);
        AddScaled(*total.energySavingsTotalForControlNonPeak, *entry.energySavingsTotalForControlNonPeak, m);
        AddScaled(*total.energyConsumptionTotalPerSingleAreaInPeak, *entry.energyConsumptionTotalPerSingleAreaInPeak,
                  m);
        AddScaled(*total.energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak,
                  *entry.energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak, m);
        AddScaled(*total.energySavingsTotalForControlInPeak, *entry.energySavingsTotalForControlInPeak, m);
    }
}

} // namespace

// ---------------------------------------------------------------- existing rows

void TMeasuresEngine::InitializeViewItemData()
{
    // Destroys the present rows. Projections from GetUniqueViewItemData and
    // CollectOriginalRowsForHash point into them and must not be used after this call.
    analyzedMeasures.clear();
    areaViewItemDataCollections.clear();
    // Without area groups the collections stay empty, so measures applied later find no area and
    // change nothing.
    if (!uniqueAreas)
        return;
    for (const auto& group : uniqueAreas->Items) {
        if (group->areas.isEmpty())
            continue;
        // The other areas of a group are copies of the first.
        TIBF_Area* area = group->areas.first();
        // The collection carries the first area's ID only. A target has to name that ID to be
        // found; the group's other areas come in through the multiplicity.
        auto collection = std::make_unique<TAreaViewItemDataCollection>(
            qern::GuidToString(area->CompareID().value_or(QUuid())), int(qern::services::AreaFactor(*area)));

        TUniqueAreaItems itemGroups(area);
        for (const auto& itemGroup : itemGroups.Items) {
            if (itemGroup->areaItems.isEmpty())
                continue;
            // The first item speaks for its group: name, details, consumption and control state
            // come from it, while the count comes from the whole group.
            TIBF_AreaItem* first = itemGroup->areaItems.first();
            const QStringList details = ItemDetailTexts(*first);
            const bool isControl = IsControlItem(*first);
            auto row = std::make_unique<TProposalViewItemData>(
                itemGroup->GetCount(), TProposalViewItemType::original, first->Name(), ItemDetailText(details, 0),
                ItemDetailText(details, 1), itemGroup->hash, QString(), QString(), first->GetFuelConsumptions(),
                TUniqueAreaItems::GetOperatingScheduleCountPairs(itemGroup.get()), false, 1.0, isControl,
                InitialControlSavingsPercentage(isControl));
            row->ClassIdentifier = first->ClassIdentifier();
            row->originalMeasureID = first->MeasureID().value_or(QString());
            // Kept at 1 or more because the multiplicity is used both as a divisor for the
            // per-area count and as a factor for the totals.
            row->areaMultiplicty = itemGroup->areaMultiplicity < 1 ? 1 : itemGroup->areaMultiplicity;

            // Entry 0 of an existing row is its state before the measures. It gets no measure ID,
            // and that is how AddToTotals tells it from the entries that measures append.
            auto entry = std::make_unique<TCostAndSavingsValueAfterMeasure>();
            entry->itemCount = row->itemCount;
            entry->energyConsumptionRatePerItem = row->originalEnergyConsumption;
            entry->deemedSavings = row->modifiedDeemedSavings;
            entry->useDeemedSavings = false;
            // Items of one group can run on different schedules, so the entry sums the energy of
            // every pair.
            for (const TOperatingScheduleAndCountPair& pair : row->osAndCountPairs)
                AddPairEnergy(*entry, pair);
            entry->ShareAfterControlWithTotals();
            row->measureCostAndSavings.push_back(std::move(entry));
            collection->AddItem(std::move(row));
        }
        areaViewItemDataCollections.push_back(std::move(collection));
    }
}

// ---------------------------------------------------------------- applying measures

void TMeasuresEngine::CalculateViewItemDataForMeasure(const QString& measureID)
{
    // An unknown ID is passed over and does not reach analyzedMeasures.
    Measure* measure = GetMeasure(measureID);
    if (!measure)
        return;
    // The order matters, since each transformation works on the rows the earlier ones left. Once a
    // row is removed, exchanged or recounted it is no longer original, and a later transformation
    // with the same hash passes it by.
    for (const auto& transformation : measure->transformations) {
        TProposalViewItemType type;
        // An operation without a view item type is skipped, and the measure's other
        // transformations still apply.
        if (!TryGetViewItemType(transformation->operation, type))
            continue;
        switch (type) {
        case TProposalViewItemType::removed: ApplyRemove(*transformation, measure->id); break;
        case TProposalViewItemType::added:
        case TProposalViewItemType::associated: ApplyNewItem(*transformation, measure->id, type); break;
        case TProposalViewItemType::exchanged: ApplyExchange(*transformation, measure->id); break;
        case TProposalViewItemType::changeCount: ApplyChangeCount(*transformation, measure->id); break;
        case TProposalViewItemType::original: break;
        }
    }
    // The measure is recorded even if none of its transformations found a row to change.
    analyzedMeasures.push_back(measure);
}

// Rebuilds the rows and then applies the proposal's measures in the order GetMeasuresForProposal
// gives them, so the result does not depend on what was calculated before.
void TMeasuresEngine::CalculateViewItemDataForProposal(const QString& proposalID)
{
    // Without this reset a second call would add the rows of new items once more and find the
    // existing rows already changed.
    InitializeViewItemData();
    for (Measure* measure : GetMeasuresForProposal(proposalID))
        CalculateViewItemDataForMeasure(measure->id);
}

// Applies the measures of the dependency list, in its order, to the rows as they stand. Unlike the
// calculation for a proposal it does not reset them, so the caller has to run
// InitializeViewItemData first to start from the existing state.
void TMeasuresEngine::CalculateViewItemDataForMeasureRecursively(const QString& measureID)
{
    for (Measure* measure : GetMeasureDependencyList(measureID))
        CalculateViewItemDataForMeasure(measure->id);
}

// Returns null when no collection carries the ID, which callers treat as an area to skip. The
// engine keeps ownership of the collection.
TAreaViewItemDataCollection* TMeasuresEngine::TryGetAreaCollection(const QString& areaID) const
{
    for (const auto& collection : areaViewItemDataCollections)
        if (collection->areaID == areaID)
            return collection.get();
    return nullptr;
}

// Gathers, area by area, the rows a hash transformation may still change. The pointers are
// collected before the caller changes a row's type, so those changes cannot disturb the search.
// Areas without a match get no projection.
std::vector<TAreaVIDProjection> TMeasuresEngine::CollectOriginalRowsForHash(const QString& hash) const
{
    std::vector<TAreaVIDProjection> projections;
    for (const auto& collection : areaViewItemDataCollections) {
        TAreaVIDProjection projection;
        projection.areaID = collection->areaID;
        // Changed rows keep their original hash, so the type check is what stops a second
        // transformation from taking the same row again.
        for (const auto& row : collection->items)
            if (row->originalItemHash == hash && row->itemType == TProposalViewItemType::original)
                projection.items.push_back(row.get());
        if (!projection.items.empty())
            projections.push_back(std::move(projection));
    }
    return projections;
}

namespace {

// Only the hash filter mode selects existing rows; anything else is a fault of the document.
bool HasApplicableHashFilter(const TransformationV1& transformation)
{
    // A missing filter is no fault: the caller returns and the rows stay as they are.
    if (!transformation.filter)
        return false;
    if (transformation.filter->filterMode != kHash)
        RaiseProposalEngineAssertion(
            QStringLiteral("filter mode \"%1\" of transformation %2 cannot select existing items")
                .arg(transformation.filter->filterMode, transformation.id));
    return true;
}

} // namespace

// Marks the matching rows as removed but leaves them in their collection, with original
// consumption, count and earlier entries, so the old state can still be shown. No entry is
// appended for the measure.
void TMeasuresEngine::ApplyRemove(const TransformationV1& transformation, const QString& measureID)
{
    if (!HasApplicableHashFilter(transformation))
        return;
    const auto projections = CollectOriginalRowsForHash(transformation.filter->filterHash);
    if (!transformation.actionV1)
        return;
    for (const TAreaVIDProjection& projection : projections) {
        // Only areas with a used target lose the item; elsewhere the row stays original.
        if (!TryGetUsedAreaTarget(transformation.actionV1->targets, projection.areaID))
            continue;
        for (TProposalViewItemData* row : projection.items) {
            row->itemType = TProposalViewItemType::removed;
            row->transformationID = transformation.id;
            // A removed item consumes nothing afterwards. The original consumption is a separate
            // field and stays.
            row->modifiedEnergyConsumption.clear();
            row->controlSavingsPercentageProposal = 0;
            row->optionalDeinstallationCost = transformation.optionalDeinstallationCost;
            row->responsibleMeasureID = measureID;
        }
    }
}

// Adds a new row for each used target whose area has a collection, and changes no existing row.
// Added and associated items differ only in their type and in the link back to another
// transformation.
void TMeasuresEngine::ApplyNewItem(TransformationV1& transformation, const QString& measureID,
                                   TProposalViewItemType type)
{
    if (!transformation.actionV1 || transformation.actionV1->jsonObject.isEmpty()
        || transformation.actionV1->targets.empty())
        return;
    const TransformationActionV1& action = *transformation.actionV1;
    // Decoded once for the whole action, and the rows of the different targets are filled from it.
    // If the item cannot be decoded, no row is made.
    TDecodedItem item = TryDecodeItem(action.jsonObject);
    if (!item)
        return;
    const QStringList details = ItemDetailTexts(*item);
    const bool isControl = IsControlItem(*item);
    for (const auto& target : action.targets) {
        if (!target->usedInProposal)
            continue;
        TAreaViewItemDataCollection* collection = TryGetAreaCollection(target->areaCompareID);
        if (!collection)
            continue;
        // A new item has no schedule of its own here, so the file's defaults apply, with 0 for a
        // missing one. Two zeros give no energy from the rates, though deemed savings still count.
        const TOperatingScheduleAndCountPair pair{fileRef->Default_Operating_Schedule().value_or(0),
                                                  fileRef->Default_Operating_ScheduleInPeak().value_or(0),
                                                  target->count};
        // The existing count is 0 and the hash is empty because nothing was there before. The
        // target's count is passed as the multiplier, from which NewOccurence takes replaceCount.
        auto row = std::make_unique<TProposalViewItemData>(
            0, type, item->Name(), ItemDetailText(details, 0), ItemDetailText(details, 1), QString(), transformation.id,
            QString(), TFuelConsumptionArray(), TOperatingScheduleAndCountPairList{pair}, false, target->count,
            isControl, 0);
        row->isControl = isControl;
        row->isNetworkControl = action.isNetworkControl;
        row->networkControlLocation = action.networkControlLocation;
        row->modifiedEnergyConsumption = item->GetFuelConsumptions();
        row->modifiedDeemedSavings = item->GetDeemedSavings();
        row->useDeemedSavings = item->UseDeemedSavings().value_or(false);
        CopyActionValues(action, *row);
        row->controlSavingsPercentageProposal = InitialControlSavingsPercentage(isControl);
        row->ClassIdentifier = item->ClassIdentifier();
        row->measureID = item->MeasureID().value_or(QString());
        row->responsibleMeasureID = measureID;
        // Needed for the totals: the target counts one area, and AddToTotals multiplies by this
        // number of areas.
        row->areaMultiplicty = collection->areaMultiplicity;
        row->availableIndicator = target->availableIndicator;
        row->installationDateTime = target->installationDateTime;
        // For an associated item the filter names the transformation it belongs to instead of
        // selecting rows by hash. The measure is the one being applied.
        if (type == TProposalViewItemType::associated && transformation.filter) {
            row->associatedTransformationID = transformation.filter->transformationID;
            row->associatedMeasureID = measureID;
        }
        // The control targets must be on the row before its entry is appended, because
        // AppendMeasureEntry walks that list to work out the savings.
        if (row->isControl)
            AppendControlTargets(*target, *row);
        row->originalTitle.clear();
        row->originalItemHash.clear();
        row->itemCount = 0;
        // The entry has to be made before AddItem, which takes the row over and leaves the local
        // pointer empty.
        AppendMeasureEntry(target->count, *row, pair, measureID);
        collection->AddItem(std::move(row));
    }
}

// Rewrites the matching rows in place with the new item's data. Original consumption, hash, item
// count and multiplicity are left alone: they describe the old item and are needed for the
// comparison and for finding the row by its hash.
void TMeasuresEngine::ApplyExchange(TransformationV1& transformation, const QString& measureID)
{
    if (!HasApplicableHashFilter(transformation))
        return;
    const auto projections = CollectOriginalRowsForHash(transformation.filter->filterHash);
    if (!transformation.actionV1 || transformation.actionV1->jsonObject.isEmpty())
        return;
    const TransformationActionV1& action = *transformation.actionV1;
    TDecodedItem item = TryDecodeItem(action.jsonObject);
    if (!item)
        return;
    const QStringList details = ItemDetailTexts(*item);
    const bool isControl = IsControlItem(*item);
    for (const TAreaVIDProjection& projection : projections) {
        AreaTarget* target = TryGetUsedAreaTarget(action.targets, projection.areaID);
        if (!target)
            continue;
        const int n = target->count;
        for (TProposalViewItemData* row : projection.items) {
            // Taken from the new item, so an exchange can turn an ordinary row into a control row
            // or the reverse. The steps below that depend on it go by the new state.
            row->isControl = isControl;
            row->itemType = TProposalViewItemType::exchanged;
            row->transformationID = transformation.id;
            row->title = item->Name();
            row->detail1 = ItemDetailText(details, 0);
            row->detail2 = ItemDetailText(details, 1);
            row->modifiedEnergyConsumption = item->GetFuelConsumptions();
            row->modifiedDeemedSavings = item->GetDeemedSavings();
            row->useDeemedSavings = item->UseDeemedSavings().value_or(false);
            CopyActionValues(action, *row);
            // Count of new items in one area, which may differ from the old one. With 4 old items
            // and a target of 3, NewOccurence later gives a count of 4 and a replaceCount of 3.
            row->multiplier = n;
            row->measureID = item->MeasureID().value_or(QString());
            row->ClassIdentifier = item->ClassIdentifier();
            row->responsibleMeasureID = measureID;
            row->availableIndicator = target->availableIndicator;
            row->installationDateTime = target->installationDateTime;

            // The target's new schedule comes first, then the last pair of the existing row, and
            // zeros if there is neither. The row's own pairs are not changed, so the occurence
            // still reports the original schedule.
            TOperatingScheduleAndCountPair pair{0, 0, n};
            if (target->isOperatingScheduleChanged) {
                pair.operatingSchedule = target->newOperatingSchedule;
                pair.operatingScheduleInPeak = target->newOperatingScheduleInPeak;
            } else if (!row->osAndCountPairs.empty()) {
                pair.operatingSchedule = row->osAndCountPairs.back().operatingSchedule;
                pair.operatingScheduleInPeak = row->osAndCountPairs.back().operatingScheduleInPeak;
            }
            if (row->isControl)
                AppendControlTargets(*target, *row);
            // Appended behind the entries already there, so entry 0 still holds the state before
            // the exchange.
            AppendMeasureEntry(n, *row, pair, measureID);
        }
    }
}

// Changes how many of the existing items there are while the item itself stays the same. Rows
// whose count already equals the target's are left original.
void TMeasuresEngine::ApplyChangeCount(TransformationV1& transformation, const QString& measureID)
{
    if (!HasApplicableHashFilter(transformation))
        return;
    const auto projections = CollectOriginalRowsForHash(transformation.filter->filterHash);
    if (!transformation.actionV1)
        return;
    const TransformationActionV1& action = *transformation.actionV1;
    for (const TAreaVIDProjection& projection : projections) {
        AreaTarget* target = TryGetUsedAreaTarget(action.targets, projection.areaID);
        if (!target)
            continue;
        const int n = target->count;
        for (TProposalViewItemData* row : projection.items) {
            // The target counts items of one area; the row counts all areas of its group.
            const qint64 singleAreaCount = row->itemCount / (row->areaMultiplicty < 1 ? 1 : row->areaMultiplicty);
            // With 12 items over 3 areas, a target of 4 asks for what is there already: the row
            // gets no measure, type or entry, and a later transformation may still take it. A
            // target of 6 goes on as a change.
            if (n == singleAreaCount) {
                row->multiplier = n;
                continue;
            }
            row->itemType = TProposalViewItemType::changeCount;
            row->transformationID = transformation.id;
            // The item stays the same, so its rates after the change are the original ones; only
            // the count in the pair differs.
            row->modifiedEnergyConsumption = row->originalEnergyConsumption;
            CopyActionValues(action, *row);
            row->multiplier = n;
            row->responsibleMeasureID = measureID;
            TOperatingScheduleAndCountPair pair{0, 0, n};
            if (!row->osAndCountPairs.empty()) {
                // The new count is stored in the pair as well, since GetOrCreateMeasureEntry
                // calculates from the row's pairs if a control later acts on this row.
                row->osAndCountPairs.back().count = n;
                pair.operatingSchedule = row->osAndCountPairs.back().operatingSchedule;
                pair.operatingScheduleInPeak = row->osAndCountPairs.back().operatingScheduleInPeak;
            }
            AppendMeasureEntry(n, *row, pair, measureID);
            if (row->isControl)
                AppendControlTargets(*target, *row);
        }
    }
}

// Freezes the row's present costs, rates and energy as the measure's entry. The caller must have
// set the modified values first; later changes to the row's fields do not reach the entry. For a
// control row it also moves part of the controlled rows' energy into this entry's savings. The
// count is per single area.
void TMeasuresEngine::AppendMeasureEntry(int count, TProposalViewItemData& row,
                                         const TOperatingScheduleAndCountPair& pair, const QString& measureID)
{
    auto entry = std::make_unique<TCostAndSavingsValueAfterMeasure>();
    entry->responsibleMeasureID = measureID;
    entry->itemCost = row.modifiedMaterialCost;
    entry->itemCount = count;
    entry->itemPrice = row.modifiedMaterialPrice;
    entry->installationCost = row.modifiedLaborCost;
    entry->installationPrice = row.modifiedLaborPrice;
    entry->maintenanceItemCost = row.modifiedMaintenanceItemCost;
    entry->maintenanceLaborCost = row.modifiedMaintenanceLaborCost;
    entry->maintenanceOtherCost = row.modifiedMaintenanceOtherCost;
    entry->itemTaxMaterial = row.modifiedMaterialTax;
    entry->itemTaxInstallation = row.modifiedInstallationTax;
    entry->energyConsumptionRatePerItem = row.modifiedEnergyConsumption;
    entry->useDeemedSavings = row.useDeemedSavings;
    entry->deemedSavings = row.modifiedDeemedSavings;
    AddPairEnergy(*entry, pair);
    // Has to follow AddPairEnergy, as totals copied earlier would lack the pair's energy.
    entry->CopyTotalsIntoAfterControl();

    if (row.isControl) {
        for (ControlTarget* controlTarget : row.controlTargets) {
            // A controlled row that cannot be found is skipped without an error. This includes a
            // row made by a transformation that has not been applied yet, so that one must come
            // before the control.
            TProposalViewItemData* controlled
                = TryGetControlledRow(controlTarget->filter.get(), controlTarget->areaCompareID);
            if (!controlled)
                continue;
            // The reduction is booked in the controlled row's entry for the same measure, which
            // leaves the entries of earlier measures as they were.
            TCostAndSavingsValueAfterMeasure& affected = GetOrCreateMeasureEntry(*controlled, count, measureID);
            // The percentage is given in whole percent: 30 becomes a share of 0.3.
            const double share = controlTarget->controlSavingsPercentage / 100;
            TFuelConsumptionArray& afterNonPeak
                = *affected.energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak;
            TFuelConsumptionArray& afterInPeak = *affected.energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak;
            TFuelConsumptionArray& savedNonPeak = *entry->energySavingsTotalForControlNonPeak;
            TFuelConsumptionArray& savedInPeak = *entry->energySavingsTotalForControlInPeak;
            for (size_t i = 0; i < savedNonPeak.size(); ++i) {
                if (i < afterNonPeak.size()) {
                    // The saving must be read before the remainder is overwritten. From 1000 with
                    // a share of 0.3, 300 is saved and 700 remains; a second control of 10 percent
                    // on the same entry then saves 70 of the 700, not 100, and leaves 630.
                    savedNonPeak[i].value += afterNonPeak[i].value * share;
                    afterNonPeak[i].value = afterNonPeak[i].value * (1 - share);
                }
                if (i < savedInPeak.size() && i < afterInPeak.size()) {
                    savedInPeak[i].value += afterInPeak[i].value * share;
                    afterInPeak[i].value = afterInPeak[i].value * (1 - share);
                }
            }
        }
    }
    row.measureCostAndSavings.push_back(std::move(entry));
}

// Gives the row's entry for the measure, creating it when the measure has not touched the row
// itself. The reference outlasts later additions to the list, because the list holds pointers and
// the entries do not move.
TCostAndSavingsValueAfterMeasure& TMeasuresEngine::GetOrCreateMeasureEntry(TProposalViewItemData& row, int count,
                                                                           const QString& measureID)
{
    for (const auto& entry : row.measureCostAndSavings)
        if (entry->responsibleMeasureID == measureID)
            return *entry;
    auto entry = std::make_unique<TCostAndSavingsValueAfterMeasure>();
    entry->responsibleMeasureID = measureID;
    entry->itemCount = count;
    // Starts from the original rates and the row's own pairs, so the control savings are taken
    // from the energy the item uses without the control.
    entry->energyConsumptionRatePerItem = row.originalEnergyConsumption;
    entry->deemedSavings = row.modifiedDeemedSavings;
    entry->useDeemedSavings = row.useDeemedSavings;
    for (const TOperatingScheduleAndCountPair& pair : row.osAndCountPairs)
        AddPairEnergy(*entry, pair);
    entry->ShareAfterControlWithTotals();
    row.measureCostAndSavings.push_back(std::move(entry));
    // The local pointer was emptied by the move, so the entry is returned from the list.
    return *row.measureCostAndSavings.back();
}

// Finds the row a control acts on, in one area: by hash for an existing item, or by transformation
// for a row that one has made or changed. The first match in row order wins. An unknown filter
// mode gives null here and no assertion.
TProposalViewItemData* TMeasuresEngine::TryGetControlledRow(const Filter* filter, const QString& areaID)
{
    if (!filter)
        return nullptr;
    TProposalViewItemDataList* rows = GetAreaViewItemData(areaID);
    if (!rows)
        return nullptr;
    for (const auto& row : *rows) {
        // The row's type is not checked, so an existing item is found by its hash even after it
        // was exchanged or recounted.
        if (filter->filterMode == kHash && row->originalItemHash == filter->filterHash)
            return row.get();
        if (filter->filterMode == QLatin1String("transformation") && row->transformationID == filter->transformationID)
            return row.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------- merged rows

std::unique_ptr<TFileVIDProjection> TMeasuresEngine::GetUniqueViewItemData(bool onlyModifiedItems)
{
    // Changed rows are merged by transformation and untouched ones by hash, in two passes, so the
    // changed items come first in the result. The merged items point to rows the engine owns and
    // are valid only until the rows are rebuilt.
    auto projection = std::make_unique<TFileVIDProjection>();
    for (const auto& collection : areaViewItemDataCollections) {
        for (const auto& row : collection->items) {
            if (row->itemType == TProposalViewItemType::original)
                continue;
            TUniqueVIDItem* merged = nullptr;
            for (const auto& candidate : projection->items)
                if (candidate->item->transformationID == row->transformationID) {
                    merged = candidate.get();
                    break;
                }
            if (!merged) {
                projection->items.push_back(std::make_unique<TUniqueVIDItem>());
                merged = projection->items.back().get();
                // The first row met represents the merged item. A transformation that changed rows
                // in two areas gives one item with two occurences.
                merged->item = row.get();
            }
            merged->occurences.push_back(NewOccurence(collection->areaID, *row, true));
            // Must come after the occurence is added, because the totals take their counts from
            // it.
            AddToTotals(*merged, *row, *merged->occurences.back());
        }
    }
    if (onlyModifiedItems)
        return projection;
    for (const auto& collection : areaViewItemDataCollections) {
        for (const auto& row : collection->items) {
            if (row->itemType != TProposalViewItemType::original)
                continue;
            TUniqueVIDItem* merged = nullptr;
            // The type has to match as well as the hash: an exchanged row keeps its original hash,
            // and without the check untouched rows of other areas would join the exchanged item.
            for (const auto& candidate : projection->items)
                if (candidate->item->itemType == TProposalViewItemType::original
                    && candidate->item->originalItemHash == row->originalItemHash) {
                    merged = candidate.get();
                    break;
                }
            if (!merged) {
                projection->items.push_back(std::make_unique<TUniqueVIDItem>());
                merged = projection->items.back().get();
                merged->item = row.get();
            }
            // Untouched items get occurences but no per-step totals.
            merged->occurences.push_back(NewOccurence(collection->areaID, *row, false));
        }
    }
    return projection;
}

// Returns the changed item of a transformation, completed with the areas where the same existing
// item was left alone. It needs a projection that includes unmodified items, or there is nothing
// to complete it with. The projection itself is altered; a repeated call adds nothing, since those
// areas are then present. Null means that no changed row carries the transformation.
TUniqueVIDItem* TMeasuresEngine::GetUniqueVIDItemsForTransformationAndHash(TFileVIDProjection& items,
                                                                           const QString& transformationID)
{
    TUniqueVIDItem* found = nullptr;
    for (const auto& merged : items.items)
        if (merged->item->transformationID == transformationID
            && merged->item->itemType != TProposalViewItemType::original) {
            found = merged.get();
            break;
        }
    if (!found)
        return nullptr;
    const QString hash = found->item->originalItemHash;
    for (const auto& untouched : items.items) {
        if (untouched->item->itemType != TProposalViewItemType::original || untouched->item->originalItemHash != hash)
            continue;
        for (const auto& occurence : untouched->occurences) {
            // An area already among the occurences is not added again, so its changed counts are
            // kept.
            const bool present = std::any_of(found->occurences.begin(), found->occurences.end(),
                                             [&](const auto& o) { return o->areaID == occurence->areaID; });
            if (present)
                continue;
            // Only the existing count is carried over. replaceCount is not set, and the item's
            // totals are not recalculated for the added area.
            auto added = std::make_unique<TUniqueItemOccurence>();
            added->areaID = occurence->areaID;
            added->count = occurence->count;
            added->availableIndicator = occurence->availableIndicator;
            added->installationDateTime = occurence->installationDateTime;
            if (untouched->item->isControl)
                added->controlTargets = untouched->item->controlTargets;
            found->occurences.push_back(std::move(added));
        }
    }
    return found;
}

void TMeasuresEngine::PostProcessUniqueViewItemDataForAreaMeasure(TFileVIDProjection& items,
                                                                  const QString& selectedAreaID)
{
    // Narrows the occurences to the selected area. The per-step totals are not recalculated and
    // still cover every area that was merged.
    for (auto i = items.items.size(); i-- > 0;) {
        auto& occurences = items.items[i]->occurences;
        occurences.erase(std::remove_if(occurences.begin(), occurences.end(),
                                        [&](const auto& o) { return o->areaID != selectedAreaID; }),
                         occurences.end());
    }
    items.items.erase(std::remove_if(items.items.begin(), items.items.end(),
                                     [](const auto& merged) {
                                         // Only untouched items disappear when no occurence is
                                         // left. A changed item stays in the list even if the
                                         // selected area has none of it.
                                         return merged->item->itemType == TProposalViewItemType::original
                                             && merged->occurences.empty();
                                     }),
                      items.items.end());
}

// Adds an untouched item beside an exchanged or recounted one for the areas where the change has
// no effect: an exchange with a replaceCount of 0, or a recount from 5 to 5. The changed item
// keeps its occurences, so such an area then appears under both.
void TMeasuresEngine::PostProcessUniqueViewItemDataForDisplay(TFileVIDProjection& items)
{
    // Grouping the items of the whole file is put off until an occurence needs it, and the result
    // then serves the remaining items.
    std::unique_ptr<TUniqueFileItems> fileItems;
    // Fixed before the loop so that the items appended below are not visited. The reference to the
    // treated item survives those additions because the list holds pointers.
    const size_t present = items.items.size();
    for (size_t i = 0; i < present; ++i) {
        TUniqueVIDItem& treated = *items.items[i];
        const TProposalViewItemType type = treated.item->itemType;
        if (type != TProposalViewItemType::exchanged && type != TProposalViewItemType::changeCount)
            continue;
        TUniqueVIDItem* untouched = nullptr;
        bool looked = false;
        for (const auto& occurence : treated.occurences) {
            const bool qualifies = type == TProposalViewItemType::exchanged
                ? occurence->replaceCount == 0
                : occurence->replaceCount == occurence->count;
            if (!qualifies)
                continue;
            // The group is searched for once per treated item; further occurences that qualify
            // join the same untouched item.
            if (!looked) {
                looked = true;
                if (!fileItems && fileRef)
                    fileItems = std::make_unique<TUniqueFileItems>(fileRef, true);
                const TUniqueAreaItem* group = nullptr;
                if (fileItems)
                    for (const auto& candidate : fileItems->Items)
                        if (candidate->hash == treated.item->originalItemHash && !candidate->areaItems.isEmpty()) {
                            group = candidate.get();
                            break;
                        }
                if (group) {
                    TIBF_AreaItem* first = group->areaItems.first();
                    const QStringList details = ItemDetailTexts(*first);
                    const bool isControl = IsControlItem(*first);
                    // This row exists for display only: its count covers the whole file, and it
                    // has no schedule pairs and no measure entries.
                    auto row = std::make_unique<TProposalViewItemData>(
                        group->GetCount(), TProposalViewItemType::original, first->Name(), ItemDetailText(details, 0),
                        ItemDetailText(details, 1), group->hash, QString(), QString(), first->GetFuelConsumptions(),
                        TOperatingScheduleAndCountPairList(), false, 1.0, isControl,
                        InitialControlSavingsPercentage(isControl));
                    row->ClassIdentifier = first->ClassIdentifier();
                    items.items.push_back(std::make_unique<TUniqueVIDItem>());
                    untouched = items.items.back().get();
                    untouched->item = row.get();
                    // No area collection holds this row, so the projection has to own it. The move
                    // does not change the row's address, and the pointer set above stays valid.
                    items.ownedRows.push_back(std::move(row));
                }
            }
            // The search is not repeated for this item, so without a group the remaining
            // occurences could not be placed either.
            if (!untouched)
                break;
            // A copy, because the treated item goes on owning its occurence.
            auto copy = std::make_unique<TUniqueItemOccurence>();
            copy->areaID = occurence->areaID;
            copy->count = occurence->count;
            copy->replaceCount = occurence->replaceCount;
            copy->availableIndicator = occurence->availableIndicator;
            copy->installationDateTime = occurence->installationDateTime;
            if (untouched->item->isControl)
                copy->controlTargets = untouched->item->controlTargets;
            untouched->occurences.push_back(std::move(copy));
        }
    }
}
