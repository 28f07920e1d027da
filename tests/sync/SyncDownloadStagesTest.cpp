/*
 * Runs the download stages of the synchronization against a fake HTTP server and a real local
 * database, then checks the requests sent, the rows and files stored and the flags in the sync
 * state. The fixture signs in once, so a test can call a stage directly on its own thread and read
 * isSuccess, or hand a list of stages to the worker thread through RunStages and read the recorded
 * events. Results are mostly read through StoredState or StoredSettings, which empty the object
 * manager first, so that the stored rows are tested and not objects left in memory.
 */
#include "SyncFiles.h"
#include "SyncRecorder.h"
#include "SyncTestSupport.h"
#include "ZipFixture.h"
#include "model/DataFolders.h"
#include "model/json/QuendraJSONSerializer.h"
#include "platform/Base64.h"
#include "platform/TextFormats.h"
#include "services/ClassMappingHelpers.h"
#include "sync/SyncStages.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// A file that can't be opened gives the text "<missing>", so a comparison tells it apart from an
// empty file.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& data)
{
    // Opening a QFile for writing doesn't create folders, so the parent folders are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
}

QByteArray PhotoReply(const QByteArray& bytes)
{
    // A raw line break is not allowed inside a JSON string, so each CRLF in the base64 text is
    // written as the four characters \r\n. The name "x" in the reply plays no part in the stored
    // file name: the photo test finds a.jpg, taken from the URI.
    return "{\"name\":\"x\",\"data\":\"" + qern::BytesToBase64(bytes).replace("\r\n", "\\r\\n") + "\"}";
}

// The ids are upper case, without braces and in ascending order, so they can be compared with a
// sorted list as they stand. They differ in their last character, which lets a reply use the last
// two as a title: kGuid1 gives "F1".
const QString kGuid1 = "6F9619FF-8B86-D011-B42D-00C04FC964F1";
const QString kGuid2 = "6F9619FF-8B86-D011-B42D-00C04FC964F2";
const QString kGuid3 = "6F9619FF-8B86-D011-B42D-00C04FC964F3";

} // namespace

// Gives each test its own database, server and signed-in runner. Stages called directly report
// through isSuccess and errorString on the runner, which keeps its connection from one call to the
// next.
class SyncDownloadStages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sign-in must be accepted before Connect runs. The stages under test are called
        // without a Connect of their own, so the assertion ends the test here if the runner isn't
        // connected.
        server.AcceptSignIn("T1", "U7");
        runner = std::make_unique<TQRXSyncThread>(server.BaseURL(), "pat", "pw");
        recorder = std::make_unique<Recorder>(*runner);
        TSyncStages::Connect(*runner);
        ASSERT_TRUE(runner->isConnected);
        // The sign-in's own requests are dropped, or the tests that expect an empty request list
        // would see them.
        server.ClearRequests();
    }
    // Empties the object manager on the way, so entity pointers fetched before this call must not
    // be used after it; look them up again by id.
    TQXSyncState* StoredState() { return database.StoredSettings()->SyncState(); }
    // Runs the stages on the worker thread; returns the events.
    QStringList RunStages(const std::vector<S>& stages)
    {
        runner->SetStages(stages);
        // The new recorder installs its callbacks while it is built, before the assignment
        // destroys the old one. Its event list starts empty, so only this run's events are
        // returned.
        recorder = std::make_unique<Recorder>(*runner);
        return recorder->Run();
    }

    // Members are destroyed in reverse order: the runner goes before the server it talks to and
    // the database its stages write.
    SyncDatabase database;
    FakeServer server;
    std::unique_ptr<TQRXSyncThread> runner;
    std::unique_ptr<Recorder> recorder;
};

