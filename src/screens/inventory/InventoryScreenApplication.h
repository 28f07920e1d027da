#pragma once

// What the inventory screens need that only the application object has. The
// registration unit implements it over TQXApplication; tests fake it.

#include "shell/app/QXApplication.h"

class TAreaItemLookup;
class TIBF_Area;
class TIBF_AreaItem;
class TIBF_File;

class IInventoryScreenApplication {
public:
    virtual ~IInventoryScreenApplication() = default;

    // The catalog search list, kept for the whole run (never null).
    virtual TAreaItemLookup& areaItemlookup() = 0;
    // How the inventory screen opens this time (set by the screen that enters it).
    virtual TListViewStartup currentListViewStartup() const = 0;
    // After a visit: the next one opens as usual.
    virtual void ResetListViewStartup() = 0;
    // Remove the area with its items, or one item, from the file and save
    // (an item or area made since the last synchronization leaves the
    // database, an older one is marked deleted).
    virtual void RemoveArea(TIBF_File* file, TIBF_Area* area) = 0;
    virtual void RemoveAreaItem(TIBF_File* file, TIBF_AreaItem* item) = 0;
    // Records the item's changed properties in its history at the file's last stage.
    virtual void UpdateAreaItemHistoryPropertyChanges(TIBF_AreaItem* areaItemObject) = 0;
};
