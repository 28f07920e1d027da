#include "model/ObjectLoader.h"

#include "platform/orm/ObjectManager.h"
#include "platform/rtti/Reflection.h"

#include <optional>

#include <vector>

using namespace qern::rtti;

TObjectLoader::TObjectLoader(TObject* entity, qern::orm::TObjectManager* manager)
{
    if (!entity)
        return;
    std::optional<qern::orm::TJoinedTransaction> read;
    // Each list kind is read for every owner the walk has reached at once.
    std::optional<qern::orm::TObjectManager::TBulkLoad> bulk;
    if (manager) {
        read.emplace(manager->Connection());
        bulk.emplace(*manager);
    }
    // An explicit stack instead of recursion: long chains cannot overflow it.
    std::vector<TObject*> pending{entity};
    loadedObjects.insert(entity);
    auto visit = [&](TObject* next) {
        if (next && !loadedObjects.contains(next)) {
            loadedObjects.insert(next);
            pending.push_back(next);
        }
    };
    while (!pending.empty()) {
        TObject* obj = pending.back();
        pending.pop_back();
        std::vector<TObject*> found;
        for (const PropertyInfo* p : obj->ClassType().AllProperties()) {
            if (IsGenericList(p->type)) {
                if (!p->list)
                    continue;
                if (TObjectListBase* list = p->list(obj))
                    for (int i = 0; i < list->Count(); ++i)
                        found.push_back(list->GetItem(i));
            } else if (p->type.kind == TypeKind::Class) {
                found.push_back(p->get(obj).ToObject());
            }
        }
        // Pushed in reverse so the graph is walked in declaration order.
        for (auto it = found.rbegin(); it != found.rend(); ++it)
            visit(*it);
    }
    if (read)
        read->Commit();
}