// A user id changed on the device and not yet uploaded must survive the download of the profile,
// while the other fields take the server's values.
TEST_F(SyncDownloadStages, UserProfileKeepsAPendingExternalId)
{
    TQXUserData* data = database.Settings()->UserData();
    // The value and its flag belong together: the flag marks LOCAL as still to be sent, and it is
    // why GetUser leaves the value alone when the reply says SERVER.
    data->SetexternalSystemUserID(QString("LOCAL"));
    data->SetisExternalSystemUserIDUpdated(true);
    database.context.SaveAnchor();
    server.Route("GET", "Users/User",
                 FakeReply::Json(R"({"userName":"pat","fullName":"Pat Doe","email":"p@x.org","city":"Bern",
                 "role":"auditor","ExternalSystemUserID":"SERVER","ExternalSystemUserPWD":"pw","id":"U7"})"));
    TSyncStages::GetUser(*runner);
    EXPECT_TRUE(runner->isSuccess);
    TQXSettings* settings = database.StoredSettings();
    EXPECT_EQ(settings->SyncState()->IsUserLoaded(), true);
    EXPECT_EQ(settings->UserData()->FullName(), "Pat Doe");
    EXPECT_EQ(settings->UserData()->email(), "p@x.org");
    EXPECT_EQ(settings->UserData()->city(), "Bern");
    EXPECT_EQ(settings->UserData()->role(), "auditor");
    EXPECT_EQ(settings->UserData()->externalSystemUserID(), QString("LOCAL"));
    // The reply carries a password for the external system, but the download doesn't store it.
    EXPECT_FALSE(settings->UserData()->externalSystemUserPWD().has_value());

    // Nothing pending: no request at all.
    settings->UserData()->SetisExternalSystemUserIDUpdated(false);
    server.ClearRequests();
    TSyncStages::UpdateUser(*runner);
    EXPECT_TRUE(runner->isSuccess);
    EXPECT_TRUE(server.Requests().isEmpty());
}

// Writes one CSV file for each value list mapping, with the mapping's column choosing which field
// of the items goes into it.
TEST_F(SyncDownloadStages, ValueListFiles)
{
    TSyncStages::GetValueListItems(*runner);
    EXPECT_TRUE(runner->isSuccess);
    // With no mappings there is nothing to ask for: the stage succeeds without a request and still
    // sets its flag.
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_EQ(StoredState()->IsValueListsDownloaded(), true);

    auto* manager = database.db.ObjectManager();
    // The last two mappings are the edge cases: "Other" is not a known column, and "../x" would
    // place its file outside the CSV folder.
    for (const auto& [name, column] : QList<QPair<QString, QString>>{{"VL_Float", "FloatValue"},
                                                                     {"VL_Int", "IntegerValue"},
                                                                     {"VL_Text", "StringValue"},
                                                                     {"VL_Odd", "Other"},
                                                                     {"../x", "StringValue"}}) {
        auto mapping = std::make_unique<TIBF_ValueListMapping>();
        mapping->SetClassIdentifier(name);
        mapping->SetColumnName(column);
        manager->Save(std::move(mapping));
    }
    manager->Flush();
    const QByteArray items
        = R"([{"StringValue":"a, b","FloatValue":0.30000000000000004,"IntegerValue":7},{"StringValue":"c"}])";
    server.Route("GET", "ValueListItems", FakeReply::Json(items));
    TSyncStages::GetValueListItems(*runner);
    EXPECT_TRUE(runner->isSuccess);
    const QString csv = GetCSVFolder();
    // The first item's 0.30000000000000004 is written as 0.3. The second item has no FloatValue
    // and gives 0, so every item keeps its line; the integer column does the same with 7 and 0.
    EXPECT_EQ(ReadAll(csv + "/VL_Float.csv"), "0.3\r\n0\r\n");
    EXPECT_EQ(ReadAll(csv + "/VL_Int.csv"), "7\r\n0\r\n");
    // The comma in "a, b" is written without quotes, so a line holds one value as it is.
    EXPECT_EQ(ReadAll(csv + "/VL_Text.csv"), "a, b\r\nc\r\n");
    // An unknown column falls back to the string value, so this file equals the one for VL_Text.
    EXPECT_EQ(ReadAll(csv + "/VL_Odd.csv"), "a, b\r\nc\r\n");
    EXPECT_FALSE(QFile::exists(GetDataFolder() + "/x.csv"));
    // Five mappings give four requests: the name "../x" is left out before the server is asked.
    // The progress text still counts it, hence "1 of 5".
    EXPECT_EQ(server.Count("GET", "ValueListItems"), 4);
    EXPECT_EQ(ProgressTexts(recorder->Events()).first(), "VL_Float (1 of 5)");
}

