#include "platform/orm/SqliteConnection.h"
#include "platform/TextFormats.h"
#include "platform/orm/DataFileFailure.h"
#include "platform/orm/OrmExceptions.h"

#include "LogCapture.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <vector>

using namespace qern::orm;

TEST(OrmSqliteConnection, CachedStatementsAreReusedAndNeverLentTwice)
{
    TSqliteConnection c(QStringLiteral(":memory:"));
    c.Execute(QStringLiteral("CREATE TABLE t (k INTEGER, v TEXT)"));
    const QString sql = QStringLiteral("SELECT v FROM t WHERE k = ?");
    TSqliteStatement* first = nullptr;
    {
        auto a = c.Prepare(sql);
        first = &*a;
        auto b = c.Prepare(sql); // the same text while a is in use (a nested query)
        EXPECT_NE(&*b, first);
    }
    auto again = c.Prepare(sql);
    EXPECT_TRUE(&*again == first); // back from the cache, reset
    // Many different texts: the cache drops idle ones and keeps working.
    for (int i = 0; i < 600; ++i) {
        auto st = c.Prepare(QStringLiteral("SELECT %1").arg(i));
        ASSERT_TRUE(st->Step());
        EXPECT_EQ(st->ColumnInt64(0), i);
    }
    EXPECT_TRUE(&*again == first); // a lent statement survives the clean-up
}

// Statements are first looked for by where their text is stored: a text
// changed or freed in between must never find another text's statement.
TEST(OrmSqliteConnection, StatementsFollowTheTextWhereverItIsStored)
{
    TSqliteConnection c(QStringLiteral(":memory:"));
    auto valueOf = [&c](const QString& sql) {
        auto st = c.Prepare(sql);
        EXPECT_TRUE(st->Step()) << qPrintable(sql);
        return st->ColumnInt64(0);
    };
    QString kept = QStringLiteral("SELECT %1").arg(5);
    TSqliteStatement* first = &*c.Prepare(kept);
    EXPECT_TRUE(&*c.Prepare(QString::fromUtf8(kept.toUtf8())) == first); // same text, other storage
    kept[7] = QLatin1Char('6'); // written in place by its owner
    EXPECT_EQ(valueOf(kept), 6);
    for (int i = 0; i < 300; ++i) // texts made and freed per call, their storage reused
        ASSERT_EQ(valueOf(QStringLiteral("SELECT %1").arg(i % 7)), i % 7);
    for (int i = 0; i < 450; ++i) // enough texts to drop idle statements
        ASSERT_EQ(valueOf(QStringLiteral("SELECT %1 + 1000").arg(i)), i + 1000);
    EXPECT_EQ(valueOf(kept), 6);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT 5")), 5);
}

TEST(OrmSqliteConnection, ValuesRoundTripThroughParameters)
{
    TSqliteConnection c(QStringLiteral(":memory:"));
    c.Execute(QStringLiteral("CREATE TABLE t (s TEXT, i INTEGER, d FLOAT, b BLOB, n TEXT)"));
    auto insert = c.Prepare(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)"));
    insert->BindText(1, QStringLiteral("it's \"quoted\"; DROP TABLE t; -- ünï ✓"));
    insert->BindInt64(2, -9007199254740993LL);
    insert->BindDouble(3, 0.1);
    insert->BindBlob(4, QByteArray("\0\1\2", 3));
    insert->BindNull(5);
    insert->Execute();
    EXPECT_EQ(c.Changes(), 1);
    auto st = c.Prepare(QStringLiteral("SELECT s, i, d, b, n FROM t"));
    ASSERT_TRUE(st->Step());
    EXPECT_EQ(st->ColumnText(0), QStringLiteral("it's \"quoted\"; DROP TABLE t; -- ünï ✓"));
    EXPECT_EQ(st->ColumnInt64(1), -9007199254740993LL);
    EXPECT_EQ(st->ColumnDouble(2), 0.1);
    EXPECT_EQ(st->ColumnBlob(3), QByteArray("\0\1\2", 3));
    EXPECT_TRUE(st->IsNull(4));
    EXPECT_FALSE(st->Step());
}

