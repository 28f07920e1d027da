/*
 * Sums counts over the similarity instances of one file item, with the arithmetic going through
 * AddUnits and MultiplyUnits. An option is addressed by its position, so the instances must keep
 * their options in one shared order for a sum to describe a single option. The existing counts
 * read the first item alone, and both associate counts run through AssociateCount.
 */
#include "proposal/ItemsAndOptions.h"

#include "proposal/ProposalEngineErrors.h"
#include "services/CountUnits.h"

using qern::services::AddUnits;
using qern::services::MultiplyUnits;

void RaiseOptionIndexError(int index)
{
    throw EProposalEngineError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

TFileItemWithOptions::TFileItemWithOptions()
    : similarityGroup(std::make_unique<TOptionalFileReplacementSimilarityGroup>())
{ }

TFileItemWithOptions::~TFileItemWithOptions() = default;

qint64 TFileItemWithOptions::GetInstanceCount(int index) const
{
    qint64 sum = 0;
    // One instance that is too short ends the whole sum with the error; it does not count as zero.
    for (const auto& instance : similarityInstances)
        sum = AddUnits(sum, OptionListAt(instance->items, index).count);
    return sum;
}

qint64 TFileItemWithOptions::GetTotalInstanceCount(int index) const
{
    qint64 sum = 0;
    for (const auto& instance : similarityInstances) {
        const TOptionalFileReplacementSimilarityInstanceItem& item = OptionListAt(instance->items, index);
        // Count 3 at multiplicity 4 and count 2 at multiplicity 1 give 12 + 2 = 14.
        sum = AddUnits(sum, MultiplyUnits(item.count, item.areaMultiplicity));
    }
    return sum;
}

qint64 TFileItemWithOptions::GetExistingInstanceCount() const
{
    qint64 sum = 0;
    // Each option item carries the existing item's count, so adding up all options would count it
    // once per option. The emptiness test must precede front(), which is undefined on an empty
    // vector.
    for (const auto& instance : similarityInstances)
        if (!instance->items.empty())
            sum = AddUnits(sum, instance->items.front()->existingItemCount);
    return sum;
}

qint64 TFileItemWithOptions::GetTotalExistingInstanceCount() const
{
    qint64 sum = 0;
    for (const auto& instance : similarityInstances)
        if (!instance->items.empty())
            sum = AddUnits(
                sum,
                MultiplyUnits(instance->items.front()->existingItemCount, instance->items.front()->areaMultiplicity));
    return sum;
}

// A null areaID takes associations of every area; an empty string is still a filter.
qint64 TFileItemWithOptions::AssociateCount(const QString* areaID, int replacementIndex, const QString& measureID,
                                            const QString& transformationID) const
{
    qint64 sum = 0;
    for (const auto& instance : similarityInstances) {
        const TOptionalFileReplacementSimilarityInstanceItem& item = OptionListAt(instance->items, replacementIndex);
        for (const auto& associated : item.associatedItems) {
            if (associated->responsibleMeasureID != measureID || associated->transformationID != transformationID)
                continue;
            if (areaID && associated->areaID != *areaID)
                continue;
            // The multiplicity is the enclosing item's, not the association's own: multiplicity 2
            // with matching counts 3 and 1 adds 8.
            sum = AddUnits(sum, MultiplyUnits(item.areaMultiplicity, associated->count));
        }
    }
    return sum;
}

qint64 TFileItemWithOptions::GetAssociateTotalInstanceCount(int replacementIndex, const QString& measureID,
                                                            const QString& transformationID) const
{
    return AssociateCount(nullptr, replacementIndex, measureID, transformationID);
}

qint64 TFileItemWithOptions::GetAssociateInstanceCountForArea(const QString& areaID, int replacementIndex,
                                                              const QString& measureID,
                                                              const QString& transformationID) const
{
    return AssociateCount(&areaID, replacementIndex, measureID, transformationID);
}
