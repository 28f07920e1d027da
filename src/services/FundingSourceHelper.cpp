/*
 * Answers questions about a program's funding sources by walking the set that SetFile selects.
 * That set is either borrowed from the application context or an empty one the helper owns, so
 * queries need no special case for a program without sources. Before SetFile the pointer is null,
 * and the queries then give empty, null or zero answers.
 */
#include "services/FundingSourceHelper.h"

#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextLists.h"
#include "proposal_dto/ProposalDTOs.h"

#include <algorithm>

TFundingSourceHelper::TFundingSourceHelper() = default;
// Defined here because the header only forward-declares TFundingSources, and the unique_ptr needs
// the complete type to delete it.
TFundingSourceHelper::~TFundingSourceHelper() = default;

void TFundingSourceHelper::SetFile(const TIBF_File* theFile)
{
    // Cleared first, so that no path below can leave the previous file's sources in place.
    fundingSources = nullptr;
    const TIBF_Program* program = theFile ? theFile->Program() : nullptr;
    if (program && !program->FundingSources().value_or(QString()).isEmpty()) {
        if (IApplicationContext* context = AppContext())
            fundingSources = context->programFundingSources(program->ID());
    }
    if (!fundingSources) {
        m_ownEmpty = std::make_unique<TFundingSources>();
        fundingSources = m_ownEmpty.get();
    }
}

int TFundingSourceHelper::SourceCount() const
{
    // Counting a null set as 0 lets the index checks built on this guard the pointer as well.
    return fundingSources ? int(fundingSources->fundingSources.size()) : 0;
}

QList<TFundingSourceCostItem> TFundingSourceHelper::GetCostItemsForCatalogID(const QString& catalogId) const
{
    QList<TFundingSourceCostItem> result;
    if (!fundingSources)
        return result;
    // A source with two matching cost items gives two entries. The entries point into the set and
    // must not outlive it.
    for (const auto& source : fundingSources->fundingSources)
        for (const auto& cost : source->costItems)
            if (cost->catalogItemID == catalogId)
                result.append({source->name, cost.get()});
    return result;
}

const FundingSourceCost* TFundingSourceHelper::GetCostItemsForCatalogIDAndFundingSource(const QString& catalogId,
                                                                                        int fundingSourceIndex) const
{
    if (fundingSourceIndex < 0 || fundingSourceIndex >= SourceCount())
        return nullptr;
    const FundingSourceCost* found = nullptr;
    // There is no early exit, because a later match has to replace an earlier one.
    for (const auto& cost : fundingSources->fundingSources[fundingSourceIndex]->costItems)
        if (cost->catalogItemID == catalogId)
            found = cost.get();
    return found;
}

double TFundingSourceHelper::GetFundingSourceDefaultIncentive(const QString& fundingSourceName) const
{
    if (!fundingSources)
        return 0;
    for (const auto& source : fundingSources->fundingSources)
        if (source->name == fundingSourceName)
            return source->defaultIncentivePercentage;
    return 0;
}

QString TFundingSourceHelper::GetFundingSourceNamesAsCommaString() const
{
    if (SourceCount() == 0)
        return {};
    QStringList names;
    for (const auto& source : fundingSources->fundingSources)
        names << source->name;
    return qern::JoinCommaText(names);
}

QList<int> TFundingSourceHelper::GetIndexesFromIDs(const QString& ids) const
{
    QList<int> indexes;
    const int count = SourceCount();
    for (const QString& id : qern::SplitCommaText(ids)) {
        // The result follows the order of ids, not of the sources: with sources A, B and C, the
        // names C and A give 2, 0. If two sources share a name, the first position is taken.
        for (int i = 0; i < count; ++i) {
            if (fundingSources->fundingSources[i]->name == id) {
                indexes << i;
                break;
            }
        }
    }
    return indexes;
}

QStringList TFundingSourceHelper::GetListOfContainedItems(const QList<int>& fundingSourceIndexes) const
{
    QStringList items;
    const int count = SourceCount();
    for (int index : fundingSourceIndexes) {
        if (index < 0 || index >= count)
            continue;
        for (const auto& cost : fundingSources->fundingSources[index]->costItems)
            items << cost->catalogItemID;
    }
    // std::unique drops only neighbouring duplicates, so the sort must come first: b, a, b becomes
    // a, b, b and then a, b.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return items;
}