// A bound text is stored as the same bytes SQLite makes of its UTF-16 form:
// plain ASCII, other texts, lone surrogates (one at the end too), a nul,
// empty and long texts.
TEST(OrmSqliteConnection, BoundTextsAreStoredAsSQLiteTranslatesThem)
{
    TSqliteConnection c(QStringLiteral(":memory:"));
    c.Execute(QStringLiteral("CREATE TABLE t (k INTEGER, s TEXT)"));
    const QString texts[] = {
        QStringLiteral("{0B0C8D2E-1F2A-4B3C-9D4E-5F6A7B8C9D0E}"),
        QString(),
        QStringLiteral(""),
        QStringLiteral("ünï ✓ 😀"),
        QString(300, QLatin1Char('a')),
        QString(300, QLatin1Char('a')) + QChar(0xE9),
        QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" high"),
        QStringLiteral("lone ") + QChar(0xDC00) + QStringLiteral(" low"),
        QStringLiteral("tab\t nul-free \x7f"),
        QString(300, QChar(0x4E2D)) + QStringLiteral("😀"),
        QString(300, QLatin1Char('a')) + QChar(0xDC00) + QStringLiteral(" low"),
        QString(300, QLatin1Char('a')) + QChar(0xD800),
        QString(300, QLatin1Char('a')) + QChar(0) + QStringLiteral("after a nul"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        c.Execute(QStringLiteral("DELETE FROM t"));
        auto insert = c.Prepare(QStringLiteral("INSERT INTO t VALUES (?, ?)"));
        insert->BindInt64(1, 1);
        insert->BindText(2, text);
        insert->Execute();
        sqlite3_stmt* raw = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(c.Handle(), "INSERT INTO t VALUES (2, ?)", -1, &raw, nullptr), SQLITE_OK);
        sqlite3_bind_text16(raw, 1, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(raw), SQLITE_DONE);
        sqlite3_finalize(raw);
        auto st = c.Prepare(QStringLiteral("SELECT hex(s), typeof(s) FROM t ORDER BY k"));
        ASSERT_TRUE(st->Step());
        const QString ours = st->ColumnText(0) + st->ColumnText(1);
        ASSERT_TRUE(st->Step());
        EXPECT_EQ(ours, st->ColumnText(0) + st->ColumnText(1));
    }
}

// An id is bound as the braced upper-case text every stored id has.
TEST(OrmSqliteConnection, BoundIdsAreTheirStoredText)
{
    TSqliteConnection c(QStringLiteral(":memory:"));
    const QUuid ids[] = {QUuid(), QUuid::createUuid(), QUuid(QStringLiteral("{ffffffff-ffff-ffff-ffff-ffffffffffff}")),
                         QUuid(QStringLiteral("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"))};
    for (const QUuid& id : ids) {
        auto st = c.Prepare(QStringLiteral("SELECT ?"));
        st->BindGuid(1, id);
        ASSERT_TRUE(st->Step());
        EXPECT_EQ(st->ColumnText(0), qern::GuidToString(id));
    }
}

// A failure's text says in words what failed (the operation and its table)
// and SQLite's own text; the statement, which runs to thousands of
// characters for a wide table, is a progress line of the log only.
TEST(OrmSqliteConnection, FailuresSayInWordsWhatFailedAndTheStatementIsOnlyProgress)
{
    TSqliteConnection c(QStringLiteral(":memory:"));
    c.Execute(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY)"));
    c.Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    const struct {
        const char* sql;
        const char* words;
    } cases[] = {
        {"SELEC nothing", "A statement"},
        {"SELECT k, nope FROM \"t\" WHERE k IN (?,?,?)", "Reading the table t"},
        {"INSERT INTO t VALUES (1)", "Adding to the table t"},
        {"INSERT OR REPLACE INTO [missing] VALUES (1)", "Adding to the table missing"},
        {"UPDATE \"t\" SET nope = ? WHERE k = ?", "Updating the table t"},
        {"DELETE FROM t WHERE nope = 1", "Removing rows from the table t"},
        {"COMMIT", "Committing a transaction"},
    };
    for (const auto& test : cases) {
        const QString sql = QString::fromLatin1(test.sql);
        SCOPED_TRACE(test.sql);
        LogCapture log;
        try {
            c.Execute(sql);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            const QString words
                = QString::fromLatin1(test.words) + QStringLiteral(" in the program's data file failed: ");
            EXPECT_TRUE(e.Message().startsWith(words)) << e.what();
            EXPECT_TRUE(e.Message().endsWith(QStringLiteral("%1 (SQLite error %2)").arg(e.Cause()).arg(e.Code())))
                << e.what();
            EXPECT_FALSE(e.Message().contains(sql)) << e.what();
            EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("The statement that failed: ") + sql});
        }
    }
    const qern::LogSink previous
        = qern::SetLogSink([](const QString& line) { ADD_FAILURE() << line.toStdString(); }, qern::TLogLines::Program);
    EXPECT_THROW(c.Execute(QStringLiteral("SELECT nope FROM t")), EDatabaseError);
    qern::SetLogSink(previous);

    auto dup = c.Prepare(QStringLiteral("INSERT INTO t VALUES (?)"));
    dup->BindInt64(1, 1);
    EXPECT_THROW(dup->Execute(), EDatabaseError);
    c.BeginTransaction();
    EXPECT_THROW(c.BeginTransaction(), EDatabaseError);
    c.Rollback();
    EXPECT_FALSE(c.InTransaction());
    EXPECT_THROW(TSqliteConnection(QStringLiteral("/nonexistent-folder/x/y.sdb")), EDatabaseError);
}

