/*
 * Runs the local database against real SQLite files, each in its own TempDocuments folder. The
 * start tests open a database, store a row or damage the schema with raw SQL, close it by leaving
 * the scope, then open it again and check the log, the file set aside and the row counts. The
 * clearing tests keep one database open and count rows with plain SQL beside the object manager,
 * because a clearing replaces that manager and pointers taken before it must not be used
 * afterwards. TempDocuments comes before the database in each test, so the database is closed
 * first.
 */
#include "model/LocalDatabase.h"

#include "FakeApplicationContext.h"
#include "LogCapture.h"
#include "TempDocuments.h"
#include "ThrownMessage.h"
#include "model/ObjectLoader.h"
#include "model/RecentlyUsedAreaItem.h"
#include "model/entities/BOTableHash.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/TextFormats.h"
#include "platform/orm/OrmExceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qern::orm;

namespace {

// Builds the expected path on its own instead of asking the database, so a wrong location shows up
// as a difference. With an application named "demo" the result is QERN/demo.sdb below the
// documents folder.
QString ExpectedFileName(const TempDocuments& docs)
{
    return QDir(docs.Path())
        .filePath(QStringLiteral("QERN/") + QCoreApplication::applicationName() + QStringLiteral(".sdb"));
}

// Returns 0xFFFF when the file cannot be examined. The mask keeps real results at or below 0777,
// so a missing file can never compare equal to 0600.
unsigned PermissionBits(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0xFFFF;
    // The mode also holds the file type. For a regular file 0100600 & 0777 leaves 0600.
    return unsigned(st.st_mode & 0777);
}

// Counts what the table holds through the database's own connection, not what the object manager
// has in memory. COUNT(*) gives one row even for an empty table, so -1 stays apart from a true
// count of 0.
qint64 Rows(const TLocalDatabase& db, const QString& table)
{
    auto st = db.SQLiteAdapter()->Prepare(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QuoteName(table)));
    return st->Step() ? st->ColumnInt64(0) : -1;
}

// Works on a closed or moved file, because it opens a connection of its own and closes it on
// return. The statement is declared after the connection and so goes first.
qint64 RowsIn(const QString& file, const QString& table)
{
    TSqliteConnection c(file);
    auto st = c.Prepare(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QuoteName(table)));
    return st->Step() ? st->ColumnInt64(0) : -1;
}

// The title is set before the save so that it is part of what is stored. The ID is read after the
// save, and the program itself is left to the object manager, which is why nothing here deletes
// it.
QUuid SaveProgram(TLocalDatabase& db, const QString& title)
{
    auto* program = new TIBF_Program;
    program->SetTitle(title);
    db.ObjectManager()->Save(program);
    return program->ID();
}

// Hands back the pointer it was given, so a call can be chained, as in SaveNew(db, new
// TIBF_AreaItem)->ID(). Tests that change the object after this call flush before they look at the
// table with SQL.
template <typename T>
T* SaveNew(TLocalDatabase& db, T* object)
{
    db.ObjectManager()->Save(object);
    return object;
}

// QStringList::contains compares whole entries. This one looks for the part inside each line, for
// messages whose full wording is not fixed here.
bool Contains(const QStringList& lines, const QString& part)
{
    for (const QString& l : lines)
        if (l.contains(part))
            return true;
    return false;
}

// Every holder the object has.
std::vector<qern::rtti::LazyHolderBase*> Holders(TObject* o)
{
    std::vector<qern::rtti::LazyHolderBase*> result;
    // A field without a holder function is passed over, so only fields with a lazy link or list
    // contribute, in the order of the class description.
    for (const auto* f : o->ClassType().AllFields())
        if (f->holder)
            result.push_back(f->holder(o));
    return result;
}

} // namespace

