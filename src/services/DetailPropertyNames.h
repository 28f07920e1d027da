#pragma once

// The detail-property names of an area item, which the measures engine and
// the inventory list read. No item has any.

#include <QStringList>

class TIBF_AreaItem;

// Always empty.
QStringList GetAreaItemDetailPropertyNames(const TIBF_AreaItem* item);
// Always two empty texts.
QStringList GetDetailPropertyNames(const TIBF_AreaItem* item);
