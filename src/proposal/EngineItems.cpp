/*
 * Turns an action's item text into an owned item and reads that item's class and detail texts
 * through the mapping helpers. Decoding has one path: TryDecodeItem catches the decoder's
 * std::exception and gives an empty graph, which DecodeItem turns into the engine's own error.
 * CopyActionValues stands apart, a field-by-field copy from action to row.
 */
#include "proposal/EngineItems.h"

#include "model/ItemTransport.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/ProposalEngineErrors.h"
#include "proposal/ProposalViewItems.h"
#include "proposal_dto/ProposalDTOs.h"
#include "services/ClassMappingHelpers.h"
#include "services/DetailPropertyNames.h"

TDecodedItem DecodeItem(const QString& itemJSON)
{
    TDecodedItem item = TryDecodeItem(itemJSON);
    if (!item)
        RaiseProposalEngineAssertion(QStringLiteral("the item text does not decode into an area item"));
    return item;
}

TDecodedItem TryDecodeItem(const QString& itemJSON)
{
    try {
        return TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(itemJSON);
    } catch (const std::exception&) {
        return {};
    }
}

bool IsControlItem(const TIBF_AreaItem& item) { return TAreaItemClassMappingHelper::IsControl(&item); }

QStringList ItemDetailTexts(const TIBF_AreaItem& item) { return GetAreaItemDetailPropertyNames(&item); }

QString ItemDetailText(const QStringList& details, int index)
{
    // Just the upper end is checked, so index must not be negative; with one detail text, index 1
    // gives an empty string.
    return index < details.size() ? details[index] : QString();
}

void CopyActionValues(const TransformationActionV1& action, TProposalViewItemData& row)
{
    // Installation becomes labor and item becomes material here, while the two taxes keep their
    // names.
    row.modifiedLaborCost = action.unitInstallationCost;
    row.modifiedLaborPrice = action.unitInstallationPrice;
    row.modifiedMaterialCost = action.unitItemCost;
    row.modifiedMaterialPrice = action.unitItemPrice;
    row.modifiedMaintenanceItemCost = action.unitMaintenanceItemCost;
    row.modifiedMaintenanceLaborCost = action.unitMaintenanceLaborCost;
    row.modifiedMaintenanceOtherCost = action.unitMaintenanceOtherCost;
    row.modifiedMaterialTax = action.unitMaterialTax;
    row.modifiedInstallationTax = action.unitInstallationTax;
    row.estimatedLifetimeYears = action.estimatedUnitLifetimeYears;
}