TEST(LocalDatabase, FirstStartCreatesAPrivateFileAndValidatesCleanly)
{
    TempDocuments docs;
    const QString file = ExpectedFileName(docs);
    {
        // The capture starts before the database is constructed, because the lines under test are
        // written by the constructor.
        LogCapture log;
        TLocalDatabase db;
        EXPECT_EQ(db.FileName(), file);
        // The whole list is compared, so an extra line, such as one about a rebuild, fails the
        // test as surely as a missing one.
        EXPECT_EQ(log.Lines(),
                  QStringList({QStringLiteral("DB uses filename ") + file, QStringLiteral("DB file does not exist!"),
                               QStringLiteral("Create Database")}));
        EXPECT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(PermissionBits(file), 0600u);
        EXPECT_TRUE(db.SQLiteAdapter()->ForeignKeysEnabled());
        EXPECT_TRUE(db.DatabaseManager()->ValidateDatabase().IsValid());
        EXPECT_TRUE(db.MovedAsideFileName().isEmpty());
        // The row goes in last. It tells a reopened file from a freshly built one in the second
        // half, where an empty table would mean that the data was lost.
        SaveProgram(db, QStringLiteral("kept"));
    }
    // A later start finds the file as it was: no build, no update.
    LogCapture log;
    TLocalDatabase db;
    EXPECT_EQ(log.Lines(), QStringList({QStringLiteral("DB uses filename ") + file}));
    ASSERT_NE(db.ObjectManager()->FindFirst<TIBF_Program>(), nullptr);
    EXPECT_EQ(db.ObjectManager()->FindFirst<TIBF_Program>()->Title(), QStringLiteral("kept"));
}

TEST(LocalDatabase, MissingColumnIsAddedAndDataKept)
{
    TempDocuments docs;
    QUuid id;
    {
        TLocalDatabase db;
        id = SaveProgram(db, QStringLiteral("Weatherization"));
        // The column is dropped after the save, so the next start has to add it to a table that
        // already holds a row.
        db.SQLiteAdapter()->Execute(QStringLiteral("ALTER TABLE \"IBF_Program\" DROP COLUMN \"Description\""));
    }
    LogCapture log;
    TLocalDatabase db;
    const QStringList lines = log.Lines();
    // An assertion, not an expectation, because the lines below index the list. The four lines are
    // the file name, the heading, one action and the closing rule.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1], QStringLiteral("DB Rebuild because of the following issues:"));
    EXPECT_EQ(lines[2], QStringLiteral("DB Schema Action: Create column IBF_Program.Description"));
    EXPECT_EQ(lines[3], QStringLiteral("-----"));
    EXPECT_TRUE(db.DatabaseManager()->ValidateDatabase().IsValid());
    EXPECT_TRUE(db.MovedAsideFileName().isEmpty());
    auto* program = db.ObjectManager()->Find<TIBF_Program>(id);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->Title(), QStringLiteral("Weatherization"));
}

TEST(LocalDatabase, IncompatibleSchemaMovesTheOldFileAsideAndBuildsANewOne)
{
    TempDocuments docs;
    const QString file = ExpectedFileName(docs);
    {
        TLocalDatabase db;
        SaveProgram(db, QStringLiteral("not lost"));
        // A column the mapping does not know that refuses every insert: no update can repair it.
        db.SQLiteAdapter()->Execute(QStringLiteral("DROP TABLE \"BOTableHash\""));
        db.SQLiteAdapter()->Execute(QStringLiteral(
            "CREATE TABLE \"BOTableHash\" (\"BOTableHash_ID\" CHAR(38) PRIMARY KEY, \"Legacy\" TEXT NOT NULL)"));
    }
    // A fixed clock makes the backup name predictable: 2024, 3, 5, 14, 7, 9 becomes
    // 20240305-140709, with each part after the year padded to two digits.
    qern::SetClock([] { return qern::EncodeDateTime({2024, 3, 5, 14, 7, 9, 0}); });
    LogCapture log;
    std::unique_ptr<TLocalDatabase> db;
    // If the constructor throws, the macro records it and goes on, so the clock is still reset for
    // later tests. The null check after the reset then ends this test before the pointer is used.
    EXPECT_NO_THROW(db = std::make_unique<TLocalDatabase>());
    qern::SetClock({});
    ASSERT_TRUE(db);

    const QString aside = file + QStringLiteral(".20240305-140709.bak");
    EXPECT_EQ(db->MovedAsideFileName(), aside);
    // The reason has to name the column that made the update impossible, which shows that it comes
    // from the schema check and not from a general text.
    EXPECT_TRUE(db->MovedAsideReason().contains(QStringLiteral("Legacy")));
    const QStringList lines = log.Lines();
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[1], QStringLiteral("DB Rebuild because of the following issues:"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("DB Schema Error: ")));
    EXPECT_TRUE(lines.contains(QStringLiteral("-----")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("The data file was moved aside to \"%1\": %2").arg(aside, db->MovedAsideReason())));
    EXPECT_EQ(lines.last(), QStringLiteral("Create Database"));

    // The old data is still there, in the file kept aside.
    EXPECT_EQ(RowsIn(aside, QStringLiteral("IBF_Program")), 1);
    // The new database is complete, private and working.
    EXPECT_EQ(PermissionBits(file), 0600u);
    EXPECT_TRUE(db->DatabaseManager()->ValidateDatabase().IsValid());
    EXPECT_TRUE(db->SQLiteAdapter()->ForeignKeysEnabled());
    EXPECT_EQ(Rows(*db, QStringLiteral("IBF_Program")), 0);
    // Storing a row here shows that the table was rebuilt from the mapping. With the old one the
    // insert would fail, since Legacy is NOT NULL and the mapping gives it no value.
    auto* hash = SaveNew(*db, new TBOTableHash);
    hash->SetTypeName(QStringLiteral("TIBF_File"));
    db->ObjectManager()->Flush();
    EXPECT_EQ(Rows(*db, QStringLiteral("BOTableHash")), 1);
}

