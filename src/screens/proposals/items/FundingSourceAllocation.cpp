/*
 * Selects the funding sources to offer and puts a chosen source's name and catalog prices on the
 * proposed-item rows. FindFundingSource() gives the source, CostItemsByCatalogID() indexes its
 * prices, and AllocateFundingSource() applies them.
 */
#include "screens/proposals/items/FundingSourceAllocation.h"

#include "platform/TextLists.h"
#include "proposal_dto/ProposalDTOs.h"

QStringList FundingSourceListEntries(const TFundingSources* sources, const QString& restriction)
{
    QStringList entries;
    if (!sources)
        return entries;
    // An empty restriction lets all sources through, but one that matches no source gives an empty
    // list.
    const QStringList allowed = qern::SplitCommaText(restriction);
    for (const auto& source : sources->fundingSources)
        if (restriction.isEmpty() || allowed.contains(source->name, Qt::CaseInsensitive))
            entries << source->name;
    return entries;
}

const FundingSource* FindFundingSource(const TFundingSources* sources, const QString& name)
{
    if (!sources || name.isEmpty())
        return nullptr;
    for (const auto& source : sources->fundingSources)
        if (source->name == name)
            return source.get();
    return nullptr;
}

TCostItemsByCatalogID CostItemsByCatalogID(const FundingSource* source)
{
    TCostItemsByCatalogID costItems;
    if (!source)
        return costItems;
    // The table holds bare pointers into source and must not outlive its cost items.
    costItems.reserve(qsizetype(source->costItems.size()));
    for (const auto& cost : source->costItems)
        costItems.insert(cost->catalogItemID, cost.get()); // a later item replaces an earlier one
    return costItems;
}

void AllocateFundingSource(const TProposedItemCostGroups& groups, const QString& name,
                           const TCostItemsByCatalogID& costItems, bool keepNamedRows)
{
    for (const auto& group : groups)
        for (const auto& row : group->options) {
            // Set for kept rows too, so that the pointer belongs to the table passed in.
            row->fundingSourceItem = costItems.value(row->proposedItemName, nullptr);
            // For example, a row of source A with a catalog price of 10 edited to 12 keeps 12 when
            // keepNamedRows is set, and goes back to 10 when it is not.
            if (keepNamedRows && row->fundingSourceName == name)
                continue;
            row->fundingSourceName = name;
            // A row without a cost item takes the name but keeps its prices.
            if (row->fundingSourceItem) {
                row->priceMaterial = row->fundingSourceItem->materialPrice;
                row->priceLabor = row->fundingSourceItem->installationPrice;
            }
        }
}
