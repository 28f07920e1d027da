/*
 * Makes the attributes that descriptor statements attach to classes, fields and properties. Ann()
 * passes each item through ToAttribute(), which turns a mark into a shared attribute and leaves a
 * finished attribute as it is. The class and association helpers start from a fixed set and append
 * the caller's extras through Joined(), so the fixed attributes come first.
 */
#include "model/entities/EntityDescriptors.h"

using namespace qern::rtti;
using namespace qern::orm;

namespace entity_descriptors {

// The first call builds all eight attributes, whichever mark was asked for; later calls only pick
// one. As function-local statics they are ready even if a descriptor is built during static
// initialization.
AttributePtr ToAttribute(Mark mark)
{
    // Shared instances: attributes are immutable once built.
    static const AttributePtr detail = Attr<VisibleInDetailViewAttribute>(true);
    static const AttributePtr noDetail = Attr<VisibleInDetailViewAttribute>(false);
    static const AttributePtr list = Attr<VisibleInListViewAttribute>(true);
    static const AttributePtr noList = Attr<VisibleInListViewAttribute>(false);
    static const AttributePtr hash = Attr<ExcludeFromHashAttribute>();
    static const AttributePtr required
        = Attr<RuleRequiredFieldAttribute>(QString(), TRuleResultType::rrtError, QString());
    static const AttributePtr noSync = Attr<MobileNoSyncAttribute>();
    static const AttributePtr oidOnly = Attr<SyncOIDOnlyAttribute>();
    switch (mark) {
    case D: return detail;
    case d: return noDetail;
    case L: return list;
    case l: return noList;
    case H: return hash;
    case Req: return required;
    case NoSync: return noSync;
    case OIDOnly: return oidOnly;
    }
    // Reached only for a value that is none of the marks. Without a default label, the compiler
    // can warn when a new mark has no case.
    return nullptr;
}

AttributePtr Label(const QString& caption) { return Attr<DisplayNameAttribute>(caption); }
AttributePtr G(const QString& group, const QString& image) { return Attr<DisplayGroupAttribute>(group, image); }
AttributePtr VL(const QString& typeName, bool allowManualEntries)
{
    return Attr<ValueListAttribute>(typeName, allowManualEntries);
}

AttributePtr GroupOrder(const QString& order) { return Attr<DisplayGroupOrderAttribute>(order); }

namespace {
// Both lists are taken by value, so the tail's elements can be moved out.
// EntityClass({Label("Program"), GroupOrder("General")}) gives Entity, Automapping, Id, Label,
// GroupOrder, in that order.
AttributeList Joined(AttributeList head, AttributeList tail)
{
    for (auto& a : tail)
        head.push_back(std::move(a));
    return head;
}
const TCascadeTypes& CascadeOf(Cascade cascade) { return cascade == Owned ? CascadeOwned : CascadeReferenced; }
const TAssociationProps kLazy{TAssociationProp::Lazy};
} // namespace

AttributeList EntityClass(AttributeList more)
{
    return Joined({Attr<Entity>(), Attr<Automapping>(), Attr<Id>(QStringLiteral("ID"), TIdGenerator::Guid)},
                  std::move(more));
}

// JoinedTables gives derived classes tables of their own, joined to the base table by the
// identifier.
AttributeList StandAloneClass(AttributeList more)
{
    return Joined({Attr<StandAlonePersistenceAttribute>(), Attr<Entity>(), Attr<Automapping>(),
                   Attr<Id>(QStringLiteral("ID"), TIdGenerator::Guid),
                   Attr<Inheritance>(TInheritanceStrategy::JoinedTables)},
                  std::move(more));
}

AttributeList IdColumn(const QString& columnName)
{
    return {Attr<Column>(columnName, TColumnProps{TColumnProp::Required})};
}

// The join column lies in the table of the class that declares the link.
AttributeList Link(const QString& joinColumn, Cascade cascade, AttributeList more)
{
    return Joined({Attr<Association>(kLazy, CascadeOf(cascade)), Attr<JoinColumn>(joinColumn)}, std::move(more));
}

// mappedBy is the item's field name, not its property name. The item's own link holds the column,
// so none is named here.
AttributeList MappedList(const QString& mappedBy, Cascade cascade, AttributeList more)
{
    return Joined({Attr<ManyValuedAssociation>(kLazy, CascadeOf(cascade), mappedBy)}, std::move(more));
}

// Here the column lies in the table of the list's items, which need no field pointing back.
AttributeList ForeignList(const QString& foreignJoinColumn, Cascade cascade, AttributeList more)
{
    return Joined({Attr<ManyValuedAssociation>(kLazy, CascadeOf(cascade)), Attr<ForeignJoinColumn>(foreignJoinColumn)},
                  std::move(more));
}

AttributeList OneWayList(Cascade cascade, AttributeList more)
{
    return Joined({Attr<ManyValuedAssociation>(kLazy, CascadeOf(cascade))}, std::move(more));
}

} // namespace entity_descriptors
