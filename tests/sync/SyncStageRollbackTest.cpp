/*
 * Checks that a stage which fails while writing leaves its tables unchanged. The tables are read
 * into one text, an SQLite trigger is set to refuse a certain row, the stage runs, and the text is
 * read again and compared. Check does this for the download stages, after a first good run has
 * filled the tables; the upload test takes the same steps by hand, because its good run would
 * remove the files to compare.
 */
#include "SyncFiles.h"
#include "SyncRecorder.h"
#include "SyncTestSupport.h"
#include "model/json/QuendraJSONSerializer.h"
#include "sync/SyncStages.h"

#include <functional>
#include <gtest/gtest.h>

// Each stage that writes the database fails half-way (a trigger refuses a row
// after some of the stage's rows are written or removed): the tables it works
// on are then exactly as they were before the stage.

namespace {

// Every row of the tables, as text.
QString Rows(TLocalDatabase& db, const QStringList& tables)
{
    QString text;
    for (const QString& table : tables) {
        // Sorting by the first column makes two readings comparable whatever order the rows were
        // written in. Each row ends with a line break, which Check uses to count rows.
        auto st = db.SQLiteAdapter()->Prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table));
        text += table + QLatin1Char(':');
        while (st->Step()) {
            for (int c = 0; c < st->ColumnCount(); ++c)
                text += st->ColumnText(c) + QLatin1Char('|');
            text += QLatin1Char('\n');
        }
    }
    return text;
}

const QString kGuid1 = "6F9619FF-8B86-D011-B42D-00C04FC964F1";
const QString kGuid2 = "6F9619FF-8B86-D011-B42D-00C04FC964F2";

} // namespace

class SyncStageRollback : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Signs in directly on the test's thread. The assertion ends the test if that fails,
        // because every stage here needs the connection.
        server.AcceptSignIn("T1", "U7");
        runner = std::make_unique<TQRXSyncThread>(server.BaseURL(), "pat", "pw");
        TSyncStages::Connect(*runner);
        ASSERT_TRUE(runner->isConnected);
    }
    // Runs the stage once as it should go, then again with the server's new
    // replies and a trigger that refuses a row once `rowsBefore` rows of
    // `table` are there.
    void Check(const QStringList& tables, const QString& table, const QString& event, int rowsBefore,
               const std::function<void()>& stage, const std::function<void()>& changeReplies)
    {
        // The first run must succeed, since it writes the rows that the failing run could lose.
        stage();
        ASSERT_TRUE(runner->isSuccess);
        // The second run must start from the stored rows and not from objects in memory. Replacing
        // the object manager sets the context's pointers to null, so both are loaded again.
        database.db.ClearObjectManager();
        database.context.ReloadSettings();
        database.context.CheckAnchorObject();
        const QString before = Rows(database.db, tables);
        // With no rows before, an empty table afterwards would pass and prove nothing.
        ASSERT_NE(before.count(QLatin1Char('\n')), 0);
        // The condition is checked before each row: with INSERT and 1, the first row enters an
        // empty table and the second is refused. RAISE(ABORT) undoes only the current statement
        // and leaves the transaction open, so the earlier rows come back only if the stage itself
        // rolls back.
        database.db.SQLiteAdapter()->Execute(
            QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON \"%2\" WHEN (SELECT COUNT(*) FROM \"%2\") = %3 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                .arg(event, table)
                .arg(rowsBefore));
        changeReplies();
        bool failed = false;
        // A stage may report the refusal through isSuccess or by throwing; either counts as
        // failing.
        try {
            stage();
            failed = !runner->isSuccess;
        } catch (const std::exception&) {
            failed = true;
        }
        EXPECT_TRUE(failed);
        EXPECT_EQ(Rows(database.db, tables), before);
        // The connection must be left as it was found, with foreign keys enforced and no
        // transaction open, or later writes would run under other rules.
        EXPECT_TRUE(database.db.SQLiteAdapter()->ForeignKeysEnabled());
        EXPECT_FALSE(database.db.SQLiteAdapter()->InTransaction());
    }

    SyncDatabase database;
    FakeServer server;
    std::unique_ptr<TQRXSyncThread> runner;
};

TEST_F(SyncStageRollback, ValueListMappings)
{
    server.Route("GET", "ValueListTypes",
                 FakeReply::Json(R"([{"ClassIdentifier":"VL_A","ColumnName":"StringValue","DataType":"string"},
                   {"ClassIdentifier":"VL_B","ColumnName":"FloatValue","DataType":"double"}])"));
    // No catalog mappings, so the value lists are the only definitions to write.
    server.Route("GET", "AreaItemTypes/MappingGroups", FakeReply::Json("[]"));
    // The old rows are gone and one new one is in when the second is refused.
    Check(
        {"IBF_ValueListMapping"}, "IBF_ValueListMapping", "INSERT", 1, [&] { TSyncStages::GetDefinitions(*runner); },
        [] {});
}

