/*
 * Checks the requests that the file, photo and activity clients send, and how they turn the
 * server's replies into a result, an error text and output values. The fixture signs in to a
 * FakeServer, and the clients share that token. Each test routes one or more replies, calls a
 * client and then reads the recorded requests back. Key order in the query and, for photos and
 * activities, the exact body text are part of what is checked.
 */
#include "SyncFiles.h"
#include "SyncTestSupport.h"
#include "platform/Base64.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/TextFormats.h"
#include "sync/QRXFileActivities.h"
#include "sync/QRXFiles.h"
#include "sync/QRXPhotos.h"

#include <gtest/gtest.h>

// The server is declared before token, so the token is destroyed while the server still runs.
class QRXFileRoutes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The user id "U7" comes back in the activity body that ActivitiesCarryTheUtcTime checks.
        token = SignedIn(server, "T1", "U7");
        ASSERT_TRUE(token);
    }
    SyncDatabase database;
    FakeServer server;
    std::unique_ptr<TQRXToken> token;
    int code = 0;
    QString error;
};

TEST_F(QRXFileRoutes, UploadSendsOnlyFilesWithSomethingToSend)
{
    struct Case {
        const char* name;
        LocalState state;
        const char* markAsDone; // null: nothing sent
        const char* isFileChanged;
    };
    // The two flags are opposites: a finished file is marked as done and not as changed, while a
    // modified or new one is sent as changed and not done.
    const QList<Case> cases = {
        {"no state", LocalState::None, nullptr, nullptr},
        {"done", LocalState::Done, "true", "false"},
        {"modified", LocalState::Modified, "false", "true"},
        {"new and local", LocalState::NewAndLocal, "false", "true"},
    };
    server.Route("POST", "Files/PostOrPutFile", FakeReply::Json(R"({"ID":"X"})"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts its own posts, so those of the case before must go.
        server.ClearRequests();
        TIBF_File* file = AddDeviceFile(database, "Acme", c.state);
        TQRXFiles client(token.get());
        QString id;
        EXPECT_TRUE(client.PostOrPutFile(file, code, error, id));
        const auto posts = server.Requests("POST", "Files/PostOrPutFile");
        // With nothing to send the call still succeeds, and id is the local upload id.
        if (!c.markAsDone) {
            EXPECT_TRUE(posts.isEmpty());
            EXPECT_EQ(id, UploadId(database, file));
            continue;
        }
        ASSERT_EQ(posts.size(), 1);
        // After a successful upload the server's ID takes the place of the local one.
        EXPECT_EQ(id, "X");
        EXPECT_EQ(posts[0].QueryKeys(), QStringList({"accessToken", "id", "markAsDone", "isFileChanged"}));
        EXPECT_EQ(posts[0].Query("id"), UploadId(database, file));
        EXPECT_EQ(posts[0].Query("markAsDone"), c.markAsDone);
        EXPECT_EQ(posts[0].Query("isFileChanged"), c.isFileChanged);
        EXPECT_TRUE(posts[0].contentType.startsWith("application/json"));
        EXPECT_TRUE(qern::json::ParseJsonObject(QString::fromUtf8(posts[0].body)).contains("$typename"));
    }
}

TEST_F(QRXFileRoutes, UploadReplies)
{
    FakeReply dropped = FakeReply::Json("{}");
    dropped.drop = FakeReply::Drop::BeforeReply;
    struct Case {
        const char* name;
        FakeReply reply;
        bool result;
        QString error; // "REST Exception: " checks the start only
        // "local" is a marker for the file's own upload id, which the check at the end of the loop
        // fills in.
        QString id;
    };
    // An accepted reply sets id from the body, even to empty when the body has no ID; a failed one
    // leaves the local id. A locked file (409) counts as success but carries an error text. The
    // 401 has no reason of its own, so FakeServer supplies "Unauthorized".
    const QList<Case> cases = {
        {"id", FakeReply::Json(R"({"ID":"X"})"), true, "", "X"},
        {"no id", FakeReply::Json("{}"), true, "", ""},
        {"locked", FakeReply::Json("{}", 409), true, "File is locked", ""},
        {"bad request", FakeReply::Status(400, "Bad Request"), false, "File upload failed: Bad Request", "local"},
        {"server error", FakeReply::Status(500, "Internal Server Error"), false, "Server Error: Internal Server Error",
         "local"},
        {"unauthorized", FakeReply::Status(401), false, "File upload failed: 401 Unauthorized", "local"},
        {"dropped", dropped, false, "REST Exception: ", "local"},
    };
    // One file serves all the cases and has to stay modified throughout, or a later case would
    // send nothing.
    TIBF_File* file = AddDeviceFile(database, "Acme", LocalState::Modified);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Route("POST", "Files/PostOrPutFile", c.reply);
        TQRXFiles client(token.get());
        QString id;
        EXPECT_EQ(client.PostOrPutFile(file, code, error, id), c.result);
        // The text after the prefix comes from the network layer, so just the start is compared.
        if (c.error.endsWith(": "))
            EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
        else
            EXPECT_EQ(error, c.error);
        EXPECT_EQ(id, c.id == "local" ? UploadId(database, file) : c.id);
    }
}

