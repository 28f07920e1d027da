// Items with their replacement options: per area, per file and per
// transformation, the installation progress, and the measures that name an
// item's hash.

#include "model/documents/InstallationJSONClasses.h"
#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "platform/TextFormats.h"
#include "platform/TextHash.h"
#include "platform/json/JsonText.h"
#include "proposal/DocumentLookups.h"
#include "proposal/EngineItems.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/OptionItemCache.h"
#include "proposal_dto/DocumentText.h"
#include "services/CaseHelpers.h"
#include "services/CountUnits.h"
#include "services/FileStates.h"
#include "services/HistoryDigest.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_map>

namespace {

// Matches the file's area items with the measures that would exchange them or add new ones. An
// index first sorts the targets of the chosen measures by area; the area collectors walk it to
// build entries with options, which are then flattened into rows or grouped across areas into
// kinds. A separate visitor walks the counted targets for the per-transformation totals and the
// installation progress, and two lookups search the file's measures by item hash. The index
// borrows raw pointers into the measures, so these must stay unchanged while it is in use.
const QString kAdditionalRecommendation = QStringLiteral("--Additional Recommendation--");
const QString kExchange = QStringLiteral("exchange");
const QString kAdd = QStringLiteral("add");
const QString kAssociated = QStringLiteral("associated");
const QString kHash = QStringLiteral("hash");
const QString kTransformationMode = QStringLiteral("transformation");

// A count of 0 or below is shown as 1, while 5 stays 5. The flattened rows use it for option
// counts, not for the units of existing items.
int AtLeastOne(int value) { return value < 1 ? 1 : value; }

QString SecondDetail(const TIBF_AreaItem& item) { return ItemDetailText(ItemDetailTexts(item), 1); }

using S = JSONModel_AreaItemHistoryItemState;

// Whether the history has the stage in one of the states.
bool StageIn(const qern::services::THistoryDigest& history, int stageID, std::initializer_list<S> states)
{
    // An item whose history lacks the stage counts as being in none of the states, so the file
    // types that test a stage leave it out.
    const qern::services::THistoryStageDigest* stage = history.FindStage(stageID);
    if (!stage)
        return false;
    return std::any_of(states.begin(), states.end(), [&](S state) { return stage->state == int(state); });
}

// What an option takes from its transformation's action, its area target and
// its item (costs of 0 fall back to the item's own).
template <typename Option>
void FillOption(Option& option, const Measure& measure, const TransformationV1& transformation,
                const AreaTarget& target, TOptionItemCache& items)
{
    option.count = target.count;
    option.usedInProposal = target.usedInProposal;
    option.responsibleMeasureID = measure.id;
    option.transformationID = transformation.id;
    // The action is dereferenced without a test. The index has already skipped every
    // transformation and companion without one, and a new caller must do the same.
    const TransformationActionV1& action = *transformation.actionV1;
    option.costMaterial = action.unitItemCost;
    option.costLabor = action.unitInstallationCost;
    option.priceMaterial = action.unitItemPrice;
    option.priceLabor = action.unitInstallationPrice;
    option.taxMaterial = action.unitMaterialTax;
    option.taxInstallation = action.unitInstallationTax;
    option.fundingSourceName = action.selectedFundingSourceName;
    // When the item text can't be decoded, the option is still kept, with its counts, ids and
    // action prices, but its title, class identifier and hash stay as they were constructed.
    const TOptionItemSummary item = items.Get(action.jsonObject);
    if (!item.decoded)
        return;
    option.title = item.name;
    option.classIdentifier = item.classIdentifier;
    option.itemHash = item.itemHash;
    // An action cost of 0 means "not given": with an item material cost of 12 the option gets 12,
    // while an action cost of 3 stays 3. Prices and taxes have no such fallback and keep the
    // action's 0.
    if (option.costMaterial == 0)
        option.costMaterial = item.materialCost;
    if (option.costLabor == 0)
        option.costLabor = item.laborCost;
}

// Serves both the replacement items and their associated items, which share these field names.
// Counts are left out on purpose of the structure: a similarity item describes the option for a
// whole kind, and the counts of each area go into the instances.
template <typename Similar, typename Option>
void CopyPricing(Similar& similar, const Option& option)
{
    similar.title = option.title;
    similar.classIdentifier = option.classIdentifier;
    similar.costMaterial = option.costMaterial;
    similar.costLabor = option.costLabor;
    similar.priceMaterial = option.priceMaterial;
    similar.priceLabor = option.priceLabor;
    similar.taxMaterial = option.taxMaterial;
    similar.taxInstallation = option.taxInstallation;
    similar.fundingSourceName = option.fundingSourceName;
    similar.measureID = option.responsibleMeasureID;
    similar.transformationID = option.transformationID;
}

// Turns an option into its description within a kind. The item type and replacement hash set here
// are the two values SameOption compares later, so both must be filled before the group is matched
// against further entries.
std::unique_ptr<TOptionalFileReplacementSimilarityItem> NewSimilarityItem(const TOptionalReplacement& option,
                                                                          bool withAssociatedItems)
{
    auto similar = std::make_unique<TOptionalFileReplacementSimilarityItem>();
    CopyPricing(*similar, option);
    similar->itemType = option.itemType;
    similar->replacementHash = option.itemHash;
    if (withAssociatedItems)
        for (const auto& associated : option.associatedItems) {
            auto item = std::make_unique<TAssociationSimilarityItem>();
            CopyPricing(*item, *associated);
            similar->associatedItems.push_back(std::move(item));
        }
    return similar;
}

// The instance of one area: one item per option of the entry, in its order.
// Existing items count themselves and their associated items; additions do not.
std::unique_ptr<TOptionalFileReplacementSimilarityInstance> NewInstance(const TAreaItemWithOptions& entry,
                                                                        bool existing)
{
    auto instance = std::make_unique<TOptionalFileReplacementSimilarityInstance>();
    instance->areaID = entry.areaID;
    for (const auto& option : entry.optionalReplacements) {
        auto item = std::make_unique<TOptionalFileReplacementSimilarityInstanceItem>();
        item->areaID = entry.areaID;
        item->count = option->count;
        item->areaMultiplicity = entry.areaMultiplicity;
        // The item is dereferenced just for existing entries. An addition has a null area item, so
        // it must be called with existing set to false, and its existing count is 0.
        item->existingItemCount = existing ? int(qern::services::ItemUnits(*entry.areaItem)) : 0;
        item->responsibleMeasureID = option->responsibleMeasureID;
        item->transformationID = option->transformationID;
        item->usedInProposal = option->usedInProposal;
        if (existing)
            for (const auto& associated : option->associatedItems) {
                auto counted = std::make_unique<TAssociationSimilarityInstance>();
                counted->areaID = entry.areaID;
                counted->areaMultiplicity = entry.areaMultiplicity;
                counted->count = associated->count;
                counted->usedInProposal = associated->usedInProposal;
                counted->responsibleMeasureID = associated->responsibleMeasureID;
                counted->transformationID = associated->transformationID;
                item->associatedItems.push_back(std::move(counted));
            }
        instance->items.push_back(std::move(item));
    }
    return instance;
}

// Two options are the same when they lead to the same item in the same way. Measure,
// transformation, costs and counts play no part, so two measures offering the same replacement
// count as one option here.
bool SameOption(const TOptionalFileReplacementSimilarityItem& similar, const TOptionalReplacement& option)
{
    return similar.replacementHash == option.itemHash && similar.itemType == option.itemType;
}

bool HasOption(const TAreaItemWithOptions& entry, const TOptionalFileReplacementSimilarityItem& similar)
{
    return std::any_of(entry.optionalReplacements.begin(), entry.optionalReplacements.end(),
                       [&](const auto& option) { return SameOption(similar, *option); });
}

// An existing item joins a kind with as many options of which one is its own.
bool SharesAnOption(const TFileItemWithOptions& kind, const TAreaItemWithOptions& entry)
{
    // A kind with options A and B takes an entry with B and C, since both have two and share B,
    // but not an entry with B alone. With no options on either side any_of is false, so an item
    // without options never joins a kind and starts its own.
    const auto& group = kind.similarityGroup->items;
    return group.size() == entry.optionalReplacements.size()
        && std::any_of(group.begin(), group.end(), [&](const auto& similar) { return HasOption(entry, *similar); });
}

// An addition joins a kind only when every option of the kind is its own.
bool MatchesEveryOption(const TFileItemWithOptions& kind, const TAreaItemWithOptions& entry)
{
    // The item type is part of the comparison, so an added option does not match an exchanged one
    // even when both have the same hash. An addition from CollectAreaOptions has one option, so it
    // can join just a kind with a single option.
    const auto& group = kind.similarityGroup->items;
    return group.size() == entry.optionalReplacements.size()
        && std::all_of(group.begin(), group.end(), [&](const auto& similar) { return HasOption(entry, *similar); });
}

} // namespace