TEST(LocalDatabase, UnreadableFileIsMovedAside)
{
    TempDocuments docs;
    const QString file = ExpectedFileName(docs);
    // No database has been opened in this folder yet, so the test creates the directory itself
    // before it can write the file.
    QDir().mkpath(QFileInfo(file).path());
    // The text is 25 bytes long, so 200 copies give 5000 bytes. They do not begin with the SQLite
    // header, and SQLite refuses such a file as not being a database.
    const QByteArray garbage = QByteArray("this is no database file\n").repeated(200);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    LogCapture log;
    TLocalDatabase db;
    // The clock is not fixed in this test, so the name is taken from the database instead of being
    // computed.
    const QString aside = db.MovedAsideFileName();
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_FALSE(db.MovedAsideReason().isEmpty());
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The bytes are compared in full: the file must be moved as it was, not truncated or partly
    // rewritten by the attempt to open it.
    EXPECT_EQ(kept.readAll(), garbage);
    EXPECT_EQ(log.Lines().last(), QStringLiteral("Create Database"));
    EXPECT_TRUE(db.DatabaseManager()->ValidateDatabase().IsValid());
    SaveProgram(db, QStringLiteral("works"));
    EXPECT_EQ(Rows(db, QStringLiteral("IBF_Program")), 1);
}

// A file that only needs a schema update meets a failure that passes: it is
// reported with the file and the cause, and stays as it is, where it is.
TEST(LocalDatabase, PassingFailuresDuringTheUpdateLeaveTheFileInPlace)
{
    // One failure and how to stage it. The before step prepares the closed file, setup is handed
    // to the database constructor to work on its connection, and after takes the obstacle away.
    // The cause is the SQLite text expected at the end of the message.
    struct Case {
        const char* name;
        std::function<void(const QString& file)> before; // with the file closed
        TLocalDatabase::TConnectionSetup setup;
        std::function<void()> after;
        const char* cause;
    };
    // Lives outside the cases because one step fills it and a later one empties it; both lambdas
    // hold it by reference.
    std::unique_ptr<TSqliteConnection> locker;
    const bool root = ::geteuid() == 0;
    const Case cases[] = {
        {"locked",
         [&](const QString& file) {
             locker = std::make_unique<TSqliteConnection>(file);
             // An immediate transaction reserves writing but still lets others read. The start can
             // therefore examine the schema and fails only when it tries to update it.
             locker->Execute(QStringLiteral("BEGIN IMMEDIATE"));
         },
         [](TSqliteConnection& c) { c.Execute(QStringLiteral("PRAGMA busy_timeout = 20")); }, [&] { locker.reset(); },
         "database is locked"},
        {"read-only",
         [&](const QString& file) {
             if (!root) // the owner's write bit only binds a user other than root
                 QFile::setPermissions(file, QFileDevice::ReadOwner);
         },
         [&](TSqliteConnection& c) {
             // Permission bits do not stop root from writing, so the connection itself is told to
             // refuse writes. SQLite reports both cases with the same text.
             if (root)
                 c.Execute(QStringLiteral("PRAGMA query_only = ON"));
         },
         [] {}, "attempt to write a readonly database"},
        {"disk full",
         [](const QString& file) {
             TSqliteConnection c(file);
             c.Execute(QStringLiteral("VACUUM")); // no free pages left to reuse
         },
         [](TSqliteConnection& c) {
             auto st = c.Prepare(QStringLiteral("PRAGMA page_count"));
             ASSERT_TRUE(st->Step());
             // The limit is set to the present size, so the file cannot grow. If it has 40 pages,
             // the missing table would need a 41st for its root page, and SQLite reports the disk
             // as full.
             c.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(st->ColumnInt64(0)));
         },
         [] {}, "database or disk is full"},
    };
    for (const Case& c : cases) {
        TempDocuments docs;
        const QString file = ExpectedFileName(docs);
        {
            TLocalDatabase db;
            SaveProgram(db, QStringLiteral("unsent"));
            // The missing table is what forces the next start to write. With a complete schema
            // these cases would not reach the update.
            db.SQLiteAdapter()->Execute(QStringLiteral("DROP TABLE \"BOTableHash\""));
        }
        c.before(file);
        // Stays empty if the constructor does not throw, so the comparison below also fails when
        // the database opens against expectation.
        QString message;
        try {
            TLocalDatabase db(c.setup);
        } catch (const EDatabaseOpenError& e) {
            message = e.Message();
            EXPECT_EQ(e.FileName(), file) << c.name;
        }
        // The obstacle is removed before the checks, since the file has to be read here and
        // written by the next start.
        c.after();
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(message, QStringLiteral("Unable to open the database file \"%1\": %2").arg(file, c.cause)) << c.name;
        // No backup may exist. Moving the file aside is for files that cannot be repaired, while
        // these failures pass and would otherwise cost the user the data.
        EXPECT_EQ(QDir(QFileInfo(file).path()).entryList({QStringLiteral("*.bak")}), QStringList()) << c.name;
        EXPECT_EQ(RowsIn(file, QStringLiteral("IBF_Program")), 1) << c.name;
        // Once the failure has passed, the next start updates the same file.
        TLocalDatabase db;
        EXPECT_TRUE(db.MovedAsideFileName().isEmpty()) << c.name;
        EXPECT_EQ(Rows(db, QStringLiteral("IBF_Program")), 1) << c.name;
        EXPECT_TRUE(db.DatabaseManager()->HasTable(QStringLiteral("BOTableHash"))) << c.name;
    }
}

