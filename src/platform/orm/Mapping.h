/*
 * Declares plain value holders that describe how a class maps to tables. Each attribute takes its
 * settings in its constructor and keeps them in public fields; those with settings also override
 * Describe to show them as text. An association and the column behind it are separate attributes,
 * so cascades and column names are set independently.
 */
#pragma once

// Mapping attributes read by the object-relational layer: which classes are
// entities, their identifier, columns and associations.

#include "platform/rtti/Attributes.h"

#include <QStringList>
#include <set>

namespace qern::orm {

using qern::rtti::TCustomAttribute;

// The order of the enumerators in these enums matters: the name tables in Mapping.cpp are indexed
// by it, and the sets below iterate in it.
enum class TColumnProp { Unique, Required, NoInsert, NoUpdate, Lazy };
enum class TAssociationProp { Lazy, Required };
// The object manager follows SaveUpdate when it saves or flushes, and Remove when it collects what
// to delete along with an object.
enum class TCascadeType { SaveUpdate, Merge, Remove, RemoveOrphan, Refresh, Flush };
// When saving, the object manager tells None from the rest: with None the object must already have
// an id, otherwise a null id is filled with a new GUID and a plain Save refuses an id that is
// already set.
enum class TIdGenerator { None, IdentityOrSequence, Guid, Uuid38, Uuid36, Uuid32, SmartGuid };
enum class TInheritanceStrategy { SingleTable, JoinedTables };

using TColumnProps = std::set<TColumnProp>;
using TAssociationProps = std::set<TAssociationProp>;
using TCascadeTypes = std::set<TCascadeType>;

QString DescribeColumnProps(const TColumnProps& props);
QString DescribeAssociationProps(const TAssociationProps& props);
QString DescribeCascade(const TCascadeTypes& cascade);
QString GeneratorName(TIdGenerator generator);
QString StrategyName(TInheritanceStrategy strategy);

// The cascades of an owned part and of a reference to an object owned elsewhere.
inline const TCascadeTypes CascadeOwned{TCascadeType::SaveUpdate, TCascadeType::Merge, TCascadeType::Remove};
// Without Remove, deleting the owner leaves the referenced object in place; members of a
// foreign-join list stay too, with their owner column cleared.
inline const TCascadeTypes CascadeReferenced{TCascadeType::SaveUpdate, TCascadeType::Merge};

class Entity : public TCustomAttribute {
public:
    QERN_ATTRIBUTE_NAME(Entity)
};

class Automapping : public TCustomAttribute {
public:
    QERN_ATTRIBUTE_NAME(Automapping)
};

class Id : public TCustomAttribute {
public:
    Id(QString memberName, TIdGenerator generator) : MemberName(std::move(memberName)), Generator(generator) { }
    QERN_ATTRIBUTE_NAME(Id)
    QString Describe() const override;
    QString MemberName;
    TIdGenerator Generator;
};

class Column : public TCustomAttribute {
public:
    explicit Column(QString name, TColumnProps properties = {}, int length = 0)
        : Name(std::move(name)), Properties(std::move(properties)), Length(length)
    { }
    QERN_ATTRIBUTE_NAME(Column)
    QString Describe() const override;
    QString Name;
    // A set, so a property given twice counts once.
    TColumnProps Properties;
    int Length; // 0: the default width; -1: unlimited
};

class Association : public TCustomAttribute {
public:
    Association(TAssociationProps properties, TCascadeTypes cascade)
        : Properties(std::move(properties)), Cascade(std::move(cascade))
    { }
    QERN_ATTRIBUTE_NAME(Association)
    QString Describe() const override;
    TAssociationProps Properties;
    TCascadeTypes Cascade;
};

class JoinColumn : public TCustomAttribute {
public:
    explicit JoinColumn(QString name, TColumnProps properties = {})
        : Name(std::move(name)), Properties(std::move(properties))
    { }
    QERN_ATTRIBUTE_NAME(JoinColumn)
    QString Describe() const override;
    QString Name;
    TColumnProps Properties;
};

// Describes a list. In a mapped-by list, a child whose loaded back-link is empty gets its owner
// set there by the save cascade, since the child would otherwise be stored without its owner.
class ManyValuedAssociation : public TCustomAttribute {
public:
    ManyValuedAssociation(TAssociationProps properties, TCascadeTypes cascade, QString mappedBy = QString())
        : Properties(std::move(properties)), Cascade(std::move(cascade)), MappedBy(std::move(mappedBy))
    { }
    QERN_ATTRIBUTE_NAME(ManyValuedAssociation)
    QString Describe() const override;
    TAssociationProps Properties;
    TCascadeTypes Cascade;
    QString MappedBy; // the child's back-link field, e.g. "FFile"; empty when none
};

// For lists whose members have their owner's id in a column of their own row: the object manager
// writes that column when a member joins the list and clears it when the member leaves.
class ForeignJoinColumn : public TCustomAttribute {
public:
    explicit ForeignJoinColumn(QString name, TColumnProps properties = {})
        : Name(std::move(name)), Properties(std::move(properties))
    { }
    QERN_ATTRIBUTE_NAME(ForeignJoinColumn)
    QString Describe() const override;
    QString Name;
    TColumnProps Properties;
};

class Inheritance : public TCustomAttribute {
public:
    explicit Inheritance(TInheritanceStrategy strategy) : Strategy(strategy) { }
    QERN_ATTRIBUTE_NAME(Inheritance)
    QString Describe() const override;
    TInheritanceStrategy Strategy;
};

} // namespace qern::orm
