/*
 * Walks an object's reflected fields depth first and gathers what it reaches through those mapped
 * with the owned cascade, sharing one set of seen objects across the recursion so that cycles end.
 */
#include "platform/orm/OwnedGraph.h"

#include "platform/orm/Mapping.h"
#include "platform/rtti/Reflection.h"

#include <unordered_set>

namespace qern::orm {

using rtti::FieldInfo;
using rtti::TypeKind;

namespace {

bool IsOwned(const FieldInfo& f)
{
    // A many-valued mapping decides alone when present; the single association is consulted only
    // without one.
    if (const auto* a = f.AttributeOf<ManyValuedAssociation>())
        return a->Cascade == CascadeOwned;
    if (const auto* a = f.AttributeOf<Association>())
        return a->Cascade == CascadeOwned;
    return false;
}

void Collect(TObject* object, std::unordered_set<const TObject*>& seen, std::vector<TObject*>& parts)
{
    for (const FieldInfo* f : object->ClassType().AllFields()) {
        if (!IsOwned(*f))
            continue;
        std::vector<TObject*> reached;
        if (f->type.kind == TypeKind::List && f->list) {
            rtti::TObjectListBase* list = f->holder ? f->holder(object)->PeekList() : f->list(object);
            // A null list ends the loop before Count is called.
            for (int i = 0; list && i < list->Count(); ++i)
                reached.push_back(list->GetItem(i));
        } else if (f->type.kind == TypeKind::Class) {
            reached.push_back(f->holder ? f->holder(object)->PeekObject() : f->get(object).ToObject());
        }
        for (TObject* part : reached) {
            // Marked before descending: if A owns B and C, and both own D, D is listed once, under
            // B.
            if (!part || !seen.insert(part).second)
                continue;
            parts.push_back(part);
            Collect(part, seen, parts);
        }
    }
}

} // namespace

std::vector<TObject*> CollectOwnedParts(TObject* root)
{
    std::vector<TObject*> parts;
    if (!root)
        return parts;
    // Seeded with the root, so a part owning it back cannot list it; MakeOwnedGraph would
    // otherwise hold it in two unique_ptrs.
    std::unordered_set<const TObject*> seen{root};
    Collect(root, seen, parts);
    return parts;
}

} // namespace qern::orm
