/*
 * Copies a replacement row field by field, and appends list rows while keeping the set of their
 * hashes in step, which HasDTOForHash relies on.
 */
#include "screens/inventory/models/InventoryViewModels.h"

std::unique_ptr<TViewModelReplacementTableData>
TViewModelReplacementTableData::Clone(const TViewModelReplacementTableData& original)
{
    // The copy starts from the class defaults, which is what the fields not assigned below keep. A
    // field added to the class is therefore missing from copies until it gets a line here.
    auto copy = std::make_unique<TViewModelReplacementTableData>();
    copy->title = original.title;
    copy->isUsed = original.isUsed;
    copy->isSame = original.isSame;
    copy->isMatch = original.isMatch;
    copy->UnitCost = original.UnitCost;
    copy->InstallationCost = original.InstallationCost;
    copy->UnitPrice = original.UnitPrice;
    copy->InstallationPrice = original.InstallationPrice;
    copy->MaintananceItemCost = original.MaintananceItemCost;
    copy->MaintananceInstalationCost = original.MaintananceInstalationCost;
    copy->MaintananceOtherCost = original.MaintananceOtherCost;
    copy->LifetimeYears = original.LifetimeYears;
    copy->itemType = original.itemType;
    copy->measureID = original.measureID;
    copy->transformationID = original.transformationID;
    copy->catalogID = original.catalogID;
    copy->catalogClassName = original.catalogClassName;
    copy->autoItemIndex = original.autoItemIndex;
    copy->needsManualDelete = original.needsManualDelete;
    copy->useCount = original.useCount;
    return copy;
}

void TExistingAndRecommendedDTOs::Append(std::unique_ptr<TExistingAndRecommendedDTO> dto)
{
    // The hash is read before the move, which leaves dto null. A later change to the row's
    // itemHash would not reach the set.
    m_hashes.insert(dto->itemHash);
    items.push_back(std::move(dto));
}
