#pragma once

// The view items the measures engine computes: one row per group of identical
// items (or per new item) in one area group, with the history of its costs and
// per-fuel energy after each calculation step, and the rows merged across
// areas. Energy figures are per single area and per year; per-fuel arrays hold
// "Electricity", "Gas", "Oil", "Water" in this order.

#include "model/entities/BuildingFoundation.h"
#include "services/UniqueAreas.h"

#include <QString>
#include <memory>
#include <vector>

struct ControlTarget;

using TOperatingScheduleAndCountPairList = std::vector<TOperatingScheduleAndCountPair>;
// A per-fuel array that two figures of an entry may share (see below).
using TSharedFuelArray = std::shared_ptr<TFuelConsumptionArray>;

enum class TProposalViewItemType { original, removed, added, exchanged, changeCount, associated };

// The row type a transformation operation gives ("remove", "add", "exchange",
// "changeCount", "associated", exact text); false for any other text.
bool TryGetViewItemType(const QString& operation, TProposalViewItemType& type);

// An item's costs and per-fuel energy after one calculation step.
//
// The after-control arrays are either separate copies of the plain totals or
// the very same arrays: the existing-state entry and an entry created because
// a control acts on a row that the measure has not touched share them, so a
// control's reduction lowers their plain totals too.
class TCostAndSavingsValueAfterMeasure {
public:
    TCostAndSavingsValueAfterMeasure(); // four zero entries in every array

    // Makes the after-control arrays the plain totals' own arrays.
    void ShareAfterControlWithTotals();
    // Gives the after-control arrays separate copies of the plain totals' values.
    void CopyTotalsIntoAfterControl();

    QString responsibleMeasureID;
    double itemCost = 0;
    qint64 itemCount = 0; // units of every area of the group
    double itemPrice = 0;
    double installationCost = 0;
    double installationPrice = 0;
    double maintenanceItemCost = 0;
    double maintenanceLaborCost = 0;
    double maintenanceOtherCost = 0;
    double itemTaxMaterial = 0;
    double itemTaxInstallation = 0;
    TFuelConsumptionArray energyConsumptionRatePerItem;
    TSharedFuelArray energyConsumptionTotalPerSingleAreaNonPeak;
    TSharedFuelArray energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak;
    TSharedFuelArray energySavingsTotalForControlNonPeak;
    TSharedFuelArray energyConsumptionTotalPerSingleAreaInPeak;
    TSharedFuelArray energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak;
    TSharedFuelArray energySavingsTotalForControlInPeak;
    bool useDeemedSavings = false;
    TFuelConsumptionArray deemedSavings;
};

using TCostAndSavingsList = std::vector<std::unique_ptr<TCostAndSavingsValueAfterMeasure>>;

// One item row of one area group, existing or changed by a transformation.
class TProposalViewItemData {
public:
    TProposalViewItemData(qint64 _itemCount, TProposalViewItemType _itemType, const QString& _title,
                          const QString& _detail1, const QString& _detail2, const QString& _originalItemHash,
                          const QString& _transformationID, const QString& _Tag,
                          const TFuelConsumptionArray& _originalEnergyConsumption,
                          TOperatingScheduleAndCountPairList _osAndCountPairs, bool _hasPhotos, double _multiplier,
                          bool _isControl, double _controlSavingsPercentage);
    ~TProposalViewItemData();

    // A copy of original for another transformation: its pairs, count, texts,
    // hash and existing rates (as the modified rates too), with the type of
    // operation. newMeasureID is not used; the caller sets the measure fields.
    // A null original raises EProposalEngineError.
    static std::unique_ptr<TProposalViewItemData> CreateClone(const TProposalViewItemData* original,
                                                              const QString& newTransformationID,
                                                              const QString& operation, const QString& newMeasureID);