// The targets of the measure set by area: the exchanges filtering on a hash
// by that hash, the additions, and the targets of the associated
// transformations. Each list keeps the order of the measures, their
// transformations and their targets, so matching by the index finds what
// walking every target of every measure would, in the same order.
struct TMeasuresEngine::TAreaTargetIndex {
    // The transformations accompanying an exchange, in their measure's order.
    using TCompanions = std::vector<const TransformationV1*>;
    // One target with the measure and transformation it came from. All four pointers are borrowed:
    // the first three from the measures, the last from the map of companions inside this index.
    struct TRef {
        Measure* measure;
        TransformationV1* transformation;
        AreaTarget* target;
        const TCompanions* companions; // null for an addition
    };
    // What one area needs to build its entries. Exchanges are found by the hash of the item they
    // replace, additions are walked in order, and companion targets are looked up by the
    // transformation's address, so two transformations with equal ids stay apart.
    struct TArea {
        TTextMap<std::vector<TRef>> exchangesByHash;
        std::vector<TRef> additions;
        std::unordered_map<const TransformationV1*, std::vector<const AreaTarget*>> companionTargets;
    };
    TTextMap<TArea> areas;

    // Only the targets of onlyAreaID when it is given. An exchange's
    // companions are the associated transformations naming its id in the
    // engine's measure with its measure's id (the first with that id).
    TAreaTargetIndex(const TMeasuresEngine& engine, const std::vector<Measure*>& measures, const QString* onlyAreaID)
        : m_onlyAreaID(onlyAreaID)
    {
        for (Measure* measure : measures) {
            // Companions come from the measure the engine finds under this id, which need not be
            // the same object as the one in the set. The call also files the companions' targets
            // under their areas, so it has to run before any option is made.
            const TTextMap<TCompanions>* companionsByID = CompanionsOf(engine.GetMeasure(measure->id));
            for (const auto& transformation : measure->transformations) {
                if (!transformation->actionV1)
                    continue;
                // An exchange filtering in another mode than by hash gets no entry, because there
                // is no item hash to find it by.
                const bool exchange = transformation->operation == kExchange && transformation->filter
                    && transformation->filter->filterMode == kHash;
                const bool addition = transformation->operation == kAdd;
                if (!exchange && !addition)
                    continue;
                // Stays null for an addition, and for an exchange no associated transformation
                // names. NewOption then makes the option without associated items.
                const TCompanions* companions = nullptr;
                if (exchange && companionsByID)
                    if (const auto found = companionsByID->find(transformation->id); found != companionsByID->end())
                        companions = &found->second;
                // Each target in scope gives its own entry. A transformation with two targets in
                // the same area therefore leads to two options for a matching item, each with its
                // own count.
                for (const auto& target : transformation->actionV1->targets) {
                    if (!InScope(*target))
                        continue;
                    TArea& area = areas[target->areaCompareID];
                    const TRef ref{measure, transformation.get(), target.get(), companions};
                    if (exchange)
                        area.exchangesByHash[transformation->filter->filterHash].push_back(ref);
                    else
                        area.additions.push_back(ref);
                }
            }
        }
    }

