/*
 * Maps C++ member types to descriptors and values at compile time. ValueTraits supplies the
 * TypeRef and the conversions To and From, with wrappers such as Nullable building on the traits
 * of the type inside. ValueEquals compares a member with a Value directly, and the small Is
 * templates let other templates recognise list and lazy holder types and get at their item class.
 */
#pragma once

// How a C++ member type maps to a type descriptor and to Value.

#include "platform/rtti/Lazy.h"
#include "platform/rtti/TypeInfo.h"
#include "platform/rtti/Types.h"

#include <type_traits>

namespace qern::rtti {

// Declared without a body, so using a member type that has no specialization fails to compile.
template <typename T, typename Enable = void>
struct ValueTraits;

// ToExpr and FromExpr are pasted into functions whose parameter is called v, so the arguments must
// use that name.
#define QERN_SIMPLE_TRAITS(CppType, Kind, ToExpr, FromExpr)      \
    template <>                                                  \
    struct ValueTraits<CppType> {                                \
        static TypeRef Type()                                    \
        {                                                        \
            TypeRef t;                                           \
            t.kind = TypeKind::Kind;                             \
            return t;                                            \
        }                                                        \
        static Value To(const CppType& v) { return ToExpr; }     \
        static CppType From(const Value& v) { return FromExpr; } \
    };

// Several C++ types share one storage kind: int and qint64 both travel as qint64, and the date
// types as double. The descriptor's kind is what tells them apart.
QERN_SIMPLE_TRAITS(QString, String, Value(v), v.ToString())
QERN_SIMPLE_TRAITS(bool, Boolean, Value(v), v.ToBool())
QERN_SIMPLE_TRAITS(int, Integer, Value(v), int(v.ToInt()))
QERN_SIMPLE_TRAITS(qint64, Int64, Value(v), v.ToInt())
QERN_SIMPLE_TRAITS(double, Double, Value(v), v.ToDouble())
QERN_SIMPLE_TRAITS(TDateTime, DateTime, Value(v.value), TDateTime{v.ToDouble()})
QERN_SIMPLE_TRAITS(TDate, Date, Value(v.value), TDate{v.ToDouble()})
QERN_SIMPLE_TRAITS(TTime, Time, Value(v.value), TTime{v.ToDouble()})
QERN_SIMPLE_TRAITS(QUuid, Guid, Value(v), v.ToGuid())
QERN_SIMPLE_TRAITS(QByteArray, Bytes, Value(v), v.ToBytes())
#undef QERN_SIMPLE_TRAITS

// Enumerations: declare `const qern::rtti::EnumInfo& EnumInfoFor(E);` beside the enum.
template <typename E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static TypeRef Type()
    {
        TypeRef t;
        t.kind = TypeKind::Enumeration;
        // The E{} argument just selects the overload, found beside the enum by argument-dependent
        // lookup. The address is kept, so the returned EnumInfo must outlive the descriptor.
        t.enumInfo = &EnumInfoFor(E{});
        return t;
    }
    static Value To(const E& v) { return Value(qint64(v)); }
    static E From(const Value& v) { return E(v.ToInt()); }
};

// The descriptor is that of the inner type with the nullable flag added; an empty member and a
// null Value stand for each other.
template <typename T>
struct ValueTraits<Nullable<T>> {
    static TypeRef Type()
    {
        TypeRef t = ValueTraits<T>::Type();
        t.nullable = true;
        return t;
    }
    static Value To(const Nullable<T>& v) { return v ? ValueTraits<T>::To(*v) : Value(); }
    static Nullable<T> From(const Value& v)
    {
        // This has to come before the inner conversion, which would turn null into a present 0 for
        // a Nullable<double>.
        if (v.IsNull())
            return std::nullopt;
        return ValueTraits<T>::From(v);
    }
};

// Links to objects with a descriptor.
template <typename T>
struct ValueTraits<T*, std::enable_if_t<std::is_base_of_v<TObject, T>>> {
    static TypeRef Type()
    {
        TypeRef t;
        t.kind = TypeKind::Class;
        // The function's address is stored without calling it, so a class may link to itself or to
        // one that links back.
        t.classInfo = &T::StaticClassInfo;
        return t;
    }
    static Value To(T* v) { return Value(static_cast<TObject*>(v)); }
    // A null value, or one that holds no object, gives a null link. An object of an unrelated
    // class throws, so the cast failure is not mistaken for a null link.
    static T* From(const Value& v)
    {
        TObject* o = v.ToObject();
        T* typed = dynamic_cast<T*>(o);
        if (o && !typed)
            ThrowWrongItemClass(T::StaticClassInfo(), o);
        return typed;
    }
};

// Whether a member holds the value that ValueTraits<T>::To would give, without
// making that Value (no text copies): the object manager's change check.
template <typename T>
bool ValueEquals(const T& member, const Value& v)
{
    using Raw = Value::Storage;
    // The kind must match exactly, without conversion: a double member 5.0 does not equal a Value
    // holding qint64 5. NormalizedValue brings a value to the member's kind beforehand.
    const Raw& raw = v.Raw();
    if constexpr (
        std::is_same_v<
            T,
            QString> || std::is_same_v<T, QUuid> || std::is_same_v<T, QByteArray> || std::is_same_v<T, bool> || std::is_same_v<T, double>) {
        const T* held = std::get_if<T>(&raw);
        return held && *held == member;
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, qint64> || std::is_enum_v<T>) {
        // To widens ints and enumerations to qint64, so that is the alternative to look for.
        const qint64* held = std::get_if<qint64>(&raw);
        return held && *held == qint64(member);
    } else if constexpr (std::is_same_v<T, TDateTime> || std::is_same_v<T, TDate> || std::is_same_v<T, TTime>) {
        const double* held = std::get_if<double>(&raw);
        return held && *held == member.value;
    } else if constexpr (requires { typename T::value_type; } && std::is_same_v<T, Nullable<typename T::value_type>>) {
        if (!member.has_value())
            return v.IsNull();
        // A member with a value does not equal null, because the inner comparison finds no
        // matching alternative.
        return ValueEquals(*member, v);
    } else {
        return ValueTraits<T>::To(member) == v;
    }
}

template <typename T>
struct IsObjectList : std::false_type { };
// Item exists just in the matching specialization, so test the trait's value before naming it.
template <typename T>
struct IsObjectList<TObjectList<T>> : std::true_type {
    using Item = T;
};

template <typename T>
struct IsProxy : std::false_type { };
template <typename T>
struct IsProxy<Proxy<T>> : std::true_type {
    using Item = T;
};

// Proxy and ProxyList are separate templates, so neither trait matches the other's holder.
template <typename T>
struct IsProxyList : std::false_type { };
template <typename T>
struct IsProxyList<ProxyList<T>> : std::true_type {
    using Item = T;
};

// T is the item class, not the list type, because a List descriptor's classInfo refers to the
// items.
template <typename T>
TypeRef ListTypeOf()
{
    TypeRef t;
    t.kind = TypeKind::List;
    t.classInfo = &T::StaticClassInfo;
    return t;
}

} // namespace qern::rtti
