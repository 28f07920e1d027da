/*
 * Builds the run-time descriptions of a small set of entity classes and an in-memory SQLite
 * database whose schema comes from them. Each class describes itself on the first call of its
 * StaticClassInfo, which first asks for the description of its parent class, and keeps the result
 * in a function-local static. OrmFixtureMapping turns those descriptions into one mapping shared
 * by the whole process. Each OrmTestDb lays that mapping over a connection of its own, so tests
 * share the descriptions but no rows, and it records the statements its connection reports, for
 * tests to count.
 */
#include "OrmFixtures.h"

#include <QVariant>

using namespace qern::rtti;
using namespace qern::orm;

namespace {
// Must be constructed before a StaticClassInfo runs, so don't describe a fixture class from
// another source file's static initialiser.
const QString kUnit = QStringLiteral("OrmFixtures");

AttributeList EntityId()
{
    // The Id attribute refers to the key by name, so a class using this list must also register a
    // field called exactly "ID". The column may be called something else: TTS_Program's "ID" is
    // given the column TS_Program_ID.
    return {Attr<Entity>(), Attr<Automapping>(), Attr<Id>(QStringLiteral("ID"), TIdGenerator::Guid)};
}
AttributeList IdColumn(const QString& name) { return {Attr<Column>(name, TColumnProps{TColumnProp::Required})}; }
AttributeList Link(const QString& join, const TCascadeTypes& cascade)
{
    // The join column belongs to the class that declares the link. The cascade is left to the
    // caller because links differ: TTS_File passes CascadeOwned for FInfo but CascadeReferenced
    // for FProgram.
    return {Attr<Association>(TAssociationProps{TAssociationProp::Lazy}, cascade), Attr<JoinColumn>(join)};
}
AttributeList MappedBy(const QString& field)
{
    // The name is that of the link field in the element class, not of a field in the class holding
    // the list: FAreas in TTS_File passes "FFile", which TTS_Area registers. Rename such a field
    // and the string here has to follow, as the compiler can't check it.
    return {Attr<ManyValuedAssociation>(TAssociationProps{TAssociationProp::Lazy}, CascadeOwned, field)};
}
TypeRef NullableOf(TypeKind kind)
{
    // Built by hand because a family member has no C++ field of its own from which a type could be
    // deduced.
    TypeRef t;
    t.kind = kind;
    t.nullable = true;
    return t;
}
} // namespace

const EnumInfo& EnumInfoFor(TTS_Kind)
{
    // The names stand in the order of the enumerators, tkSmall = 0 to tkHuge = 2, so keep both
    // lists in step. The unnamed parameter only picks the overload.
    static const EnumInfo info{QStringLiteral("TTS_Kind"),
                               {QStringLiteral("tkSmall"), QStringLiteral("tkLarge"), QStringLiteral("tkHuge")}};
    return info;
}

const ClassInfo& TTS_Base::StaticClassInfo()
{
    // The null parent ends the chain, and without class attributes this class is no entity.
    static const ClassInfo& info = ClassBuilder<TTS_Base>(QStringLiteral("TTS_Base"), kUnit, nullptr).Finish();
    return info;
}

const ClassInfo& TTS_Program::StaticClassInfo()
{
    using C = TTS_Program;
    static const ClassInfo& info = ClassBuilder<C>(QStringLiteral("TTS_Program"), kUnit, &TTS_Base::StaticClassInfo())
                                       .ClassAttributes(EntityId())
                                       .Field(QStringLiteral("ID"), &C::ID, IdColumn(QStringLiteral("TS_Program_ID")))
                                       .Field(QStringLiteral("FTitle"), &C::FTitle)
                                       .Finish();
    return info;
}

const ClassInfo& TTS_Info::StaticClassInfo()
{
    using C = TTS_Info;
    static const ClassInfo& info
        = ClassBuilder<C>(QStringLiteral("TTS_Info"), kUnit, &TTS_Base::StaticClassInfo())
              .ClassAttributes(EntityId())
              .Field(QStringLiteral("ID"), &C::ID, IdColumn(QStringLiteral("TS_Info_ID")))
              .Field(QStringLiteral("FCompany"), &C::FCompany)
              .Field(QStringLiteral("FFile"), &C::FFile, Link(QStringLiteral("TS_Info_File_ID"), CascadeReferenced))
              .Finish();
    return info;
}

