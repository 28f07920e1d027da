#pragma once

// The rows the proposals screen shows for the shown proposal between two
// builds: the proposed items with their options (one group per existing item,
// one per associated item), the additional cost and savings items, and the
// funding source chosen on the screen. Rows carry the assessor's edits until
// the controller writes them back into the engine.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TAssociationSimilarityInstance;
class TOptionalFileReplacementSimilarityInstanceItem;
struct FundingSourceCost;

// One row of the proposed-item grid: an option of an existing item, or an
// associated item. Money is per unit.
struct TProposalItemCostDTO {
    bool use = false; // used in the proposal
    bool wasUsed = false; // use as built: only changed choices are written back
    QString proposedItemName;
    qint64 quantity = 0; // units over every area
    double priceMaterial = 0;
    double priceLabor = 0;
    double materialTax = 0;
    double installationTax = 0;
    double costMaterial = 0;
    double costLabor = 0;
    bool hasOptions = false; // the item has more than one option
    bool isFirstOption = false; // hasOptions and the item's first option
    const FundingSourceCost* fundingSourceItem = nullptr; // not owned
    QString fundingSourceName;
    // The engine's entries of this option, one per area (not owned; they
    // live in the controller's collected options).
    std::vector<TOptionalFileReplacementSimilarityInstanceItem*> instances;
    bool isAssociatedItem = false;
    // An associated row's entries, one per area (not owned).
    std::vector<TAssociationSimilarityInstance*> associatedInstances;
    QString classIdentifier; // catalog class, matched by the class filter
};

// The options of one existing item, or one associated item alone.
struct TProposedItemCostOptionsDTO {
    std::vector<std::unique_ptr<TProposalItemCostDTO>> options;
};

// One row of the "Other Cost / Savings" grids: an additional item of the
// proposal, found again by its id.
struct TAdditionalItemDTO {
    QString costTypeName; // the item's title
    double cost = 0; // the item's cost or amount
    QString proposalID;
    QString itemID;
};

// One additional cost row (an additional cost item of the proposal).
struct TAdditionalCostDTO : TAdditionalItemDTO { };

// One additional savings row (a manual incentive of the proposal).
struct TAdditionalIncentiveDTO : TAdditionalItemDTO { };

using TProposedItemCostGroups = std::vector<std::unique_ptr<TProposedItemCostOptionsDTO>>;

struct TProposalDTOs {
public:
    // The proposed-item groups, in grid order. Change the list only through
    // SetProposedItemGroups: the shown-row index follows it.
    const TProposedItemCostGroups& ProposedItemGroups() const { return proposedItemCostOptionsDTO; }
    void SetProposedItemGroups(TProposedItemCostGroups groups);

    // The number of rows shown with the class filter (all rows when the
    // filter is empty). Filter entries match regardless of letter case.
    int GetTotalItemCostOptionsCount(const QStringList& filter) const;
    // The row shown at row with the filter, or null beyond the last.
    TProposalItemCostDTO* GetProposalItemCostDTOByRow(int row, const QStringList& filter) const;
    // The group holding the row, or null.
    TProposedItemCostOptionsDTO* GetOptionsGroupByOption(const TProposalItemCostDTO* row) const;

    // Within the row's group the check works like a radio choice that can be
    // cleared: UseOption clears the others, UnuseOption clears the row.
    void UseOption(TProposalItemCostDTO& row) const;
    static void UnuseOption(TProposalItemCostDTO& row) { row.use = false; }

    std::vector<std::unique_ptr<TAdditionalCostDTO>> additionalCostDTO;
    std::vector<std::unique_ptr<TAdditionalIncentiveDTO>> additionalIncentiveDTO;
    // The funding source chosen on the screen; reaches the proposal with the
    // next write-back.
    QString fundingSourceName;

private:
    // The rows shown with filter, in grid order; painting reads it per cell,
    // so it is rebuilt only when the groups or the filter change.
    const std::vector<TProposalItemCostDTO*>& ShownRows(const QStringList& filter) const;

    TProposedItemCostGroups proposedItemCostOptionsDTO;
    mutable std::vector<TProposalItemCostDTO*> m_shownRows;
    mutable QStringList m_shownFilter;
    mutable bool m_shownRowsValid = false;
};
