#include "ReportServerFixture.h"

#include <QTcpServer>

namespace {

using ReportAccess = ReportServerFixture;

// Whether this device has an IPv6 loopback to send to.
bool HasIPv6Loopback()
{
    QTcpServer probe;
    return probe.listen(QHostAddress(QHostAddress::LocalHostIPv6), 0);
}

TEST_F(ReportAccess, ServesOnlyTheLoopbackHostNames)
{
    struct HostCase {
        QByteArray host;
        int status;
    };
    const QList<HostCase> cases = {
        {"127.0.0.1:" + PortText(), 200},
        {"localhost:" + PortText(), 200},
        {"LOCALHOST:" + PortText(), 200},
        {"[::1]:" + PortText(), 200},
        {"evil.example:" + PortText(), 403},
        {"127.0.0.1:1", 403},
        {"localhost", 403},
    };
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.host.constData());
        const int runsBefore = routes->runs;
        const TRawReply reply = Send("GET", "/test/plain", {"Host: " + c.host});
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(routes->runs - runsBefore, c.status == 200 ? 1 : 0);
    }
}

TEST_F(ReportAccess, ServesOverIPv6Loopback)
{
    if (!HasIPv6Loopback())
        GTEST_SKIP() << "no IPv6 loopback on this device";
    const TRawReply reply
        = SendRaw(QHostAddress(QHostAddress::LocalHostIPv6), server.ServerPort(),
                  RequestBytes("GET", "/test/plain", server.ServerPort(), {"Host: [::1]:" + PortText()}));
    EXPECT_EQ(reply.status, 200);
}

TEST_F(ReportAccess, RefusesOriginsNotAllowedBeforeAnyHandler)
{
    for (const QByteArray origin : {QByteArray("https://evil.example"), QByteArray("null"), QByteArray("file:///x")}) {
        SCOPED_TRACE(origin.constData());
        const TRawReply reply = Send("GET", "/test/plain", {"Origin: " + origin});
        EXPECT_EQ(reply.status, 403);
        EXPECT_FALSE(reply.HasHeaderStartingWith("Access-Control-"));
        EXPECT_EQ(reply.Header("Vary"), "Origin");
    }
    const TRawReply preflight = Send("OPTIONS", "/test/items", {"Origin: https://evil.example"});
    EXPECT_EQ(preflight.status, 403);
    EXPECT_FALSE(preflight.HasHeaderStartingWith("Access-Control-"));
    EXPECT_EQ(routes->runs, 0);
}

TEST_F(ReportAccess, NamesTheAllowedOriginOnEveryAnswer)
{
    struct OriginCase {
        QByteArray method;
        QByteArray path;
        int status;
    };
    const QList<OriginCase> cases = {
        {"GET", "/test/items/1", 200},
        {"GET", "/report/nothing", 404},
        {"DELETE", "/test/items", 405},
        {"GET", "/test/fail", 500},
    };
    for (const OriginCase& c : cases) {
        SCOPED_TRACE(c.path.constData());
        const TRawReply reply = Send(c.method, c.path, {"Origin: file://", "Accept: application/json"});
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.Header("Access-Control-Allow-Origin"), "file://");
        EXPECT_EQ(reply.HeaderCount("Access-Control-Allow-Origin"), 1);
        EXPECT_EQ(reply.Header("Vary"), "Origin");
    }
}

TEST_F(ReportAccess, NoOriginGetsNoCrossOriginAnswer)
{
    const TRawReply reply = Send("GET", "/test/items/1", {"Accept: application/json"});
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.HeaderCount("Access-Control-Allow-Origin"), 0);
    EXPECT_EQ(reply.HeaderCount("Vary"), 0);
}

TEST_F(ReportAccess, RefusesBodiesOverTheLimit)
{
    const TRawReply atLimit
        = Send("PUT", "/test/items", {"Content-Type: application/json"}, QByteArray(kBodyLimit, 'a'));
    EXPECT_EQ(atLimit.status, 200);

    const int runsBefore = routes->runs;
    const TRawReply over = Send("PUT", "/test/items", {"Content-Type: application/json", "Origin: file://"},
                                QByteArray(kBodyLimit + 1, 'a'));
    EXPECT_EQ(over.status, 413);
    EXPECT_EQ(over.Header("Access-Control-Allow-Origin"), "file://");
    EXPECT_EQ(routes->runs, runsBefore);
}

TEST_F(ReportAccess, DropsAConnectionThatSendsFarOverTheLimit)
{
    const TRawReply reply
        = Send("PUT", "/test/items", {"Content-Type: application/json"}, QByteArray(kBodyLimit + 2 * 1024 * 1024, 'a'));
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(routes->runs, 0);
    // The service goes on answering.
    EXPECT_EQ(Send("GET", "/test/plain").status, 200);
}

} // namespace
