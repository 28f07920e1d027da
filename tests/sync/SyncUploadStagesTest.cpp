/*
 * Runs the upload stages of a sync against a fake server and a test database, and checks what was
 * sent, what was reported and what stays on the device. Each test puts files in the database, sets
 * the server's replies, runs a stage on the fixture's signed-in runner or a whole run through a
 * Recorder, then reads the requests, the progress texts and the rows left. File uploads, photos
 * and activities are covered, mostly along their failure paths. The runner carries the results
 * from stage to stage: the ids and types gathered while files are posted are what the activities
 * stage reports.
 */
#include "SyncFiles.h"
#include "SyncRecorder.h"
#include "SyncTestSupport.h"
#include "model/DataFolders.h"
#include "platform/Clock.h"
#include "platform/TextFormats.h"
#include "sync/SyncStages.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Makes the parent folder first, because opening a QFile for writing does not create missing
// folders.
void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
}

} // namespace

// Signs the runner in before each test, so a test can call a single stage directly. Members are
// destroyed in reverse order: the recorder goes before the runner it was built on, and the
// database goes last.
class SyncUploadStages : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.AcceptSignIn("T1", "U7");
        runner = std::make_unique<TQRXSyncThread>(server.BaseURL(), "pat", "pw");
        recorder = std::make_unique<Recorder>(*runner);
        TSyncStages::Connect(*runner);
        // A fatal failure here keeps the test body from running with a runner that is not signed
        // in.
        ASSERT_TRUE(runner->isConnected);
        // Drops the sign-in request, so a later count of Tokens/Token shows only sign-ins made by
        // the stage under test.
        server.ClearRequests();
    }
    // Takes away the fixed clock some tests set, so that it does not reach the next test.
    void TearDown() override { qern::SetClock({}); }
    // Adds up the rows of a file and of the objects stored with it. Zero therefore means that no
    // part was left behind, and an unchanged sum that nothing was removed.
    int FileGraphRows()
    {
        return database.Count<TIBF_File>() + database.Count<TIBF_Area>() + database.Count<TIBF_ClientInfo>()
            + database.Count<TQXFileState>();
    }

    SyncDatabase database;
    FakeServer server;
    std::unique_ptr<TQRXSyncThread> runner;
    std::unique_ptr<Recorder> recorder;
};

TEST_F(SyncUploadStages, RefusedFileGoesToTheFailedFileRouteAndEveryFileLeaves)
{
    // Backup names end in the time, so the clock must stand still for the test to know them:
    // 2024-05-06 07:08:09 becomes 20240506070809.
    qern::SetClock([] { return qern::EncodeDateTime({2024, 5, 6, 7, 8, 9, 0}); });
    TIBF_File* first = AddDeviceFile(database, "First", LocalState::Modified);
    AddDeviceFile(database, "Second", LocalState::Done);
    // Taken before the stage runs, as the file is gone from the device afterwards.
    const QString firstID = UploadId(database, first);
    // Answers by id and not by turn, so both the first try and the retry of First are refused
    // while Second is accepted.
    server.Handle("POST", "Files/PostOrPutFile", [firstID](const FakeRequest& r) {
        return r.Query("id") == firstID ? FakeReply::Status(500, "Internal Server Error")
                                        : FakeReply::Json(R"({"ID":"S2"})");
    });
    server.Route("POST", "Files/PutFailedFile", FakeReply::Json("{}"));

    TSyncStages::PostFiles(*runner);
    EXPECT_TRUE(runner->isSuccess);
    EXPECT_EQ(ProgressTexts(recorder->Events()),
              QStringList({"(1 of 2)", "Server Error: Internal Server Error", "Retrying to send file", "(1 of 2)",
                           "Retry failed for fileID: " + firstID
                               + ". Posting to FailedFile controller. Error was: Server Error: Internal Server Error",
                           "Posting to FailedFile controller was successful", "(2 of 2)"}));
    // Only the accepted upload gives an id. First went to the failed-file route, so it adds
    // neither an id nor a type.
    EXPECT_EQ(runner->fileIDs, QStringList({"S2"}));
    EXPECT_EQ(runner->fileTypes, QStringList({"SiteAssessmentData"}));
    // Two tries for First and one for Second.
    EXPECT_EQ(server.Count("POST", "Files/PostOrPutFile"), 3);
    // The retry signs in again first. This is that one sign-in, as the fixture's was cleared.
    EXPECT_EQ(server.Count("POST", "Tokens/Token"), 1);
    const auto failed = server.Requests("POST", "Files/PutFailedFile");
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].QueryKeys(), QStringList({"accessToken", "id", "markAsDone", "isFileChanged"}));
    EXPECT_EQ(failed[0].Query("id"), firstID);
    // Named for the run's end, and kept as a backup: the device's copy leaves.
    EXPECT_EQ(runner->failedFiles, QStringList({"First"}));
    QFile backup(GetDataFolder() + "/Backup/" + firstID + "-20240506070809.json");
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(backup.readAll()).contains("\"First\""));
    // Second was accepted and leaves without a backup.
    EXPECT_EQ(QDir(GetDataFolder() + "/Backup").entryList(QDir::Files).size(), 1);

    database.StoredSettings();
    EXPECT_EQ(FileGraphRows(), 0);
    EXPECT_TRUE(database.context.anchor->TransferFiles().IsEmpty());
    EXPECT_EQ(database.context.settings->FileStates().Count(), 0);
}