const ClassInfo& TTS_File::StaticClassInfo()
{
    using C = TTS_File;
    // TTS_File and TTS_Info link to each other, so describing one must not call the other's
    // StaticClassInfo: entering a static again while it is being initialised is undefined
    // behaviour.
    static const ClassInfo& info
        = ClassBuilder<C>(QStringLiteral("TTS_File"), kUnit, &TTS_Base::StaticClassInfo())
              .ClassAttributes(EntityId())
              .Field(QStringLiteral("ID"), &C::ID, IdColumn(QStringLiteral("TS_File_ID")))
              .Field(QStringLiteral("FName"), &C::FName)
              .Field(QStringLiteral("FKind"), &C::FKind)
              .Field(QStringLiteral("FCount"), &C::FCount)
              .Field(QStringLiteral("FAmount"), &C::FAmount)
              .Field(QStringLiteral("FCreated"), &C::FCreated)
              .Field(QStringLiteral("FLocked"), &C::FLocked)
              .Field(QStringLiteral("FNote"), &C::FNote)
              .Field(QStringLiteral("FOid"), &C::FOid)
              .Field(QStringLiteral("FInfo"), &C::FInfo, Link(QStringLiteral("TS_File_Info_ID"), CascadeOwned))
              .Field(QStringLiteral("FProgram"), &C::FProgram,
                     Link(QStringLiteral("TS_File_Program_ID"), CascadeReferenced))
              .Field(QStringLiteral("FAreas"), &C::FAreas, MappedBy(QStringLiteral("FFile")))
              .Finish();
    return info;
}

const ClassInfo& TTS_Area::StaticClassInfo()
{
    using C = TTS_Area;
    static const ClassInfo& info
        = ClassBuilder<C>(QStringLiteral("TTS_Area"), kUnit, &TTS_Base::StaticClassInfo())
              .ClassAttributes(EntityId())
              .Field(QStringLiteral("ID"), &C::ID, IdColumn(QStringLiteral("TS_Area_ID")))
              .Field(QStringLiteral("FName"), &C::FName)
              .Field(QStringLiteral("FWidth"), &C::FWidth)
              .Field(QStringLiteral("FFile"), &C::FFile, Link(QStringLiteral("TS_Area_File_ID"), CascadeReferenced))
              .Field(QStringLiteral("FItems"), &C::FItems, MappedBy(QStringLiteral("FArea")))
              .Finish();
    return info;
}

const ClassInfo& TTS_Item::StaticClassInfo()
{
    using C = TTS_Item;
    // A lambda, because the loops below can't be part of a single builder chain while the static
    // still needs one initialiser. The builder dies when the lambda returns, so the reference from
    // Finish must not point into it.
    static const ClassInfo& info = []() -> const ClassInfo& {
        ClassBuilder<C> b(QStringLiteral("TTS_Item"), kUnit, &TTS_Base::StaticClassInfo());
        b.ClassAttributes(EntityId())
            .Field(QStringLiteral("ID"), &C::ID, IdColumn(QStringLiteral("TS_Item_ID")))
            .Field(QStringLiteral("FName"), &C::FName)
            .Field(QStringLiteral("FCount"), &C::FCount)
            .Field(QStringLiteral("FArea"), &C::FArea, Link(QStringLiteral("TS_Item_Area_ID"), CascadeReferenced))
            .Field(QStringLiteral("FControls"), &C::FControls, MappedBy(QStringLiteral("FControl")));
        // One counter runs through the whole family so that no two members share an index:
        // SUnlimited_1 gets 0, S100_1 to S100_5 get 1 to 5, and F1 to F3 get 6 to 8. Inserting a
        // member shifts the ones after it.
        std::uint16_t index = 0;
        b.SparseMember(QStringLiteral("SUnlimited_1"), QStringLiteral("FSUnlimited_1"), NullableOf(TypeKind::String),
                       &C::FGeneric, index++, {Attr<Column>(QStringLiteral("SUNLIMITED_1"), TColumnProps{}, -1)});
        for (int i = 1; i <= 5; ++i) {
            // The property is S100_1 and its field name FS100_1; in the next loop the same prefix
            // turns F1 into FF1.
            const QString name = QStringLiteral("S100_%1").arg(i);
            b.SparseMember(name, QLatin1Char('F') + name, NullableOf(TypeKind::String), &C::FGeneric, index++,
                           {Attr<Column>(name, TColumnProps{}, 100)});
        }
        for (int i = 1; i <= 3; ++i) {
            const QString name = QStringLiteral("F%1").arg(i);
            b.SparseMember(name, QLatin1Char('F') + name, NullableOf(TypeKind::Double), &C::FGeneric, index++);
        }
        return b.Finish();
    }();
    return info;
}

