/*
 * Checks how class descriptors become tables, both in a real SQLite database and in the
 * TTableMapping object alone. The first two tests open an OrmTestDb and compare column names, SQL
 * types, foreign keys and indexes; the third reads lists, links and shared tables from the mapping
 * that OrmFixtureMapping builds. The last one hands unusable descriptors to the TTableMapping
 * constructor and expects EMappingError. Expected names are written out in full, so a change to
 * the naming rules or to the fixture classes shows up here.
 */
#include "OrmFixtures.h"

#include "platform/orm/OrmExceptions.h"

#include <gtest/gtest.h>

using namespace qern::orm;
using namespace qern::rtti;

TEST(OrmTableMapping, ColumnNamesFromDescriptorsAndAttributes)
{
    OrmTestDb db;
    // Automapped columns drop the field's "F"; ids, joins and family members take the attribute's name.
    EXPECT_EQ(db.ColumnNames(QStringLiteral("TS_File")),
              (QStringList{"TS_File_ID", "Name", "Kind", "Count", "Amount", "Created", "Locked", "Note", "Oid",
                           "TS_File_Info_ID", "TS_File_Program_ID", "LIST_TS_Anchor_Files_ID"}));
    // List equality covers the order too, so a column that merely moves fails here as well.
    // Members of a family are numbered from 1 and come after the automapped and join columns.
    EXPECT_EQ(db.ColumnNames(QStringLiteral("TS_Item")),
              (QStringList{"TS_Item_ID", "Name", "Count", "TS_Item_Area_ID", "SUNLIMITED_1", "S100_1", "S100_2",
                           "S100_3", "S100_4", "S100_5", "F1", "F2", "F3"}));
    // Two entities derive from TTS_Owner: one table with a discriminator.
    const QStringList owner = db.ColumnNames(QStringLiteral("TS_Owner"));
    // Five is the id, Label, one column from each of the two subclasses, and the discriminator.
    // The size is asserted first because the next checks take columns by position; the subclass
    // columns are only searched for, which leaves their order open.
    ASSERT_EQ(owner.size(), 5);
    EXPECT_EQ(owner.mid(0, 2), (QStringList{"TS_Owner_ID", "Label"}));
    EXPECT_TRUE(owner.contains("Device") && owner.contains("Code")); // the two subclasses' fields
    EXPECT_EQ(owner.last(), "DISCRIMINATOR");
    // A one-way list is stored like a foreign join column; a plain link without join column gets the default name.
    EXPECT_EQ(db.ColumnNames(QStringLiteral("TS_Note")),
              (QStringList{"TS_Note_ID", "Text", "LIST_TS_Anchor_Notes_ID"}));
    EXPECT_EQ(db.ColumnNames(QStringLiteral("TS_ValueEntry")),
              (QStringList{"TS_ValueEntry_ID", "Value", "TS_ValueEntry_Owner_ID"}));
    // TTS_Anchor is stored in the table of TTS_Owner, so no table carries its own name.
    EXPECT_FALSE(db.database->HasTable(QStringLiteral("TS_Anchor")));
    // The lower-case spelling has to find TS_Owner: HasTable ignores the case of the name.
    EXPECT_TRUE(db.database->HasTable(QStringLiteral("ts_owner")));
}

