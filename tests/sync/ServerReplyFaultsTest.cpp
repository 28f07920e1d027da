/*
 * Drives single stages of a signed-in TQRXSyncThread, either by calling the TSyncStages function
 * directly or through a recorded run. A test prepares the faulty reply, lets the stage meet it and
 * then inspects what is left behind: the CSV or photo folder, the stored settings, the log and the
 * requests. The fixture's sign-in has to succeed first, because the stages work on its connection.
 */
#include "LogCapture.h"
#include "SyncFiles.h"
#include "SyncRecorder.h"
#include "SyncTestSupport.h"
#include "model/DataFolders.h"
#include "sync/SyncStages.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

// Replies of the server with one fault each, at the stage that meets it: the
// run ends or goes on as the fault deserves, the log says what was refused,
// and the stored settings only learn what the reply really said.

namespace {

// The data is inserted without escaping, so it must not contain quotes or backslashes.
QByteArray PhotoReply(const QByteArray& base64) { return "{\"name\":\"x\",\"data\":\"" + base64 + "\"}"; }

struct SignInCase {
    const char* name;
    FakeReply reply;
    // Expected of both isConnected and isSuccess after the reply.
    bool signedIn;
    // What the stored settings say of the password afterwards (it was
    // marked correct by an earlier sign-in).
    bool passwordCorrect;
};

FakeReply Dropped()
{
    FakeReply reply = FakeReply::Json("{}");
    reply.drop = FakeReply::Drop::BeforeReply;
    return reply;
}

} // namespace

// Members are destroyed from the last to the first: the recorder and the runner go while the
// server and the database still exist, which matters because the runner's destructor may still
// send a sign-out.
class ServerReplyFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.AcceptSignIn("T1", "U7");
        runner = std::make_unique<TQRXSyncThread>(server.BaseURL(), "pat", "pw");
        TSyncStages::Connect(*runner);
        ASSERT_TRUE(runner->isConnected);
        // Drops the sign-in from the record so that a test counts only its own requests.
        server.ClearRequests();
    }
    QStringList RunStages(const std::vector<S>& stages)
    {
        runner->SetStages(stages);
        // Kept as a member so that it outlives the run it listens to; a further call replaces it.
        recorder = std::make_unique<Recorder>(*runner);
        return recorder->Run();
    }

    SyncDatabase database;
    FakeServer server;
    std::unique_ptr<TQRXSyncThread> runner;
    std::unique_ptr<Recorder> recorder;
};

TEST_F(ServerReplyFaults, ValueListItemBeyondTheIntRangeIsRefused)
{
    // The mapping tells the stage which class to fetch and which column to write, so it has to be
    // saved and flushed before the stage runs.
    auto mapping = std::make_unique<TIBF_ValueListMapping>();
    mapping->SetClassIdentifier("VL_Int");
    mapping->SetColumnName("IntegerValue");
    database.db.ObjectManager()->Save(std::move(mapping));
    database.db.ObjectManager()->Flush();
    // With a 32-bit int from -2147483648 to 2147483647, "a" and "d" fit, "d" being exactly the
    // lower limit. "b" is too large, "c" too small, and "e" far beyond the range.
    server.Route("GET", "ValueListItems",
                 FakeReply::Json(R"([{"id":"a","IntegerValue":7},{"id":"b","IntegerValue":3000000000},
                                     {"id":"c","IntegerValue":-3000000000.5},{"id":"d","IntegerValue":-2147483648},
                                     {"id":"e","IntegerValue":1e300}])"));
    LogCapture log;
    TSyncStages::GetValueListItems(*runner);
    // Refused items are left out one by one and do not make the stage fail.
    EXPECT_TRUE(runner->isSuccess);
    QFile csv(GetCSVFolder() + "/VL_Int.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll(), "7\r\n-2147483648\r\n");
    const QStringList refused = log.Lines().filter("Reply element refused");
    ASSERT_EQ(refused.size(), 3);
    EXPECT_EQ(refused[0],
              R"(Reply element refused, IntegerValue 3000000000 is outside the integer range: )"
              R"({"id":"b","IntegerValue":3000000000})");
    EXPECT_TRUE(refused[1].contains("\"id\":\"c\""));
    EXPECT_TRUE(refused[2].contains("\"id\":\"e\""));
}

TEST_F(ServerReplyFaults, PhotoThatIsNoBase64IsSkippedAndTheRunGoesOn)
{
    TIBF_File* file = AddDeviceFile(database, "Open", LocalState::None);
    AddPhotoNotes(database, file, {"portal://bad.jpg", "portal://good.jpg"});
    server.Handle("GET", "Photos/Photo", [](const FakeRequest& r) {
        // The characters * and ! are outside the Base64 alphabet; the other reply is valid,
        // padding included.
        return r.Query("photoURI") == "portal://bad.jpg" ? FakeReply::Json(PhotoReply("not*base64!"))
                                                         : FakeReply::Json(PhotoReply("SlBFRw=="));
    });
    LogCapture log;
    const QStringList events = RunStages({S::qrxssGetPhotos, S::qrxssDisConnect});
    // The stage ends with 1 although one photo was skipped, so no renewal or retry is needed.
    EXPECT_TRUE(events.contains("end GetPhotos GetPhotos 1")) << events.join("\n").toStdString();
    EXPECT_TRUE(events.contains("end DisConnect DisConnect 1"));
    EXPECT_EQ(server.Count("DELETE", "Tokens/Token"), 1); // the later stage ran
    // No file is left for the refused photo, not even an empty one.
    EXPECT_EQ(QDir(GetPhotosFolder()).entryList(QDir::Files), QStringList({"good.jpg"}));
    EXPECT_TRUE(log.Lines().contains("Photo skipped: bad.jpg: Photo data is not valid Base64"));
}

TEST_F(ServerReplyFaults, SignInRepliesAndWhatTheyTellOfThePassword)
{
    // Only the 401 says anything about the password. The other failures leave its mark as it was,
    // so a server fault does not discredit a good password.
    const QList<SignInCase> cases = {
        {"accepted", FakeReply::Json(R"({"token":"T2","userID":"U8","fullName":"Pat"})"), true, true},
        {"200 without a token", FakeReply::Json(R"({"userID":"U8","fullName":"Pat"})"), false, true},
        {"200 that is no object", FakeReply::Json("[]"), false, true},
        {"dropped connection", Dropped(), false, true},
        {"server fault", FakeReply::Status(500, "Internal Server Error"), false, true},
        {"credentials refused", FakeReply::Status(401, "Unauthorized"), false, false},
    };
    for (const SignInCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Signed in once with the stored password: it is known to be correct.
        server.AcceptSignIn("T1", "U7");
        TSyncStages::Connect(*runner);
        ASSERT_TRUE(database.StoredSettings()->IsUserAndPasswordCorrect());

        server.Route("POST", "Tokens/Token", c.reply);
        TSyncStages::Connect(*runner);
        // The runner was connected a moment ago, so a failed sign-in also has to end that earlier
        // connection.
        EXPECT_EQ(runner->isConnected, c.signedIn);
        EXPECT_EQ(runner->isSuccess, c.signedIn);
        if (!c.signedIn)
            EXPECT_FALSE(runner->errorString.isEmpty());
        TQXSettings* settings = database.StoredSettings();
        EXPECT_EQ(settings->IsUserAndPasswordCorrect(), c.passwordCorrect);
        // Two of the failing cases matter here: a reply can name U8 and still hold no token, and
        // then the stored id must remain U7.
        EXPECT_EQ(settings->UserID(), QString(c.signedIn ? "U8" : "U7"));
    }
}
