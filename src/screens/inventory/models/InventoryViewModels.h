#pragma once

// The plain data the inventory screen and its popups hand each other: the
// rows of a replacement-option list, the origin of an item about to be
// added, the rows of the combined existing-and-recommended list, the item
// info popup's input and the follow-up work kept after an add. Owned parts
// are unique_ptr members; plain pointers are references that are never
// freed here. Enumerations keep their members' order, stored as ordinals.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <memory>
#include <vector>

class TIBF_Area;
class TIBF_AreaItem;
class TAreaItemWithOptions;
class TFileItemWithOptions;
class TMeasuresEngine;

// Where a replacement option comes from.
enum class TViewModelReplacementTableDataType {
    fromCatalog,
    fromExistingMeasureWithSameHash,
    fromExistingMeasureAutoItem,
    fromProgramMeasureAutoItem,
    fromUsedInOtherMeasure,
    fromFile,
};

// Where an item being added comes from.
enum class TViewModelNewItemOriginalType {
    newItemOriginalFromCatalog,
    newItemOriginalFromFile,
    newItemOriginalFromRecentlyUsed,
};

// Kind of a chosen recommendation entry.
enum class TSCRecommendedItemType { ritExisting, ritAdded, ritRemoved };

// One replacement option: one row of a replacement list. Rows of one list
// are unique by title (see TReplacementOptionList).
class TViewModelReplacementTableData {
public:
    TViewModelReplacementTableData() = default;
    // Copies are made only through Clone, which leaves out taxes, reference and hash.
    TViewModelReplacementTableData(const TViewModelReplacementTableData&) = delete;
    TViewModelReplacementTableData& operator=(const TViewModelReplacementTableData&) = delete;

    // A new row with the original's title, flags, costs and lifetime, origin,
    // ids, catalog data, automatic item index, needsManualDelete and
    // useCount; taxes 0, no reference and an empty hash.
    static std::unique_ptr<TViewModelReplacementTableData> Clone(const TViewModelReplacementTableData& original);

    QString title;
    bool isUsed = false;
    bool isSame = false;
    bool isMatch = false;
    double UnitCost = 0;
    double InstallationCost = 0;
    double UnitPrice = 0;
    double InstallationPrice = 0;
    double MaintananceItemCost = 0;
    double MaintananceInstalationCost = 0;
    double MaintananceOtherCost = 0;
    double LifetimeYears = 0;
    double taxMaterial = 0;
    double taxInstallation = 0;
    TViewModelReplacementTableDataType itemType = TViewModelReplacementTableDataType::fromCatalog;
    QString measureID;
    QString transformationID;
    QUuid catalogID;
    QString catalogClassName;
    int autoItemIndex = 0;
    // Set on a row made for a picked catalog row, which no list holds.
    bool needsManualDelete = false;
    TIBF_AreaItem* reference = nullptr; // not owned
    QString hash;
    // Units the option already replaces in the file; 0 for automatic items.
    qint64 useCount = 0; // the targets' counts summed over their areas
};

// The origin of an item the inventory screen is about to add.
class TViewModelNewItemOriginal {
public:
    bool needsManualDelete = false;
    TViewModelNewItemOriginalType itemType = TViewModelNewItemOriginalType::newItemOriginalFromCatalog;
    TIBF_AreaItem* reference = nullptr; // the file item to copy (from file); not owned
    QString id; // catalog item GUID text (from catalog)
    QString name;
    QString _className;
};

// One row of the combined existing-and-recommended list.
class TExistingAndRecommendedDTO {
public:
    QString name;
    QString mainDetail;
    bool isExistingItem = false;
    bool hasRecommendation = false;
    bool isAddedItem = false;
    bool isAssociatedItem = false;
    int optionCount = 0;
    int optionIndex = 0;
    int associationIndex = 0;
    qint64 itemCount = 0; // units over every area
    QString itemHash;
    TFileItemWithOptions* optionItem = nullptr; // not owned
    // The areas holding the item (CompareID GUID text), one entry per
    // occurrence, and the item's count in each.
    QStringList occurenceAreas;
    QList<qint64> occurenceCount;
};

class TExistingAndRecommendedDTOs {
public:
    // Appends the row and remembers its item hash.
    void Append(std::unique_ptr<TExistingAndRecommendedDTO> dto);
    // Whether a row has that item hash (exact text).
    bool HasDTOForHash(const QString& hash) const { return m_hashes.contains(hash); }

    std::vector<std::unique_ptr<TExistingAndRecommendedDTO>> items; // add rows through Append

private:
    QSet<QString> m_hashes;
};

// Input of the item info popup, also kept by the inventory screen as pending
// follow-up work.
class TSubControllerItemInfoDTO {
public:
    TAreaItemWithOptions* aiWithOptions = nullptr; // not owned; null when opened by hash
    QString areaItemHash;
    QStringList areaIDs; // CompareID GUID texts of the areas edited together
    TMeasuresEngine* measureEngine = nullptr; // the opener's; not owned
    bool isAllowRecommendation = false;
    bool isForceShowRecommendation = false;
};

// Follow-up after adding an item that needs attention.
class TAutomationData {
public:
    std::unique_ptr<TSubControllerItemInfoDTO> addItemItemInfo;
};

// Follow-up after adding a recommendation: what the recommended-info popup opens with.
class TAutomationDataRecommended {
public:
    QString jsonString;
    QString measureID;
    QString tranformationID;
    QString note;
    // The item stands for an original one: originalNote shows, read only, and note is kept.
    bool isFlattened = false;
    QString originalNote;
};

// One chosen recommendation entry.
class TSCRecommendedItem {
public:
    TSCRecommendedItemType itemType = TSCRecommendedItemType::ritExisting;
    QString title;
    qint64 count = 0; // the option's counts summed over its areas
    int similiarityItemIndex = 0;
    TViewModelReplacementTableDataType originType = TViewModelReplacementTableDataType::fromCatalog;
    QString catalogID; // GUID text
    QString catalogClassName;
    bool needsManualDelete = false;
    double UnitCost = 0;
    double InstallationCost = 0;
    QString measureID;
    QString transformationID;
    int autoItemIndex = 0;
    double LifetimeYears = 0;
};