TEST(OrmTableMapping, ColumnTypesAndConstraints)
{
    OrmTestDb db;
    // Each row reads name, type, not-null flag and primary-key position: "TS_Item_ID CHAR(38) 1 1"
    // is a required key column, "Count INTEGER 0 0" a nullable plain one. The name notnull is
    // quoted because it is also an SQLite keyword.
    auto st = db.connection->Prepare(
        QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info('TS_Item')"));
    QStringList rows;
    while (st->Step())
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(st->ColumnText(0), st->ColumnText(1))
                    .arg(st->ColumnInt64(2))
                    .arg(st->ColumnInt64(3));
    EXPECT_EQ(rows.mid(0, 6),
              (QStringList{"TS_Item_ID CHAR(38) 1 1", "Name VARCHAR(100) 1 0", "Count INTEGER 0 0",
                           "TS_Item_Area_ID CHAR(38) 0 0", "SUNLIMITED_1 TEXT 0 0", "S100_1 VARCHAR(100) 0 0"}));
    EXPECT_EQ(rows.last(), QStringLiteral("F3 FLOAT 0 0"));
    // These types are asked of the mapping, not of the created table, so SqlType() is tested by
    // itself.
    const TTableInfo* file = db.mapping->Get(TTS_File::StaticClassInfo()).table;
    EXPECT_EQ(file->columns[file->ColumnIndex("Kind")].SqlType(), "INTEGER");
    EXPECT_EQ(file->columns[file->ColumnIndex("Created")].SqlType(), "DATETIME");
    EXPECT_EQ(file->columns[file->ColumnIndex("Locked")].SqlType(), "BOOLEAN");
    EXPECT_EQ(file->columns[file->ColumnIndex("Oid")].SqlType(), "CHAR(38)");
    // Join columns refer to their table's id and are indexed.
    auto fk = db.connection->Prepare(
        QStringLiteral("SELECT \"from\", \"table\", \"to\" FROM pragma_foreign_key_list('TS_Area')"));
    ASSERT_TRUE(fk->Step());
    EXPECT_EQ(fk->ColumnText(0) + "->" + fk->ColumnText(1) + "." + fk->ColumnText(2),
              "TS_Area_File_ID->TS_File.TS_File_ID");
    auto idx
        = db.connection->Prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name=?"));
    // Parameters are numbered from 1, result columns from 0. COUNT(*) gives a row even when no
    // index matches, so the proof is the value 1 and not the successful step.
    idx->BindText(1, QStringLiteral("IDX_TS_Area_TS_Area_File_ID"));
    ASSERT_TRUE(idx->Step());
    EXPECT_EQ(idx->ColumnInt64(0), 1);
}

TEST(OrmTableMapping, ListsAndAssociations)
{
    const auto mapping = OrmFixtureMapping();
    const TClassMapping& anchor = mapping->Get(TTS_Anchor::StaticClassInfo());
    // Both lists keep their key in the child's table, which the first test sees as
    // LIST_TS_Anchor_Files_ID in TS_File and LIST_TS_Anchor_Notes_ID in TS_Note.
    ASSERT_EQ(anchor.lists.size(), 2u);
    EXPECT_EQ(anchor.lists[0].kind, TListKind::ForeignJoinColumn);
    EXPECT_EQ(anchor.lists[1].kind, TListKind::ForeignJoinColumn);
    // This compares pointers: the subclass must share the very table object of its base, not own
    // one with equal columns.
    EXPECT_EQ(anchor.table, mapping->Get(TTS_Owner::StaticClassInfo()).table);
    EXPECT_EQ(anchor.idField->name, "ID"); // inherited from the hierarchy's top
    const TClassMapping& area = mapping->Get(TTS_Area::StaticClassInfo());
    ASSERT_EQ(area.lists.size(), 1u);
    EXPECT_EQ(area.lists[0].kind, TListKind::MappedBy);
    EXPECT_EQ(area.lists[0].backLink->field->name, "FArea");
    EXPECT_TRUE(mapping->HasTable(TTS_OtherOwner::StaticClassInfo()));
    EXPECT_FALSE(mapping->HasTable(TTS_Base::StaticClassInfo()));
    // HasTable answers false for a class without a table, while Get throws, so a caller that may
    // hold an unmapped class has to ask first.
    EXPECT_THROW(mapping->Get(TTS_Base::StaticClassInfo()), EMappingError);
}

namespace {
// A list mapped by a field that the child does not have.
class TTS_BadParent : public TTS_Base {
public:
    // The descriptor is built on the first call and kept by the function-local static, so it comes
    // into being only when the refusal test asks for it.
    static const ClassInfo& StaticClassInfo()
    {
        using C = TTS_BadParent;
        static const ClassInfo& info
            = ClassBuilder<C>(QStringLiteral("TTS_BadParent"), QStringLiteral("OrmFixtures"),
                              &TTS_Base::StaticClassInfo())
                  .ClassAttributes({Attr<Entity>(), Attr<Id>(QStringLiteral("ID"), TIdGenerator::Guid)})
                  .Field(QStringLiteral("ID"), &C::ID)
                  .Field(
                      QStringLiteral("FNotes"), &C::FNotes,
                      {Attr<ManyValuedAssociation>(TAssociationProps{}, CascadeOwned, QStringLiteral("FNoSuchField"))})
                  .Finish();
        return info;
    }
    const ClassInfo& ClassType() const override { return StaticClassInfo(); }
    QUuid ID;
    ProxyList<TTS_Note> FNotes;
};
// A link to a class that is no entity.
class TTS_BadLink : public TTS_Base {
public:
    static const ClassInfo& StaticClassInfo()
    {
        using C = TTS_BadLink;
        static const ClassInfo& info
            = ClassBuilder<C>(QStringLiteral("TTS_BadLink"), QStringLiteral("OrmFixtures"),
                              &TTS_Base::StaticClassInfo())
                  .ClassAttributes({Attr<Entity>(), Attr<Id>(QStringLiteral("ID"), TIdGenerator::Guid)})
                  .Field(QStringLiteral("ID"), &C::ID)
                  .Field(QStringLiteral("FBase"), &C::FBase)
                  .Finish();
        return info;
    }
    const ClassInfo& ClassType() const override { return StaticClassInfo(); }
    QUuid ID;
    // TTS_Base has no table, so a join column for this link would have no id to refer to.
    Proxy<TTS_Base> FBase;
};
} // namespace

TEST(OrmTableMapping, InvalidDescriptorsAreRefused)
{
    EXPECT_THROW(TTableMapping({&TTS_BadParent::StaticClassInfo()}), EMappingError);
    EXPECT_THROW(TTableMapping({&TTS_BadLink::StaticClassInfo()}), EMappingError);
    // Here the class handed in is itself no entity, whereas the case above is an entity that links
    // to one.
    EXPECT_THROW(TTableMapping({&TTS_Base::StaticClassInfo()}), EMappingError);
}