TEST_F(SyncUploadStages, FailedFileRouteFailingTooKeepsEveryFile)
{
    AddDeviceFile(database, "First", LocalState::Modified);
    AddDeviceFile(database, "Second", LocalState::Modified);
    server.Route("POST", "Files/PostOrPutFile", FakeReply::Status(500, "Internal Server Error"));
    server.Route("POST", "Files/PutFailedFile", FakeReply::Status(500, "Internal Server Error"));
    // Counted before the run, since a double failure must leave exactly these rows.
    const int rows = FileGraphRows();

    // Goes through the stage list instead of calling the stage, because the closing text checked
    // below comes from the run. The fixture is already connected, so no connect stage is needed.
    runner->SetStages({S::qrxssPostFiles});
    recorder = std::make_unique<Recorder>(*runner);
    const QStringList texts = ProgressTexts(recorder->Run());
    EXPECT_TRUE(texts.contains("Posting to FailedFile controller failed with message: Server Error: Internal Server "
                               "Error"));
    EXPECT_EQ(texts.last(), "Finally failed. Cannot ignore this error.");
    // The first file's double failure ends the stage, and Second is never tried.
    EXPECT_FALSE(texts.contains("(2 of 2)"));
    database.StoredSettings();
    EXPECT_EQ(FileGraphRows(), rows);
    EXPECT_EQ(database.context.anchor->TransferFiles().Count(), 2);
}

