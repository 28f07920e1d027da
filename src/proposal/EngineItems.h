#pragma once

// How the engine reads the items that transformations carry.

#include "platform/orm/OwnedGraph.h"

#include <QString>
#include <QStringList>
#include <memory>

class TIBF_AreaItem;

// The item of an action's item text; raises EProposalEngineError when the
// text is no area item.
qern::orm::TOwnedGraph<TIBF_AreaItem> DecodeItem(const QString& itemJSON);
// The same, null when the text is no area item.
qern::orm::TOwnedGraph<TIBF_AreaItem> TryDecodeItem(const QString& itemJSON);
// Whether the item's catalog class is a control class.
bool IsControlItem(const TIBF_AreaItem& item);
// The item's detail texts (first and second used by the rows; may be fewer).
QStringList ItemDetailTexts(const TIBF_AreaItem& item);