QVariant TTS_Item::Family(const QString& propertyName) const
{
    // The result of the lookup is used unchecked, so the name must be a registered property, such
    // as "S100_5" but not "S100_6".
    const Value v = StaticClassInfo().FindProperty(propertyName)->get(this);
    if (v.IsNull())
        return QVariant();
    // Doubles keep their type; any other value that isn't null comes back as text.
    if (v.Is<double>())
        return v.ToDouble();
    return v.ToString();
}

void TTS_Item::SetFamily(const QString& propertyName, const Value& value)
{
    // Goes through the registered setter rather than writing to FGeneric directly, so the name
    // again has to be a registered one.
    StaticClassInfo().FindProperty(propertyName)->set(this, value);
}

const ClassInfo& TTS_Control::StaticClassInfo()
{
    using C = TTS_Control;
    static const ClassInfo& info = ClassBuilder<C>(QStringLiteral("TTS_Control"), kUnit, &TTS_Base::StaticClassInfo())
                                       .ClassAttributes(EntityId())
                                       .Field(QStringLiteral("ID"), &C::ID, IdColumn(QStringLiteral("TS_Control_ID")))
                                       .Field(QStringLiteral("FControl"), &C::FControl,
                                              Link(QStringLiteral("TS_Control_Control_ID"), CascadeReferenced))
                                       .Field(QStringLiteral("FLinkID"), &C::FLinkID)
                                       .Field(QStringLiteral("FControlledCount"), &C::FControlledCount)
                                       .Finish();
    return info;
}

const ClassInfo& TTS_Note::StaticClassInfo()
{
    using C = TTS_Note;
    static const ClassInfo& info = ClassBuilder<C>(QStringLiteral("TTS_Note"), kUnit, &TTS_Base::StaticClassInfo())
                                       .ClassAttributes(EntityId())
                                       .Field(QStringLiteral("ID"), &C::ID, IdColumn(QStringLiteral("TS_Note_ID")))
                                       .Field(QStringLiteral("FText"), &C::FText)
                                       .Finish();
    return info;
}

const ClassInfo& TTS_Owner::StaticClassInfo()
{
    using C = TTS_Owner;
    static const ClassInfo& info = ClassBuilder<C>(QStringLiteral("TTS_Owner"), kUnit, &TTS_Base::StaticClassInfo())
                                       .ClassAttributes(EntityId())
                                       .Field(QStringLiteral("ID"), &C::ID, IdColumn(QStringLiteral("TS_Owner_ID")))
                                       .Field(QStringLiteral("FLabel"), &C::FLabel)
                                       .Finish();
    return info;
}

const ClassInfo& TTS_Anchor::StaticClassInfo()
{
    using C = TTS_Anchor;
    // The key is inherited: ID comes from TTS_Owner, so EntityId isn't used here. Neither TTS_File
    // nor TTS_Note has a field pointing back to the anchor, so MappedBy can't serve these lists;
    // FFiles names its foreign join column and FNotes names none.
    static const ClassInfo& info
        = ClassBuilder<C>(QStringLiteral("TTS_Anchor"), kUnit, &TTS_Owner::StaticClassInfo())
              .ClassAttributes({Attr<Entity>(), Attr<Automapping>()})
              .Field(QStringLiteral("FFiles"), &C::FFiles,
                     {Attr<ManyValuedAssociation>(TAssociationProps{TAssociationProp::Lazy}, CascadeOwned),
                      Attr<ForeignJoinColumn>(QStringLiteral("LIST_TS_Anchor_Files_ID"))})
              .Field(QStringLiteral("FNotes"), &C::FNotes,
                     {Attr<ManyValuedAssociation>(TAssociationProps{TAssociationProp::Lazy}, CascadeOwned)})
              .Field(QStringLiteral("FDevice"), &C::FDevice)
              .Finish();
    return info;
}