namespace {
// A file with one long text over pages of its own, closed.
void WriteFileWithLongText(const QString& path, const QByteArray& marker)
{
    TSqliteConnection c(path);
    c.Execute(QStringLiteral("CREATE TABLE t (k INTEGER, v TEXT)"));
    auto insert = c.Prepare(QStringLiteral("INSERT INTO t VALUES (1, ?)"));
    insert->BindText(1, QString::fromLatin1(marker.repeated(2000)));
    insert->Execute();
}

// The bytes of the file with one change made to them.
void ChangeFile(const QString& path, const std::function<void(QByteArray&)>& change)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    change(bytes);
    file.seek(0);
    file.write(bytes);
}

// The first overflow page that holds the marker zeroed: the open and the
// schema read nothing of it.
void ZeroOverflowPage(QByteArray& bytes, const QByteArray& marker)
{
    const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
    for (qsizetype page = pageSize; page + pageSize <= bytes.size(); page += pageSize)
        if (bytes[page] == '\0' && bytes.mid(page, pageSize).contains(marker)) {
            bytes.replace(page, pageSize, QByteArray(pageSize, '\0'));
            return;
        }
    FAIL() << "no overflow page";
}
} // namespace

// Every failure goes through the connection: the ones that find the file
// damaged (a page that does not read, a header that says read-only where the
// permissions do not) mark it and tell its handler once, and still raise to
// the caller; a lock is a passing trouble, not damage.
TEST(OrmSqliteConnection, DamageIsToldOnceAndStillRaisedAndALockIsNoDamage)
{
    const QByteArray marker = "QERNPADDING";
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> change;
        bool damaged;
    };
    const std::vector<Case> cases{
        {"overflow page zeroed", [&](QByteArray& bytes) { ZeroOverflowPage(bytes, marker); }, true},
        {"write version beyond SQLite's", [](QByteArray& bytes) { bytes[18] = char(3); }, true},
        {"locked by another connection", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("device.sdb"));
        WriteFileWithLongText(path, marker);
        if (c.change)
            ChangeFile(path, c.change);
        std::optional<TSqliteConnection> holder;
        if (!c.change) {
            holder.emplace(path);
            holder->Execute(QStringLiteral("BEGIN EXCLUSIVE"));
        }
        TSqliteConnection connection(path);
        sqlite3_busy_timeout(connection.Handle(), 0);
        int told = 0;
        QString toldCause;
        connection.SetDamageHandler([&](const EDatabaseError& e) {
            ++told;
            toldCause = e.Cause();
        });
        // A read of the text, then a write, twice: the write fails at least.
        int failures = 0;
        for (int round = 0; round < 2; ++round) {
            for (const QString& sql : {QStringLiteral("SELECT v FROM t"), QStringLiteral("UPDATE t SET k = 2")}) {
                SCOPED_TRACE(sql.toStdString());
                try {
                    auto st = connection.Prepare(sql);
                    while (st->Step())
                        (void)st->ColumnUtf8(0);
                } catch (const EDatabaseError& e) {
                    ++failures;
                    EXPECT_EQ(e.IsUnreadableFile(), c.damaged) << e.what();
                    const QString shown = qern::ExceptionMessage(e);
                    if (c.damaged) {
                        EXPECT_TRUE(shown.startsWith(DamagedDataFileText() + QLatin1Char('\n'))) << shown.toStdString();
                        EXPECT_FALSE(shown.contains(sql)) << shown.toStdString();
                    } else {
                        EXPECT_EQ(shown, DataFileFailureText(e));
                    }
                }
            }
        }
        EXPECT_GE(failures, 2);
        EXPECT_EQ(told, c.damaged ? 1 : 0);
        EXPECT_EQ(connection.FoundDamaged(), c.damaged);
        if (c.damaged)
            EXPECT_FALSE(toldCause.isEmpty());
    }
}

