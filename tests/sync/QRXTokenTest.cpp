/*
 * Checks TQRXToken against a fake server: signing in, reading and updating the user, and signing
 * out. The tests cover how a reply or a lost connection turns into a result, a status code and an
 * error text, and what the token sends. Two of them use a token full of query characters, which
 * must arrive unchanged and must not show up in errors or the log. UpdateUser depends on GetUser,
 * since it fetches the profile before it posts it.
 */
#include "LogCapture.h"
#include "SyncDatabase.h"
#include "SyncTestSupport.h"
#include "sync/QRXValueListTypes.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

// One sign-in reply with what GetToken must return, the status and text it must hand out, and the
// token held afterwards.
struct SignInCase {
    const char* name;
    FakeReply reply;
    bool result;
    int code;
    QString error;
    QString token;
};

const QString kNoToken = "Sign-in failed: the server's reply holds no token";

} // namespace

TEST(QRXToken, SignInPostsCredentialsAndJudgesTheReply)
{
    // A status of 200 is not enough: without a non-empty token in a JSON object the sign-in fails,
    // although the code stays 200.
    const QList<SignInCase> cases = {
        {"object", FakeReply::Json(R"({"token":"T1","userID":"U7","fullName":"Pat Doe"})"), true, 200, "", "T1"},
        {"401", FakeReply::Status(401), false, 401, "Username or Password is invalid!", ""},
        {"500", FakeReply::Status(500, "Internal Server Error"), false, 500, "Connection Failed: Internal Server Error",
         ""},
        {"403", FakeReply::Status(403), false, 403, "The server refused the request: 403 Forbidden", ""},
        {"array", FakeReply::Json("[]"), false, 200, kNoToken, ""},
        {"html", FakeReply::Json("<html></html>"), false, 200, kNoToken, ""},
        {"object without a token", FakeReply::Json(R"({"userID":"U7","fullName":"Pat Doe"})"), false, 200, kNoToken,
         ""},
        {"empty token", FakeReply::Json(R"({"token":"","userID":"U7"})"), false, 200, kNoToken, ""},
    };
    for (const SignInCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        server.Route("POST", "Tokens/Token", c.reply);
        TQRXToken token(server.BaseURL());
        int code = 0;
        // Filled beforehand so that the success case shows that the text is cleared.
        QString error = "stale";
        EXPECT_EQ(token.GetToken("pat", "pw&1", code, error), c.result);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(token.Token(), c.token);
        const auto requests = server.Requests("POST", "Tokens/Token");
        ASSERT_EQ(requests.size(), 1);
        // The credentials travel in the body, and the query stays empty.
        EXPECT_TRUE(requests[0].query.isEmpty());
        EXPECT_TRUE(requests[0].contentType.startsWith("application/json"));
        // Compared as exact text: the ampersand needs no escaping in JSON and must not be encoded
        // as in a query.
        EXPECT_EQ(requests[0].body, R"({"userName":"pat","passWord":"pw&1"})");
        if (c.result) {
            EXPECT_EQ(token.UserOID(), "U7");
            EXPECT_EQ(token.FullName(), "Pat Doe");
        }
    }
}

TEST(QRXToken, TokenWithQueryCharactersReachesTheServerUnchanged)
{
    // Each of & = + / % can be misread in a query. Left as it is, "a&b=c+d/e%" would arrive as the
    // token "a" and a second key "b", which the key lists below would reveal.
    const QString secret = "a&b=c+d/e%";
    FakeServer server;
    auto token = SignedIn(server, secret, "U 9");
    ASSERT_TRUE(token);
    server.Route("GET", "Users/User", FakeReply::Json(R"({"userName":"pat","id":"U 9"})"));
    server.Route("POST", "Users/User", FakeReply::Json("{}"));
    int code = 0;
    QString error;
    // One call makes two requests, a GET of the user and then a POST, and both must carry the
    // token correctly.
    ASSERT_TRUE(token->UpdateUser(code, error));
    EXPECT_TRUE(token->DeleteToken());

    const auto get = server.Requests("GET", "Users/User");
    ASSERT_EQ(get.size(), 1);
    EXPECT_EQ(get[0].QueryKeys(), QStringList({"accessToken", "id"}));
    EXPECT_EQ(get[0].Query("accessToken"), secret);
    // The user id from the sign-in holds a space and has to survive the encoding as well.
    EXPECT_EQ(get[0].Query("id"), "U 9");
    const auto del = server.Requests("DELETE", "Tokens/Token");
    ASSERT_EQ(del.size(), 1);
    EXPECT_EQ(del[0].QueryKeys(), QStringList({"accessToken"}));
    EXPECT_EQ(del[0].Query("accessToken"), secret);
    const auto post = server.Requests("POST", "Users/User");
    ASSERT_EQ(post.size(), 1);
    EXPECT_EQ(post[0].QueryKeys(), QStringList({"accessToken"}));
    EXPECT_EQ(post[0].Query("accessToken"), secret);
}

