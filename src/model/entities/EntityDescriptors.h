#pragma once

// Helpers for writing entity descriptors (included by the entity .cpp files
// only). The annotation letters follow the entity tables:
//   D / d   VisibleInDetailViewAttribute(True / False)
//   L / l   VisibleInListViewAttribute(True / False)
//   H       ExcludeFromHashAttribute
//   Req     RuleRequiredFieldAttribute("", rrtError, "")
//   Label("x")  DisplayNameAttribute,  G("x")  DisplayGroupAttribute("x", "")
//   VL("type", manual)  ValueListAttribute
// Field markers: NoSync (MobileNoSyncAttribute), OIDOnly (SyncOIDOnlyAttribute).

#include "model/BOBaseObject.h"
#include "model/entities/GenericColumns.h"

namespace entity_descriptors {

using qern::rtti::AttributeList;
using qern::rtti::AttributePtr;

enum Mark { D, d, L, l, H, Req, NoSync, OIDOnly };

AttributePtr ToAttribute(Mark mark);
inline AttributePtr ToAttribute(AttributePtr attribute) { return attribute; }

// An attribute list in the order written.
template <typename... Items>
AttributeList Ann(Items... items)
{
    return AttributeList{ToAttribute(items)...};
}

AttributePtr Label(const QString& caption);
AttributePtr G(const QString& group, const QString& image = QString());
AttributePtr VL(const QString& typeName, bool allowManualEntries);
AttributePtr GroupOrder(const QString& order);

// Class attributes of an entity with its own identifier: Entity, Automapping,
// Id("ID", Guid), then the given ones.
AttributeList EntityClass(AttributeList more = {});
// Class attributes of a stand-alone record (settings, table hash):
// StandAlonePersistence, Entity, Automapping, Id, Inheritance(JoinedTables), then the given ones.
AttributeList StandAloneClass(AttributeList more = {});
// The identifier column: Column(name, [Required]).
AttributeList IdColumn(const QString& columnName);

// Field attributes of links. Owned parts cascade SaveUpdate, Merge, Remove;
// references to objects owned elsewhere SaveUpdate, Merge.
enum Cascade { Owned, Referenced };
AttributeList Link(const QString& joinColumn, Cascade cascade, AttributeList more = {});
AttributeList MappedList(const QString& mappedBy, Cascade cascade, AttributeList more = {});
AttributeList ForeignList(const QString& foreignJoinColumn, Cascade cascade, AttributeList more = {});
AttributeList OneWayList(Cascade cascade, AttributeList more = {});

} // namespace entity_descriptors

// Descriptor statements, used inside a function with `ClassBuilder<C> b`.

// A property with its backing field F<Name>; Kind is Notify or Plain.
#define QERN_DESCRIBE(Kind, Name, PropertyAttributes, FieldAttributes) \
    b.Field(QStringLiteral("F" #Name), &C::F##Name, FieldAttributes);  \
    b.Property(QStringLiteral(#Name), &C::Name, &C::Set##Name, qern::rtti::SetterKind::Kind, PropertyAttributes);

// The same where the C++ accessors or the field are named differently from
// the property (`_File` is FFile with File()/SetFile()).
#define QERN_DESCRIBE_AS(Kind, PropertyName, Getter, Setter, FieldName, PropertyAttributes, FieldAttributes)           \
    b.Field(QStringLiteral(#FieldName), &C::FieldName, FieldAttributes);                                               \
    b.Property(QStringLiteral(PropertyName), &C::Getter, &C::Setter, qern::rtti::SetterKind::Kind, PropertyAttributes, \
               QStringLiteral(#FieldName));

// A read-only list property with its list field F<Name>.
#define QERN_DESCRIBE_LIST(Name, PropertyAttributes, FieldAttributes) \
    b.Field(QStringLiteral("F" #Name), &C::F##Name, FieldAttributes); \
    b.Property(QStringLiteral(#Name), &C::Name, nullptr, qern::rtti::SetterKind::ReadOnly, PropertyAttributes);

// The private GUID field "ID" and its identifier column.
#define QERN_DESCRIBE_ID(ColumnName) \
    b.Field(QStringLiteral("ID"), &C::FID, entity_descriptors::IdColumn(QStringLiteral(ColumnName)));

// Opens and closes the StaticClassInfo() definition of a class: the
// descriptor is built once, on first use. The .cpp file defines UnitName().
#define QERN_BEGIN_DESCRIPTOR(Class, Parent)  \
    const ClassInfo& Class::StaticClassInfo() \
    {                                         \
        static const ClassInfo& info = []() -> const ClassInfo& {                                \
            using C = Class;                                                                     \
            using namespace qern::rtti;                                                          \
            using namespace entity_descriptors;                                                  \
            qern::rtti::ClassBuilder<C> b(QStringLiteral(#Class), UnitName(), &Parent::StaticClassInfo());
#define QERN_END_DESCRIPTOR \
    return b.Finish();      \
    }                       \
    ();                     \
    return info;            \
    }
