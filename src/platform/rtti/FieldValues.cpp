/*
 * Takes an object's plain field values through its descriptor's getters, each paired with its
 * field, and later writes back through the setters those that have changed.
 */
#include "platform/rtti/FieldValues.h"

#include "platform/rtti/Reflection.h"
#include "platform/rtti/TypeInfo.h"

namespace qern::rtti {

TFieldValues TFieldValues::Of(const TObject& object)
{
    TFieldValues taken;
    const ClassInfo* type = nullptr;
    if (!TryGetType(&object, type) || !type)
        return taken;
    for (const FieldInfo* field : type->AllFields()) {
        // Both accessors are required here because PutBack calls them untested.
        if (field->type.IsObjectLike() || field->holder || field->deferredText || field->list || !field->get
            || !field->set)
            continue;
        taken.m_values.emplace_back(field, field->get(&object));
    }
    return taken;
}

bool TFieldValues::PutBack(TObject& object) const
{
    bool changed = false;
    for (const auto& [field, value] : m_values) {
        // An equal value is skipped, so no setter runs for it and it does not count as a change.
        if (field->get(&object) == value)
            continue;
        field->set(&object, value);
        changed = true;
    }
    return changed;
}

} // namespace qern::rtti