TEST_F(SyncDownloadStages, ProgramsKeepServerIdsAndAreReplacedOnlyWhenAllArrived)
{
    // This program isn't in the assignment, so it has to be gone after a successful download:
    // three are counted below, not four.
    auto old = std::make_unique<TIBF_Program>();
    old->SetTitle("Old");
    database.db.ObjectManager()->Save(std::move(old));
    database.db.ObjectManager()->Flush();

    const QByteArray logos = R"({"items":[{"utilityName":"Acme Power","logoFilename":"acme.png"}]})";
    server.Route(
        "GET", "Programs/AssignedPrograms",
        FakeReply::Json(QString(R"([{"id":"%1"},{"id":"%2"},{"id":"%3"}])").arg(kGuid1, kGuid2, kGuid3).toUtf8()));
    server.Handle("GET", "Programs/Program", [logos](const FakeRequest& r) {
        // The title is the end of the id asked for, F1 to F3, which shows that each reply was
        // stored under its own id. Permissions and logos come as JSON and are kept as JSON text;
        // an empty list of signable documents is stored as no value.
        return FakeReply::Json("{\"title\":\"" + r.Query("id").right(2).toUtf8()
                               + "\",\"permissions\":{\"moduleNames\":[\"A\"]},\"TaxMaterial\":0.5,"
                                 "\"signableDocuments\":{\"documents\":[]},\"Logos\":"
                               + logos + "}");
    });
    TSyncStages::GetPrograms(*runner);
    EXPECT_TRUE(runner->isSuccess);
    EXPECT_EQ(StoredState()->IsProgramsDownloaded(), true);
    auto programs = database.db.ObjectManager()->FindAll<TIBF_Program>();
    ASSERT_EQ(programs.size(), 3u);
    // The order in which FindAll returns the programs isn't part of the test, so the ids are
    // sorted. QUuid writes lower case, hence the conversion to upper case.
    QStringList ids;
    for (TIBF_Program* p : programs)
        ids << database.db.ObjectManager()->IdOf(p).toString(QUuid::WithoutBraces).toUpper();
    ids.sort();
    EXPECT_EQ(ids, QStringList({kGuid1, kGuid2, kGuid3}));
    TIBF_Program* first = database.db.ObjectManager()->Find<TIBF_Program>(qern::StringToGuid(kGuid1));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Title(), "F1");
    EXPECT_EQ(first->ModulePermissions(), R"({"moduleNames":["A"]})");
    EXPECT_EQ(first->TaxMaterial(), 0.5);
    EXPECT_EQ(first->Logos(), QString::fromUtf8(logos));
    EXPECT_FALSE(first->SignableDocuments().has_value());

    // The second program failing twice: the stored ones stay.
    server.Handle("GET", "Programs/Program", [](const FakeRequest& r) {
        // The second program is refused at each attempt, so a repeated try can't help. The first
        // already arrived with the title "new", and finding "F1" afterwards proves that nothing is
        // stored until all have come.
        return r.Query("id") == kGuid2 ? FakeReply::Status(500, "Internal Server Error")
                                       : FakeReply::Json(R"({"title":"new"})");
    });
    const QStringList events = RunStages({S::qrxssGetPrograms});
    EXPECT_EQ(ProgressTexts(events).last(), "Finally failed. Cannot ignore this error.");
    EXPECT_TRUE(ProgressTexts(events).contains("Connection Failed: Internal Server Error"));
    // The flag of the earlier success is taken back by the failure, although the programs from
    // that success are still there.
    EXPECT_EQ(StoredState()->IsProgramsDownloaded(), false);
    EXPECT_EQ(database.db.ObjectManager()->Find<TIBF_Program>(qern::StringToGuid(kGuid1))->Title(), "F1");
    EXPECT_EQ(database.Count<TIBF_Program>(), 3);

    // An empty assignment leaves none.
    server.Route("GET", "Programs/AssignedPrograms", FakeReply::Json("[]"));
    // An empty list is a valid answer and not a failure: it removes all three programs and sets
    // the flag again.
    TSyncStages::GetPrograms(*runner);
    EXPECT_TRUE(runner->isSuccess);
    EXPECT_EQ(database.Count<TIBF_Program>(), 0);
    EXPECT_EQ(StoredState()->IsProgramsDownloaded(), true);
}

