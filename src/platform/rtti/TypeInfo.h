#pragma once

// Run-time type descriptors: one static table per class with its fields,
// properties, methods and attributes in declaration order.

#include "platform/rtti/Attributes.h"
#include "platform/rtti/DeferredText.h"
#include "platform/rtti/Lazy.h"
#include "platform/rtti/SparseValues.h"
#include "platform/rtti/TObject.h"
#include "platform/rtti/Value.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace qern::rtti {

enum class TypeKind {
    String,
    Integer, // 32-bit
    Int64,
    Double,
    Currency,
    Boolean,
    Enumeration,
    DateTime,
    Date,
    Time,
    Guid,
    Bytes,
    Class, // a link to one object
    List, // a TList<T> of objects
};

struct EnumInfo {
    QString name; // "TEnumFileType"
    QStringList names; // member names by ordinal
    int OrdinalOf(const QString& memberName) const { return int(names.indexOf(memberName)); }
};

// The declared type of a member. Class and list types point at their class
// through a function, because descriptors refer to each other in cycles.
struct TypeRef {
    TypeKind kind = TypeKind::String;
    bool nullable = false; // the ORM's Nullable<T> wrapper
    bool lazy = false; // held in a lazy holder (Proxy<T>)
    const EnumInfo* enumInfo = nullptr;
    const ClassInfo& (*classInfo)() = nullptr; // Class: the linked class; List: the item class
    QString explicitName; // overrides the derived type name when set

    // The type name the stored files and the server use: "string", "Double", "Nullable<System.Double>",
    // "TDateTime", "TEnumFileType", "TIBF_Program", "TList<Unit.TIBF_Area>",
    // and for lazy holders "Proxy<...>".
    QString Name() const;
    // The name with its scope: a class's unit-qualified name ("Unit.TIBF_Program",
    // and the same for a lazy holder's class), else "System." + Name()
    // ("System.string", "System.Nullable<System.Double>", "System.TDateTime").
    QString QualifiedName() const;
    const ClassInfo* LinkedClass() const { return classInfo ? &classInfo() : nullptr; }
    bool IsObjectLike() const { return kind == TypeKind::Class || kind == TypeKind::List; }
};

// The value as a member of this type holds it (a Double member keeps 5 as
// 5.0, an Integer member 2.7 as 2), so that stored values compare by value
// whatever kind the caller passed. Null stays null.
Value NormalizedValue(const TypeRef& type, const Value& value);

enum class SetterKind {
    Notify, // NotifyPropertyChanged(name, differs), then store
    Plain, // store only
    ReadOnly, // no setter
};

struct MemberInfo {
    QString name;
    TypeRef type;
    AttributeList attributes;
    const ClassInfo* owner = nullptr;

    template <typename A>
    std::vector<const A*> AttributesOf() const
    {
        return AttributesOfType<A>(attributes);
    }
    template <typename A>
    const A* AttributeOf() const
    {
        return FirstAttributeOfType<A>(attributes);
    }
    template <typename A>
    bool HasAttribute() const
    {
        return AttributeOf<A>() != nullptr;
    }
};

// A persisted field ("FName"). Reads and writes go to the storage directly:
// no notification, no lazy loading.
struct FieldInfo : MemberInfo {
    std::function<Value(const TObject*)> get; // links: the held object, unloaded lists: null
    // Plain value fields: whether the member holds exactly this value (as get
    // would give it), without making a Value; empty for other fields.
    std::function<bool(const TObject*, const Value&)> equals;
    std::function<void(TObject*, const Value&)> set; // links: store (counts as loaded)
    std::function<LazyHolderBase*(TObject*)> holder; // lazy holders only
    // Texts read on first use (DeferredText): get reads the text, set stores it.
    std::function<DeferredText*(TObject*)> deferredText;
    std::function<TObjectListBase*(TObject*)> list; // list fields only (not loading)
    // Members of a generic column family (SparseMember): the store that holds
    // them, which store of the class it is, and the member's index in it.
    std::function<const SparseValues*(const TObject*)> sparseStore;
    int sparseStoreId = -1;
    std::uint16_t sparseIndex = 0;
};

// A property: reads through its getter (loading lazy links), writes through
// its setter (notifying or plain, as declared).
struct PropertyInfo : MemberInfo {
    SetterKind setterKind = SetterKind::Notify;
    const FieldInfo* field = nullptr; // backing field, null for computed properties
    std::function<Value(const TObject*)> get;
    std::function<void(TObject*, const Value&)> set; // empty when read-only
    std::function<TObjectListBase*(const TObject*)> list; // list properties (loads)

    bool IsWritable() const { return bool(set); }
};

struct MethodInfo : MemberInfo {
    int parameterCount = 0;
    // Parameterless methods only; a procedure answers the null value.
    std::function<Value(TObject*)> invoke;
};

struct ClassInfo {
    QString name; // "TIBF_File"
    QString unitName; // "DurodaRO.BuildingFoundation"
    const ClassInfo* parent = nullptr;
    AttributeList attributes;
    std::vector<std::unique_ptr<FieldInfo>> fields; // own, declaration order
    std::vector<std::unique_ptr<PropertyInfo>> properties; // own, declaration order
    std::vector<std::unique_ptr<MethodInfo>> methods; // own
    std::function<std::unique_ptr<TObject>()> create; // empty for abstract classes

    QString QualifiedName() const { return unitName.isEmpty() ? name : unitName + QLatin1Char('.') + name; }
    bool InheritsFrom(const ClassInfo& other) const;

    // Own members first, then those of each base class up to the root.
    std::vector<const FieldInfo*> AllFields() const;
    std::vector<const PropertyInfo*> AllProperties() const;
    std::vector<const MethodInfo*> AllMethods() const;

    // Exact-name lookups over own and inherited members (own first).
    const FieldInfo* FindField(const QString& fieldName) const;
    const PropertyInfo* FindProperty(const QString& propertyName) const;
    const MethodInfo* FindMethod(const QString& methodName) const;
    // Case-insensitive lookups.
    const FieldInfo* FindFieldCI(const QString& fieldName) const;
    const PropertyInfo* FindPropertyCI(const QString& propertyName) const;

    std::unique_ptr<TObject> CreateInstance() const;
};

} // namespace qern::rtti
