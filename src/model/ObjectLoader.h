#pragma once

// Loads a whole object graph: every object reachable from the root through
// properties (links and lists) is read once, which fills every lazy holder
// on the way. Cycles end at objects already visited.

#include "platform/rtti/TObject.h"

#include <QSet>

class TObjectLoader {
public:
    explicit TObjectLoader(TObject* entity);
    int LoadedCount() const { return int(loadedObjects.size()); }

private:
    QSet<const TObject*> loadedObjects;
};