// A start that cannot open the data file ends; its words are all the user
// learns, so they name the file, why in words and SQLite's cause. A file that
// takes no write is refused at the open (the start would fail at its first
// save), and is left as it was.
TEST(LocalDatabase, EveryOpenFailureNamesTheFileAndItsCause)
{
    // Like the cases above, but with two texts: words is the plain explanation for the user and
    // cause is SQLite's own message. There is no after step, because the same cleanup serves all
    // cases.
    struct Case {
        const char* name;
        std::function<void(const QString& file)> before; // with the file closed
        TLocalDatabase::TConnectionSetup setup;
        const char* words;
        const char* cause;
    };
    std::unique_ptr<TSqliteConnection> locker;
    const bool root = ::geteuid() == 0;
    const Case cases[] = {
        {"held by another program",
         [&](const QString& file) {
             locker = std::make_unique<TSqliteConnection>(file);
             // An exclusive transaction, unlike an immediate one, also keeps readers out in the
             // default journal mode. Here the schema is complete and needs no update, so the lock
             // has to stop the open itself.
             locker->Execute(QStringLiteral("BEGIN EXCLUSIVE"));
         },
         [](TSqliteConnection& c) { c.Execute(QStringLiteral("PRAGMA busy_timeout = 20")); },
         "it is in use by another program", "database is locked"},
        {"read-only, its schema up to date",
         [&](const QString& file) {
             if (!root) // the owner's write bit only binds a user other than root
                 QFile::setPermissions(file, QFileDevice::ReadOwner);
         },
         [&](TSqliteConnection& c) {
             if (root)
                 c.Execute(QStringLiteral("PRAGMA query_only = ON"));
         },
         "it cannot be written", "attempt to write a readonly database"},
        {"a folder in its place",
         [](const QString& file) {
             QFile::remove(file);
             // Creates a directory under the file's own name, which is possible only after the
             // file has been removed.
             QDir().mkpath(file);
         },
         {},
         "a folder stands where the file should be",
         "unable to open database file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDocuments docs;
        const QString file = ExpectedFileName(docs);
        {
            TLocalDatabase db;
            SaveProgram(db, QStringLiteral("kept"));
        }
        c.before(file);
        QString words;
        try {
            TLocalDatabase db(c.setup);
            // Records the failure without leaving the function, so the lock and the permissions
            // are still put back below.
            ADD_FAILURE() << "opened";
        } catch (const std::exception& e) {
            words = qern::ExceptionMessage(e);
        }
        // Resetting an empty pointer does nothing, so the cases that never took a lock need no
        // test here. The lock must be gone before the rows are counted.
        locker.reset();
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_TRUE(words.contains(QDir::toNativeSeparators(file))) << words.toStdString();
        EXPECT_TRUE(words.contains(QString::fromLatin1(c.words))) << words.toStdString();
        EXPECT_TRUE(words.contains(QString::fromLatin1(c.cause))) << words.toStdString();
        // In the folder case there is no file left to hold a row, so the count applies to the
        // other two only.
        if (QFileInfo(file).isFile())
            EXPECT_EQ(RowsIn(file, QStringLiteral("IBF_Program")), 1);
    }
}

TEST(LocalDatabase, ClearSpecificBOListSkipsAFailedRemovalAndLeavesForeignKeysOn)
{
    TempDocuments docs;
    TLocalDatabase db;
    // The row that will be refused stands between two others, so the test covers removals both
    // before and after the failure.
    for (const char* name : {"a", "keep", "b"}) {
        auto* p = SaveNew(db, new TIBF_MappingProperty);
        p->SetName(QString::fromLatin1(name));
    }
    SaveProgram(db, QStringLiteral("other class"));
    // The names were set after the save. They must be in the table before the trigger is of use,
    // because it compares the Name column.
    db.ObjectManager()->Flush();
    db.SQLiteAdapter()->Execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON \"IBF_MappingProperty\" WHEN OLD.\"Name\" = 'keep' "
                       "BEGIN SELECT RAISE(ABORT, 'row is locked'); END"));

    LogCapture log;
    // Three removals are tried and one is refused. The result is a single remaining row, no open
    // transaction, and foreign keys switched on again.
    db.ClearSpecificBOList<TIBF_MappingProperty>();
    EXPECT_TRUE(db.SQLiteAdapter()->ForeignKeysEnabled());
    EXPECT_FALSE(db.SQLiteAdapter()->InTransaction());
    EXPECT_EQ(Rows(db, QStringLiteral("IBF_MappingProperty")), 1);
    EXPECT_EQ(Rows(db, QStringLiteral("IBF_Program")), 1);
    EXPECT_EQ(log.Lines().first(), QStringLiteral("Deleting all TIBF_MappingProperty"));
    EXPECT_TRUE(Contains(log.Lines(), QStringLiteral("row is locked"))); // the failure is not lost
    auto remaining = db.ObjectManager()->FindAll<TIBF_MappingProperty>();
    ASSERT_EQ(remaining.size(), 1u);
    EXPECT_EQ(remaining[0]->Name(), QStringLiteral("keep"));

    // A failure outside the single removals leaves the operation, with foreign keys on again.
    db.SQLiteAdapter()->Execute(QStringLiteral("DROP TABLE \"IBF_MappingProperty\""));
    EXPECT_THROW(db.ClearSpecificBOList<TIBF_MappingProperty>(), EDatabaseError);
    EXPECT_TRUE(db.SQLiteAdapter()->ForeignKeysEnabled());
    EXPECT_FALSE(db.SQLiteAdapter()->InTransaction());

    // A class without a table: nothing is deleted and nothing logged.
    LogCapture quiet;
    db.ClearSpecificBOList(TBOBaseObject::StaticClassInfo());
    EXPECT_TRUE(quiet.Lines().isEmpty());
    EXPECT_TRUE(db.SQLiteAdapter()->ForeignKeysEnabled());
}

