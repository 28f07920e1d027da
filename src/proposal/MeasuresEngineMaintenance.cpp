// Keeping proposals in step: a proposal's copies of the collector measures
// follow the inventory, pricing moves between proposals, new proposals take
// the first option of every item, and merged rows gain the transformations a
// measure has that they do not show yet.

#include "proposal/DocumentLookups.h"
#include "proposal/EngineItems.h"
#include "proposal/MeasuresEngine.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// Brings proposals in line with the collector measures and the merged rows in line with a measure.
// Copies are matched to their source by collectorMeasureID, their transformations by id and
// occurrences by area; this works because copying keeps transformation ids. Equalizing first
// settles which measures and transformations a proposal has, then updates their contents, and
// leaves the copy's costs and usedInProposal choices to the proposal. Pricing moves between two
// proposals through the same matching. The last part adds rows for transformations without one,
// using the area rows already held by the engine.
const QString kHash = QStringLiteral("hash");

// A copy through the document text shares nothing with the source.
template <typename T>
std::unique_ptr<T> CopyOf(const T& source)
{
    auto copy = std::make_unique<T>();
    T::Fields().Read(*copy, T::Fields().Write(source));
    return copy;
}

bool HasCollectorID(const std::vector<Measure*>& collectors, const QString& id)
{
    return std::any_of(collectors.begin(), collectors.end(), [&](const Measure* c) { return c->id == id; });
}

// The first of the measures whose collector measure is collectorID, or null.
template <typename GetMeasure>
Measure* FindCollectorCopy(const QStringList& measureIDs, const QString& collectorID, GetMeasure getMeasure)
{
    // Ids that lead to no measure are skipped, and with several copies of one collector the first
    // in the list is used.
    for (const QString& id : measureIDs) {
        Measure* measure = getMeasure(id);
        if (measure && measure->collectorMeasureID == collectorID)
            return measure;
    }
    return nullptr;
}

// The occurrence of the collector's transformation, carried into the copy's
// occurrence of the same area; what the proposal decides (usedInProposal) stays.
void FollowTarget(AreaTarget& own, const AreaTarget& collector)
{
    own.count = collector.count;
    own.availableIndicator = collector.availableIndicator;
    own.installationDateTime = collector.installationDateTime;
    own.isOperatingScheduleChanged = collector.isOperatingScheduleChanged;
    own.newOperatingSchedule = collector.newOperatingSchedule;
    own.newOperatingScheduleInPeak = collector.newOperatingScheduleInPeak;
    // The list owns its entries, so the old ones are dropped and the collector's are copied one by
    // one; the two measures share none.
    own.controlTargets.clear();
    for (const auto& controlTarget : collector.controlTargets)
        own.controlTargets.push_back(CopyOf(*controlTarget));
}

// The copy's action follows the collector's item, note and occurrences. The
// copy's occurrences are found by area through an index made once: an action
// has an occurrence per area, and a search per occurrence grows with the
// square of the areas. The index keeps each area's first occurrence, as a
// search from the front would find it.
void FollowAction(TransformationActionV1& own, const TransformationActionV1& collector)
{
    own.jsonObject = collector.jsonObject;
    own.note = collector.note;
    QHash<QString, AreaTarget*> ownByArea;
    ownByArea.reserve(qsizetype(own.targets.size()));
    // The index holds plain pointers to the occurrences. They survive the additions below, because
    // a growing list moves its unique_ptrs and not the occurrences themselves.
    for (const auto& target : own.targets)
        if (!ownByArea.contains(target->areaCompareID))
            ownByArea.insert(target->areaCompareID, target.get());
    // Going backwards lets the first of several occurrences for one area be applied last and win.
    // With collector areas A, B, C and own areas B, D, the loop adds C, updates B and adds A,
    // giving B, D, C, A; the cleanup below then removes D.
    for (auto k = collector.targets.size(); k-- > 0;) {
        const AreaTarget& target = *collector.targets[k];
        // Looking up an unknown area inserts a null, and the reference lets the new occurrence be
        // entered in the index right away, so a repeated area reuses it.
        AreaTarget*& counterpart = ownByArea[target.areaCompareID];
        if (!counterpart) {
            own.targets.push_back(std::make_unique<AreaTarget>());
            counterpart = own.targets.back().get();
            counterpart->areaCompareID = target.areaCompareID;
        }
        FollowTarget(*counterpart, target);
    }
    // Each collector area now has a counterpart, so equal sizes mean there is nothing extra to
    // remove. This relies on one occurrence per area on both sides.
    if (own.targets.size() == collector.targets.size())
        return;
    QSet<QString> collectorAreas;
    collectorAreas.reserve(qsizetype(collector.targets.size()));
    for (const auto& target : collector.targets)
        collectorAreas.insert(target->areaCompareID);
    std::erase_if(own.targets, [&](const auto& target) { return !collectorAreas.contains(target->areaCompareID); });
}

