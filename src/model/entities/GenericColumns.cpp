/*
 * Maps a generic column, given as a family and a number counted from 1, to one slot of an object's
 * SparseValues. The layout places the families end to end, and IndexOf() turns family and number
 * into a slot. Typed accessors, Store() and DescribeGenericColumns() all go through IndexOf(), so
 * a property and its accessor reach the same slot.
 */
#include "model/entities/GenericColumns.h"

#include "model/BOBaseObject.h"
#include "platform/Exception.h"
#include "platform/orm/Mapping.h"

using namespace qern::rtti;

// An unknown family counts 0, which makes IndexOf() reject every number for it.
int TGenericColumnLayout::CountOf(TGenericFamily family) const
{
    switch (family) {
    case TGenericFamily::SUnlimited:
    case TGenericFamily::S8000: return 1;
    case TGenericFamily::S100: return s100Count;
    case TGenericFamily::F: return fCount;
    case TGenericFamily::I: return iCount;
    case TGenericFamily::B: return bCount;
    case TGenericFamily::SExpressions: return expressionsCount;
    }
    return 0;
}

int TGenericColumnLayout::FirstIndexOf(TGenericFamily family) const
{
    int index = 0;
    for (TGenericFamily f : {TGenericFamily::SUnlimited, TGenericFamily::S8000, TGenericFamily::S100, TGenericFamily::F,
                             TGenericFamily::I, TGenericFamily::B, TGenericFamily::SExpressions}) {
        if (f == family)
            return index;
        index += CountOf(f);
    }
    return index;
}

namespace generic_columns {

QString PropertyName(TGenericFamily family, int n)
{
    const QString number = QString::number(n);
    switch (family) {
    case TGenericFamily::SUnlimited: return QStringLiteral("SUnlimited_") + number;
    case TGenericFamily::S8000: return QStringLiteral("S8000_") + number;
    case TGenericFamily::S100: return QStringLiteral("S100_") + number;
    case TGenericFamily::F: return QStringLiteral("F") + number;
    case TGenericFamily::I: return QStringLiteral("I") + number;
    case TGenericFamily::B: return QStringLiteral("B") + number;
    case TGenericFamily::SExpressions: return QStringLiteral("SExpressions") + number;
    }
    return QString();
}

// Item column F3 gives 52 + 3 - 1 = 54. F11 on an area raises, because that layout has only ten;
// otherwise it would land in the slot of I1.
std::uint16_t IndexOf(const TGenericColumnLayout& layout, TGenericFamily family, int n)
{
    if (n < 1 || n > layout.CountOf(family))
        throw qern::Exception(QStringLiteral("No generic column %1").arg(PropertyName(family, n)));
    return std::uint16_t(layout.FirstIndexOf(family) + n - 1);
}

// An invalid column raises before anything is notified or marked. The comparison has to precede
// Set(), which replaces the old value. An equal value still notifies, with false, and still marks
// the owner changed.
void Store(TBOBaseObject& owner, SparseValues& store, const TGenericColumnLayout& layout, TGenericFamily family, int n,
           const Value& value)
{
    const std::uint16_t index = IndexOf(layout, family, n);
    owner.NotifyPropertyChanged(PropertyName(family, n), !(store.Get(index) == value));
    owner.MarkChanged();
    store.Set(index, value);
}

// Has to agree with the types of the accessors in QERN_GENERIC_COLUMNS. The default covers the
// four string families.
TypeRef TypeOf(TGenericFamily family)
{
    switch (family) {
    case TGenericFamily::F: return ValueTraits<Nullable<double>>::Type();
    case TGenericFamily::I: return ValueTraits<Nullable<int>>::Type();
    case TGenericFamily::B: return ValueTraits<Nullable<bool>>::Type();
    default: return ValueTraits<Nullable<QString>>::Type();
    }
}

// Only the item layout asks for explicit columns: S100 number 12 becomes "S100_12" with width 100.
// SExpressions hold strings too, but fall to the default and get no Column attribute.
AttributeList FieldAttributesOf(const TGenericColumnLayout& layout, TGenericFamily family, int n)
{
    using qern::orm::Column;
    if (!layout.explicitStringColumns)
        return {};
    switch (family) {
    case TGenericFamily::SUnlimited:
        return {Attr<Column>(QStringLiteral("SUNLIMITED_1"), qern::orm::TColumnProps{}, -1)};
    case TGenericFamily::S8000: return {Attr<Column>(QStringLiteral("S8000_1"), qern::orm::TColumnProps{}, 8000)};
    case TGenericFamily::S100: return {Attr<Column>(QStringLiteral("S100_%1").arg(n), qern::orm::TColumnProps{}, 100)};
    default: return {};
    }
}

} // namespace generic_columns
