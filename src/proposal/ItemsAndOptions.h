#pragma once

// The option views of the inventory: per area, every existing item with the
// replacements recommended for it and the items installed with them; per
// file, each kind of existing item (or added item) with its options described
// once and counted per area; per transformation, the recommended totals.
// The measures engine builds them on demand; the caller owns and drops them.
// Building a view changes no document.

#include "proposal/ProposalViewItems.h"

#include <QString>
#include <memory>
#include <vector>

class TIBF_AreaItem;

// An item installed together with a replacement, in one area.
class TAssociatedItem {
public:
    QString title;
    int count = 0;
    TProposalViewItemType itemType = TProposalViewItemType::associated;
    QString itemHash;
    double costMaterial = 0;
    double costLabor = 0;
    double priceMaterial = 0;
    double priceLabor = 0;
    double taxMaterial = 0;
    double taxInstallation = 0;
    QString fundingSourceName;
    QString responsibleMeasureID;
    QString transformationID; // of the "associated" transformation
    bool usedInProposal = false;
    QString associatedMeasureID; // left empty
    QString associatedTransformationID; // left empty
    QString classIdentifier;
};

// One recommended replacement or addition in one area.
class TOptionalReplacement {
public:
    QString title;
    int count = 0;
    TProposalViewItemType itemType = TProposalViewItemType::exchanged;
    QString itemHash; // the new item's content hash
    double costMaterial = 0;
    double costLabor = 0;
    double priceMaterial = 0;
    double priceLabor = 0;
    double taxMaterial = 0;
    double taxInstallation = 0;
    QString fundingSourceName;
    QString responsibleMeasureID;
    QString transformationID;
    bool usedInProposal = false;
    std::vector<std::unique_ptr<TAssociatedItem>> associatedItems;
    QString classIdentifier;
};

// One row of an area: an existing item with its options, or (without an
// item) one added item with its single option.
class TAreaItemWithOptions {
public:
    TIBF_AreaItem* areaItem = nullptr; // not owned; null for an addition
    int areaMultiplicity = 1;
    QString areaID;
    QString itemHash; // empty for an addition
    std::vector<std::unique_ptr<TOptionalReplacement>> optionalReplacements;
};

class TAreaItemsAndOptions {
public:
    QString areaID;
    std::vector<std::unique_ptr<TAreaItemWithOptions>> itemsAndOptions;
};

enum class TFlattenedAreaItemsAndOptionsType { isExisting, isExistingWithRecommendation, isAssociated, isAdded };

// One display row of an area; itemLink points into the area view it was made from.
class TFlattenedAreaItemsAndOptions {
public:
    TFlattenedAreaItemsAndOptionsType kind = TFlattenedAreaItemsAndOptionsType::isExisting;
    QString name;
    QString detail;
    int itemCount = 0;
    double operatingSchedule = 0; // hours per year
    double operatingScheduleInPeak = 0;
    QString recommendationName;
    int recommendationCount = 0;
    TAreaItemWithOptions* itemLink = nullptr; // not owned
    int optionIndex = 0;
    int associationIndex = 0;
    QString originalName;
    bool hasOriginalName = false;
    QString classIdentifier;
};

using TFlattenedAreaItemsAndOptionsList = std::vector<std::unique_ptr<TFlattenedAreaItemsAndOptions>>;

// ---- per file

class TAssociationSimilarityItem {
public:
    QString title;
    double costMaterial = 0;
    double costLabor = 0;
    double priceMaterial = 0;
    double priceLabor = 0;
    QString fundingSourceName;
    double taxMaterial = 0;
    double taxInstallation = 0;
    QString measureID;
    QString transformationID;
    QString classIdentifier;
};