// An occurrence used in one area makes the transformation used in all of them.
void SpreadUsedInProposal(TransformationActionV1& action)
{
    // When no occurrence is used, nothing changes; the flag is only ever switched on here.
    const bool used = std::any_of(action.targets.begin(), action.targets.end(),
                                  [](const auto& target) { return target->usedInProposal; });
    if (used)
        for (const auto& target : action.targets)
            target->usedInProposal = true;
}

} // namespace

void TMeasuresEngine::EqualizeProposalMeasures(const QString& proposalID)
{
    // Plain pointers to the collectors, which stay good while AddMeasure below appends copies to
    // the same document.
    const std::vector<Measure*> collectors = GetCollectorMeasures();
    Proposal* proposal = GetProposal(proposalID);
    if (!proposal)
        return;

    // Collector measures the proposal has no copy of are copied in.
    for (Measure* collector : collectors) {
        bool found = false;
        // Walks backwards so that ids without a measure can be removed on the way without skipping
        // a neighbour. It stops at the first copy found, so dead ids further forward may remain
        // for the next step.
        for (auto i = proposal->measureIDs.size(); i-- > 0;) {
            Measure* measure = GetMeasure(proposal->measureIDs[i]);
            if (!measure) {
                proposal->measureIDs.removeAt(i);
                continue;
            }
            if (measure->collectorMeasureID == collector->id) {
                found = true;
                break;
            }
        }
        if (!found)
            AddMeasureToProposal(proposalID, AddMeasure(*collector, true));
    }

    // Copies of collector measures deleted since leave the proposal (they stay in the file).
    if (qsizetype(collectors.size()) != proposal->measureIDs.size())
        for (auto i = proposal->measureIDs.size(); i-- > 0;) {
            // Reached only when the counts differ, as each collector has a copy by now. With
            // collectors X and Y and copies of X and Z, the copy of Y makes three against two, and
            // the copy of Z is taken out here.
            Measure* measure = GetMeasure(proposal->measureIDs[i]);
            if (!measure || !HasCollectorID(collectors, measure->collectorMeasureID))
                proposal->measureIDs.removeAt(i);
        }

    const auto getMeasure = [this](const QString& id) { return GetMeasure(id); };
    for (Measure* collector : collectors) {
        Measure* copy = FindCollectorCopy(proposal->measureIDs, collector->id, getMeasure);
        if (!copy)
            continue;

        // Missing transformations are copied with their ids, which the later passes match on. The
        // check before the append also keeps AppendTransformation from throwing over a duplicate
        // id.
        for (const auto& transformation : collector->transformations)
            if (!FindByID(copy->transformations, transformation->id))
                AppendTransformation(copy, CopyOf(*transformation));
        // The copy now has every transformation of the collector, so a different size means extra
        // ones, deleted from the collector since. Walking backwards keeps the remaining indexes
        // right while erasing.
        if (copy->transformations.size() != collector->transformations.size())
            for (auto k = copy->transformations.size(); k-- > 0;)
                if (!FindByID(collector->transformations, copy->transformations[k]->id))
                    copy->transformations.erase(copy->transformations.begin() + std::ptrdiff_t(k));

        for (const auto& transformation : collector->transformations) {
            TransformationV1* own = FindByID(copy->transformations, transformation->id);
            // Only item, note and occurrences follow the collector. Costs, prices and lifetime of
            // an existing transformation remain the proposal's own.
            if (own && transformation->actionV1 && own->actionV1)
                FollowAction(*own->actionV1, *transformation->actionV1);
        }
        // Must run after FollowAction, so that occurrences just added for new areas are marked
        // used as well: with A in use and B new, both end up in use.
        for (const auto& transformation : collector->transformations) {
            TransformationV1* own = FindByID(copy->transformations, transformation->id);
            if (own && transformation->actionV1 && own->actionV1)
                SpreadUsedInProposal(*own->actionV1);
        }
    }
}