// A refused download route says its status and reason at the run's end, as
// the upload does: "Failed: " never stands alone. The sign-in's 401 and the
// server error's 500 keep their own words.
TEST_F(SyncDownloadStages, EveryRefusedDownloadEndsWithItsStatus)
{
    // Each case names the stage to run, the one route that refuses and the words expected. Status
    // 500 has its own wording; the 403, 404 and 503 cases share the other one, with the status and
    // reason at the end.
    const struct {
        S stage;
        const char* route;
        FakeReply reply;
        QString words;
    } cases[] = {
        {S::qrxssGetFiles, "Files/AssignedFiles", FakeReply::Status(403, "Forbidden"),
         "The server refused the request: 403 Forbidden"},
        {S::qrxssGetFiles, "Files/AssignedFiles", FakeReply::Status(404, "Not Found"),
         "The server refused the request: 404 Not Found"},
        {S::qrxssGetFiles, "Files/AssignedFiles", FakeReply::Status(503, "Service Unavailable"),
         "The server refused the request: 503 Service Unavailable"},
        {S::qrxssGetFiles, "Files/File", FakeReply::Status(404), "The server refused the request: 404 Not Found"},
        {S::qrxssGetPrograms, "Programs/AssignedPrograms", FakeReply::Status(503, "Service Unavailable"),
         "The server refused the request: 503 Service Unavailable"},
        {S::qrxssGetUser, "Users/User", FakeReply::Status(403, "Forbidden"),
         "The server refused the request: 403 Forbidden"},
        {S::qrxssGetFiles, "Files/AssignedFiles", FakeReply::Status(500, "Internal Server Error"),
         "Connection Failed: Internal Server Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.route) + " " + c.words.toStdString());
        // The good list is set first and the case's reply second, because the case may be for the
        // same route and must then win. For Files/File the good list is needed: without an
        // assigned id the stage would never ask for a file.
        server.Route("GET", "Files/AssignedFiles", FakeReply::Json(QString(R"([{"id":"%1"}])").arg(kGuid1).toUtf8()));
        server.Route("GET", c.route, c.reply);
        // A fresh runner for each case starts with no error text and no connection, so Connect has
        // to be in its stage list.
        TQRXSyncThread run(server.BaseURL(), "pat", "pw");
        run.SetStages({S::qrxssConnect, c.stage});
        Recorder events(run);
        const QStringList texts = ProgressTexts(events.Run());
        EXPECT_EQ(run.errorString, c.words);
        EXPECT_TRUE(texts.contains(c.words)) << texts.join("\n").toStdString();
        EXPECT_EQ(texts.last(), "Finally failed. Cannot ignore this error.");
    }
    // A sign-in refused so: its words, not an empty text.
    server.Route("POST", "Tokens/Token", FakeReply::Status(503, "Service Unavailable"));
    TQRXSyncThread refused(server.BaseURL(), "pat", "pw");
    refused.SetStages({S::qrxssConnect});
    // The temporary recorder lives until the end of this statement, so its callbacks stay valid
    // for the whole run.
    Recorder(refused).Run();
    EXPECT_EQ(refused.errorString, "The server refused the request: 503 Service Unavailable");
}

TEST_F(SyncDownloadStages, FilesArriveWithTheirIdsAndStates)
{
    // Five files as the server keeps them: made here, written as entity JSON, then gone.
    QStringList texts;
    // ids and texts run in parallel: the JSON of the file with ids[i] is texts[i]. The handlers
    // below rely on that to find a reply from the id asked for.
    QStringList ids;
    for (int i = 0; i < 5; ++i) {
        TIBF_File* file = AddDeviceFile(database, QString("Company %1").arg(i), LocalState::None);
        ids << UploadId(database, file);
        TQuendraJsonSerializer serializer;
        texts << serializer.ToJson(file);
    }
    // Only the rows go; the ids and JSON texts stay in the lists. The settings and anchor are read
    // again afterwards, because the database's callback sets both pointers to null when the object
    // manager is replaced.
    database.db.ClearSpecificBOList<TIBF_File>();
    database.db.ClearSpecificBOList<TIBF_Area>();
    database.db.ClearSpecificBOList<TIBF_ClientInfo>();
    database.context.ReloadSettings();
    database.context.CheckAnchorObject();
    ASSERT_EQ(database.Count<TIBF_File>(), 0);

    // Assigns the first count files, so assign(3) followed by assign(5) leaves the first three
    // known to the device and adds two new ones.
    auto assign = [&](int count) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << QString(R"({"id":"%1","fileInfo":{"fileType":"SiteAssessmentData"}})").arg(ids[i]);
        server.Route("GET", "Files/AssignedFiles", FakeReply::Json(("[" + list.join(",") + "]").toUtf8()));
    };
    server.Handle("GET", "Files/File",
                  [&](const FakeRequest& r) { return FakeReply::Json(texts.at(ids.indexOf(r.Query("id"))).toUtf8()); });
    assign(3);
    TSyncStages::GetFiles(*runner);
    EXPECT_TRUE(runner->isSuccess);
    EXPECT_EQ(runner->fileIDs, ids.mid(0, 3));
    EXPECT_EQ(runner->fileTypes, QStringList(3, "SiteAssessmentData"));
    EXPECT_EQ(server.Requests("GET", "Files/AssignedFiles").at(0).Query("onlyOpenFiles"), "true");
    // The lists are compared in order, so the sequence of the query keys is fixed here too, not
    // just their presence.
    EXPECT_EQ(server.Requests("GET", "Files/File").at(0).QueryKeys(),
              QStringList({"accessToken", "id", "enableMultiInstallerMode"}));
    // Reads the stored state anew and counts six things that go together: files, areas, clients,
    // file states, and the links from the anchor and from the settings. Each downloaded file adds
    // one to every count, so three files give six threes.
    auto counts = [&] {
        database.StoredSettings();
        return QList<int>{database.Count<TIBF_File>(),
                          database.Count<TIBF_Area>(),
                          database.Count<TIBF_ClientInfo>(),
                          database.Count<TQXFileState>(),
                          int(database.context.anchor->TransferFiles().Count()),
                          int(database.context.settings->FileStates().Count())};
    };
    EXPECT_EQ(counts(), QList<int>({3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(StoredState()->IsFilesDownloaded(), true);
    TIBF_File* stored = database.db.ObjectManager()->Find<TIBF_File>(qern::StringToGuid(ids[0]));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ClientInfo()->Company(), "Company 0");
    EXPECT_FALSE(IsFileDone(stored));
    EXPECT_FALSE(IsFileModified(stored));

    // The same again: updated in place, nothing doubled.
    TSyncStages::GetFiles(*runner);
    EXPECT_TRUE(runner->isSuccess);
    EXPECT_EQ(counts(), QList<int>({3, 3, 3, 3, 3, 3}));

    // The third of five failing stores nothing of the five.
    FakeReply dropped = FakeReply::Json("{}");
    dropped.drop = FakeReply::Drop::BeforeReply;
    // The reply comes after 2000 ms but the client waits only 300 ms, so this case ends as a
    // timeout.
    FakeReply slow = FakeReply::Json("{}");
    slow.delayMs = 2000;
    runner->Connection()->restClient->Timeout = 300;
    // Four ways to fail: an error status, a connection dropped before the reply, a timeout, and a
    // reply that is valid JSON but an array where a file object is expected.
    for (const FakeReply& failure :
         {FakeReply::Status(500, "Internal Server Error"), dropped, slow, FakeReply::Json("[]")}) {
        assign(5);
        // The handler stays in the server after this pass of the loop, so it holds its own copy of
        // the reply; ids and texts are used by reference.
        server.Handle("GET", "Files/File", [&, failure](const FakeRequest& r) {
            const int index = ids.indexOf(r.Query("id"));
            return index == 2 ? failure : FakeReply::Json(texts.at(index).toUtf8());
        });
        TSyncStages::GetFiles(*runner);
        EXPECT_FALSE(runner->isSuccess);
        // The runner lists the two files that arrived before the third failed, yet neither they
        // nor their changes count as stored: the database still has the earlier three.
        EXPECT_EQ(runner->fileIDs, ids.mid(0, 2));
        EXPECT_EQ(counts(), QList<int>({3, 3, 3, 3, 3, 3}));
        EXPECT_EQ(StoredState()->IsFilesDownloaded(), false);
    }
}

// Asks only for photos of files that aren't done, with a portal URI, a plain file name and no copy
// on the device. A photo that can't be had doesn't fail the stage.
TEST_F(SyncDownloadStages, PhotosMissingOnTheDeviceAreFetchedOnce)
{
    TIBF_File* open = AddDeviceFile(database, "Open", LocalState::None);
    // The id is kept because StoredState empties the object manager later, after which the file
    // has to be found again.
    const QUuid openID = database.db.ObjectManager()->IdOf(open);
    TIBF_File* done = AddDeviceFile(database, "Done", LocalState::None);
    done->SetFileState(TEnumFileState::Done);
    AddPhotoNotes(database, open,
                  {"portal://a.jpg", "mobile://a.jpg", "portal://here.jpg", "portal://../escape.jpg",
                   "portal://missing.jpg", "portal://big.jpg"});
    AddPhotoNotes(database, done, {"portal://done.jpg"});
    WriteFile(GetPhotosFolder() + "/here.jpg", "here");
    server.Handle("GET", "Photos/Photo", [](const FakeRequest& r) {
        const QString uri = r.Query("photoURI");
        if (uri == "portal://a.jpg")
            return FakeReply::Json(PhotoReply("JPEG-A"));
        // 8192 bytes become 10924 base64 characters, well over the limit of 4096 set below, so
        // this reply is rejected for its size. The six bytes of JPEG-A fit easily.
        if (uri == "portal://big.jpg")
            return FakeReply::Json(PhotoReply(QByteArray(8192, 'b')));
        return FakeReply::Status(404);
    });
    runner->Connection()->restClient->MaxReplyBytes = 4096;
    TSyncStages::GetPhotos(*runner);
    EXPECT_TRUE(runner->isSuccess);
    QStringList asked;
    for (const FakeRequest& r : server.Requests("GET", "Photos/Photo"))
        asked << r.Query("photoURI");
    // Of seven notes three are asked for. Left out are the mobile URI, here.jpg which exists, the
    // name that leads out of the folder, and the photo of the done file. The progress counts only
    // the three that remain.
    EXPECT_EQ(asked, QStringList({"portal://a.jpg", "portal://missing.jpg", "portal://big.jpg"}));
    EXPECT_EQ(ProgressTexts(recorder->Events()), QStringList({"(1 of 3)", "(2 of 3)", "(3 of 3)"}));
    EXPECT_EQ(QDir(GetPhotosFolder()).entryList(QDir::Files), QStringList({"a.jpg", "here.jpg"}));
    EXPECT_EQ(ReadAll(GetPhotosFolder() + "/a.jpg"), "JPEG-A");
    // The stage counts as complete although missing.jpg and big.jpg never arrived.
    EXPECT_EQ(StoredState()->IsPhotosDownloaded(), true);

    // Everything present: no request, no progress.
    server.ClearRequests();
    recorder = std::make_unique<Recorder>(*runner);
    open = database.db.ObjectManager()->Find<TIBF_File>(openID);
    // The new notes replace the old ones, so the two photos that never arrived drop out and only
    // a.jpg, now on the device, is left.
    AddPhotoNotes(database, open, {"portal://a.jpg"});
    TSyncStages::GetPhotos(*runner);
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_TRUE(recorder->Events().isEmpty());
}

// An archive entry that points outside the CSV folder must stop the run before the earlier catalog
// or its archive is touched.
TEST_F(SyncDownloadStages, HostileCatalogArchiveEndsTheRun)
{
    WriteFile(GetCSVFolder() + "/old.csv", "old");
    WriteFile(GetDataFolder() + "/csv.zip", "old archive");
    server.Route("GET", "AreaItems/AreaItemsForUserAsZIP", FakeReply::Json(MakeZip({{"../evil.csv", "x"}})));
    RunStages({S::qrxssGetAreaItems, S::qrxssGetLogos});
    EXPECT_EQ(runner->errorString, "Unsafe entry in catalog archive: ../evil.csv");
    // The last stage event is the failed end of GetAreaItems with flag 0, followed by "done":
    // GetLogos was never started.
    EXPECT_EQ(recorder->Events().last(2), QStringList({"end None GetAreaItems 0", "done"}));
    EXPECT_EQ(StoredState()->IsAreaItemsDownloaded(), false);
    EXPECT_EQ(QDir(GetCSVFolder()).entryList(QDir::Files), QStringList({"old.csv"}));
    EXPECT_EQ(ReadAll(GetDataFolder() + "/csv.zip"), "old archive");

    server.Route("GET", "AreaItems/AreaItemsForUserAsZIP", FakeReply::Json(MakeZip({{"A.csv", "a"}})));
    TSyncStages::GetAreaItems(*runner);
    EXPECT_TRUE(runner->isSuccess);
    EXPECT_EQ(StoredState()->IsAreaItemsDownloaded(), true);
    // A good archive replaces the folder's content instead of adding to it: old.csv is gone.
    EXPECT_EQ(QDir(GetCSVFolder()).entryList(QDir::Files), QStringList({"A.csv"}));
}

// Value list mappings and catalog mappings come from two routes and are stored separately, so one
// can be renewed while the other fails. The lookup registries must follow what is stored in both
// cases.
TEST_F(SyncDownloadStages, DefinitionsReplaceTheMappingsAndRebuildTheRegistries)
{
    server.Route("GET", "ValueListTypes",
                 {FakeReply::Json(R"([{"ClassIdentifier":"VL_A","ColumnName":"StringValue","DataType":"string"},
                   {"ClassIdentifier":"VL_B","ColumnName":"FloatValue","DataType":"double"}])"),
                  FakeReply::Json(R"([{"ClassIdentifier":"VL_NEW","ColumnName":"StringValue","DataType":"string"}])")});
    // The replies are served in turn: the first GetDefinitions gets the mappings, the second gets
    // the error.
    server.Route("GET", "AreaItemTypes/MappingGroups",
                 {FakeReply::Json(R"([{"MappingModule":"Lighting","ClassMappings":[
                    {"TargetType":"IBF_AreaItem","ClassIdentifier":"Lamp","DisplayGroups":"General","IsControl":false,
                     "Properties":[{"Name":"Watts","ColumnName":"F1","DataType":"double","DisplayGroup":"General"},
                                   {"Name":"Kind","ColumnName":"S100_1","DataType":"string","ValueListClassType":"VL_A"}]},
                    {"TargetType":"IBF_AreaItem","ClassIdentifier":"Switch","DisplayGroups":"General","IsControl":true,
                     "Properties":[{"Name":"Mode","ColumnName":"S100_2","DataType":"string","IsReadOnly":true}]}]}])"),
                  FakeReply::Status(500, "Internal Server Error")});
    TSyncStages::GetDefinitions(*runner);
    EXPECT_TRUE(runner->isSuccess);
    EXPECT_EQ(database.Count<TIBF_ValueListMapping>(), 2);
    EXPECT_EQ(database.Count<TIBF_AreaItemClassMappingModule>(), 1);
    EXPECT_EQ(database.Count<TIBF_AreaItemClassMapping>(), 2);
    // Two properties of Lamp and one of Switch.
    EXPECT_EQ(database.Count<TIBF_MappingProperty>(), 3);
    EXPECT_EQ(StoredState()->IsClassMappingsLoaded(), true);
    EXPECT_TRUE(ValueListClassMappings().GetHasMapping("VL_B"));
    EXPECT_TRUE(AreaItemClassMappings().GetMapping("Switch"));
    auto module = database.db.ObjectManager()->FindFirst<TIBF_AreaItemClassMappingModule>();
    ASSERT_EQ(module->ClassMappings().Count(), 2);
    // The mappings keep the order of the JSON, which the indexes here depend on.
    EXPECT_EQ(module->ClassMappings()[0]->ClassIdentifier(), "Lamp");
    EXPECT_EQ(module->ClassMappings()[1]->Properties()[0]->IsReadOnly(), true);

    // The catalog mappings fail: the value lists are the new ones, the modules stay.
    TSyncStages::GetDefinitions(*runner);
    EXPECT_FALSE(runner->isSuccess);
    EXPECT_EQ(runner->errorString, "Connection Failed: Internal Server Error");
    EXPECT_EQ(StoredState()->IsClassMappingsLoaded(), false);
    // One row, not three: the new value lists replaced the old two before the second request
    // failed. The flag is false all the same, because the stage as a whole didn't finish.
    EXPECT_EQ(database.Count<TIBF_ValueListMapping>(), 1);
    EXPECT_EQ(database.Count<TIBF_MappingProperty>(), 3);
    EXPECT_TRUE(ValueListClassMappings().GetHasMapping("VL_NEW"));
    EXPECT_FALSE(ValueListClassMappings().GetHasMapping("VL_B"));
    EXPECT_TRUE(AreaItemClassMappings().GetMapping("Lamp"));
}
