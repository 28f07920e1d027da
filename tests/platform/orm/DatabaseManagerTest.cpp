/*
 * Damages a stored schema with raw SQL and checks how it is compared with the class mapping.
 * ValidateDatabase sorts the differences into three lists: actions, which UpdateDatabase carries
 * out while rows stay; errors, which make it throw; and warnings, which it lets pass. The last
 * test writes a file through one connection and reads it back through another.
 */
#include "OrmFixtures.h"

#include "platform/orm/OrmExceptions.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qern::orm;

namespace {
// Tables come in the order their classes were registered, which differs between test runs.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}
} // namespace

TEST(OrmDatabaseManager, FreshSchemaValidates)
{
    OrmTestDb db;
    const TSchemaValidation v = db.database->ValidateDatabase();
    EXPECT_TRUE(v.IsValid()) << v.errors.join("; ").toStdString() << v.warnings.join("; ").toStdString()
                             << v.actions.join("; ").toStdString();
}

TEST(OrmDatabaseManager, DroppedColumnIsReportedAndAddedBackKeepingRows)
{
    OrmTestDb db;
    auto file = std::make_unique<TTS_File>();
    file->FName = QStringLiteral("Kept");
    // A value is stored here so that the empty amount after the repair can only come from the
    // dropped column.
    file->FAmount = 2.5;
    TTS_File* saved = db.manager->Save(std::move(file));
    const QUuid id = saved->ID;
    db.manager->Clear();

    // With foreign keys on, SQLite's DROP TABLE first deletes the table's rows, which can fail on
    // or cascade to rows that refer to them.
    db.connection->DisableForeignKeys();
    db.connection->Execute(QStringLiteral("ALTER TABLE \"TS_File\" DROP COLUMN \"Amount\""));
    db.connection->Execute(QStringLiteral("DROP INDEX \"IDX_TS_Area_TS_Area_File_ID\""));
    db.connection->Execute(QStringLiteral("DROP TABLE \"TS_Note\""));
    db.connection->EnableForeignKeys();

    const TSchemaValidation v = db.database->ValidateDatabase();
    EXPECT_FALSE(v.IsValid());
    EXPECT_TRUE(v.errors.isEmpty());
    EXPECT_EQ(Sorted(v.actions),
              (QStringList{"Create column TS_File.Amount", "Create index IDX_TS_Area_TS_Area_File_ID",
                           "Create table TS_Note"}));

    db.database->UpdateDatabase();
    EXPECT_TRUE(db.database->ValidateDatabase().IsValid());
    // Reopened so that the row is read from the repaired table, not taken from objects already in
    // memory.
    TTS_File* back = db.Reopen().Find<TTS_File>(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FName, QStringLiteral("Kept"));
    EXPECT_FALSE(back->FAmount.has_value()); // the re-added column starts empty
}

TEST(OrmDatabaseManager, DifferencesUpdateCannotRepairAreErrors)
{
    OrmTestDb db;
    db.connection->DisableForeignKeys();
    db.connection->Execute(QStringLiteral("ALTER TABLE \"TS_File\" DROP COLUMN \"Amount\""));
    // SQLite cannot change a column's type in place, so the column is dropped and added again with
    // another one.
    db.connection->Execute(QStringLiteral("ALTER TABLE \"TS_File\" ADD COLUMN \"Amount\" VARCHAR(20)"));
    // A column the mapping does not know is not among the errors expected below. SQLite adds a NOT
    // NULL column only with a default that is not null.
    db.connection->Execute(QStringLiteral("ALTER TABLE \"TS_File\" ADD COLUMN \"Stale\" INTEGER NOT NULL DEFAULT 0"));
    db.connection->Execute(QStringLiteral("DROP TABLE \"TS_Program\""));
    db.connection->Execute(QStringLiteral("CREATE TABLE \"TS_Program\" (\"Title\" VARCHAR(100))"));
    db.connection->EnableForeignKeys();
    const TSchemaValidation v = db.database->ValidateDatabase();
    EXPECT_EQ(Sorted(v.errors),
              (QStringList{"Column TS_File.Amount has type VARCHAR(20) where FLOAT is expected",
                           "Table TS_Program has no id column TS_Program_ID"}));
    EXPECT_THROW(db.database->UpdateDatabase(), ESchemaUpdateError);
    // The usual way out: destroy and build again.
    db.manager.reset();
    db.database->DestroyDatabase();
    EXPECT_FALSE(db.database->HasTable(QStringLiteral("TS_File")));
    db.database->BuildDatabase();
    EXPECT_TRUE(db.database->ValidateDatabase().IsValid());
}

TEST(OrmDatabaseManager, WidthDifferenceIsAWarning)
{
    OrmTestDb db;
    db.connection->Execute(QStringLiteral("ALTER TABLE \"TS_Note\" DROP COLUMN \"Text\""));
    // Added without NOT NULL, which SQLite would refuse without a default, so this one column
    // gives two warnings: its width, 50 for 100, and its nullability.
    db.connection->Execute(QStringLiteral("ALTER TABLE \"TS_Note\" ADD COLUMN \"Text\" VARCHAR(50)"));
    const TSchemaValidation v = db.database->ValidateDatabase();
    EXPECT_TRUE(v.errors.isEmpty());
    EXPECT_EQ(v.warnings,
              (QStringList{"Column TS_Note.Text has type VARCHAR(50) where VARCHAR(100) is expected",
                           "Column TS_Note.Text allows null where NOT NULL is expected"}));
    EXPECT_NO_THROW(db.database->UpdateDatabase());
}

TEST(OrmDatabaseManager, DataSurvivesInAFile)
{
    // Declared first and so destroyed last, after the connections to the file inside it are
    // closed.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orm.sdb"));
    QUuid id;
    {
        TSqliteConnection connection(path);
        TDatabaseManager(connection, OrmFixtureMapping()).BuildDatabase();
        TObjectManager manager(connection, OrmFixtureMapping());
        auto note = std::make_unique<TTS_Note>();
        note->FText = QStringLiteral("ünïcödé ✓");
        // The id is copied out because the note does not outlive this block's manager. No flush
        // follows: Save alone must have stored the row.
        id = manager.Save(std::move(note))->ID;
    }
    TSqliteConnection connection(path);
    EXPECT_TRUE(TDatabaseManager(connection, OrmFixtureMapping()).ValidateDatabase().IsValid());
    TObjectManager manager(connection, OrmFixtureMapping());
    ASSERT_NE(manager.Find<TTS_Note>(id), nullptr);
    EXPECT_EQ(manager.Find<TTS_Note>(id)->FText, QStringLiteral("ünïcödé ✓"));
}
