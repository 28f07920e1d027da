#pragma once

// The generic value columns of areas, items, client and building information:
// SUnlimited_1, S8000_1, S100_1.., F1.., I1.., B1.. and (items only)
// SExpressions1.., in this declaration order. What each column means comes
// from the catalog class mappings; the model only stores them. All of them
// live in one SparseValues member, indexed by declaration position, so an
// object pays only for the columns that hold a value.

#include "platform/rtti/ClassBuilder.h"
#include "platform/rtti/SparseValues.h"
#include "platform/rtti/Types.h"

class TBOBaseObject;

enum class TGenericFamily { SUnlimited, S8000, S100, F, I, B, SExpressions };

struct TGenericColumnLayout {
    int s100Count;
    int fCount;
    int iCount;
    int bCount;
    int expressionsCount;
    // The item's string columns carry explicit names and widths; the others
    // take the default string width.
    bool explicitStringColumns;

    int CountOf(TGenericFamily family) const;
    int FirstIndexOf(TGenericFamily family) const;
    int TotalCount() const { return FirstIndexOf(TGenericFamily::SExpressions) + expressionsCount; }
};

inline constexpr TGenericColumnLayout kAreaGenericColumns{10, 10, 10, 10, 0, false};
inline constexpr TGenericColumnLayout kAreaItemGenericColumns{50, 70, 20, 50, 10, true};

namespace generic_columns {

// The property name of column n (counted from 1) of a family: "S100_12", "F3", "SExpressions2".
QString PropertyName(TGenericFamily family, int n);
// The store index of column n; raises qern::Exception when the class has no such column.
std::uint16_t IndexOf(const TGenericColumnLayout& layout, TGenericFamily family, int n);
// The notifying setter: NotifyPropertyChanged(name, differs), then store.
void Store(TBOBaseObject& owner, qern::rtti::SparseValues& store, const TGenericColumnLayout& layout,
           TGenericFamily family, int n, const qern::rtti::Value& value);

qern::rtti::TypeRef TypeOf(TGenericFamily family);
qern::rtti::AttributeList FieldAttributesOf(const TGenericColumnLayout& layout, TGenericFamily family, int n);

} // namespace generic_columns

// Declares the generic columns of a class: typed accessors by column number
// and the FGeneric store.
#define QERN_GENERIC_COLUMNS(Layout)                                                                                \
public:                                                                                                             \
    static constexpr const TGenericColumnLayout& GenericLayout() { return Layout; }                                 \
    Nullable<QString> SUnlimited_1() const { return GenericGet<Nullable<QString>>(TGenericFamily::SUnlimited, 1); } \
    void SetSUnlimited_1(const Nullable<QString>& v) { GenericSet(TGenericFamily::SUnlimited, 1, v); }              \
    Nullable<QString> S8000_1() const { return GenericGet<Nullable<QString>>(TGenericFamily::S8000, 1); }           \
    void SetS8000_1(const Nullable<QString>& v) { GenericSet(TGenericFamily::S8000, 1, v); }                        \
    Nullable<QString> S100(int n) const { return GenericGet<Nullable<QString>>(TGenericFamily::S100, n); }          \
    void SetS100(int n, const Nullable<QString>& v) { GenericSet(TGenericFamily::S100, n, v); }                     \
    Nullable<double> F(int n) const { return GenericGet<Nullable<double>>(TGenericFamily::F, n); }                  \
    void SetF(int n, Nullable<double> v) { GenericSet(TGenericFamily::F, n, v); }                                   \
    Nullable<int> I(int n) const { return GenericGet<Nullable<int>>(TGenericFamily::I, n); }                        \
    void SetI(int n, Nullable<int> v) { GenericSet(TGenericFamily::I, n, v); }                                      \
    Nullable<bool> B(int n) const { return GenericGet<Nullable<bool>>(TGenericFamily::B, n); }                      \
    void SetB(int n, Nullable<bool> v) { GenericSet(TGenericFamily::B, n, v); }                                     \
    /* Number of generic values this object holds. */                                                               \
    int GenericValueCount() const { return FGeneric.Count(); }                                                      \
                                                                                                                    \
private:                                                                                                            \
    template <typename T>                                                                                           \
    T GenericGet(TGenericFamily family, int n) const                                                                \
    {                                                                                                               \
        return qern::rtti::ValueTraits<T>::From(FGeneric.Get(generic_columns::IndexOf(Layout, family, n)));         \
    }                                                                                                               \
    template <typename T>                                                                                           \
    void GenericSet(TGenericFamily family, int n, const T& v)                                                       \
    {                                                                                                               \
        generic_columns::Store(*this, FGeneric, Layout, family, n, qern::rtti::ValueTraits<T>::To(v));              \
    }                                                                                                               \
    qern::rtti::SparseValues FGeneric;

// Adds the generic columns to a descriptor, one field and one notifying
// property per column, in declaration order.
template <typename C>
void DescribeGenericColumns(qern::rtti::ClassBuilder<C>& b, qern::rtti::SparseValues C::*store,
                            const TGenericColumnLayout& layout)
{
    for (TGenericFamily family :
         {TGenericFamily::SUnlimited, TGenericFamily::S8000, TGenericFamily::S100, TGenericFamily::F, TGenericFamily::I,
          TGenericFamily::B, TGenericFamily::SExpressions}) {
        const int count = layout.CountOf(family);
        for (int n = 1; n <= count; ++n) {
            const QString name = generic_columns::PropertyName(family, n);
            b.SparseMember(name, QLatin1Char('F') + name, generic_columns::TypeOf(family), store,
                           generic_columns::IndexOf(layout, family, n),
                           generic_columns::FieldAttributesOf(layout, family, n));
        }
    }
}