    // The option of the target in the area, with an exchange's associated
    // items: each companion's targets in the area, made with the exchange's
    // measure.
    static std::unique_ptr<TOptionalReplacement> NewOption(const TRef& ref, const TArea& area,
                                                           TProposalViewItemType itemType, TOptionItemCache& items)
    {
        // Everything the option needs is copied out of the measures here, apart from the item
        // summary, which comes through the cache.
        auto option = std::make_unique<TOptionalReplacement>();
        FillOption(*option, *ref.measure, *ref.transformation, *ref.target, items);
        option->itemType = itemType;
        if (itemType != TProposalViewItemType::exchanged || !ref.companions)
            return option;
        // The companions are walked in their measure's order, then their targets in this area. One
        // companion with a single target here and another with two give three associated items.
        for (const TransformationV1* companion : *ref.companions) {
            const auto targets = area.companionTargets.find(companion);
            // A companion is listed even when it has no target in this area, so a missing entry is
            // normal and is passed over.
            if (targets == area.companionTargets.end())
                continue;
            for (const AreaTarget* target : targets->second) {
                auto associated = std::make_unique<TAssociatedItem>();
                // The responsible measure is that of the exchange, while the transformation id is
                // the companion's own, so the two fields may come from different measure objects
                // that share an id.
                FillOption(*associated, *ref.measure, *companion, *target, items);
                associated->itemType = TProposalViewItemType::associated;
                option->associatedItems.push_back(std::move(associated));
            }
        }
        return option;
    }

private:
    bool InScope(const AreaTarget& target) const { return !m_onlyAreaID || target.areaCompareID == *m_onlyAreaID; }

