#pragma once

// Run-time type operations over the class descriptors, by name.

#include "platform/rtti/ClassRegistry.h"
#include "platform/rtti/TypeInfo.h"

namespace qern::rtti {

// ---- Object operations; a null object gives the empty or negative result.
const ClassInfo* GetType(const TObject* obj);
bool TryGetType(const TObject* obj, const ClassInfo*& type);
std::vector<const FieldInfo*> GetFields(const TObject* obj);
std::vector<const MethodInfo*> GetMethods(const TObject* obj);
std::vector<const PropertyInfo*> GetProperties(const TObject* obj);
const FieldInfo* GetField(const TObject* obj, const QString& name);
const PropertyInfo* GetProperty(const TObject* obj, const QString& name);
const MethodInfo* GetMethod(const TObject* obj, const QString& name);
// A member of that name: a property wins over a field, a field over a method.
const MemberInfo* GetMember(const TObject* obj, const QString& name);
bool HasField(const TObject* obj, const QString& name);
bool HasMethod(const TObject* obj, const QString& name);
bool HasProperty(const TObject* obj, const QString& name);
bool TryGetField(const TObject* obj, const QString& name, const FieldInfo*& result);
bool TryGetMember(const TObject* obj, const QString& name, const MemberInfo*& result);
bool TryGetMethod(const TObject* obj, const QString& name, const MethodInfo*& result);
bool TryGetProperty(const TObject* obj, const QString& name, const PropertyInfo*& result);
// Invokes the named method when it exists and takes no parameters.
// Exceptions raised by the method pass to the caller.
bool TryCallParameterlessMethod(TObject* obj, const QString& name);

// ---- Type and attribute operations.
// The first registered class whose short name equals name exactly.
const ClassInfo* FindTypeByName(const QString& name);
// The class's attributes, then its base class's, up to the root.
AttributeList GetAllClassAttributes(const ClassInfo& type);

template <typename A>
std::vector<const A*> GetClassAttributesOfType(const ClassInfo& type)
{
    return AttributesOfType<A>(GetAllClassAttributes(type));
}
template <typename A>
std::vector<const A*> GetPropertyAttributesOfType(const PropertyInfo& property)
{
    return AttributesOfType<A>(property.attributes);
}
template <typename A>
std::vector<const A*> GetMemberAttributesOfType(const MemberInfo& member)
{
    return AttributesOfType<A>(member.attributes);
}
template <typename A>
std::vector<const A*> ClassAttributes(const ClassInfo& type)
{
    return GetClassAttributesOfType<A>(type);
}
template <typename A>
const A* ClassAttribute(const ClassInfo& type)
{
    for (const ClassInfo* c = &type; c; c = c->parent)
        if (auto* a = FirstAttributeOfType<A>(c->attributes))
            return a;
    return nullptr;
}
template <typename A>
bool HasClassAttribute(const ClassInfo& type)
{
    return ClassAttribute<A>(type) != nullptr;
}
// Property-level queries.
template <typename A>
std::vector<const A*> PropertyAttributes(const PropertyInfo& property)
{
    return GetPropertyAttributesOfType<A>(property);
}
template <typename A>
const A* PropertyAttribute(const PropertyInfo& property)
{
    return FirstAttributeOfType<A>(property.attributes);
}
template <typename A>
bool HasPropertyAttribute(const PropertyInfo& property)
{
    return PropertyAttribute<A>(property) != nullptr;
}

// True when the type name is baseName + "<" ... ">".
bool IsGenericTypeOf(const TypeRef& type, const QString& baseName);
bool IsGenericList(const TypeRef& type);

} // namespace qern::rtti