TEST(QRXToken, TransportFailureTextHidesTheToken)
{
    const QString secret = "a&b=c+d/e%";
    FakeServer server;
    auto token = SignedIn(server, secret);
    ASSERT_TRUE(token);
    // Echo the query, cut off in the middle of the body.
    server.Handle("GET", "ValueListTypes", [](const FakeRequest& r) {
        // Echoes the query, so the token comes back inside the reply, where an error text that
        // quotes the reply could pass it on.
        FakeReply reply = FakeReply::Json("[\"accessToken=" + r.rawQuery + "\",\"" + r.rawQuery + "\"]");
        // The echo is far shorter than 200 bytes, so the padding moves the middle of the body
        // behind it and the token arrives before the cut.
        reply.body += QByteArray(200, ' ');
        reply.drop = FakeReply::Drop::MidBody;
        return reply;
    });
    // Created before the call so that it catches the lines the call writes.
    LogCapture log;
    TQRXValueListTypes client(token.get());
    int code = 0;
    QString error;
    EXPECT_FALSE(client.GetValueListTypes(code, error));
    EXPECT_TRUE(error.startsWith("Exception: ")) << error.toStdString();
    // The parameter must still be visible with its value masked; an error text that merely left it
    // out would fail here.
    EXPECT_TRUE(error.contains("accessToken=***")) << error.toStdString();
    // The token can turn up in plain form or percent-encoded as in the query, so both forms are
    // searched for.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(secret));
    EXPECT_FALSE(error.contains(secret));
    EXPECT_FALSE(error.contains(encoded));
    for (const QString& line : log.Lines()) {
        EXPECT_FALSE(line.contains(secret));
        EXPECT_FALSE(line.contains(encoded));
    }
}

TEST(QRXToken, StatusesOfGetUser)
{
    FakeServer server;
    auto token = SignedIn(server, "T1");
    ASSERT_TRUE(token);
    server.Route("GET", "Users/User",
                 {FakeReply::Json(R"({"userName":"first"})"), FakeReply::Json(R"({"userName":"second"})"),
                  FakeReply::Status(404)});
    int code = 0;
    QString error;
    ASSERT_TRUE(token->GetUser(code, error));
    ASSERT_TRUE(token->GetUser(code, error));
    // The second reply replaces the first user.
    EXPECT_EQ(token->User()->userName, "second");
    EXPECT_FALSE(token->GetUser(code, error));
    EXPECT_EQ(code, 404);
    EXPECT_EQ(error, "The server refused the request: 404 Not Found");
    // A refused request leaves the user of the last success in place.
    EXPECT_EQ(token->User()->userName, "second");
}