TEST(LocalDatabase, ASkippedRemovalKeepsEveryPartOfItsObject)
{
    TempDocuments docs;
    TLocalDatabase db;
    auto* mapping = new TIBF_AreaItemClassMapping;
    mapping->SetClassIdentifier(QStringLiteral("LIGHTING"));
    // The trigger will refuse only one of the two properties. If the removal were not undone as a
    // whole, the other would be gone and the count would be 1 instead of 2.
    for (const char* name : {"first", "keep"}) {
        auto* p = new TIBF_MappingProperty;
        p->SetName(QString::fromLatin1(name));
        mapping->Properties().Add(p);
    }
    // Only the mapping is passed in. The save cascades to the two properties, as the later count
    // of 2 in their table shows.
    db.ObjectManager()->Save(mapping);
    db.SQLiteAdapter()->Execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON \"IBF_MappingProperty\" WHEN OLD.\"Name\" = 'keep' "
                       "BEGIN SELECT RAISE(ABORT, 'row is locked'); END"));

    db.ClearSpecificBOList<TIBF_AreaItemClassMapping>();
    // The removal of the mapping cascades to its properties; one refuses, so none goes.
    EXPECT_EQ(Rows(db, QStringLiteral("IBF_AreaItemClassMapping")), 1);
    EXPECT_EQ(Rows(db, QStringLiteral("IBF_MappingProperty")), 2);
    auto* back = db.ObjectManager()->FindFirst<TIBF_AreaItemClassMapping>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Properties().Count(), 2);
}