// One option of a kind of item, described once for all its areas.
class TOptionalFileReplacementSimilarityItem {
public:
    QString title;
    TProposalViewItemType itemType = TProposalViewItemType::exchanged;
    double costMaterial = 0;
    double costLabor = 0;
    double priceMaterial = 0;
    double priceLabor = 0;
    double taxMaterial = 0;
    double taxInstallation = 0;
    QString fundingSourceName;
    QString replacementHash; // the new item's hash
    QString measureID;
    QString transformationID;
    std::vector<std::unique_ptr<TAssociationSimilarityItem>> associatedItems;
    QString classIdentifier;
};

class TOptionalFileReplacementSimilarityGroup {
public:
    std::vector<std::unique_ptr<TOptionalFileReplacementSimilarityItem>> items;
};

class TAssociationSimilarityInstance {
public:
    QString areaID;
    int areaMultiplicity = 1;
    int count = 0;
    bool usedInProposal = false;
    QString responsibleMeasureID;
    QString transformationID;
};

// One option of the item in one area.
class TOptionalFileReplacementSimilarityInstanceItem {
public:
    QString areaID;
    int areaMultiplicity = 1;
    int count = 0; // the option's count in this area
    int existingItemCount = 0; // the existing item's count (at least 1); 0 for an addition
    QString responsibleMeasureID;
    QString transformationID;
    bool usedInProposal = false;
    std::vector<std::unique_ptr<TAssociationSimilarityInstance>> associatedItems;
};

// The item with its options in one area; items follow that area's option order.
class TOptionalFileReplacementSimilarityInstance {
public:
    QString areaID;
    std::vector<std::unique_ptr<TOptionalFileReplacementSimilarityInstanceItem>> items;
};

// One kind of existing item (or one added item) with its options across areas.
// Positions address each instance's items; a position an instance does not
// have raises EProposalEngineError ("List index out of bounds (n)").
class TFileItemWithOptions {
public:
    TFileItemWithOptions();
    ~TFileItemWithOptions();

    // Sum of the count of each instance's item at index.
    qint64 GetInstanceCount(int index) const;
    // The same, each count times its area multiplicity.
    qint64 GetTotalInstanceCount(int index) const;
    // Sum of the existing count of each instance's first item (instances without items add nothing).
    qint64 GetExistingInstanceCount() const;
    // The same, each term times the first item's area multiplicity.
    qint64 GetTotalExistingInstanceCount() const;
    // Over the instances: the area multiplicity of the item at replacementIndex
    // times the count of each of its associated instances of that measure and transformation.
    qint64 GetAssociateTotalInstanceCount(int replacementIndex, const QString& measureID,
                                          const QString& transformationID) const;
    // The same, counting only associated instances of the area.
    qint64 GetAssociateInstanceCountForArea(const QString& areaID, int replacementIndex, const QString& measureID,
                                            const QString& transformationID) const;

    QString areaItemTitle;
    QString areaItemDetail;
    QString areaItemHash;
    std::unique_ptr<TOptionalFileReplacementSimilarityGroup> similarityGroup;
    std::vector<std::unique_ptr<TOptionalFileReplacementSimilarityInstance>> similarityInstances;

private:
    qint64 AssociateCount(const QString* areaID, int replacementIndex, const QString& measureID,
                          const QString& transformationID) const;
};

class TFileItemsAndOptionsForProposal {
public:
    QString proposalID;
    std::vector<std::unique_ptr<TFileItemWithOptions>> itemsAndOptions;
};

// ---- per transformation

class TFileTransformationItem {
public:
    QString title; // the item's Name
    qint64 totalCount = 0; // the targets' counts times their area counts
    QString measureID;
    QString transformationID;
};

class TFileTransformationItems {
public:
    std::vector<std::unique_ptr<TFileTransformationItem>> items;
};

// Raises EProposalEngineError "List index out of bounds (index)".
[[noreturn]] void RaiseOptionIndexError(int index);

// The element at index of an owning list; a position outside it raises (see above).
template <typename T>
T& OptionListAt(const std::vector<std::unique_ptr<T>>& list, int index)
{
    if (index < 0 || size_t(index) >= list.size())
        RaiseOptionIndexError(index);
    return *list[size_t(index)];
}