    // The owner's associated transformations by the id they name, their
    // targets indexed once per owner; null without an owner.
    const TTextMap<TCompanions>* CompanionsOf(const Measure* owner)
    {
        if (!owner)
            return nullptr;
        // The entry is made before the transformations are read, so an owner without companions is
        // remembered too. Without the early return, a second measure with the same owner would
        // file the same targets twice and double the associated items.
        auto [entry, added] = m_companionsByOwner.try_emplace(owner);
        if (!added)
            return &entry->second;
        for (const auto& companion : owner->transformations) {
            // An associated transformation counts when it has an action and its filter names
            // another transformation by id. One that filters in a different mode is not tied to an
            // exchange and is left out.
            if (companion->operation != kAssociated || !companion->actionV1 || !companion->filter
                || companion->filter->filterMode != kTransformationMode)
                continue;
            // The companion is listed under the id it names whatever its targets are; the scope
            // test below applies just to the targets.
            entry->second[companion->filter->transformationID].push_back(companion.get());
            for (const auto& target : companion->actionV1->targets)
                if (InScope(*target))
                    areas[target->areaCompareID].companionTargets[companion.get()].push_back(target.get());
        }
        return &entry->second;
    }

    // Null means every area. It is read while the constructor runs, through InScope, and must
    // point to a living string until then.
    const QString* m_onlyAreaID;
    // A std::unordered_map keeps its elements in place when it grows, so the pointers to companion
    // lists handed out for earlier owners stay valid as more are added. A container that moves its
    // elements would break them.
    std::unordered_map<const Measure*, TTextMap<TCompanions>> m_companionsByOwner;
};

// ---------------------------------------------------------------- per area

std::vector<Measure*> TMeasuresEngine::OptionMeasureSet(bool useProposalMeasures, const QString& proposalID) const
{
    // The proposal id matters just when proposal measures are asked for; otherwise the collector's
    // measures are used and it is ignored.
    return useProposalMeasures ? GetMeasuresForProposal(proposalID) : GetCollectorMeasures();
}

bool TMeasuresEngine::TakesPartInOptions(TIBF_AreaItem* item) const
{
    if (!item)
        return false;
    const qern::services::THistoryDigest history = qern::model::ReadStoredDocument(
        *item, QStringLiteral("History"), item->History().value_or(QString()),
        [](const QString& text) { return qern::services::ReadAreaItemHistoryDigest(text); });
    // Tested before the file type, so a deleted item is left out of every kind of file.
    if (history.itemState == int(JSONModel_AreaItemObjectState::iosDeleted))
        return false;
    // Files that carry no recommendations list only the items their stage handles.
    switch (fileRef ? fileRef->FileType() : TEnumFileType::SiteAssessmentData) {
    case TEnumFileType::SiteAssessmentDataNoTransformations: return true;
    case TEnumFileType::InstallationDataNoTransformations:
        // The stage tested is the file's last one. An item that was in one of these states at an
        // earlier stage but has no entry for the last is left out.
        return StageIn(history, lastFileStageID, {S::hisNotInstalled, S::hisInstalled, S::hisInstallFailed});
    case TEnumFileType::VerificationDataNoTransformations:
        return StageIn(history, lastFileStageID, {S::hisNotInspected, S::hisInspected, S::hisInspectFailed});
    case TEnumFileType::CallbackNoTransformations:
        return StageIn(history, lastFileStageID,
                       {S::hisNotInstalledCallback, S::hisInstalledCallback, S::hisInstallCallbackFailed});
    // Other file types list every item that is not deleted. A missing file reference ends up here
    // as well, since it is treated as site assessment data.
    default: return true;
    }
}

std::unique_ptr<TAreaItemsAndOptions> TMeasuresEngine::CollectAreaOptions(const QString& areaID,
                                                                          const std::vector<Measure*>& measures)
{
    // The index is limited to this area, which spares filing the targets of the others. It lives
    // just for this call, and the options built from it hold copies of the measures' values.
    const TAreaTargetIndex index(*this, measures, &areaID);
    return CollectAreaOptions(GetAreaForID(areaID), areaID, index);
}