TEST(QRXToken, TransportFailuresBecomeExceptionTexts)
{
    FakeServer server;
    auto token = SignedIn(server, "T1");
    ASSERT_TRUE(token);
    FakeReply dropped = FakeReply::Json("{}");
    dropped.drop = FakeReply::Drop::BeforeReply;
    FakeReply slow = FakeReply::Json("{}");
    // Ten times the timeout of 200 set in the loop below.
    slow.delayMs = 2000;
    // The half that arrives is a whole JSON object, but the reply is cut off.
    FakeReply cutOff = FakeReply::Json(R"({"userName":"pat"})" + QByteArray(100, ' '));
    cutOff.drop = FakeReply::Drop::MidBody;
    struct Case {
        const char* name;
        QString url;
        FakeReply reply;
    };
    // For "refused" the reply is never served, because the URL leads elsewhere.
    const QList<Case> cases = {
        {"refused", RefusingURL(), FakeReply::Json("{}")},
        {"dropped", server.BaseURL(), dropped},
        {"timed out", server.BaseURL(), slow},
        {"cut off", server.BaseURL(), cutOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Route("GET", "Users/User", c.reply);
        // The signed-in token is pointed at another address in mid-use, so the sign-in does not
        // have to be repeated per case.
        token->restClient->BaseURL = c.url + "/qrx/v1/";
        token->restClient->Timeout = 200;
        int code = -1;
        QString error;
        EXPECT_FALSE(token->GetUser(code, error));
        EXPECT_TRUE(error.startsWith("Exception: ")) << error.toStdString();
        // Only the refused address also breaks the sign-out; in the other cases the fault sits on
        // the route of the user alone.
        if (c.url != server.BaseURL())
            EXPECT_FALSE(token->DeleteToken());
    }
}

TEST(QRXToken, UpdateUserPostsTheWholeProfileWithTheLocalExternalId)
{
    SyncDatabase database;
    TQXUserData* data = database.Settings()->UserData();
    // The local id and its flag are stored first, because UpdateUser takes the id from the
    // settings and clears the flag there after a successful post.
    data->SetexternalSystemUserID(QString("EXT-42"));
    data->SetisExternalSystemUserIDUpdated(true);
    database.context.SaveAnchor();

    FakeServer server;
    auto token = SignedIn(server, "T1");
    ASSERT_TRUE(token);
    // Two replies serve three calls: the first call gets the 500, the second gets the profile, and
    // the third gets the profile again, as the last reply repeats.
    server.Route(
        "GET", "Users/User",
        {FakeReply::Status(500, "Internal Server Error"),
         FakeReply::Json(R"({"userName":"pat","fullName":"Pat Doe","ExternalSystemUserID":"old","id":"U1"})")});
    server.Route("POST", "Users/User", {FakeReply::Status(500, "Internal Server Error"), FakeReply::Json("{}")});
    int code = 0;
    QString error;

    // GetUser fails: nothing posted.
    EXPECT_FALSE(token->UpdateUser(code, error));
    EXPECT_EQ(error, "Connection Failed: Internal Server Error");
    EXPECT_EQ(server.Count("POST", "Users/User"), 0);

    // The post fails: the flag stays for the next run.
    EXPECT_FALSE(token->UpdateUser(code, error));
    // Read from the stored settings, since the next run has to find the flag there.
    EXPECT_EQ(database.StoredSettings()->UserData()->isExternalSystemUserIDUpdated(), true);

    ASSERT_TRUE(token->UpdateUser(code, error));
    EXPECT_EQ(database.StoredSettings()->UserData()->isExternalSystemUserIDUpdated(), false);

    const auto posts = server.Requests("POST", "Users/User");
    ASSERT_EQ(posts.size(), 2);
    // Index 1 is the post of the third call; index 0 is the one answered with a 500.
    EXPECT_EQ(posts[1].QueryKeys(), QStringList({"accessToken"}));
    EXPECT_EQ(posts[1].Query("accessToken"), "T1");
    const auto body = qern::json::ParseJson(QString::fromUtf8(posts[1].body));
    QStringList keys;
    for (const auto& [key, value] : body.items())
        keys << QString::fromStdString(key);
    // The server's reply held four fields, but all 17 must be posted, in the order of the model's
    // own list.
    EXPECT_EQ(keys, TQRXModel_User::Fields().Keys());
    EXPECT_EQ(keys.size(), 17);
    // The local id wins over the server's "old", while the other values come from the server.
    EXPECT_EQ(body["ExternalSystemUserID"], "EXT-42");
    EXPECT_EQ(body["userName"], "pat");
}