TEST(LocalDatabase, ClearAllNonLibraryObjectsKeepsLibraryAndSettingsRows)
{
    TempDocuments docs;
    TLocalDatabase db;
    TObjectManager& m = *db.ObjectManager();
    // The settings object gets one of each sub-record, because the clearing treats them apart: the
    // settings row stays while the rows below it go.
    auto* settings = new TQXSettings;
    settings->SetUsername(QStringLiteral("assessor"));
    settings->SetSyncState(new TQXSyncState);
    settings->SetUserData(new TQXUserData);
    settings->FileStates().Add(new TQXFileState);
    m.SaveOrUpdate(settings);
    SaveNew(db, new TBOTableHash);
    const QUuid programId = SaveProgram(db, QStringLiteral("library"));
    SaveNew(db, new TIBF_ValueList);
    SaveNew(db, new TQXRecentlyUsedAreaItem);
    // This item belongs to no area and no file. It stands for a catalog entry, which has to
    // survive although project data is removed.
    const QUuid catalogItemId = SaveNew(db, new TIBF_AreaItem)->ID();
    SaveNew(db, new TIBF_MappingProperty);
    SaveNew(db, new TIBF_ValueListMapping);
    auto* anchor = new TIBF_UserExtension;
    auto* file = new TIBF_File;
    auto* area = new TIBF_Area;
    // Both directions of the link are set by hand, since the area refers to its file and the file
    // lists its areas. Saving the anchor then stores the whole chain.
    area->SetFile(file);
    file->Areas().Add(area);
    anchor->TransferFiles().Add(file);
    m.Save(anchor);
    m.Flush();

    LogCapture log;
    db.ClearAllNonLibraryObjects();
    EXPECT_TRUE(db.SQLiteAdapter()->ForeignKeysEnabled());
    EXPECT_EQ(log.Lines().first(), QStringLiteral("Deleting all TIBF_UserExtension"));
    for (const char* kept : {"QXSettings", "BOTableHash", "IBF_Program", "IBF_ValueList", "QXRecentlyUsedAreaItem"})
        EXPECT_EQ(Rows(db, QString::fromLatin1(kept)), 1) << kept;
    // The names are tables, not classes: TIBF_UserExtension is stored in IQZ_UserExtension, so its
    // prefix differs from that of the class.
    for (const char* gone : {"QXSyncState", "QXUserData", "QXFileState", "IQZ_UserExtension", "IBF_File", "IBF_Area",
                             "IBF_MappingProperty", "IBF_ValueListMapping"})
        EXPECT_EQ(Rows(db, QString::fromLatin1(gone)), 0) << gone;
    // The reference m was taken before the clearing, which replaced the manager. The lookups below
    // need the current one.
    TObjectManager& after = *db.ObjectManager();
    EXPECT_NE(after.Find<TIBF_AreaItem>(catalogItemId), nullptr);
    EXPECT_NE(after.Find<TIBF_Program>(programId), nullptr);
    // The settings row outlives its sub-records: they read nil until recreated.
    auto* back = after.FindFirst<TQXSettings>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Username(), QStringLiteral("assessor"));
    EXPECT_EQ(back->SyncState(), nullptr);
    EXPECT_EQ(back->UserData(), nullptr);
    EXPECT_EQ(back->FileStates().Count(), 0);
}

TEST(LocalDatabase, ClearAllNonLibraryObjectsRaisesWhenRowsRemain)
{
    TempDocuments docs;
    TLocalDatabase db;
    SaveNew(db, new TIBF_MappingProperty)->SetName(QStringLiteral("keep"));
    db.ObjectManager()->Flush();
    // Without a WHEN clause the trigger refuses any row of the table. The single removal is
    // skipped, a row remains, and the clearing ends with an error instead of passing over it.
    db.SQLiteAdapter()->Execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE DELETE ON \"IBF_MappingProperty\" BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    EXPECT_EQ(ThrownMessage([&] { db.ClearAllNonLibraryObjects(); }), QStringLiteral("Anchor not completely cleared"));
    EXPECT_TRUE(db.SQLiteAdapter()->ForeignKeysEnabled());
    EXPECT_EQ(Rows(db, QStringLiteral("IBF_MappingProperty")), 1);
}

