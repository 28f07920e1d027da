/*
 * Derives the textual names of declared types, converts values to the kind a member holds, and
 * answers lookups on class descriptors. The lookups start at the class itself and follow the
 * parent pointers to the root, so a derived class's members come before inherited ones. The member
 * pointers they return are borrowed: the descriptors own the members and must outlive them.
 */
#include "platform/rtti/TypeInfo.h"

#include "platform/Exception.h"

namespace qern::rtti {

// An explicit name wins outright, without any wrapper added. Otherwise the wrappers nest in a
// fixed order, nullable inside lazy, so a lazy nullable Double gives
// "Proxy<Nullable<System.Double>>".
QString TypeRef::Name() const
{
    if (!explicitName.isEmpty())
        return explicitName;
    QString base;
    switch (kind) {
    case TypeKind::String: base = QStringLiteral("string"); break;
    case TypeKind::Integer: base = QStringLiteral("Integer"); break;
    case TypeKind::Int64: base = QStringLiteral("Int64"); break;
    case TypeKind::Double: base = QStringLiteral("Double"); break;
    case TypeKind::Currency: base = QStringLiteral("Currency"); break;
    case TypeKind::Boolean: base = QStringLiteral("Boolean"); break;
    case TypeKind::Enumeration: base = enumInfo ? enumInfo->name : QStringLiteral("?"); break;
    case TypeKind::DateTime: base = QStringLiteral("TDateTime"); break;
    case TypeKind::Date: base = QStringLiteral("TDate"); break;
    case TypeKind::Time: base = QStringLiteral("TTime"); break;
    case TypeKind::Guid: base = QStringLiteral("TGUID"); break;
    case TypeKind::Bytes: base = QStringLiteral("TBytes"); break;
    case TypeKind::Class: base = classInfo ? classInfo().name : QStringLiteral("TObject"); break;
    case TypeKind::List:
        // The item class appears with its unit name here, whereas a plain class link above uses
        // the short name.
        base = QStringLiteral("TList<%1>").arg(classInfo ? classInfo().QualifiedName() : QStringLiteral("TObject"));
        break;
    }
    if (nullable) {
        // Nullable<System.Double>, Nullable<System.string>, ...
        base = QStringLiteral("Nullable<System.%1>").arg(base);
    }
    if (lazy)
        base = QStringLiteral("Proxy<%1>").arg(base);
    return base;
}

// Class links without an explicit name or the nullable flag take the scope from their descriptor.
// The rest, including a class link with no descriptor, falls back to the "System." prefix.
QString TypeRef::QualifiedName() const
{
    if (explicitName.isEmpty() && kind == TypeKind::Class && classInfo && !nullable) {
        const QString name = classInfo().QualifiedName();
        return lazy ? QStringLiteral("Proxy<%1>").arg(name) : name;
    }
    return QStringLiteral("System.") + Name();
}

Value NormalizedValue(const TypeRef& type, const Value& value)
{
    // Without this test the conversions below would turn null into 0, false or an empty text.
    if (value.IsNull())
        return value;
    switch (type.kind) {
    case TypeKind::String: return Value(value.ToString());
    // Narrowing to 32 bits wraps, then the result is widened again because Value keeps integers as
    // qint64: 4294967301 becomes 5.
    case TypeKind::Integer: return Value(qint64(qint32(value.ToInt())));
    case TypeKind::Int64: return Value(value.ToInt());
    case TypeKind::Double:
    case TypeKind::Currency:
    case TypeKind::DateTime:
    case TypeKind::Date:
    case TypeKind::Time: return Value(value.ToDouble());
    case TypeKind::Boolean: return Value(value.ToBool());
    case TypeKind::Enumeration: return Value(value.ToInt());
    case TypeKind::Guid: return Value(value.ToGuid());
    case TypeKind::Bytes: return Value(value.ToBytes());
    case TypeKind::Class:
    case TypeKind::List: return value;
    }
    return value;
}

// A class counts as inheriting from itself. Descriptors are compared by address, so a class must
// have a single ClassInfo object.
bool ClassInfo::InheritsFrom(const ClassInfo& other) const
{
    for (const ClassInfo* c = this; c; c = c->parent)
        if (c == &other)
            return true;
    return false;
}

namespace {
// The member argument is a pointer to one of ClassInfo's vectors, which lets one loop serve
// fields, properties and methods. A name declared in both a class and its base appears twice.
template <typename T, typename Member>
std::vector<const T*> Collect(const ClassInfo* info, Member member)
{
    std::vector<const T*> out;
    for (const ClassInfo* c = info; c; c = c->parent)
        for (const auto& m : c->*member)
            out.push_back(m.get());
    return out;
}
// The first match ends the search, so a member hides a base class member of the same name. Returns
// null when no class in the chain has it.
template <typename T, typename Member>
const T* Find(const ClassInfo* info, Member member, const QString& name, Qt::CaseSensitivity cs)
{
    for (const ClassInfo* c = info; c; c = c->parent)
        for (const auto& m : c->*member)
            if (m->name.compare(name, cs) == 0)
                return m.get();
    return nullptr;
}
} // namespace

std::vector<const FieldInfo*> ClassInfo::AllFields() const { return Collect<FieldInfo>(this, &ClassInfo::fields); }
std::vector<const PropertyInfo*> ClassInfo::AllProperties() const
{
    return Collect<PropertyInfo>(this, &ClassInfo::properties);
}
std::vector<const MethodInfo*> ClassInfo::AllMethods() const { return Collect<MethodInfo>(this, &ClassInfo::methods); }

const FieldInfo* ClassInfo::FindField(const QString& n) const
{
    return Find<FieldInfo>(this, &ClassInfo::fields, n, Qt::CaseSensitive);
}
const PropertyInfo* ClassInfo::FindProperty(const QString& n) const
{
    return Find<PropertyInfo>(this, &ClassInfo::properties, n, Qt::CaseSensitive);
}
const MethodInfo* ClassInfo::FindMethod(const QString& n) const
{
    return Find<MethodInfo>(this, &ClassInfo::methods, n, Qt::CaseSensitive);
}
// If names in one class differ just by case, the one declared first is found.
const FieldInfo* ClassInfo::FindFieldCI(const QString& n) const
{
    return Find<FieldInfo>(this, &ClassInfo::fields, n, Qt::CaseInsensitive);
}
const PropertyInfo* ClassInfo::FindPropertyCI(const QString& n) const
{
    return Find<PropertyInfo>(this, &ClassInfo::properties, n, Qt::CaseInsensitive);
}

std::unique_ptr<TObject> ClassInfo::CreateInstance() const
{
    // Calling an empty std::function would throw std::bad_function_call, which would not name the
    // class.
    if (!create)
        throw Exception(QStringLiteral("Cannot create an instance of abstract class %1").arg(name));
    return create();
}

// The item must not be null: its actual class name goes into the message.
[[noreturn]] void ThrowWrongItemClass(const ClassInfo& expected, const TObject* item)
{
    throw Exception(
        QStringLiteral("Object of class %1 cannot be held where %2 is expected").arg(item->ClassName(), expected.name));
}

} // namespace qern::rtti
