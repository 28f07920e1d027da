#include "model/ObjectLoader.h"

#include "platform/orm/ObjectManager.h"
#include "platform/rtti/Reflection.h"

#include <optional>
#include <unordered_map>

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
    // Per class, the properties that lead on (lists and links), in order:
    // an item has a few among hundreds of values.
    std::unordered_map<const ClassInfo*, std::vector<const PropertyInfo*>> leading;
    const auto leadingOf = [&](const ClassInfo& cls) -> const std::vector<const PropertyInfo*>& {
        auto [it, added] = leading.try_emplace(&cls);
        if (added)
            for (const PropertyInfo* p : cls.AllProperties())
                if (IsGenericList(p->type) ? bool(p->list) : p->type.kind == TypeKind::Class)
                    it->second.push_back(p);
        return it->second;
    };
    std::vector<TObject*> found;
    while (!pending.empty()) {
        TObject* obj = pending.back();
        pending.pop_back();
        found.clear();
        for (const PropertyInfo* p : leadingOf(obj->ClassType())) {
            if (IsGenericList(p->type)) {
                if (TObjectListBase* list = p->list(obj))
                    for (int i = 0; i < list->Count(); ++i)
                        found.push_back(list->GetItem(i));
            } else {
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