// Whatever status refuses the upload and the failed-file route, the run's end
// says it: "Failed: " is never left without words, and the upload's own
// refusal comes first, whatever the failed-file route answered after it.
TEST_F(SyncUploadStages, EveryRefusedUploadEndsWithWords)
{
    AddDeviceFile(database, "First", LocalState::Modified);
    const QString tooText = QStringLiteral("; posting it to the failed-file store failed too: ");
    // Each row gives the two replies and the texts they lead to. A 500 is worded "Server Error: "
    // plus the reason, the other statuses "File upload failed: " plus code and reason. The last
    // row, 503 and then 500, shows both forms joined in one error, with the upload's first.
    const struct {
        int upload;
        const char* uploadReason;
        int post;
        const char* postReason;
        QString postWords; // what the failed-file route's refusal says
        QString words; // the run's error
    } cases[] = {
        {401, "Unauthorized", 401, "Unauthorized", "File upload failed: 401 Unauthorized",
         "File upload failed: 401 Unauthorized" + tooText + "File upload failed: 401 Unauthorized"},
        {403, "Forbidden", 403, "Forbidden", "File upload failed: 403 Forbidden",
         "File upload failed: 403 Forbidden" + tooText + "File upload failed: 403 Forbidden"},
        {404, "Not Found", 404, "Not Found", "File upload failed: 404 Not Found",
         "File upload failed: 404 Not Found" + tooText + "File upload failed: 404 Not Found"},
        {502, "Bad Gateway", 502, "Bad Gateway", "File upload failed: 502 Bad Gateway",
         "File upload failed: 502 Bad Gateway" + tooText + "File upload failed: 502 Bad Gateway"},
        {503, "Service Unavailable", 503, "Service Unavailable", "File upload failed: 503 Service Unavailable",
         "File upload failed: 503 Service Unavailable" + tooText + "File upload failed: 503 Service Unavailable"},
        {401, "Unauthorized", 404, "Not Found", "File upload failed: 404 Not Found",
         "File upload failed: 401 Unauthorized" + tooText + "File upload failed: 404 Not Found"},
        {503, "Service Unavailable", 500, "Internal Server Error", "Server Error: Internal Server Error",
         "File upload failed: 503 Service Unavailable" + tooText + "Server Error: Internal Server Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.toStdString());
        server.Route("POST", "Files/PostOrPutFile", FakeReply::Status(c.upload, c.uploadReason));
        server.Route("POST", "Files/PutFailedFile", FakeReply::Status(c.post, c.postReason));
        // A new runner for each case, so errorString can only come from that case. It has not
        // signed in yet, hence the connect stage.
        TQRXSyncThread run(server.BaseURL(), "pat", "pw");
        run.SetStages({S::qrxssConnect, S::qrxssPostFiles});
        Recorder events(run);
        const QStringList texts = ProgressTexts(events.Run());
        EXPECT_EQ(run.errorString, c.words);
        EXPECT_TRUE(texts.contains("Posting to FailedFile controller failed with message: " + c.postWords))
            << texts.join("\n").toStdString();
        EXPECT_EQ(texts.last(), "Finally failed. Cannot ignore this error.");
    }
    // The same file served all seven cases, which works only because a double failure leaves it in
    // place.
    EXPECT_EQ(database.context.anchor->TransferFiles().Count(), 1);
}

// A stop during an upload: the file is neither sent again nor handed to the
// failed-file route, and every file stays on the device.
TEST_F(SyncUploadStages, AStopDuringAnUploadTriesNothingMore)
{
    AddDeviceFile(database, "First", LocalState::Modified);
    AddDeviceFile(database, "Second", LocalState::NewAndLocal);
    // The cancel arrives while the upload still waits for its reply. The 500 that follows would
    // otherwise lead to a retry.
    server.Handle("POST", "Files/PostOrPutFile", [this](const FakeRequest&) {
        runner->Cancel();
        return FakeReply::Status(500, "Internal Server Error");
    });
    // This route would accept the file, so the zero count below means it was not called, not that
    // it refused.
    server.Route("POST", "Files/PutFailedFile", FakeReply::Json("{}"));
    const int rows = FileGraphRows();

    TSyncStages::PostFiles(*runner);
    EXPECT_FALSE(runner->isSuccess);
    const QStringList texts = ProgressTexts(recorder->Events());
    EXPECT_EQ(texts, QStringList({"(1 of 2)"}));
    EXPECT_EQ(server.Count("POST", "Files/PostOrPutFile"), 1);
    EXPECT_EQ(server.Count("POST", "Files/PutFailedFile"), 0);
    // A retry would begin with a new sign-in, so none may appear here.
    EXPECT_EQ(server.Count("POST", "Tokens/Token"), 0);
    database.StoredSettings();
    EXPECT_EQ(FileGraphRows(), rows);
    EXPECT_EQ(database.context.anchor->TransferFiles().Count(), 2);
}

TEST_F(SyncUploadStages, LockedFileIsReportedBackedUpAndRemoved)
{
    qern::SetClock([] { return qern::EncodeDateTime({2024, 5, 6, 7, 8, 9, 0}); });
    TIBF_File* file = AddDeviceFile(database, "Acme", LocalState::Modified);
    const QString id = UploadId(database, file);
    // The reply has status 409 but still carries an id. The stage takes that as a locked file: it
    // succeeds, keeps S1 in fileIDs, warns the user and writes a backup.
    server.Route("POST", "Files/PostOrPutFile", FakeReply::Json(R"({"ID":"S1"})", 409));

    TSyncStages::PostFiles(*runner);
    EXPECT_TRUE(runner->isSuccess);
    EXPECT_TRUE(recorder->Events().contains("progress None 1 Acme: File is locked"));
    EXPECT_EQ(runner->notificationMessages, QStringList({"Acme: File is locked"}));
    EXPECT_EQ(runner->lockedFiles, QStringList({"Acme"}));
    EXPECT_EQ(runner->fileIDs, QStringList({"S1"}));
    QFile backup(GetDataFolder() + "/Backup/" + id + "-20240506070809.json");
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_TRUE(qern::json::ParseJsonObject(QString::fromUtf8(backup.readAll())).contains("$typename"));
    database.StoredSettings();
    EXPECT_EQ(FileGraphRows(), 0);
}

// A file with LocalState::None is not sent and is left out of the total too, so the text reads "(1
// of 1)" and not "(1 of 2)".
TEST_F(SyncUploadStages, OnlyTheFilesSentAreCounted)
{
    AddDeviceFile(database, "Untouched", LocalState::None);
    AddDeviceFile(database, "Edited", LocalState::Modified);
    server.Route("POST", "Files/PostOrPutFile", FakeReply::Json(R"({"ID":"S2"})"));

    TSyncStages::PostFiles(*runner);
    EXPECT_TRUE(runner->isSuccess);
    EXPECT_EQ(server.Count("POST", "Files/PostOrPutFile"), 1);
    EXPECT_EQ(ProgressTexts(recorder->Events()), QStringList({"(1 of 1)"}));
}

TEST_F(SyncUploadStages, AFileThatDoesNotReadIsKeptAsABackupAndNotSent)
{
    qern::SetClock([] { return qern::EncodeDateTime({2024, 5, 6, 7, 8, 9, 0}); });
    TIBF_File* sound = AddDeviceFile(database, "Sound", LocalState::Modified);
    TIBF_File* damaged = AddDeviceFile(database, "Damaged", LocalState::Modified);
    AddPhotoNotes(database, sound, {"mobile://s.jpg"});
    AddPhotoNotes(database, damaged, {"mobile://d.jpg"});
    // A lone brace is not complete JSON, which makes the file notes unreadable while the rest of
    // the file stays intact.
    damaged->SetFileNotes(QStringLiteral("{"));
    database.context.SaveAnchor();
    // Both ids are needed after the stage, when the files have left the device.
    const QString damagedID = UploadId(database, damaged);
    const QString soundID = UploadId(database, sound);
    // Its photos are not collected; the other file's are.
    EXPECT_EQ(TSyncStages::CollectPhotoNames(false), QStringList({"s.jpg"}));
    server.Route("POST", "Files/PostOrPutFile", FakeReply::Json(R"({"ID":"S1"})"));

    TSyncStages::PostFiles(*runner);
    EXPECT_TRUE(runner->isSuccess);
    const auto posted = server.Requests("POST", "Files/PostOrPutFile");
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].Query("id"), soundID);
    EXPECT_EQ(runner->unreadableFiles, QStringList({"Damaged (file notes)"}));
    EXPECT_EQ(runner->unreadableBackups, QStringList({damagedID + "-20240506070809.json"}));
    // Damaged was added second but is reported first, before the upload begins, and the total
    // counts only the file that can be sent.
    EXPECT_EQ(ProgressTexts(recorder->Events()),
              QStringList({"Damaged (file notes): not uploaded, it does not read", "(1 of 1)"}));
    QFile backup(GetDataFolder() + "/Backup/" + damagedID + "-20240506070809.json");
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(backup.readAll()).contains("\"Damaged\""));
    database.StoredSettings();
    // The unreadable file leaves the device as well, so its backup is the copy that remains.
    EXPECT_EQ(FileGraphRows(), 0);
}