TEST_F(QRXFileRoutes, PhotosTravelAsBase64)
{
    QByteArray bytes;
    // As 7 and 256 share no factor, 600 steps cover every byte value. The 600 bytes become 800
    // Base64 characters, enough for several lines of 76.
    for (int i = 0; i < 600; ++i)
        bytes += char(i * 7);
    // The second call gets the 409 and must still return true with an empty error.
    server.Route("PUT", "Photos/Photo", {FakeReply::Json("{}"), FakeReply::Status(409)});
    TQRXPhotos client(token.get());
    EXPECT_TRUE(client.PutPhoto("a.jpg", error, bytes));
    EXPECT_TRUE(client.PutPhoto("a.jpg", error, bytes));
    EXPECT_EQ(error, "");
    const auto put = server.Requests("PUT", "Photos/Photo").at(0);
    EXPECT_EQ(put.QueryKeys(), QStringList({"accessToken"}));
    const auto body = qern::json::ParseJsonObject(QString::fromUtf8(put.body));
    EXPECT_EQ(body["name"], "a.jpg");
    const QString data = qern::json::ToQString(body["data"]);
    EXPECT_EQ(data.split("\r\n").first().size(), 76);
    EXPECT_EQ(data, QString::fromLatin1(qern::BytesToBase64(bytes)));
    TQRXModel_Photo photo{"a.jpg", QString::fromLatin1(qern::BytesToBase64(bytes))};
    EXPECT_EQ(put.body, qern::json::DocumentToString(photo).toUtf8());
    // Slashes in the Base64 text are written escaped in the JSON, which a plain comparison of
    // decoded values would not show.
    EXPECT_TRUE(put.body.contains("\\/"));

    QByteArray encoded = qern::BytesToBase64(bytes);
    struct Case {
        const char* name;
        FakeReply reply;
        bool result;
    };
    const QList<Case> cases = {
        {"photo", FakeReply::Json(R"({"name":"a.jpg","data":")" + encoded.replace("\r\n", "\\r\\n") + "\"}"), true},
        {"not found", FakeReply::Status(404), false},
        {"array", FakeReply::Json("[]"), false},
        {"numeric data", FakeReply::Json(R"({"data":12})"), false},
        {"no data", FakeReply::Json(R"({"name":"a.jpg"})"), false},
        {"oversized", FakeReply::Json("{\"data\":\"" + QByteArray(4096, 'A') + "\"}"), false},
    };
    // Falls between the two large replies: the good photo takes roughly 840 characters plus its
    // wrapper, while the oversized one has 4096.
    token->restClient->MaxReplyBytes = 2048;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Route("GET", "Photos/Photo", c.reply);
        // The old content shows that a failed call empties the output.
        QByteArray received = "stale";
        EXPECT_EQ(client.GetPhoto("portal://a.jpg", error, received), c.result);
        EXPECT_EQ(received, c.result ? bytes : QByteArray());
    }
    EXPECT_EQ(server.Requests("GET", "Photos/Photo").at(0).QueryKeys(), QStringList({"accessToken", "photoURI"}));
    EXPECT_EQ(server.Requests("GET", "Photos/Photo").at(0).Query("photoURI"), "portal://a.jpg");

    // The asterisk is outside the Base64 alphabet. Unlike the failures above, broken data in a
    // well-formed reply throws.
    server.Route("GET", "Photos/Photo", FakeReply::Json(R"({"data":"no*base64"})"));
    QByteArray received;
    try {
        client.GetPhoto("portal://a.jpg", error, received);
        ADD_FAILURE() << "no exception";
    } catch (const qern::EConvertError& e) {
        EXPECT_EQ(e.Message(), "Photo data is not valid Base64");
    }
}