    double GetTotalCost() const { return modifiedMaterialCost + modifiedLaborCost; }
    double GetTotalPrice() const { return modifiedMaterialPrice + modifiedLaborPrice; }
    // Change per single item between the first and the last entry (the last
    // alone with deemed savings); only the values are filled. Empty for an
    // original row; a changed row without entries raises EProposalEngineError.
    TFuelConsumptionArray GetEnergySavingsKWh() const;
    TFuelConsumptionArray GetEnergySavingsKWhInPeak() const;

    // Units of the row: counts times the area count, beyond an int.
    qint64 itemCount = 0;
    TProposalViewItemType itemType = TProposalViewItemType::original;
    QString title;
    QString detail1;
    QString detail2;
    QString originalItemHash;
    QString originalTitle;
    QString transformationID;
    QString Tag;
    TFuelConsumptionArray originalEnergyConsumption;
    TFuelConsumptionArray modifiedEnergyConsumption;
    TFuelConsumptionArray modifiedDeemedSavings;
    bool useDeemedSavings = false;
    double modifiedLaborCost = 0;
    double modifiedMaterialCost = 0;
    double modifiedLaborPrice = 0;
    double modifiedMaterialPrice = 0;
    double modifiedMaintenanceItemCost = 0;
    double modifiedMaintenanceLaborCost = 0;
    double modifiedMaintenanceOtherCost = 0;
    double optionalDeinstallationCost = 0;
    double estimatedLifetimeYears = 5.0;
    double multiplier = 1.0;
    bool hasPhotos = false;
    TOperatingScheduleAndCountPairList osAndCountPairs; // counts per single area
    double modifiedMaterialTax = 0;
    double modifiedInstallationTax = 0;
    bool isControl = false;
    bool isNetworkControl = false;
    QString networkControlLocation;
    double controlSavingsPercentageOriginal = 0;
    double controlSavingsPercentageProposal = 0;
    QString ClassIdentifier;
    QString measureID;
    QString originalMeasureID;
    int areaMultiplicty = 1;
    QString responsibleMeasureID;
    std::vector<ControlTarget*> controlTargets; // into the measure documents
    TCostAndSavingsList measureCostAndSavings; // entry 0: existing state (existing rows)
    QString associatedMeasureID;
    QString associatedTransformationID;
    int availableIndicator = 0;
    QString installationDateTime;

private:
    TFuelConsumptionArray EnergySavings(bool inPeak) const;
};

using TProposalViewItemDataList = std::vector<std::unique_ptr<TProposalViewItemData>>;

// The rows of one area group.
class TAreaViewItemDataCollection {
public:
    TAreaViewItemDataCollection(const QString& areaID, int areaMultiplicity);
    void AddItem(std::unique_ptr<TProposalViewItemData> item) { items.push_back(std::move(item)); }

    TProposalViewItemDataList items;
    QString areaID; // the group's CompareID as braced GUID text
    int areaMultiplicity = 1;
};

// Some rows of one area group (not owned).
struct TAreaVIDProjection {
    std::vector<TProposalViewItemData*> items;
    QString areaID;
};

// One area in which a merged row occurs; counts per single area.
struct TUniqueItemOccurence {
    QString areaID;
    qint64 count = 0;
    qint64 replaceCount = 0;
    std::vector<ControlTarget*> controlTargets; // not owned
    int availableIndicator = 0;
    QString installationDateTime;
    bool hasOperatingSchedule = false;
    double originalOperatingSchedule = 0;
    double originalOperatingScheduleInPeak = 0;
};

// A row merged across areas: a representative row (not owned), its
// occurrences and, for changed rows, per-step totals over the occurrences.
struct TUniqueVIDItem {
    TProposalViewItemData* item = nullptr;
    std::vector<std::unique_ptr<TUniqueItemOccurence>> occurences;
    TCostAndSavingsList totalMeasureCostAndSavings;
};

// Rows merged across areas. Rows made for the projection alone (not the
// engine's) are kept in ownedRows and released with it.
struct TFileVIDProjection {
    std::vector<std::unique_ptr<TUniqueVIDItem>> items;
    TProposalViewItemDataList ownedRows;
};
