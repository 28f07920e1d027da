/*
 * Checks which answer the router picks for a request's method, path and media types, and which
 * headers and body go with it. The RestRouting tests send real requests through the fixture's
 * server and judge the raw reply, with the routes' run counter showing whether a handler took
 * part. The last test calls the path matcher directly and needs no server.
 */
#include "ReportServerFixture.h"

namespace {

using RestRouting = ReportServerFixture;

// One request and its expected answer. Since an empty bodyText skips the comparison, a row cannot
// demand an empty body; the preflight test checks that by itself.
struct RoutingCase {
    const char* name;
    QByteArray method;
    QByteArray path;
    QList<QByteArray> headers;
    QByteArray body;
    int status;
    QByteArray bodyText; // exact body, or empty to skip
    QByteArray bodyPart; // a part the body holds, or empty to skip
    bool handlerRuns;
};

// The refusals differ by cause. A path declared for GET but asked with PUT gives 405, and so does
// a PUT whose Content-Type is not exactly the declared one: "application/json; charset=utf-8"
// fails where "application/json" passes. A GET whose Accept header is absent or does not cover the
// produced type gives 404, as an unknown path does.
TEST_F(RestRouting, AnswersByMethodPathAndMediaTypes)
{
    const QByteArray notFound = "<html><body><h1>404 Not Found</h1><p>The requested resource was not found</p>"
                                "</body></html>";
    const QList<RoutingCase> cases = {
        {"undeclared path under /report", "GET", "/report/nothing", {"Accept: */*"}, {}, 404, notFound, {}, false},
        {"path under no prefix", "GET", "/elsewhere/items", {"Accept: */*"}, {}, 404, notFound, {}, false},
        {"prefix alone", "GET", "/test", {"Accept: */*"}, {}, 404, notFound, {}, false},
        {"PUT on a GET path",
         "PUT",
         "/test/items/abc",
         {"Content-Type: application/json"},
         "{}",
         405,
         "<html><body><h1>405 Method Not Allowed</h1><p>This resource does not support \"PUT\" "
         "requests</p></body></html>",
         {},
         false},
        {"consumed type with a charset",
         "PUT",
         "/test/items",
         {"Content-Type: application/json; charset=utf-8"},
         "{}",
         405,
         {},
         "does not support \"PUT\" requests",
         false},
        {"consumed type exactly",
         "PUT",
         "/test/items",
         {"Content-Type: application/json"},
         "{\"a\":1}",
         200,
         "{\"a\":1}",
         {},
         true},
        {"Accept without JSON", "GET", "/test/only/1", {"Accept: text/html"}, {}, 404, notFound, {}, false},
        {"no Accept", "GET", "/test/only/1", {}, {}, 404, notFound, {}, false},
        {"Accept of any type", "GET", "/test/only/1", {"Accept: */*"}, {}, 200, "1", {}, true},
        {"parameter decoded after matching",
         "GET",
         "/test/only/%7BA1-B2%7D",
         {"Accept: text/html, application/json"},
         {},
         200,
         "{A1-B2}",
         {},
         true},
        {"letter case of the path counts", "GET", "/test/Only/1", {"Accept: */*"}, {}, 404, notFound, {}, false},
        {"more segments than the route", "GET", "/test/only/1/2", {"Accept: */*"}, {}, 404, notFound, {}, false},
        {"escaping exception",
         "GET",
         "/test/fail",
         {},
         {},
         500,
         "<html><body><h1>500 Internal Server Error</h1><p>EJsonParseError: Unexpected &lt;end&gt; of "
         "text</p></body></html>",
         {},
         true},
        {"no status set", "GET", "/test/plain", {}, {}, 200, {}, {}, true},
        {"first route of the method wins", "GET", "/test/items", {"Accept: application/json"}, {}, 200, "[]", {}, true},
    };
    for (const RoutingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one server, so the counter keeps growing; only the difference belongs to
        // this row.
        const int runsBefore = routes->runs;
        const TRawReply reply = Send(c.method, c.path, c.headers, c.body);
        EXPECT_EQ(reply.status, c.status);
        if (!c.bodyText.isEmpty())
            EXPECT_EQ(reply.body, c.bodyText);
        if (!c.bodyPart.isEmpty())
            EXPECT_TRUE(reply.body.contains(c.bodyPart)) << reply.body.constData();
        // Catches a handler that ran although the request was refused, which status and body alone
        // could hide. The "/fail" row expects a run despite its 500.
        EXPECT_EQ(routes->runs - runsBefore, c.handlerRuns ? 1 : 0);
    }
}

TEST_F(RestRouting, ProducingGetsTheContentTypeAndErrorsAreHtml)
{
    // The expected type is the one given where the route was declared; the handler itself names
    // none.
    const TRawReply json = Send("GET", "/test/items/7", {"Accept: application/json"});
    EXPECT_EQ(json.Header("Content-Type"), "application/json");
    EXPECT_EQ(json.body, "{\"id\":\"7\"}");
    EXPECT_EQ(json.Header("Cache-Control"), "no-store");
    EXPECT_EQ(json.Header("Access-Control-Allow-Methods"), "GET");

    const TRawReply missing = Send("GET", "/report/nothing");
    EXPECT_EQ(missing.Header("Content-Type"), "text/html; charset=UTF-8");
    // Counted and not just read, because a second Content-Length would leave the body's end
    // ambiguous to a client.
    EXPECT_EQ(missing.HeaderCount("Content-Length"), 1);
}

TEST_F(RestRouting, PreflightAnswersItsHeaderSetWithoutBody)
{
    // The origin sent is the one the fixture allows, and it must come back unchanged. The route
    // declares no media type, so the request needs no Accept header.
    const TRawReply reply = Send("OPTIONS", "/test/items", {"Origin: file://"});
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body.isEmpty());
    EXPECT_EQ(reply.Header("Access-Control-Allow-Methods"), "POST, GET, OPTIONS, PUT, DELETE");
    EXPECT_EQ(reply.Header("Access-Control-Allow-Headers"), "Content-Type");
    EXPECT_EQ(reply.Header("Access-Control-Allow-Credentials"), "true");
    EXPECT_EQ(reply.Header("Access-Control-Allow-Origin"), "file://");
}

TEST(RouteMatching, ParametersOnlyWithEqualSegmentCount)
{
    // One map serves all the calls on purpose, so that values left from an earlier match would
    // show.
    QMap<QString, QString> parameters;
    EXPECT_TRUE(MatchRoutePath("/a/{x}/c/{y}", "/a/1/c/%20two", parameters));
    EXPECT_EQ(parameters.value("x"), "1");
    // The segment "%20two" is decoded with its leading space kept.
    EXPECT_EQ(parameters.value("y"), " two");
    EXPECT_FALSE(MatchRoutePath("/a/{x}/c", "/a/1/d", parameters));
    // Here {x} fits "1" before "c" fails against "d". A failed match must leave neither that value
    // nor the x and y of the call before.
    EXPECT_TRUE(parameters.isEmpty());
    EXPECT_FALSE(MatchRoutePath("/a/{x}", "/a/1/2", parameters));
    EXPECT_FALSE(MatchRoutePath("/a", "/A", parameters));
}

} // namespace
