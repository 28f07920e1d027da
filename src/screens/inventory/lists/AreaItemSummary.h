#pragma once

// What the replacement lists read of an item text (a transformation's or an
// automatic item's): the item's name, class and content hash. Building the
// whole item costs some ten times more than reading these three members, and
// the lists read hundreds of texts, so a plain area item's top level is read
// directly; any other text goes through the full item reader.

#include <QString>
#include <optional>

struct TAreaItemSummary {
    QString Name;
    QString ClassIdentifier;
    QString AreaItemHashID;
};

// Empty when the text holds no area item.
std::optional<TAreaItemSummary> ReadAreaItemSummary(const QString& itemJSON);