TEST(LocalDatabase, ClearObjectManagerDropsObjectsAndClearLibraryDropsRows)
{
    TempDocuments docs;
    TLocalDatabase db;
    SaveProgram(db, QStringLiteral("p"));
    db.ObjectManager()->SaveOrUpdate(new TQXSettings);
    db.ObjectManager()->Flush();
    EXPECT_EQ(db.ObjectManager()->ManagedCount(), 2);

    // Two objects are managed, the program and the settings. Clearing the manager drops them from
    // memory only, so the row count stays 1.
    db.ClearObjectManager();
    EXPECT_EQ(db.ObjectManager()->ManagedCount(), 0);
    EXPECT_EQ(Rows(db, QStringLiteral("IBF_Program")), 1);

    // Here the rows go as well, including the settings row that ClearAllNonLibraryObjects keeps.
    // The schema must still be valid and accept a new program afterwards.
    db.ClearLibrary();
    EXPECT_EQ(Rows(db, QStringLiteral("IBF_Program")), 0);
    EXPECT_EQ(Rows(db, QStringLiteral("QXSettings")), 0);
    EXPECT_TRUE(db.DatabaseManager()->ValidateDatabase().IsValid());
    EXPECT_TRUE(db.SQLiteAdapter()->ForeignKeysEnabled());
    SaveProgram(db, QStringLiteral("again"));
    EXPECT_EQ(Rows(db, QStringLiteral("IBF_Program")), 1);
}

TEST(LocalDatabase, QuendraSaveWithIDKeepsTheIdAndRefusesASecondInstance)
{
    TempDocuments docs;
    TLocalDatabase db;
    const QUuid id = qern::StringToGuid(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    auto first = std::make_unique<TIBF_Program>();
    first->SetTitle(QStringLiteral("from the server"));
    const TClassMapping& cls = db.ObjectManager()->Mapping().Get(TIBF_Program::StaticClassInfo());
    // The id is written through the class mapping before the save, so that the object keeps the
    // given id instead of receiving a generated one.
    cls.SetId(first.get(), id);
    db.ObjectManager()->QuendraSaveWithID(std::move(first));
    auto second = std::make_unique<TIBF_Program>();
    cls.SetId(second.get(), id);
    // The raw pointer is passed, so the unique pointer still owns the refused object and frees it.
    // The first call moved its pointer and gave ownership away.
    EXPECT_THROW(db.ObjectManager()->QuendraSaveWithID(second.get()), EObjectAlreadyPersistent);
    db.ObjectManager()->Flush();

    // Empties the manager so that Find has to read the row. Otherwise it could return the instance
    // still in memory and prove nothing about what was stored.
    db.ClearObjectManager();
    auto* back = db.ObjectManager()->Find<TIBF_Program>(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Title(), QStringLiteral("from the server"));
    EXPECT_EQ(Rows(db, QStringLiteral("IBF_Program")), 1);
}

TEST(LocalDatabase, IsObjectChangedAndSettingsWritesOnALoadedRow)
{
    TempDocuments docs;
    TLocalDatabase db;
    auto unsaved = std::make_unique<TQXSettings>();
    // An object that was never saved counts as changed. The same question after a reload must give
    // false until a setter is called.
    EXPECT_TRUE(db.ObjectManager()->IsObjectChanged(unsaved.get()));
    db.ObjectManager()->SaveOrUpdate(unsaved.release());
    db.ObjectManager()->Flush();

    db.ClearObjectManager();
    auto* settings = db.ObjectManager()->FindFirst<TQXSettings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(db.ObjectManager()->IsObjectChanged(settings));
    EXPECT_EQ(settings->SyncState(), nullptr); // empty join column

    FakeApplicationContext app;
    TIBF_File file;
    app.currentFile = &file;
    settings->SetPortalURL(QStringLiteral("https://portal"));
    settings->SetLastSyncLog(QStringLiteral("done"));
    // Even with a current file in the application, changing settings must not mark anything as
    // changed. The settings object itself does report a change.
    EXPECT_EQ(app.markedChanged, 0);
    EXPECT_TRUE(db.ObjectManager()->IsObjectChanged(settings));
}

TEST(LocalDatabase, ObjectLoaderLoadsAStoredCyclicGraphOnce)
{
    TempDocuments docs;
    TLocalDatabase db;
    auto* anchor = new TIBF_UserExtension;
    auto* program = new TIBF_Program;
    for (int f = 0; f < 2; ++f) {
        auto* file = new TIBF_File;
        file->SetProgram(program);
        auto* client = new TIBF_ClientInfo;
        client->SetFile(file); // file <-> client info
        file->SetClientInfo(client);
        anchor->TransferFiles().Add(file);
        for (int a = 0; a < 2; ++a) {
            auto* area = new TIBF_Area;
            area->SetFile(file); // file <-> area
            file->Areas().Add(area);
            auto* item = new TIBF_AreaItem;
            item->SetArea(area);
            area->AreaItems().Add(item);
        }
    }
    db.ObjectManager()->Save(anchor);
    const int saved = db.ObjectManager()->ManagedCount();
    // One anchor and one program, then for each of two files a file, a client info and two areas
    // with one item each: 2 + 2 * (2 + 4) = 14.
    ASSERT_EQ(saved, 1 + 1 + 2 * (1 + 1 + 2 * 2));

    db.ClearObjectManager();
    TObjectManager& m = *db.ObjectManager();
    TObject* root = m.FindFirst<TIBF_UserExtension>();
    TObjectLoader loader(root);
    // The links run in circles, between file and client info and between file and area. A count
    // equal to the saved number shows that each object was counted once and the walk came to an
    // end.
    EXPECT_EQ(loader.LoadedCount(), saved);
    EXPECT_EQ(m.ManagedCount(), saved);
    // Nothing is left to load: a second walk reads no row.
    int statements = 0;
    db.SQLiteAdapter()->SetStatementObserver([&](const QString&) { ++statements; });
    TObjectLoader again(root);
    db.SQLiteAdapter()->SetStatementObserver({});
    EXPECT_EQ(statements, 0);
    for (TObject* o : m.FindAll<TIBF_Area>())
        for (auto* h : Holders(o))
            EXPECT_TRUE(h->IsLoaded());

    // Given the manager, the walk reads inside one transaction (its page
    // cache settings aside).
    db.ClearObjectManager();
    TObjectManager& fresh = *db.ObjectManager();
    // The clearing made the earlier root unusable, so it is looked up again, and before the
    // observer is set, so that this read is not among the statements recorded.
    TObject* reloaded = fresh.FindFirst<TIBF_UserExtension>();
    QStringList bracket;
    int reads = 0;
    db.SQLiteAdapter()->SetStatementObserver([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("SELECT")))
            ++reads;
        else if (!sql.startsWith(QLatin1String("PRAGMA cache_size")))
            bracket << sql;
    });
    TObjectLoader inOne(reloaded, &fresh);
    db.SQLiteAdapter()->SetStatementObserver({});
    EXPECT_EQ(inOne.LoadedCount(), saved);
    EXPECT_GT(reads, 0);
    // Exactly one pair means that all reads shared a single transaction; a statement outside
    // SELECT and the cache setting would appear in this list too.
    EXPECT_EQ(bracket, QStringList({QStringLiteral("BEGIN"), QStringLiteral("COMMIT")}));
    EXPECT_FALSE(db.SQLiteAdapter()->InTransaction());
}

