/*
 * Turns the engine's view of a file's items into the groups of rows the proposed-item grid shows,
 * and gives those rows their texts and colours. BuildProposedItemGroups makes a row for each
 * option and each associated item; quantities come from the item as a whole, while every row also
 * collects raw pointers to its entries in the single areas. The controller later follows these
 * pointers to write changed choices and costs back to the engine. The cell and fill functions just
 * read a finished row.
 */
#include "screens/proposals/items/ProposedItemRows.h"

#include "proposal/ItemsAndOptions.h"
#include "proposal/UnitsFigureText.h"
#include "screens/proposals/page/ProposalNumbers.h"

namespace {

constexpr QRgb kAssociatedFill = 0xFFFFFABD;
constexpr QRgb kFirstOptionFill = 0xFFFFD777;
// The same colour as the first option's, with an alpha of 0x4F: 79 of 255, about 0.31. The model
// multiplies that alpha by its own opacity.
constexpr QRgb kOtherOptionFill = 0x4FFFD777;

// Option q of the item, with its entries in every area.
std::unique_ptr<TProposalItemCostDTO> OptionRow(TFileItemWithOptions& item, int q, bool hasOptions)
{
    const TOptionalFileReplacementSimilarityItem& option = *item.similarityGroup->items[size_t(q)];
    auto row = std::make_unique<TProposalItemCostDTO>();
    row->proposedItemName = option.title;
    row->classIdentifier = option.classIdentifier;
    row->costMaterial = option.costMaterial;
    row->costLabor = option.costLabor;
    row->priceMaterial = option.priceMaterial;
    row->priceLabor = option.priceLabor;
    row->materialTax = option.taxMaterial;
    row->installationTax = option.taxInstallation;
    row->fundingSourceName = option.fundingSourceName;
    row->quantity = item.GetTotalInstanceCount(q);
    row->hasOptions = hasOptions;
    row->isFirstOption = hasOptions && q == 0;
    // One area using the option is enough to show the row as used: used in the first area and
    // unused in the second still gives a check mark.
    for (const auto& instance : item.similarityInstances) {
        TOptionalFileReplacementSimilarityInstanceItem* entry = &OptionListAt(instance->items, q);
        row->instances.push_back(entry);
        row->use = row->use || entry->usedInProposal;
    }
    // The starting state is kept beside the editable one. WriteBackProposedItemUse skips rows
    // where both agree, which leaves the areas of a partly used option as they are.
    row->wasUsed = row->use;
    return row;
}

// An associated item of option q, as a row of its own: in every area the
// first associated entry of that measure and transformation.
std::unique_ptr<TProposalItemCostDTO> AssociatedRow(TFileItemWithOptions& item, int q,
                                                    const TAssociationSimilarityItem& associated)
{
    auto row = std::make_unique<TProposalItemCostDTO>();
    row->isAssociatedItem = true;
    row->proposedItemName = associated.title;
    row->classIdentifier = associated.classIdentifier;
    row->priceMaterial = associated.priceMaterial;
    row->priceLabor = associated.priceLabor;
    row->costMaterial = associated.costMaterial;
    row->costLabor = associated.costLabor;
    row->fundingSourceName = associated.fundingSourceName;
    row->materialTax = associated.taxMaterial;
    row->installationTax = associated.taxInstallation;
    row->quantity = item.GetAssociateTotalInstanceCount(q, associated.measureID, associated.transformationID);
    for (const auto& instance : item.similarityInstances) {
        const TOptionalFileReplacementSimilarityInstanceItem& entry = OptionListAt(instance->items, q);
        // An area without a matching entry adds nothing, so associatedInstances may be shorter
        // than the list of areas. The break keeps it to one entry per area.
        for (const auto& candidate : entry.associatedItems)
            if (candidate->responsibleMeasureID == associated.measureID
                && candidate->transformationID == associated.transformationID) {
                row->associatedInstances.push_back(candidate.get());
                row->use = row->use || candidate->usedInProposal;
                break;
            }
    }
    row->wasUsed = row->use;
    return row;
}

} // namespace

// For an item with options A and B, where A has the associated items x and y and B has z, the
// groups come out as [A, B], [x], [y], [z]. Associated groups wait in a list of their own because
// the item's group is complete only after its last option. An item without a similarity group gets
// no rows.
TProposedItemCostGroups BuildProposedItemGroups(TFileItemsAndOptionsForProposal& items)
{
    TProposedItemCostGroups groups;
    for (const auto& item : items.itemsAndOptions) {
        if (!item->similarityGroup)
            continue;
        auto group = std::make_unique<TProposedItemCostOptionsDTO>();
        TProposedItemCostGroups associatedGroups; // after the item's own group
        const int optionCount = int(item->similarityGroup->items.size());
        for (int q = 0; q < optionCount; ++q) {
            // A single option is no choice: it takes two or more to set hasOptions, and with it
            // the fill and the "(optional)" prefix of the later ones.
            group->options.push_back(OptionRow(*item, q, optionCount > 1));
            for (const auto& associated : item->similarityGroup->items[size_t(q)]->associatedItems) {
                auto associatedGroup = std::make_unique<TProposedItemCostOptionsDTO>();
                associatedGroup->options.push_back(AssociatedRow(*item, q, *associated));
                associatedGroups.push_back(std::move(associatedGroup));
            }
        }
        groups.push_back(std::move(group));
        for (auto& associatedGroup : associatedGroups)
            groups.push_back(std::move(associatedGroup));
    }
    return groups;
}

QString ProposedItemHeader(int column)
{
    switch (column) {
    case colProposedItemName: return QStringLiteral("Proposed Item");
    case colProposedItemQuantity: return QStringLiteral("Qty");
    case colPriceMaterial:
    case colCostMaterial: return QStringLiteral("Material");
    case colPriceLabor:
    case colCostLabor: return QStringLiteral("Labor");
    case colPriceTax: return QStringLiteral("Tax");
    case colPriceTotal:
    case colCostTotal: return QStringLiteral("Total");
    default: return QString();
    }
}

QString ProposedItemCellText(const TProposalItemCostDTO& row, int column)
{
    switch (column) {
    case colProposedItemName:
        if (row.isAssociatedItem)
            return QStringLiteral("   (associated) %1").arg(row.proposedItemName);
        if (row.hasOptions && !row.isFirstOption)
            return QStringLiteral("(optional) %1").arg(row.proposedItemName);
        return row.proposedItemName;
    case colProposedItemQuantity: return UnitsFigureText(row.quantity);
    case colPriceMaterial: return FormatMoney(row.priceMaterial);
    case colPriceLabor: return FormatMoney(row.priceLabor);
    case colPriceTax: return FormatMoney(row.materialTax + row.installationTax);
    // Taxes are stored as amounts, not percentages, so they are simply added: prices of 100 and 50
    // with taxes of 8 and 4 give 162.
    case colPriceTotal: return FormatMoney(row.priceMaterial + row.priceLabor + row.materialTax + row.installationTax);
    case colCostMaterial: return FormatMoney(row.costMaterial);
    case colCostLabor: return FormatMoney(row.costLabor);
    case colCostTotal: return FormatMoney(row.costMaterial + row.costLabor);
    default: return QString();
    }
}

std::optional<QColor> ProposedItemRowFill(const TProposalItemCostDTO& row)
{
    if (row.isAssociatedItem)
        return QColor::fromRgba(kAssociatedFill);
    if (row.hasOptions)
        return QColor::fromRgba(row.isFirstOption ? kFirstOptionFill : kOtherOptionFill);
    return std::nullopt;
}