// A failure that passes is told in words (what happened, that nothing stored
// was lost, what to do); SQLite's text and the statement go to the log only.
TEST(OrmSqliteConnection, APassingFailureIsToldInWordsAndSQLitesTextIsLogged)
{
    struct Case {
        const char* name;
        std::function<void(TSqliteConnection&, std::optional<TSqliteConnection>& other, const QString& path)> before;
        const char* words;
    };
    const std::vector<Case> cases{
        {"locked by another connection",
         [](TSqliteConnection&, std::optional<TSqliteConnection>& other, const QString& path) {
             other.emplace(path);
             other->Execute(QStringLiteral("BEGIN EXCLUSIVE"));
         },
         "is in use by another program"},
        {"read-only",
         [](TSqliteConnection& c, std::optional<TSqliteConnection>&, const QString&) {
             c.Execute(QStringLiteral("PRAGMA query_only = ON"));
         },
         "cannot be written"},
        {"disk full",
         [](TSqliteConnection& c, std::optional<TSqliteConnection>&, const QString&) {
             c.Execute(QStringLiteral("VACUUM"));
             auto st = c.Prepare(QStringLiteral("PRAGMA page_count"));
             ASSERT_TRUE(st->Step());
             c.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(st->ColumnInt64(0)));
         },
         "is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("device.sdb"));
        WriteFileWithLongText(path, "QERNPADDING");
        TSqliteConnection connection(path);
        sqlite3_busy_timeout(connection.Handle(), 0);
        std::optional<TSqliteConnection> other;
        c.before(connection, other, path);
        const QString sql = QStringLiteral("INSERT INTO t VALUES (2, '%1')").arg(QString(70000, QLatin1Char('x')));
        LogCapture log;
        try {
            connection.Execute(sql);
            FAIL() << "no error";
        } catch (const EDatabaseError& e) {
            const QString shown = qern::ExceptionMessage(e);
            EXPECT_TRUE(shown.contains(QLatin1String(c.words))) << shown.toStdString();
            EXPECT_TRUE(shown.contains(QStringLiteral("Nothing that was stored is lost"))) << shown.toStdString();
            EXPECT_FALSE(shown.contains(QStringLiteral("SQLite"))) << shown.toStdString();
            EXPECT_FALSE(shown.contains(e.Cause())) << shown.toStdString();
            EXPECT_FALSE(shown.contains(QStringLiteral("INSERT"))) << shown.toStdString();
            EXPECT_EQ(log.Lines(), (QStringList{QStringLiteral("The statement that failed: ") + sql, e.Message()}));
            EXPECT_TRUE(e.Message().contains(e.Cause()));
        }
    }
}

// A file its permissions keep read-only is the user's doing, not damage,
// whatever its header says.
TEST(OrmSqliteConnection, AFileReadOnlyByItsPermissionsIsNoDamage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("device.sdb"));
    WriteFileWithLongText(path, "QERNPADDING");
    ChangeFile(path, [](QByteArray& bytes) { bytes[18] = char(3); });
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    if (QFileInfo(path).isWritable())
        GTEST_SKIP() << "this user writes any file";
    TSqliteConnection connection(path);
    int told = 0;
    connection.SetDamageHandler([&](const EDatabaseError&) { ++told; });
    try {
        connection.Execute(QStringLiteral("UPDATE t SET k = 2"));
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.PrimaryCode(), SQLITE_READONLY);
        EXPECT_FALSE(e.IsUnreadableFile());
    }
    EXPECT_EQ(told, 0);
}

