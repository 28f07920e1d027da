/*
 * Turns file items with their options, and then groups of identical items, into one flat list of
 * rows. Build runs a private builder once: AddItemWithOptions appends an existing row, then each
 * added or exchanged option directly followed by its associated items, and AddUniqueItems fills in
 * the groups whose hash no row has yet. In each row occurenceAreas and occurenceCount run in
 * parallel, so an entry must be added to both or to neither.
 */
#include "screens/inventory/models/ExistingAndRecommendedBuilder.h"

#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "platform/TextHash.h"
#include "proposal/ItemsAndOptions.h"
#include "services/CountUnits.h"
#include "services/DetailPropertyNames.h"
#include "services/UniqueAreas.h"

#include <algorithm>

namespace {

// Units of the association over all instances, by the area of each
// associated instance: its item's area multiplicity times its count.
TTextMap<qint64> AssociateCountsPerArea(const TFileItemWithOptions& item, int optionIndex,
                                        const TAssociationSimilarityItem& association)
{
    TTextMap<qint64> perArea;
    for (const auto& instance : item.similarityInstances) {
        const TOptionalFileReplacementSimilarityInstanceItem& at = OptionListAt(instance->items, optionIndex);
        for (const auto& associated : at.associatedItems)
            if (associated->responsibleMeasureID == association.measureID
                && associated->transformationID == association.transformationID)
                perArea[associated->areaID] += qint64(at.areaMultiplicity) * associated->count;
    }
    return perArea;
}

} // namespace

std::unique_ptr<TExistingAndRecommendedDTOs>
TExistingAndRecommendedBuilder::Build(TFileItemsAndOptionsForProposal& fileOptionItems,
                                      const TUniqueFileItems* uniqueFileItems, bool withRecommendations)
{
    TExistingAndRecommendedBuilder builder;
    for (const auto& item : fileOptionItems.itemsAndOptions)
        builder.AddItemWithOptions(*item, withRecommendations);
    // Must come after the loop above: the groups are checked against the hashes of the rows
    // appended so far, and run first they would add rows for items that get an existing row
    // anyway.
    if (uniqueFileItems)
        builder.AddUniqueItems(*uniqueFileItems);
    // The explicit move is needed because a member of a local object is not moved implicitly on
    // return, and a unique_ptr cannot be copied.
    return std::move(builder.m_dtos);
}