TEST_F(SyncStageRollback, CatalogMappings)
{
    server.Route("GET", "ValueListTypes", FakeReply::Json("[]"));
    server.Route("GET", "AreaItemTypes/MappingGroups", FakeReply::Json(R"([{"MappingModule":"Lighting","ClassMappings":[
        {"TargetType":"IBF_AreaItem","ClassIdentifier":"Lamp","DisplayGroups":"General","IsControl":false,
         "Properties":[{"Name":"Watts","ColumnName":"F1","DataType":"double","DisplayGroup":"General"},
                       {"Name":"Kind","ColumnName":"S100_1","DataType":"string"}]}]}])"));
    // Lamp has two properties. Watts or Kind, whichever comes first, is written and the other is
    // refused, and all three tables must then return to the first run's rows.
    Check(
        {"IBF_AreaItemClassMappingModule", "IBF_AreaItemClassMapping", "IBF_MappingProperty"}, "IBF_MappingProperty",
        "INSERT", 1, [&] { TSyncStages::GetDefinitions(*runner); }, [] {});
}

TEST_F(SyncStageRollback, Programs)
{
    server.Route("GET", "Programs/AssignedPrograms",
                 FakeReply::Json(QString(R"([{"id":"%1"},{"id":"%2"}])").arg(kGuid1, kGuid2).toUtf8()));
    // The same two programs are served both times, so the second run replaces rows with equal
    // ones, and the comparison covers their ids as well as their titles.
    server.Handle("GET", "Programs/Program", [](const FakeRequest& r) {
        return FakeReply::Json("{\"title\":\"" + r.Query("id").right(2).toUtf8() + "\"}");
    });
    Check(
        {"IBF_Program"}, "IBF_Program", "INSERT", 1, [&] { TSyncStages::GetPrograms(*runner); }, [] {});
}

TEST_F(SyncStageRollback, DownloadedFiles)
{
    QStringList texts;
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        TIBF_File* file = AddDeviceFile(database, QString("Company %1").arg(i), LocalState::None);
        ids << UploadId(database, file);
        TQuendraJsonSerializer serializer;
        texts << serializer.ToJson(file);
    }
    database.db.ClearSpecificBOList<TIBF_File>();
    database.db.ClearSpecificBOList<TIBF_Area>();
    database.db.ClearSpecificBOList<TIBF_ClientInfo>();
    // The trigger counts file states, so none may be left from the setup: the first run has to end
    // with exactly two.
    database.db.ClearSpecificBOList<TQXFileState>();
    database.context.ReloadSettings();
    database.context.CheckAnchorObject();
    auto assign = [&](int count) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << QString(R"({"id":"%1","fileInfo":{"fileType":"SiteAssessmentData"}})").arg(ids[i]);
        server.Route("GET", "Files/AssignedFiles", FakeReply::Json(("[" + list.join(",") + "]").toUtf8()));
    };
    server.Handle("GET", "Files/File",
                  [&](const FakeRequest& r) { return FakeReply::Json(texts.at(ids.indexOf(r.Query("id"))).toUtf8()); });
    // The first run stores two files with their states. The second is assigned three: the known
    // two keep their states, and the third's state meets a count of 2 and is refused.
    assign(2);
    // The third file and its area are written when its state is refused.
    Check(
        {"IBF_File", "IBF_Area", "IBF_ClientInfo", "QXFileState"}, "QXFileState", "INSERT", 2,
        [&] { TSyncStages::GetFiles(*runner); }, [&] { assign(3); });
}

TEST_F(SyncStageRollback, FilesLeavingAfterTheUpload)
{
    // Both files are to be uploaded and then removed from the device, one as modified and one as
    // done.
    AddDeviceFile(database, "First", LocalState::Modified);
    AddDeviceFile(database, "Second", LocalState::Done);
    database.db.ClearObjectManager();
    database.context.ReloadSettings();
    database.context.CheckAnchorObject();
    server.Route("POST", "Files/PostOrPutFile", FakeReply::Json(R"({"ID":"S2"})"));
    // File states aren't in this list, so the comparison says nothing about them.
    const QStringList tables{"IBF_File", "IBF_Area", "IBF_ClientInfo"};
    const QString before = Rows(database.db, tables);
    // One file is gone when the other is refused.
    database.db.SQLiteAdapter()->Execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON IBF_File WHEN (SELECT COUNT(*) FROM IBF_File) = 1 "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The first delete sees two files and passes, the second sees one and is refused. Here the
    // error must come out of the stage as an exception; isSuccess isn't looked at.
    EXPECT_ANY_THROW(TSyncStages::PostFiles(*runner));
    EXPECT_EQ(Rows(database.db, tables), before);
    EXPECT_TRUE(database.db.SQLiteAdapter()->ForeignKeysEnabled());
    EXPECT_FALSE(database.db.SQLiteAdapter()->InTransaction());
}
