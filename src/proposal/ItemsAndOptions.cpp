#include "proposal/ItemsAndOptions.h"

#include "proposal/ProposalEngineErrors.h"

void RaiseOptionIndexError(int index)
{
    throw EProposalEngineError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

TFileItemWithOptions::TFileItemWithOptions()
    : similarityGroup(std::make_unique<TOptionalFileReplacementSimilarityGroup>())
{ }

TFileItemWithOptions::~TFileItemWithOptions() = default;

int TFileItemWithOptions::GetInstanceCount(int index) const
{
    int sum = 0;
    for (const auto& instance : similarityInstances)
        sum += OptionListAt(instance->items, index).count;
    return sum;
}

int TFileItemWithOptions::GetTotalInstanceCount(int index) const
{
    int sum = 0;
    for (const auto& instance : similarityInstances) {
        const TOptionalFileReplacementSimilarityInstanceItem& item = OptionListAt(instance->items, index);
        sum += item.count * item.areaMultiplicity;
    }
    return sum;
}

int TFileItemWithOptions::GetExistingInstanceCount() const
{
    int sum = 0;
    for (const auto& instance : similarityInstances)
        if (!instance->items.empty())
            sum += instance->items.front()->existingItemCount;
    return sum;
}

int TFileItemWithOptions::GetTotalExistingInstanceCount() const
{
    int sum = 0;
    for (const auto& instance : similarityInstances)
        if (!instance->items.empty())
            sum += instance->items.front()->existingItemCount * instance->items.front()->areaMultiplicity;
    return sum;
}

int TFileItemWithOptions::AssociateCount(const QString* areaID, int replacementIndex, const QString& measureID,
                                         const QString& transformationID) const
{
    int sum = 0;
    for (const auto& instance : similarityInstances) {
        const TOptionalFileReplacementSimilarityInstanceItem& item = OptionListAt(instance->items, replacementIndex);
        for (const auto& associated : item.associatedItems) {
            if (associated->responsibleMeasureID != measureID || associated->transformationID != transformationID)
                continue;
            if (areaID && associated->areaID != *areaID)
                continue;
            sum += item.areaMultiplicity * associated->count;
        }
    }
    return sum;
}

int TFileItemWithOptions::GetAssociateTotalInstanceCount(int replacementIndex, const QString& measureID,
                                                         const QString& transformationID) const
{
    return AssociateCount(nullptr, replacementIndex, measureID, transformationID);
}

int TFileItemWithOptions::GetAssociateInstanceCountForArea(const QString& areaID, int replacementIndex,
                                                           const QString& measureID,
                                                           const QString& transformationID) const
{
    return AssociateCount(&areaID, replacementIndex, measureID, transformationID);
}