std::unique_ptr<TAreaItemsAndOptions> TMeasuresEngine::CollectAreaOptions(TIBF_Area* area, const QString& areaID,
                                                                          const TAreaTargetIndex& index)
{
    auto result = std::make_unique<TAreaItemsAndOptions>();
    result->areaID = areaID;
    // A missing or deleted area gives a result with its id and no entries, not a null pointer, so
    // callers can read the list without a test.
    if (!area || !IsAreaNotDeleted(area))
        return result;
    const int multiplicity = int(qern::services::AreaFactor(*area));
    const auto targets = index.areas.find(areaID);
    const TAreaTargetIndex::TArea* areaTargets = targets != index.areas.end() ? &targets->second : nullptr;

    for (TIBF_AreaItem* item : area->AreaItems()) {
        if (!TakesPartInOptions(item))
            continue;
        auto entry = std::make_unique<TAreaItemWithOptions>();
        entry->areaItem = item;
        // This hash is the key for the exchanges: an item matches when a transformation's filter
        // carries the same text.
        entry->itemHash = item->AreaItemHashID();
        entry->areaID = areaID;
        entry->areaMultiplicity = multiplicity;
        if (areaTargets)
            if (auto exchanges = areaTargets->exchangesByHash.find(entry->itemHash);
                exchanges != areaTargets->exchangesByHash.end())
                for (const TAreaTargetIndex::TRef& ref : exchanges->second)
                    entry->optionalReplacements.push_back(
                        TAreaTargetIndex::NewOption(ref, *areaTargets, TProposalViewItemType::exchanged, *optionItems));
        // The item is added whether or not an exchange was found. Its empty option list is how
        // later steps recognise an item without recommendations.
        result->itemsAndOptions.push_back(std::move(entry));
    }

    if (areaTargets)
        for (const TAreaTargetIndex::TRef& ref : areaTargets->additions) {
            // The area item is left unset, which marks the entry as an addition for the flattening
            // and grouping below. Each target becomes an entry of its own, placed after all
            // existing items of the area.
            auto entry = std::make_unique<TAreaItemWithOptions>();
            entry->areaID = areaID;
            entry->areaMultiplicity = multiplicity;
            entry->optionalReplacements.push_back(
                TAreaTargetIndex::NewOption(ref, *areaTargets, TProposalViewItemType::added, *optionItems));
            result->itemsAndOptions.push_back(std::move(entry));
        }
    return result;
}

std::unique_ptr<TAreaItemsAndOptions>
TMeasuresEngine::CollectItemsAndReplacementOptionsForArea(const QString& areaID, bool useProposalMeasures,
                                                          const QString& proposalID)
{
    return CollectAreaOptions(areaID, OptionMeasureSet(useProposalMeasures, proposalID));
}

std::vector<std::unique_ptr<TAreaItemsAndOptions>>
TMeasuresEngine::CollectItemsAndReplacementOptionsForAreas(const QStringList& areaIDs, bool useProposalMeasures,
                                                           const QString& proposalID)
{
    std::vector<std::unique_ptr<TAreaItemsAndOptions>> views;
    views.reserve(size_t(areaIDs.size()));
    // One index over all areas serves the whole list, so the measures are walked once and not
    // again for each id.
    const TAreaTargetIndex index(*this, OptionMeasureSet(useProposalMeasures, proposalID), nullptr);
    // Each id gives one view in the order asked for, even for an unknown area or a repeated id, so
    // position n in the result belongs to position n in the list.
    for (const QString& areaID : areaIDs)
        views.push_back(CollectAreaOptions(GetAreaForID(areaID), areaID, index));
    return views;
}