void TMeasuresEngine::CopyProposalCostAndPricing(const QString& fromProposalID, const QString& toProposalID)
{
    Proposal* from = GetProposal(fromProposalID);
    Proposal* to = GetProposal(toProposalID);
    if (!from || !to)
        return;
    for (const QString& fromID : from->measureIDs) {
        Measure* source = GetMeasure(fromID);
        if (!source)
            continue;
        // The two proposals hold different copies with different measure ids; the collector they
        // share is what pairs them.
        Measure* destination = FindCollectorCopy(to->measureIDs, source->collectorMeasureID,
                                                 [this](const QString& id) { return GetMeasure(id); });
        if (!destination)
            continue;
        for (const auto& transformation : source->transformations) {
            TransformationV1* own = FindByID(destination->transformations, transformation->id);
            if (!transformation->actionV1 || !own || !own->actionV1)
                continue;
            // Only these four values move. With an item cost of 120 and price of 150, the
            // destination gets both but keeps its own taxes, maintenance costs, lifetime and
            // funding source.
            own->actionV1->unitInstallationCost = transformation->actionV1->unitInstallationCost;
            own->actionV1->unitInstallationPrice = transformation->actionV1->unitInstallationPrice;
            own->actionV1->unitItemCost = transformation->actionV1->unitItemCost;
            own->actionV1->unitItemPrice = transformation->actionV1->unitItemPrice;
        }
    }
}

void TMeasuresEngine::UseAllFirstOptionsInProposal(const QString& proposalID)
{
    const std::unique_ptr<TFileItemsAndOptionsForProposal> options
        = CollectItemsAndReplacementOptionsForFile(true, proposalID, true);
    for (const auto& kind : options->itemsAndOptions)
        for (const auto& instance : kind->similarityInstances) {
            // Guards the front() call below, which is undefined on an empty list.
            if (instance->items.empty())
                continue;
            const TOptionalFileReplacementSimilarityInstanceItem& first = *instance->items.front();
            TransformationV1* transformation = GetTransformation(first.responsibleMeasureID, first.transformationID);
            if (!transformation || !transformation->actionV1)
                continue;
            // The first option is switched on in all its areas. Other options are not switched
            // off, so a choice made earlier stays in use beside it.
            for (const auto& target : transformation->actionV1->targets)
                target->usedInProposal = true;
        }
}

// ---------------------------------------------------------------- unresolved transformations

namespace {

void TakeActionValues(TProposalViewItemData& row, const TransformationActionV1& action, const TIBF_AreaItem& item,
                      const QString& measureID)
{
    row.modifiedDeemedSavings = item.GetDeemedSavings();
    row.useDeemedSavings = item.UseDeemedSavings().value_or(false);
    CopyActionValues(action, row);
    // Set after CopyActionValues, so that the zero and the measure id below hold whatever that
    // call writes.
    row.multiplier = 0;
    row.responsibleMeasureID = measureID;
}

// What a new item brings to its row.
void TakeItem(TProposalViewItemData& row, const TransformationActionV1& action, const TIBF_AreaItem& item)
{
    const QStringList details = ItemDetailTexts(item);
    // Whether the item is a control is read from the item, while the network settings come from
    // the action, where they can be stored separately.
    row.isControl = IsControlItem(item);
    row.isNetworkControl = action.isNetworkControl;
    row.networkControlLocation = action.networkControlLocation;
    row.title = item.Name();
    row.detail1 = ItemDetailText(details, 0);
    row.detail2 = ItemDetailText(details, 1);
    row.modifiedEnergyConsumption = item.GetFuelConsumptions();
}

} // namespace

