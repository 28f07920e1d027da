/*
 * Finds an item's twin in an area by hash and class, and renames and rehashes the item until no
 * twin is left or the tries run out.
 */
#include "screens/inventory/models/DuplicateItemRule.h"

#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"

bool IsSameItemInArea(const TIBF_AreaItem* item, const TIBF_Area* area)
{
    if (!item || !area)
        return false;
    // The item itself is not left out, so one that is already in the area's list matches itself.
    for (const TIBF_AreaItem* other : const_cast<TIBF_Area*>(area)->AreaItems())
        if (other->AreaItemHashID() == item->AreaItemHashID() && other->ClassIdentifier() == item->ClassIdentifier())
            return true;
    return false;
}

void RenameItemInArea(TIBF_AreaItem* item, const TIBF_Area* area, IApplicationContext& application)
{
    if (!item)
        return;
    const QString base = item->Name();
    // An area with 3 items gives 4 tries; without an area there is 1.
    const int attempts = (area ? const_cast<TIBF_Area*>(area)->AreaItems().Count() : 0) + 1;
    for (int n = 1; n <= attempts; ++n) {
        item->SetName(QStringLiteral("%1 - %2").arg(base).arg(n));
        application.UpdateHash(item, true, false);
        if (!IsSameItemInArea(item, area))
            return;
    }
}