namespace {
qint64 RowCount(TSqliteConnection& c)
{
    auto st = c.Prepare(QStringLiteral("SELECT COUNT(*) FROM t"));
    return st->Step() ? st->ColumnInt64(0) : -1;
}
} // namespace

TEST(OrmSqliteConnection, TransactionGuardRollsBackUnlessCommitted)
{
    TSqliteConnection c(QStringLiteral(":memory:"));
    c.Execute(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    {
        TTransaction t(c);
        c.Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        t.Commit();
    }
    EXPECT_THROW(
        {
            TTransaction t(c);
            c.Execute(QStringLiteral("INSERT INTO t VALUES (2)"));
            c.Execute(QStringLiteral("INSERT INTO nowhere VALUES (3)"));
            t.Commit();
        },
        EDatabaseError);
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(RowCount(c), 1);
    {
        // The transaction already ended under the guard: its end raises nothing.
        TTransaction t(c);
        c.Execute(QStringLiteral("ROLLBACK"));
    }
    // Inside an open transaction a joined one commits nothing of its own.
    c.BeginTransaction();
    {
        TJoinedTransaction joined(c);
        EXPECT_FALSE(joined.Owned());
        c.Execute(QStringLiteral("INSERT INTO t VALUES (4)"));
        joined.Commit();
    }
    EXPECT_TRUE(c.InTransaction());
    c.Rollback();
    EXPECT_EQ(RowCount(c), 1);
}

TEST(OrmSqliteConnection, ForeignKeysGuardSwitchesBackAlsoOnFailure)
{
    TSqliteConnection c(QStringLiteral(":memory:"));
    c.EnableForeignKeys();
    {
        TForeignKeysOff off(c);
        EXPECT_FALSE(c.ForeignKeysEnabled());
    }
    EXPECT_TRUE(c.ForeignKeysEnabled());
    EXPECT_THROW(
        {
            TForeignKeysOff off(c);
            TTransaction t(c);
            c.Execute(QStringLiteral("SELEC nothing"));
        },
        EDatabaseError);
    EXPECT_TRUE(c.ForeignKeysEnabled());
    EXPECT_FALSE(c.InTransaction());
    // Off before the scope: off after it.
    c.DisableForeignKeys();
    {
        TForeignKeysOff off(c);
    }
    EXPECT_FALSE(c.ForeignKeysEnabled());
}

// A database file shortened under the program (a backup or sync tool
// rewriting the folder, a failing disk) while a read is under way: the read
// fails with the database's error, which the program reports. Run in a child
// process, so that a bus error ends only the child.
TEST(OrmSqliteConnectionDeathTest, AFileShortenedDuringAReadIsAnErrorNotACrash)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("shortened.db"));
    {
        TSqliteConnection c(path);
        c.Execute(QStringLiteral("CREATE TABLE t (k INTEGER, v TEXT)"));
        TTransaction transaction(c);
        auto insert = c.Prepare(QStringLiteral("INSERT INTO t VALUES (?, ?)"));
        for (int k = 0; k < 400; ++k) {
            insert->BindInt64(1, k);
            insert->BindText(2, QString(6000, QLatin1Char('a' + k % 26)));
            insert->Execute();
            insert->Reset();
        }
        transaction.Commit();
    }
    // The child's answer: 0 for the database's error, else how it went wrong.
    const auto readShortened = [&dir, &path] {
        const auto leave = [&dir](int code) {
            QDir(dir.path()).removeRecursively(); // the child's copy of the folder
            std::_Exit(code);
        };
        TSqliteConnection c(path);
        auto st = c.Prepare(QStringLiteral("SELECT k, v FROM t ORDER BY rowid"));
        if (!st->Step())
            leave(4);
        QFile file(path);
        if (!file.resize(file.size() / 2))
            leave(5);
        try {
            while (st->Step())
                (void)st->ColumnUtf8(1);
        } catch (const EDatabaseError& e) {
            leave(e.IsUnreadableFile() ? 0 : 3);
        }
        leave(2); // read on as though nothing were missing
    };
    EXPECT_EXIT(readShortened(), ::testing::ExitedWithCode(0), "");
}