TFlattenedAreaItemsAndOptionsList
TMeasuresEngine::FlattenItemsAndReplacementOptionsForArea(TAreaItemsAndOptions& aio) const
{
    using K = TFlattenedAreaItemsAndOptionsType;
    TFlattenedAreaItemsAndOptionsList rows;
    const bool flattenedFile = configItem && configItem->IsFlattenedFile;
    for (const auto& entryPointer : aio.itemsAndOptions) {
        // Not const, because the rows keep a pointer to the entry. The caller must keep the
        // collected options alive for as long as it uses the rows.
        TAreaItemWithOptions& entry = *entryPointer;
        auto newRow = [&](K kind) {
            auto row = std::make_unique<TFlattenedAreaItemsAndOptions>();
            row->kind = kind;
            row->itemLink = &entry;
            row->optionIndex = 0;
            rows.push_back(std::move(row));
            // The returned pointer stays good while further rows are appended: the vector moves
            // the owning pointers when it grows, not the rows themselves.
            return rows.back().get();
        };
        // Associated rows follow directly after the row of their option. The association index is
        // the position in that option's list, which leads back from a row to its item.
        auto appendAssociatedRows = [&](const TOptionalReplacement& option) {
            for (size_t j = 0; j < option.associatedItems.size(); ++j) {
                const TAssociatedItem& associated = *option.associatedItems[j];
                TFlattenedAreaItemsAndOptions* row = newRow(K::isAssociated);
                row->name = associated.title;
                row->itemCount = AtLeastOne(associated.count);
                row->associationIndex = int(j);
                row->classIdentifier = associated.classIdentifier;
            }
        };

        if (!entry.areaItem) {
            // Entries from CollectAreaOptions that lack an area item hold exactly one option, so
            // index 0 covers all there is to show.
            const TOptionalReplacement& option = OptionListAt(entry.optionalReplacements, 0);
            TFlattenedAreaItemsAndOptions* row = newRow(K::isAdded);
            row->name = option.title;
            row->itemCount = AtLeastOne(option.count);
            row->classIdentifier = option.classIdentifier;
            appendAssociatedRows(option);
            continue;
        }

        const TIBF_AreaItem& item = *entry.areaItem;
        const bool recommended = !entry.optionalReplacements.empty();
        TFlattenedAreaItemsAndOptions* row = newRow(recommended ? K::isExistingWithRecommendation : K::isExisting);
        row->name = item.Name();
        // Existing items show the units computed from the item itself, not a target's count, and
        // without the minimum of 1 used for options.
        row->itemCount = int(qern::services::ItemUnits(item));
        row->operatingSchedule = item.Operating_Schedule().value_or(0);
        row->operatingScheduleInPeak = item.Operating_ScheduleInPeak().value_or(0);
        row->classIdentifier = item.ClassIdentifier();
        if (!recommended) {
            // A flattened file keeps the name the item had before in its note.
            const QString note = item.AdditionalNote().value_or(QString());
            if (flattenedFile && !note.isEmpty()) {
                // A note that is no such document is a plain note: the item
                // keeps no earlier name, and the list is shown.
                try {
                    // The name is assigned before the flag is set, so a note that fails to parse
                    // leaves no flag claiming an original name. Only the parse error is caught;
                    // any other exception leaves the method.
                    row->originalName = qern::model::ReadStoredDocument(
                                            item, QStringLiteral("AdditionalNote"), note,
                                            [](const QString& text) {
                                                return qern::dto::ParseDocument<JSONModel_AdditionalNote>(text);
                                            })
                                            ->Name;
                    row->hasOriginalName = true;
                } catch (const qern::json::EJsonParseError&) {
                    row->hasOriginalName = false;
                }
            }
            continue;
        }
        const TOptionalReplacement& first = *entry.optionalReplacements.front();
        row->detail = SecondDetail(item);
        row->recommendationName = first.title;
        // Just the first option is written out in the row. With three options this is 3, which
        // tells the reader that two more exist.
        row->recommendationCount = int(entry.optionalReplacements.size());
        // Associated rows belong to the first option as well, in line with the option index of 0
        // set on every row.
        appendAssociatedRows(first);
    }
    return rows;
}

// ---------------------------------------------------------------- per file

