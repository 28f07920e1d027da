#pragma once

// The More... menus of the all-items lists: for each list kind, the header
// (the row's text) and the entries in order, each with its glyph, title and
// the handler it runs. The combined list offers one entry, by the row's kind.

#include "screens/inventory/lists/AllItemsRows.h"
#include "screens/inventory/page/MoreMenuEntry.h"

// What the entries run; an empty handler makes an entry that does nothing.
struct TAllItemsMenuHandlers {
    std::function<void()> areaInfo;
    std::function<void()> removeArea;
    std::function<void()> itemInfo;
    std::function<void()> removeItem;
    std::function<void()> photos;
    std::function<void()> recommendedInfo;
    std::function<void()> removeRecommendedItem;
    std::function<void()> combinedRecommendedInfo;
};

// existingRow: in the combined list, whether the row is an existing item
// (else a recommendation); the other kinds ignore it.
TMoreMenuEntries AllItemsMoreMenu(TAllItemsListKind kind, const QString& rowText, bool existingRow,
                                  const TAllItemsMenuHandlers& handlers);