TEST(LocalDatabase, ReplacementCallbacksRunAfterEveryClearingWithTheNewManager)
{
    TempDocuments docs;
    TLocalDatabase db;
    std::vector<TQuendraObjectManager*> seen;
    // The callback asks for the manager while it runs. The comparison below therefore fails if
    // callbacks run before the new manager is in place.
    const int id = db.AddObjectManagerReplacedCallback([&] { seen.push_back(db.ObjectManager()); });
    int removedRuns = 0;
    const int removed = db.AddObjectManagerReplacedCallback([&] { ++removedRuns; });
    db.RemoveObjectManagerReplacedCallback(removed);

    db.ClearObjectManager();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.back(), db.ObjectManager());
    db.ClearSpecificBOList<TIBF_Program>();
    db.ClearAllNonLibraryObjects();
    db.ClearLibrary();
    // One run from ClearObjectManager and one from each of the three clearings after it make 4. A
    // clearing that replaced the manager twice would raise the count.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen.back(), db.ObjectManager());
    EXPECT_EQ(removedRuns, 0);

    db.RemoveObjectManagerReplacedCallback(id);
    db.ClearObjectManager();
    EXPECT_EQ(seen.size(), 4u);
}

TEST(LocalDatabase, InstalledInstanceIsUninstalledWhenDestroyed)
{
    TempDocuments docs;
    EXPECT_EQ(LocalDatabase(), nullptr);
    {
        TLocalDatabase db;
        // Returns the instance installed before, here none. The pointer is not owned, so the
        // destructor has to withdraw it or LocalDatabase() would return a dangling address.
        EXPECT_EQ(SetLocalDatabase(&db), nullptr);
        EXPECT_EQ(LocalDatabase(), &db);
    }
    EXPECT_EQ(LocalDatabase(), nullptr);
}