const ClassInfo& TTS_OtherOwner::StaticClassInfo()
{
    using C = TTS_OtherOwner;
    static const ClassInfo& info
        = ClassBuilder<C>(QStringLiteral("TTS_OtherOwner"), kUnit, &TTS_Owner::StaticClassInfo())
              .ClassAttributes({Attr<Entity>(), Attr<Automapping>()})
              .Field(QStringLiteral("FCode"), &C::FCode)
              .Finish();
    return info;
}

const ClassInfo& TTS_ValueEntry::StaticClassInfo()
{
    using C = TTS_ValueEntry;
    // FOwner is a raw pointer, not a Proxy, so there is no Get call that could load it on first
    // use. Link isn't used because it would add a join column.
    static const ClassInfo& info
        = ClassBuilder<C>(QStringLiteral("TTS_ValueEntry"), kUnit, &TTS_Base::StaticClassInfo())
              .ClassAttributes(EntityId())
              .Field(QStringLiteral("ID"), &C::ID, IdColumn(QStringLiteral("TS_ValueEntry_ID")))
              .Field(QStringLiteral("FValue"), &C::FValue)
              .Field(QStringLiteral("FOwner"), &C::FOwner,
                     {Attr<Association>(TAssociationProps{TAssociationProp::Lazy}, CascadeReferenced)})
              .Finish();
    return info;
}

std::shared_ptr<const TTableMapping> OrmFixtureMapping()
{
    static std::shared_ptr<const TTableMapping> mapping = [] {
        // Has to come before the mapping is made. No field of the fixtures refers to
        // TTS_OtherOwner, whereas the other entities can be reached from the two classes below
        // through their links, lists and parents.
        TTS_OtherOwner::StaticClassInfo(); // registered, so the hierarchy sees it
        return std::make_shared<const TTableMapping>(
            std::vector<const ClassInfo*>{&TTS_Anchor::StaticClassInfo(), &TTS_ValueEntry::StaticClassInfo()});
    }();
    return mapping;
}

OrmTestDb::OrmTestDb()
    : mapping(OrmFixtureMapping()), connection(std::make_unique<TSqliteConnection>(QStringLiteral(":memory:")))
{
    // Comes before BuildDatabase, so the schema is built with foreign keys already on.
    connection->EnableForeignKeys();
    // Both managers work on this connection, which is declared before them in the struct and
    // therefore destroyed after them.
    database = std::make_unique<TDatabaseManager>(*connection, mapping);
    database->BuildDatabase();
    manager = std::make_unique<TObjectManager>(*connection, mapping);
    // Set last, so that statements starts out without those that built the schema. The observer
    // captures this, so an OrmTestDb must stay where it was constructed.
    connection->SetStatementObserver([this](const QString& sql) { statements << sql; });
}

TObjectManager& OrmTestDb::Reopen()
{
    // Assigning the new manager directly would construct it while the old one still existed.
    // Pointers to objects of the old manager are invalid from here on, but the stored rows remain,
    // since the connection holding the in-memory database stays open.
    manager.reset();
    manager = std::make_unique<TObjectManager>(*connection, mapping);
    return *manager;
}

int OrmTestDb::CountStatements(const QString& prefix) const
{
    // Counts from construction or the last ResetCounts; Reopen doesn't clear the list. The
    // comparison is case-sensitive.
    int n = 0;
    for (const QString& s : statements)
        if (s.startsWith(prefix))
            ++n;
    return n;
}

QStringList OrmTestDb::ColumnNames(const QString& table) const
{
    QStringList names;
    auto st = connection->Prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    st->BindText(1, table);
    while (st->Step())
        names << st->ColumnText(0);
    return names;
}

qint64 OrmTestDb::RowCount(const QString& table) const
{
    // A table name can't be bound in a FROM clause, so it is quoted and put into the text. An
    // empty table gives 0; -1 means that the query returned no row.
    auto st = connection->Prepare(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QuoteName(table)));
    return st->Step() ? st->ColumnInt64(0) : -1;
}