std::unique_ptr<TFileItemsAndOptionsForProposal>
TMeasuresEngine::CollectItemsAndReplacementOptionsForFile(bool useProposalMeasures, const QString& proposalID,
                                                          bool deleteExistingOnly)
{
    auto result = std::make_unique<TFileItemsAndOptionsForProposal>();
    result->proposalID = proposalID;
    if (!fileRef)
        return result;

    const TAreaTargetIndex index(*this, OptionMeasureSet(useProposalMeasures, proposalID), nullptr);
    // An area id names the last area that has it.
    TTextMap<TIBF_Area*> areasByID;
    // Assigning over an earlier entry makes the last area win. If two areas share an id, both
    // passes of the loop below build their view from the last one.
    for (TIBF_Area* area : fileRef->Areas())
        areasByID.insert_or_assign(qern::GuidToString(area->CompareID().value_or(QUuid())), area);
    std::vector<std::unique_ptr<TAreaItemsAndOptions>> areaViews;
    for (TIBF_Area* area : fileRef->Areas()) {
        if (!IsAreaNotDeleted(area))
            continue;
        const QString areaID = qern::GuidToString(area->CompareID().value_or(QUuid()));
        // The deleted test above was made on the area being walked, but the view is built from the
        // one found by id. CollectAreaOptions tests that one again and gives an empty view if it
        // is deleted.
        auto view = CollectAreaOptions(areasByID.at(areaID), areaID, index);
        if (deleteExistingOnly) {
            // Drops the existing items nothing would replace. Additions hold an option and stay,
            // so an area with additions alone keeps its view, and an area left with nothing is
            // skipped.
            std::erase_if(view->itemsAndOptions, [](const auto& entry) { return entry->optionalReplacements.empty(); });
            if (view->itemsAndOptions.empty())
                continue;
        }
        areaViews.push_back(std::move(view));
    }

    // The kinds of each hash in the order they were made (the first is the first in the result).
    TTextMap<std::vector<TFileItemWithOptions*>> kindsByHash;
    // The single place that adds a kind, so the hash lookup and the result stay in step. The hash
    // must be set before the call, since it is the key. The lookup's raw pointer stays valid
    // because the result owns the kind through a unique pointer.
    auto appendKind = [&](std::unique_ptr<TFileItemWithOptions> kind) {
        TFileItemWithOptions* added = kind.get();
        kindsByHash[added->areaItemHash].push_back(added);
        result->itemsAndOptions.push_back(std::move(kind));
        return added;
    };

    // Existing items of all areas go first, so their kinds stand before those made for additions,
    // and an addition can find them by hash.
    for (const auto& view : areaViews)
        for (const auto& entry : view->itemsAndOptions) {
            if (!entry->areaItem)
                continue;
            TFileItemWithOptions* kind = nullptr;
            if (auto found = kindsByHash.find(entry->itemHash); found != kindsByHash.end())
                for (TFileItemWithOptions* candidate : found->second)
                    if (SharesAnOption(*candidate, *entry)) {
                        // The first fitting kind in the order of creation is taken. Items with the
                        // same hash but a different number of options fit none and open a further
                        // kind under that hash.
                        kind = candidate;
                        break;
                    }
            if (!kind) {
                auto created = std::make_unique<TFileItemWithOptions>();
                created->areaItemTitle = entry->areaItem->Name();
                created->areaItemDetail = SecondDetail(*entry->areaItem);
                created->areaItemHash = entry->itemHash;
                for (const auto& option : entry->optionalReplacements)
                    created->similarityGroup->items.push_back(NewSimilarityItem(*option, true));
                kind = appendKind(std::move(created));
            }
            // A later item adds an instance but does not change the group. If B and C join a kind
            // made from A and B, the group still describes A and B, while the instance holds the
            // counts for B and C.
            kind->similarityInstances.push_back(NewInstance(*entry, true));
        }

    for (const auto& view : areaViews)
        for (const auto& entry : view->itemsAndOptions) {
            if (entry->areaItem)
                continue;
            const TOptionalReplacement& option = OptionListAt(entry->optionalReplacements, 0);
            TFileItemWithOptions* kind = nullptr;
            // Only the oldest kind with this hash is considered, unlike the pass above, which
            // tries them in turn. If that one doesn't match, a new kind is made.
            if (auto found = kindsByHash.find(option.itemHash); found != kindsByHash.end())
                kind = found->second.front();
            if (!kind || !MatchesEveryOption(*kind, *entry)) {
                // An addition has no existing item to name, so it takes the fixed title and its
                // option's own hash in place of an item hash.
                auto created = std::make_unique<TFileItemWithOptions>();
                created->areaItemTitle = kAdditionalRecommendation;
                created->areaItemHash = option.itemHash;
                for (const auto& own : entry->optionalReplacements)
                    created->similarityGroup->items.push_back(NewSimilarityItem(*own, false));
                kind = appendKind(std::move(created));
            }
            kind->similarityInstances.push_back(NewInstance(*entry, false));
        }
    return result;
}

// ---------------------------------------------------------------- per transformation

namespace {

// Calls visit(measure, transformation, product) for each target of each
// item-carrying transformation, with the target's count times its area's count.
template <typename Visit>
void ForEachCountedTarget(const TMeasuresEngine& engine, const std::vector<Measure*>& measures, Visit visit)
{
    // Kept across all measures of the walk, since many targets may name the same area.
    TTextMap<int> areaCounts; // one area lookup per area id
    for (Measure* measure : measures)
        for (const auto& transformation : measure->transformations) {
            const QString& operation = transformation->operation;
            // The visitor gets no calls at all for a transformation of another operation, without
            // an action, or with an empty item text.
            if ((operation != kAdd && operation != kAssociated && operation != kExchange) || !transformation->actionV1
                || transformation->actionV1->jsonObject.isEmpty())
                continue;
            // The visitor sees begin, then its targets, then end, for one transformation after
            // another. It is passed by value, so what it finds must leave through references it
            // holds.
            visit.begin(*measure, *transformation);
            for (const auto& target : transformation->actionV1->targets) {
                auto found = areaCounts.find(target->areaCompareID);
                if (found == areaCounts.end()) {
                    TIBF_Area* area = engine.GetAreaForID(target->areaCompareID);
                    found = areaCounts.emplace(target->areaCompareID, GetAreaCount(engine.FileRef(), area)).first;
                }
                // A target with a count of 3 in an area that counts 4 times is passed on as 12.
                visit.target(*target, qern::services::MultiplyUnits(target->count, found->second));
            }
            visit.end(*measure, *transformation);
        }
}

} // namespace

