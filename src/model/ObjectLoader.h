#pragma once

// Loads a whole object graph: every object reachable from the root through
// properties (links and lists) is read once, which fills every lazy holder
// on the way. Cycles end at objects already visited.

#include "platform/rtti/TObject.h"

#include <QSet>

namespace qern::orm {
class TObjectManager;
}

class TObjectLoader {
public:
    // With the object manager that loaded entity, the whole walk reads inside
    // one read transaction (joining one that is open): one lock for every
    // list and link query instead of one each; and each list kind is read
    // for every owner reached so far in one query (TObjectManager::TBulkLoad).
    explicit TObjectLoader(TObject* entity, qern::orm::TObjectManager* manager = nullptr);
    int LoadedCount() const { return int(loadedObjects.size()); }

private:
    QSet<const TObject*> loadedObjects;
};