void TMeasuresEngine::CalculateUnresolvedMeasureItems(TFileVIDProjection& items, const QString& measureID)
{
    Measure* measure = GetMeasure(measureID);
    if (!measure)
        return;

    // The first row of any area (in area order) that shows the existing item the filter names.
    auto firstRowForFilter = [&](const TransformationV1& transformation) -> TProposalViewItemData* {
        // Only hash filters name an existing item; other modes give null, and the callers then add
        // no row.
        if (!transformation.filter || transformation.filter->filterMode != kHash)
            return nullptr;
        for (const auto& collection : areaViewItemDataCollections)
            for (const auto& row : collection->items)
                if (row->originalItemHash == transformation.filter->filterHash)
                    return row.get();
        return nullptr;
    };

    for (const auto& transformation : measure->transformations) {
        // A transformation counts as shown when a merged row already carries its id, so just the
        // ones without a row are added.
        const bool shown = std::any_of(items.items.begin(), items.items.end(), [&](const auto& merged) {
            return merged->item && merged->item->transformationID == transformation->id;
        });
        if (shown)
            continue;

        std::unique_ptr<TProposalViewItemData> row;
        const QString& operation = transformation->operation;
        if (operation == QLatin1String("exchange")) {
            TProposalViewItemData* original = firstRowForFilter(*transformation);
            // An exchange needs the existing item's row to start from and a decodable new item; if
            // either is missing, it gets no row.
            if (!original || !transformation->actionV1)
                continue;
            const TransformationActionV1& action = *transformation->actionV1;
            TDecodedItem item = TryDecodeItem(action.jsonObject);
            if (!item)
                continue;
            // The clone of the existing row comes first and the new item's texts, consumption and
            // costs are written over it; the other order would lose them.
            row = TProposalViewItemData::CreateClone(original, transformation->id, operation, measureID);
            TakeItem(*row, action, *item);
            row->itemType = TProposalViewItemType::exchanged;
            row->transformationID = transformation->id;
            TakeActionValues(*row, action, *item, measureID);
        } else if (operation == QLatin1String("remove") || operation == QLatin1String("changeCount")) {
            TProposalViewItemData* original = firstRowForFilter(*transformation);
            if (!original)
                continue;
            // No new item is involved, so the row is cloned and only the responsible measure is
            // set. Neither operation needs an action here.
            row = TProposalViewItemData::CreateClone(original, transformation->id, operation, measureID);
            row->responsibleMeasureID = measureID;
        } else if (operation == QLatin1String("add")) {
            if (!transformation->actionV1)
                continue;
            const TransformationActionV1& action = *transformation->actionV1;
            TDecodedItem item = TryDecodeItem(action.jsonObject);
            if (!item)
                continue;
            const QStringList details = ItemDetailTexts(*item);
            // An added item has no existing row to take schedules from, so it gets the file's
            // defaults, or 0 without a file or a default, with a count of 0.
            const TOperatingScheduleAndCountPair pair{
                fileRef ? fileRef->Default_Operating_Schedule().value_or(0) : 0,
                fileRef ? fileRef->Default_Operating_ScheduleInPeak().value_or(0) : 0, 0};
            const bool isControl = IsControlItem(*item);
            row = std::make_unique<TProposalViewItemData>(
                0, TProposalViewItemType::added, item->Name(), ItemDetailText(details, 0), ItemDetailText(details, 1),
                QString(), transformation->id, QString(), TFuelConsumptionArray(),
                TOperatingScheduleAndCountPairList{pair}, false, 0, isControl, 0);
            TakeItem(*row, action, *item);
            TakeActionValues(*row, action, *item, measureID);
        } else {
            // Other operations, companions among them, get no row from this method.
            continue;
        }
        auto merged = std::make_unique<TUniqueVIDItem>();
        // The merged item only points at the row, and ownedRows keeps it alive. The pointer must
        // be taken before the move, which empties row.
        merged->item = row.get();
        items.ownedRows.push_back(std::move(row));
        items.items.push_back(std::move(merged));
    }
}
