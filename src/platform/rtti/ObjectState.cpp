/*
 * Takes an object's members in one of four shapes, chosen by what the field descriptor offers:
 * deferred text, list, link with a holder, or plain value. Of peeks at the holders instead of
 * reading through them, and keeps each one's loader as the sign that it was unread. PutBack tests
 * for the shapes in the same order, so it reads the part of the member that Of filled; lists,
 * links and plain values are written only where they differ.
 */
#include "platform/rtti/ObjectState.h"

#include "platform/rtti/Lazy.h"
#include "platform/rtti/Reflection.h"
#include "platform/rtti/TypeInfo.h"

namespace qern::rtti {

TObjectState TObjectState::Of(const TObject& object)
{
    TObjectState taken;
    const ClassInfo* type = nullptr;
    if (!TryGetType(&object, type) || !type)
        return taken;
    auto* self = const_cast<TObject*>(&object); // the accessors take the owner; nothing is loaded or written
    for (const FieldInfo* field : type->AllFields()) {
        TMember member{field, {}, {}, nullptr, nullptr, {}};
        if (field->deferredText) {
            member.text = field->deferredText(self)->Keep();
        } else if (field->list) {
            const TObjectListBase* list = field->list(self);
            for (int i = 0; i < list->Count(); ++i)
                member.items.push_back(list->GetItem(i));
            // A list may have no holder; its loader then stays null and PutBack has none to
            // restore.
            if (field->holder)
                member.loader = field->holder(self)->Loader();
        } else if (field->holder) {
            const LazyHolderBase* holder = field->holder(self);
            member.linked = holder->PeekObject();
            member.loader = holder->Loader();
        } else if (field->get && field->set) {
            member.value = field->get(&object);
        } else {
            // A field without both accessors is left out, so the last branch of PutBack can use
            // them untested.
            continue;
        }
        taken.m_members.push_back(std::move(member));
    }
    return taken;
}

void TObjectState::PutBack(TObject& object) const
{
    for (const TMember& member : m_members) {
        const FieldInfo* field = member.field;
        if (field->deferredText) {
            field->deferredText(&object)->PutBack(member.text);
        } else if (field->list) {
            TObjectListBase* list = field->list(&object);
            LazyHolderBase* holder = field->holder ? field->holder(&object) : nullptr;
            // The loader counts as well as the items: a list taken unread and since read as empty
            // has 0 items both times, but its loader is now null, so it is still put back as
            // unread.
            bool same = list->Count() == int(member.items.size()) && (!holder || holder->Loader() == member.loader);
            for (int i = 0; same && i < list->Count(); ++i)
                same = list->GetItem(i) == member.items[std::size_t(i)];
            if (same)
                continue;
            // Cleared without a look at its members: one made since may be freed already.
            list->Clear();
            // The listed objects are not owned here and must still exist: AddObject checks the
            // class of each.
            for (TObject* item : member.items)
                list->AddObject(item);
            if (holder)
                holder->SetLoader(member.loader);
        } else if (field->holder) {
            LazyHolderBase* holder = field->holder(&object);
            if (holder->PeekObject() == member.linked && holder->Loader() == member.loader)
                continue;
            holder->SetObject(member.linked);
            // Must follow SetObject, which marks the holder loaded: in the other order a link
            // taken unread would lose its loader and count as a loaded null.
            holder->SetLoader(member.loader);
        } else if (field->equals ? !field->equals(&object, member.value) : !(field->get(&object) == member.value)) {
            field->set(&object, member.value);
        }
    }
}

} // namespace qern::rtti