TEST_F(QRXFileRoutes, ActivitiesCarryTheUtcTime)
{
    // 2024-03-01 12:34:56.789 local time.
    qern::SetClock([] { return qern::EncodeDateTime({2024, 3, 1, 12, 34, 56, 789}); });
    // Converted from the same local time, so the expectation holds in whatever time zone the test
    // runs.
    const QString expectedTime = qern::QDateTimeFromDateTime(qern::EncodeDateTime({2024, 3, 1, 12, 34, 56, 789}))
                                     .toUTC()
                                     .toString("yyyy-MM-ddTHH:mm:ss.zzzZ");
    FakeReply dropped = FakeReply::Json("{}");
    dropped.drop = FakeReply::Drop::BeforeReply;
    // Replies are used up in order, so the four calls below see success, 404, 401 and a dropped
    // connection.
    server.Route("PUT", "FileActivities/Activity",
                 {FakeReply::Json("{}"), FakeReply::Status(404), FakeReply::Status(401), dropped});
    TQRXFileActivities client(token.get());
    EXPECT_TRUE(client.PutActivity("F1", "SiteAssessmentData", 1, error));
    EXPECT_FALSE(client.PutActivity("F1", "SiteAssessmentData", 1, error));
    EXPECT_EQ(error, "File not on core!");
    EXPECT_FALSE(client.PutActivity("F1", "SiteAssessmentData", 1, error));
    EXPECT_EQ(error, "Username or Password is invalid!");
    EXPECT_FALSE(client.PutActivity("F1", "SiteAssessmentData", 1, error));
    EXPECT_TRUE(error.startsWith("Exception: "));
    // The clock is global, so the fixed time would reach later tests. The checks above are
    // EXPECTs, which do not return early, so a failed one still gets here.
    qern::SetClock({});

    const auto put = server.Requests("PUT", "FileActivities/Activity").at(0);
    EXPECT_EQ(put.QueryKeys(), QStringList({"accessToken"}));
    // Compared as text, so key order and number format count: activity is a bare 1, and ID is sent
    // empty.
    EXPECT_EQ(QString::fromUtf8(put.body),
              QString(R"({"ID":"","userID":"U7","fileID":"F1","ActivityDateTime":"%1","activity":1,)"
                      R"("fileType":"SiteAssessmentData"})")
                  .arg(expectedTime));
}

TEST_F(QRXFileRoutes, AssignedFilesThatAreNoArraySaySo)
{
    // A 200 reply that is not JSON must give the same error as valid JSON of the wrong kind, the
    // object that comes first.
    FakeReply text = FakeReply::Json("Service is down for maintenance");
    text.contentType = "text/plain";
    server.Route("GET", "Files/AssignedFiles", {FakeReply::Json(R"({"id":"1"})"), text});
    TQRXFiles client(token.get());
    for (int i = 0; i < 2; ++i) {
        // Clears the first round's message, so the second reply has to set its own.
        error.clear();
        EXPECT_FALSE(client.GetAssignedFiles(true, code, error));
        EXPECT_EQ(error, "Exception: Reply is not an array");
        EXPECT_TRUE(client.fileDescriptors.empty());
    }
}
