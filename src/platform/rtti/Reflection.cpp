/*
 * Answers questions about an object through its virtual ClassType, which gives the descriptor of
 * its run-time class, and leaves the searching to that descriptor. The Get functions hold the null
 * test, and the Has and TryGet forms only turn their result into a bool. FindTypeByName asks the
 * registry instead, and the functions after it work on descriptors alone, without an object.
 */
#include "platform/rtti/Reflection.h"

namespace qern::rtti {

const ClassInfo* GetType(const TObject* obj) { return obj ? &obj->ClassType() : nullptr; }

// The out parameter is written on failure too: a pointer held in it before the call is replaced by
// null. The other TryGet functions do the same.
bool TryGetType(const TObject* obj, const ClassInfo*& type)
{
    type = GetType(obj);
    return type != nullptr;
}

std::vector<const FieldInfo*> GetFields(const TObject* obj)
{
    return obj ? obj->ClassType().AllFields() : std::vector<const FieldInfo*>{};
}
std::vector<const MethodInfo*> GetMethods(const TObject* obj)
{
    return obj ? obj->ClassType().AllMethods() : std::vector<const MethodInfo*>{};
}
std::vector<const PropertyInfo*> GetProperties(const TObject* obj)
{
    return obj ? obj->ClassType().AllProperties() : std::vector<const PropertyInfo*>{};
}
const FieldInfo* GetField(const TObject* obj, const QString& name)
{
    return obj ? obj->ClassType().FindField(name) : nullptr;
}
const PropertyInfo* GetProperty(const TObject* obj, const QString& name)
{
    return obj ? obj->ClassType().FindProperty(name) : nullptr;
}
const MethodInfo* GetMethod(const TObject* obj, const QString& name)
{
    return obj ? obj->ClassType().FindMethod(name) : nullptr;
}
const MemberInfo* GetMember(const TObject* obj, const QString& name)
{
    // Each kind is looked up only when the one before found nothing, so a field that shares its
    // name with a property can be reached only through GetField.
    if (auto* p = GetProperty(obj, name))
        return p;
    if (auto* f = GetField(obj, name))
        return f;
    return GetMethod(obj, name);
}
bool HasField(const TObject* obj, const QString& name) { return GetField(obj, name) != nullptr; }
bool HasMethod(const TObject* obj, const QString& name) { return GetMethod(obj, name) != nullptr; }
bool HasProperty(const TObject* obj, const QString& name) { return GetProperty(obj, name) != nullptr; }

bool TryGetField(const TObject* obj, const QString& name, const FieldInfo*& result)
{
    result = GetField(obj, name);
    return result != nullptr;
}
bool TryGetMember(const TObject* obj, const QString& name, const MemberInfo*& result)
{
    result = GetMember(obj, name);
    return result != nullptr;
}
bool TryGetMethod(const TObject* obj, const QString& name, const MethodInfo*& result)
{
    result = GetMethod(obj, name);
    return result != nullptr;
}
bool TryGetProperty(const TObject* obj, const QString& name, const PropertyInfo*& result)
{
    result = GetProperty(obj, name);
    return result != nullptr;
}

bool TryCallParameterlessMethod(TObject* obj, const QString& name)
{
    const MethodInfo* method = nullptr;
    if (!obj || !TryGetMethod(obj, name, method))
        return false;
    // A method can be found by name and still have no invoker; like one with parameters it gives
    // false, which here means that nothing was run.
    if (method->parameterCount != 0 || !method->invoke)
        return false;
    method->invoke(obj);
    return true;
}

// Sees only the classes registered so far, so null can also mean that the class has not been
// registered yet.
const ClassInfo* FindTypeByName(const QString& name) { return ClassRegistry::Instance().FindByName(name); }

AttributeList GetAllClassAttributes(const ClassInfo& type)
{
    AttributeList all;
    // Appended without merging: a class with attribute x whose base has y and x gives x, y, x. The
    // nearest class comes first, so the first match is the most derived one.
    for (const ClassInfo* c = &type; c; c = c->parent)
        all.insert(all.end(), c->attributes.begin(), c->attributes.end());
    return all;
}

bool IsGenericTypeOf(const TypeRef& type, const QString& baseName)
{
    // For a lazy type, "Proxy<" takes 6 characters and the closing bracket 1, hence the 7:
    // "Proxy<TList<TItem>>" has 19 characters, and the 12 from position 6 are "TList<TItem>".
    QString name = type.Name();
    // A lazy holder's own name is Proxy<...>; the generic test looks at the held type.
    if (type.lazy)
        name = name.mid(6, name.size() - 7);
    // The bracket is part of the prefix, so a base name of "TList" does not match
    // "TListEx<TItem>".
    return name.startsWith(baseName + QLatin1Char('<')) && name.endsWith(QLatin1Char('>'));
}

bool IsGenericList(const TypeRef& type)
{
    // Derived names of list types are always TList<...>; only an explicit
    // name needs the text test (walking a large graph asks this a lot).
    if (type.explicitName.isEmpty())
        return type.kind == TypeKind::List;
    // An explicit name decides alone: the kind is not consulted, so a type of kind List under
    // another name gives false.
    return IsGenericTypeOf(type, QStringLiteral("TList"));
}

} // namespace qern::rtti