std::unique_ptr<TFileTransformationItems> TMeasuresEngine::CollectTransformationItemsForFile(bool useProposalMeasures,
                                                                                             const QString& proposalID)
{
    auto result = std::make_unique<TFileTransformationItems>();
    struct Visit {
        TFileTransformationItems& result;
        TOptionItemCache& items;
        qint64 totalCount = 0;
        // One visitor serves the whole walk, so the sum must start afresh here or a transformation
        // would include the counts of those before it.
        void begin(const Measure&, const TransformationV1&) { totalCount = 0; }
        void target(const AreaTarget&, qint64 product) { totalCount = qern::services::AddUnits(totalCount, product); }
        void end(const Measure& measure, const TransformationV1& transformation)
        {
            // Decoding waits until the targets are summed. An item text that can't be decoded
            // gives no entry, while a transformation without targets still gives one with a total
            // of 0.
            const TOptionItemSummary item = items.Get(transformation.actionV1->jsonObject);
            if (!item.decoded)
                return;
            auto entry = std::make_unique<TFileTransformationItem>();
            entry->title = item.name;
            // Targets of 2 in an area counting 5 times and 1 in an area counting 3 times give 10 +
            // 3 = 13.
            entry->totalCount = totalCount;
            entry->measureID = measure.id;
            entry->transformationID = transformation.id;
            result.items.push_back(std::move(entry));
        }
    };
    ForEachCountedTarget(*this, OptionMeasureSet(useProposalMeasures, proposalID), Visit{*result, *optionItems});
    return result;
}

void TMeasuresEngine::CollectInstallationProgressForFile(bool useProposalMeasures, const QString& proposalID,
                                                         qint64& installedCount, qint64& totalCount)
{
    // Both are references the visitor adds to directly, so they must be zeroed first. With no
    // measures they stay 0.
    installedCount = 0;
    totalCount = 0;
    struct Visit {
        qint64& installed;
        qint64& total;
        void begin(const Measure&, const TransformationV1&) { }
        void target(const AreaTarget& target, qint64 product)
        {
            total = qern::services::AddUnits(total, product);
            // Any indicator above 0 counts the target's full product as installed. With products
            // of 12 and 8 and an indicator on the first alone, the result is 12 of 20.
            if (target.availableIndicator > 0)
                installed = qern::services::AddUnits(installed, product);
        }
        void end(const Measure&, const TransformationV1&) { }
    };
    ForEachCountedTarget(*this, OptionMeasureSet(useProposalMeasures, proposalID), Visit{installedCount, totalCount});
}

// ---------------------------------------------------------------- lookups by hash

bool TMeasuresEngine::TryGetMeasureForAreaItem(const QString& areaItemHash, QString& measureID, int& measureCount) const
{
    // Cleared before the search, so a failed lookup leaves an empty id and a count of 0, not the
    // caller's old values.
    measureID.clear();
    measureCount = 0;
    if (!fileMeasures)
        return false;
    for (const auto& measure : fileMeasures->items) {
        // A measure counts once, however many of its transformations name the hash. Neither the
        // operation nor the filter mode is tested, so this matches more widely than the index
        // above.
        const bool names = std::any_of(
            measure->transformations.begin(), measure->transformations.end(), [&](const auto& transformation) {
                return transformation->filter && transformation->filter->filterHash == areaItemHash;
            });
        if (!names)
            continue;
        // The id is that of the first match, while the count goes on: if the second and third of
        // three measures match, the id is the second's and the count is 2.
        if (measureCount == 0)
            measureID = measure->id;
        ++measureCount;
    }
    return measureCount > 0;
}

bool TMeasuresEngine::TryGetTransformationForAreaItem(const QString& measureID, const QString& areaItemHash,
                                                      QString& transformationID) const
{
    // Emptied before measureID is read, so the two arguments must be different strings.
    transformationID.clear();
    Measure* measure = GetMeasure(measureID);
    if (!measure)
        return false;
    for (const auto& transformation : measure->transformations)
        if (transformation->filter && transformation->filter->filterHash == areaItemHash) {
            // The first match in the measure's order wins, and later transformations naming the
            // same hash are not reported.
            transformationID = transformation->id;
            return true;
        }
    return false;
}
