#pragma once

// Single entities handed around as one text: entity JSON, UTF-8, MIME Base64
// (76-character lines joined by CR LF).

#include "platform/orm/OwnedGraph.h"

#include <QString>
#include <memory>

class TObject;
class TIBF_AreaItem;

// The item without its controlled items, area and organization.
QString SerializeAreaItemToString(TIBF_AreaItem* item);
// Any entity, nothing left out.
QString SerializeObjectToString(TObject* entity);

class TDeSerializeStringToAreaItem {
public:
    // Reads an item written by SerializeAreaItemToString (or a catalog line's
    // text) into a new, unmanaged item with its owned parts (controlled
    // items, ...), handed over as one graph. Every object the text refers to
    // arrives as a fresh instance; links of the graph to objects outside it
    // are cleared, because only the item and its parts are handed over.
    // Raises on text that is not Base64 of an area item's entity JSON.
    static qern::orm::TOwnedGraph<TIBF_AreaItem> DeSerializeStringToAreaItem(const QString& text);
};
