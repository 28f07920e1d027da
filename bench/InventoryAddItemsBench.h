#pragma once

// The add-items page of the inventory screen opened on a generated inventory
// with its catalog loaded, for the add-items benchmarks: N areas x 20 items
// (1,500 distinct hashes at 300 areas) and C catalog entries.

#include "InventoryBench.h"

#include <QCoreApplication>

inline TInventoryWorkloadSizes AddItemsBenchSizes(int areas, int catalogEntries)
{
    TInventoryWorkloadSizes sizes;
    sizes.areas = areas;
    sizes.itemsPerArea = 20;
    sizes.sharedItemsPerArea = 10;
    sizes.distinctAreaGroups = areas / 2 - 1; // 10 shared + 149 x 10 distinct hashes at 300 areas
    sizes.collectorMeasures = 30;
    sizes.proposals = 3;
    sizes.catalogEntries = catalogEntries;
    return sizes;
}

// Enters the screen, waits for the catalog and opens the add-items page; false when the catalog did not load.
inline bool OpenAddItemsPage(InventoryBench& bench)
{
    TAreaItemLookup& lookup = bench.inventory.lookup;
    lookup.Initialize();
    while (!lookup.IsListAvailable() || lookup.IsInitializing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    bench.controller->BeforeEnterView();
    bench.controller->AfterEnterView();
    bench.controller->DoAllItemsAddClick();
    return lookup.IsListAvailable();
}
