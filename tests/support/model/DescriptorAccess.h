#pragma once

// Members of entities reached through their descriptors, as tests do to set
// fields without a setter (ids) or to read generic columns. A name the class
// does not describe raises, so a renamed member fails the test at once.

#include "platform/Exception.h"
#include "platform/rtti/Reflection.h"

inline const qern::rtti::FieldInfo& FieldOf(const qern::rtti::ClassInfo& cls, const QString& name)
{
    const qern::rtti::FieldInfo* f = cls.FindField(name);
    if (!f)
        throw qern::Exception(QStringLiteral("%1 has no field %2").arg(cls.name, name));
    return *f;
}

inline const qern::rtti::PropertyInfo& PropertyOf(const qern::rtti::ClassInfo& cls, const QString& name)
{
    const qern::rtti::PropertyInfo* p = cls.FindProperty(name);
    if (!p)
        throw qern::Exception(QStringLiteral("%1 has no property %2").arg(cls.name, name));
    return *p;
}

// Sets a field through its descriptor (no setter, no notification).
inline void SetField(TObject* object, const QString& name, const qern::rtti::Value& value)
{
    FieldOf(object->ClassType(), name).set(object, value);
}

inline qern::rtti::Value FieldValue(const TObject* object, const QString& name)
{
    return FieldOf(object->ClassType(), name).get(object);
}