void TExistingAndRecommendedBuilder::AddItemWithOptions(TFileItemWithOptions& item, bool withRecommendations)
{
    // Without a similarity group the count is 0, so the option loop below, which dereferences the
    // group, does not run.
    const int optionCount = item.similarityGroup ? int(item.similarityGroup->items.size()) : 0;
    const bool hasExisting = item.GetExistingInstanceCount() > 0;
    if (hasExisting) {
        auto dto = std::make_unique<TExistingAndRecommendedDTO>();
        dto->name = item.areaItemTitle;
        dto->mainDetail = item.areaItemDetail;
        dto->isExistingItem = true;
        dto->optionCount = optionCount;
        dto->hasRecommendation = optionCount > 0;
        dto->itemCount = item.GetTotalExistingInstanceCount();
        dto->itemHash = item.areaItemHash;
        dto->optionItem = &item;
        dto->occurenceAreas.reserve(qsizetype(item.similarityInstances.size()));
        dto->occurenceCount.reserve(qsizetype(item.similarityInstances.size()));
        for (const auto& instance : item.similarityInstances) {
            // The counts are read from the first entry, so an instance without entries is skipped
            // in both lists.
            if (instance->items.empty())
                continue;
            const TOptionalFileReplacementSimilarityInstanceItem& first = *instance->items.front();
            dto->occurenceAreas << instance->areaID;
            dto->occurenceCount << qint64(first.areaMultiplicity) * first.existingItemCount;
        }
        m_dtos->Append(std::move(dto));
    }
    if (!withRecommendations)
        return;
    for (int j = 0; j < optionCount; ++j) {
        const TOptionalFileReplacementSimilarityItem& option = *item.similarityGroup->items[size_t(j)];
        // Skipping an option of another type also skips its associated items, which are appended
        // further down in the same pass.
        if (option.itemType != TProposalViewItemType::added && option.itemType != TProposalViewItemType::exchanged)
            continue;
        auto dto = std::make_unique<TExistingAndRecommendedDTO>();
        dto->optionIndex = j;
        dto->name = option.title;
        // With no existing instance there is nothing to replace, so the option counts as an
        // addition. The same option on an item that has existing instances leaves this false.
        dto->isAddedItem = !hasExisting;
        dto->optionCount = optionCount;
        dto->itemCount = item.GetTotalInstanceCount(j);
        dto->optionItem = &item;
        dto->occurenceAreas.reserve(qsizetype(item.similarityInstances.size()));
        dto->occurenceCount.reserve(qsizetype(item.similarityInstances.size()));
        for (const auto& instance : item.similarityInstances) {
            const TOptionalFileReplacementSimilarityInstanceItem& at = OptionListAt(instance->items, j);
            dto->occurenceAreas << instance->areaID;
            dto->occurenceCount << qint64(at.areaMultiplicity) * at.count;
        }
        m_dtos->Append(std::move(dto));
        for (int l = 0; l < int(option.associatedItems.size()); ++l) {
            const TAssociationSimilarityItem& associated = *option.associatedItems[size_t(l)];
            auto row = std::make_unique<TExistingAndRecommendedDTO>();
            // The row stands for a single association; optionIndex and associationIndex lead back
            // to it. With j = 2 and l = 0 that is similarityGroup->items[2]->associatedItems[0].
            row->optionCount = 1;
            row->optionIndex = j;
            row->associationIndex = l;
            row->name = associated.title;
            row->isAssociatedItem = true;
            row->optionItem = &item;
            // The association's units per area in one pass over the instances
            // (the sums GetAssociateInstanceCountForArea gives area by area).
            const TTextMap<qint64> perArea = AssociateCountsPerArea(item, j, associated);
            row->itemCount = 0;
            for (const auto& [areaID, count] : perArea)
                row->itemCount = qern::services::AddUnits(row->itemCount, count);
            // Going through the instances rather than the map lists the areas in the same order as
            // the option's row. Areas where the association has no units are left out, while the
            // option's row keeps its zero counts.
            for (const auto& instance : item.similarityInstances) {
                const auto found = perArea.find(instance->areaID);
                const qint64 count = found != perArea.end() ? found->second : 0;
                if (count > 0) {
                    row->occurenceAreas << instance->areaID;
                    row->occurenceCount << count;
                }
            }
            m_dtos->Append(std::move(row));
        }
    }
}

void TExistingAndRecommendedBuilder::AddUniqueItems(const TUniqueFileItems& uniqueFileItems)
{
    for (const auto& group : uniqueFileItems.Items) {
        // An empty group has no first item to take the name from. The hash check also covers rows
        // appended by this loop, so of two groups with equal hash only the first gets a row.
        if (group->areaItems.isEmpty() || m_dtos->HasDTOForHash(group->hash))
            continue;
        const TIBF_AreaItem* first = group->areaItems.front();
        auto dto = std::make_unique<TExistingAndRecommendedDTO>();
        dto->name = first->Name();
        const QStringList details = GetDetailPropertyNames(first);
        // The second detail name is the one shown; with one or none the detail stays empty.
        dto->mainDetail = details.size() > 1 ? details[1] : QString();
        dto->isExistingItem = true;
        dto->itemCount = group->GetCount();
        dto->itemHash = group->hash;
        for (TIBF_AreaItem* member : group->areaItems) {
            const TIBF_Area* area = member->Area();
            const Nullable<QUuid> areaID = area ? area->CompareID() : Nullable<QUuid>();
            // An item without an area counts with factor 1 and gets an empty area text below, so
            // its units still appear and the two lists stay equally long.
            const qint64 areaCount = area ? qern::services::AreaFactor(*area) : 1;
            dto->occurenceAreas << (areaID ? qern::GuidToString(*areaID) : QString());
            dto->occurenceCount << qern::services::MultiplyUnits(qern::services::ItemUnits(*member), areaCount);
        }
        m_dtos->Append(std::move(dto));
    }
}
