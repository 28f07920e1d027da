#pragma once

// How the engine reads the items that transformations carry, and what a
// row takes from a transformation's action.

#include "model/entities/BuildingFoundation.h"
#include "platform/orm/OwnedGraph.h"

#include <QString>
#include <QStringList>

struct TransformationActionV1;
class TProposalViewItemData;

// A decoded item with the parts it owns; dropping it frees all of them.
using TDecodedItem = qern::orm::TOwnedGraph<TIBF_AreaItem>;

// The item of an action's item text; raises EProposalEngineError when the
// text is no area item.
TDecodedItem DecodeItem(const QString& itemJSON);
// The same, null when the text is no area item.
TDecodedItem TryDecodeItem(const QString& itemJSON);
// Whether the item's catalog class is a control class.
bool IsControlItem(const TIBF_AreaItem& item);
// The item's detail texts (first and second used by the rows; may be fewer).
QStringList ItemDetailTexts(const TIBF_AreaItem& item);
// The detail text at index; empty past the end.
QString ItemDetailText(const QStringList& details, int index);

// The action's unit costs, prices, taxes and lifetime, taken into the row.
void CopyActionValues(const TransformationActionV1& action, TProposalViewItemData& row);