TEST_F(SyncUploadStages, PhotosOfEveryFileAreSentOnce)
{
    TIBF_File* open = AddDeviceFile(database, "Open", LocalState::Modified);
    TIBF_File* done = AddDeviceFile(database, "Done", LocalState::None);
    // Not changed locally, but its photos are still due: p3.jpg is named only by this file.
    done->SetFileState(TEnumFileState::Done);
    AddPhotoNotes(database, open,
                  {"mobile://p1.jpg", "portal://p2.jpg", "mobile://p1.jpg", "portal://../x.jpg", "mobile://gone.jpg"});
    AddPhotoNotes(database, done, {"portal://p3.jpg", "portal://p2.jpg"});
    const QString photos = GetPhotosFolder();
    for (const QString name : {"p1.jpg", "p2.jpg", "p3.jpg"})
        WriteFile(photos + "/" + name, name.toUtf8());
    // This file really exists, so its absence from the sent list comes from its name pointing out
    // of the photos folder and not from a missing file.
    WriteFile(photos + "/../x.jpg", "outside");
    server.Route("PUT", "Photos/Photo", FakeReply::Json("{}"));

    TSyncStages::PostPhotos(*runner);
    EXPECT_TRUE(runner->isSuccess);
    QStringList sent;
    for (const FakeRequest& r : server.Requests("PUT", "Photos/Photo"))
        sent << qern::json::ToQString(qern::json::ParseJsonObject(QString::fromUtf8(r.body))["name"]);
    EXPECT_EQ(sent, QStringList({"p1.jpg", "p2.jpg", "p3.jpg"}));
    // The seven references hold five different names. Four are counted and three sent, as neither
    // gone.jpg, which has no file, nor ../x.jpg goes out.
    EXPECT_EQ(ProgressTexts(recorder->Events()), QStringList({"(1 of 4)", "(2 of 4)", "(3 of 4)", "(4 of 4)"}));

    // The first refusal or time-out stops the stage.
    FakeReply slow = FakeReply::Json("{}");
    // Far longer than the Timeout of 300 set below, so this reply comes too late.
    slow.delayMs = 2000;
    for (const FakeReply& failure : {FakeReply::Status(500, "Internal Server Error"), slow}) {
        server.ClearRequests();
        // The replies are used in turn: the first photo is accepted and the second fails. Exactly
        // two requests then show that the third photo was not tried.
        server.Route("PUT", "Photos/Photo", {FakeReply::Json("{}"), failure});
        runner->Connection()->restClient->Timeout = 300;
        TSyncStages::PostPhotos(*runner);
        EXPECT_FALSE(runner->isSuccess);
        EXPECT_EQ(server.Count("PUT", "Photos/Photo"), 2);
        EXPECT_FALSE(runner->errorString.isEmpty());
    }
}

