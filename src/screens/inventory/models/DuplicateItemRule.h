#pragma once

// The rule for an item added to an area that already holds its twin (same
// content hash and class): the new item is kept under a numbered name.

#include <QString>

class IApplicationContext;
class TIBF_Area;
class TIBF_AreaItem;

// The message shown when an added item was renamed.
inline const QString kSameItemRenamedText
    = QStringLiteral("The same item already exists in this Area.\r\nThe new item was renamed.");

// Whether an item of the area has the item's content hash and class identifier.
bool IsSameItemInArea(const TIBF_AreaItem* item, const TIBF_Area* area);

// Renames the item "<name> - n" (n = 1, 2, ...; the name it had is the base),
// rehashing it after each try, until the area holds no twin of it. Renames at
// least once, and stops after the area's item count + 1 tries: a name that
// does not enter the hash could otherwise never free it.
void RenameItemInArea(TIBF_AreaItem* item, const TIBF_Area* area, IApplicationContext& application);
