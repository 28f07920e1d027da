#include "proposal/EngineItems.h"

#include "model/ItemTransport.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/ProposalEngineErrors.h"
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

bool IsControlItem(const TIBF_AreaItem& /*item*/) { return false; }

QStringList ItemDetailTexts(const TIBF_AreaItem& /*item*/) { return {}; }