TEST_F(SyncUploadStages, ActivitiesReportEachMovedFile)
{
    // The two lists are read in parallel, one type for each id, so they must have the same length
    // and order. They are filled by hand here in place of a file upload.
    runner->fileIDs = QStringList({"F1", "F2", "F3"});
    runner->fileTypes = QStringList({"SiteAssessmentData", "ProposalData", "X"});
    server.Route("PUT", "FileActivities/Activity",
                 {FakeReply::Json("{}"), FakeReply::Json("{}"), FakeReply::Status(404)});
    TSyncStages::PostActivities(*runner, 0);
    // The first two reports were accepted, yet the 404 for the third fails the stage and gives the
    // run its own wording.
    EXPECT_FALSE(runner->isSuccess);
    EXPECT_EQ(runner->errorString, "File not on core!");
    QStringList sent;
    for (const FakeRequest& r : server.Requests("PUT", "FileActivities/Activity")) {
        const auto body = qern::json::ParseJsonObject(QString::fromUtf8(r.body));
        sent << qern::json::ToQString(body["fileID"]) + "/" + qern::json::ToQString(body["fileType"]) + "/"
                + QString::number(body["activity"].get<int>());
    }
    // The 0 passed to the stage comes back as the activity in each body. F3 is listed too, since
    // the server records a request even when it refuses it.
    EXPECT_EQ(sent, QStringList({"F1/SiteAssessmentData/0", "F2/ProposalData/0", "F3/X/0"}));
}
