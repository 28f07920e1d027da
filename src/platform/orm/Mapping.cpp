/*
 * Turns mapping attributes and their enum values into readable text. The Describe methods write a
 * constructor-like string from an attribute's fields, and the set and enum helpers supply the
 * names inside it. No state is kept between calls, so the text depends only on the values passed
 * in.
 */
#include "platform/orm/Mapping.h"

namespace qern::orm {

using qern::rtti::Quoted;

namespace {
// A std::set iterates in enumerator order, so the text does not depend on how the set was written:
// column properties {Lazy, Required} give "[Required, Lazy]". An empty set gives "[]".
template <typename E>
QString JoinSet(const std::set<E>& values, QString (*name)(E))
{
    QStringList parts;
    for (E v : values)
        parts << name(v);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
QString ColumnPropName(TColumnProp p)
{
    // Indexed by the enumerator's value without a range check: a new enumerator needs its name at
    // the same position here, or the lookup reads a wrong entry or runs past the end.
    static const char* names[] = {"Unique", "Required", "NoInsert", "NoUpdate", "Lazy"};
    return QString::fromLatin1(names[int(p)]);
}
QString AssociationPropName(TAssociationProp p)
{
    static const char* names[] = {"Lazy", "Required"};
    return QString::fromLatin1(names[int(p)]);
}
QString CascadeName(TCascadeType c)
{
    static const char* names[] = {"SaveUpdate", "Merge", "Remove", "RemoveOrphan", "Refresh", "Flush"};
    return QString::fromLatin1(names[int(c)]);
}
} // namespace

QString DescribeColumnProps(const TColumnProps& props) { return JoinSet(props, ColumnPropName); }
QString DescribeAssociationProps(const TAssociationProps& props) { return JoinSet(props, AssociationPropName); }
QString DescribeCascade(const TCascadeTypes& cascade) { return JoinSet(cascade, CascadeName); }

QString GeneratorName(TIdGenerator generator)
{
    static const char* names[] = {"None", "IdentityOrSequence", "Guid", "Uuid38", "Uuid36", "Uuid32", "SmartGuid"};
    return QString::fromLatin1(names[int(generator)]);
}

QString StrategyName(TInheritanceStrategy strategy)
{
    // A strategy other than SingleTable reads as JoinedTables, so a third enumerator would need
    // its own case.
    return strategy == TInheritanceStrategy::SingleTable ? QStringLiteral("SingleTable")
                                                         : QStringLiteral("JoinedTables");
}

QString Id::Describe() const { return QStringLiteral("Id(%1, %2)").arg(Quoted(MemberName), GeneratorName(Generator)); }

QString Column::Describe() const
{
    // The bracket stays open until the return, so that a length can follow; 0 is left out, while
    // -1 is printed.
    QString text = QStringLiteral("Column(%1, %2").arg(Quoted(Name), DescribeColumnProps(Properties));
    if (Length != 0)
        text += QStringLiteral(", %1").arg(Length);
    return text + QLatin1Char(')');
}

QString Association::Describe() const
{
    return QStringLiteral("Association(%1, %2)").arg(DescribeAssociationProps(Properties), DescribeCascade(Cascade));
}

QString JoinColumn::Describe() const
{
    return QStringLiteral("JoinColumn(%1, %2)").arg(Quoted(Name), DescribeColumnProps(Properties));
}

QString ManyValuedAssociation::Describe() const
{
    QString text = QStringLiteral("ManyValuedAssociation(%1, %2")
                       .arg(DescribeAssociationProps(Properties), DescribeCascade(Cascade));
    if (!MappedBy.isEmpty())
        text += QStringLiteral(", %1").arg(Quoted(MappedBy));
    return text + QLatin1Char(')');
}

QString ForeignJoinColumn::Describe() const
{
    return QStringLiteral("ForeignJoinColumn(%1, %2)").arg(Quoted(Name), DescribeColumnProps(Properties));
}

QString Inheritance::Describe() const { return QStringLiteral("Inheritance(%1)").arg(StrategyName(Strategy)); }

} // namespace qern::orm
