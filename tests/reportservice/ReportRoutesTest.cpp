#include "EntityJsonFileFixture.h"
#include "ReportRoutesFixture.h"
#include "model/json/QuendraJSONSerializer.h"
#include "proposal_dto/DocumentText.h"
#include "reportservice/RestfulReportComponent.h"

#include <QUrl>
#include <cmath>
#include <limits>

namespace {

using ReportRoutes = ReportRoutesFixture;

TEST_F(ReportRoutes, WithoutModelAnswersTheFixedTextOr400)
{
    context.file = &file;
    for (const QByteArray path : {QByteArray("/report/resultProjections"), QByteArray("/report/file")}) {
        SCOPED_TRACE(path.constData());
        const TRawReply reply = Send("GET", path);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, TRestfulReportComponent::kNoResultProjections);
        EXPECT_EQ(reply.Header("Content-Type"), "application/json; charset=UTF-8");
        EXPECT_FALSE(reply.HasHeaderStartingWith("Access-Control-"));
    }
    struct NoModelCase {
        QByteArray method;
        QByteArray path;
    };
    const QList<NoModelCase> cases = {
        {"GET", "/report/proposal"},
        {"PUT", "/report/additionalCostItems"},
        {"POST", "/report/additionalCostItems"},
        {"DELETE", "/report/additionalCostItems/%7Bx%7D"},
        {"PUT", "/report/ManualIncentive"},
        {"POST", "/report/ManualIncentive"},
        {"DELETE", "/report/ManualIncentive/%7Bx%7D"},
    };
    for (const NoModelCase& c : cases) {
        SCOPED_TRACE((c.method + " " + c.path).constData());
        const TRawReply reply = Send(c.method, c.path, R"({"title":"t"})");
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(CharsetOf(reply), "UTF-8");
        EXPECT_TRUE(reply.body.isEmpty());
        EXPECT_FALSE(reply.HasHeaderStartingWith("Access-Control-"));
    }
    EXPECT_TRUE(TheProposal().additionalCosts.empty());
}

TEST_F(ReportRoutes, ProjectionsWriteNonFiniteNumbersAsNullAndNoPassword)
{
    ProposalResultProjections& projections = engine.ResultProjection();
    projections.proposalName = QStringLiteral("Lighting");
    projections.proposalDescription = QStringLiteral("saves \":NAN\" and :INF");
    projections.fileProjection->savingsPerYear = std::numeric_limits<double>::quiet_NaN();
    projections.fileProjection->simplePaybackYears = std::numeric_limits<double>::infinity();
    projections.fileProjection->NPV = -std::numeric_limits<double>::infinity();
    projections.userData->ExternalSystemUserPWD = QStringLiteral("secret");
    Publish();

    const TRawReply reply = Send("GET", "/report/resultProjections");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(CharsetOf(reply), "UTF-8");
    EXPECT_EQ(reply.Header("Cache-Control"), "no-store");
    EXPECT_TRUE(reply.body.contains(R"("savingsPerYear":null,"simplePaybackYears":null)"));
    EXPECT_TRUE(reply.body.contains(R"("NPV":null)"));
    EXPECT_TRUE(reply.body.contains(R"("proposalDescription":"saves \":NAN\" and :INF")"));
    EXPECT_TRUE(reply.body.contains(R"("ExternalSystemUserPWD":"")"));
    EXPECT_FALSE(reply.body.contains("secret"));
    EXPECT_EQ(reply.body, qern::dto::WriteDocument(projections).toUtf8());
}

TEST_F(ReportRoutes, FileIsTheEntityJsonOfTheOpenFile)
{
    file.SetGoogleAddress(QStringLiteral("Main Street"));
    context.file = &file;
    Publish();
    const TRawReply reply = Send("GET", "/report/file");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(CharsetOf(reply), "UTF-8");
    TQuendraJsonSerializer serializer;
    EXPECT_EQ(reply.body, serializer.ToJson(&file).toUtf8());
    EXPECT_TRUE(reply.body.contains("Main Street"));
}

// The answer is written once per model and served from there; it has the
// bytes the entity writer's text gives, and a change the model is told of,
// a stored PDF or a new model brings a fresh one.
TEST_F(ReportRoutes, FileAnswerIsWrittenOnceAndFollowsTheFilesChanges)
{
    jsonfile::FixtureFile fx = jsonfile::MakeFixtureFile(3, 4);
    fx.file->SetGoogleAddress(QStringLiteral("Stra\u00dfe 5 \u20ac \U0001F3E0 \"quoted\" \\ line\nbreak"));
    context.file = fx.file;
    Publish();
    const auto written = [&] { return TQuendraJsonSerializer().ToJson(fx.file).toUtf8(); };

    const TRawReply first = Send("GET", "/report/file");
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.body, written());
    EXPECT_EQ(Send("GET", "/report/file").body, first.body);

    fx.file->SetGoogleAddress(QStringLiteral("Elm Street"));
    model->FileChanged();
    TRawReply reply = Send("GET", "/report/file");
    EXPECT_TRUE(reply.body.contains("Elm Street"));
    EXPECT_EQ(reply.body, written());

    const QByteArray pdf = R"({"identifier":"Contract","pdf":"JVBERg==","documentType":"Agreement"})";
    ASSERT_EQ(Send("POST", "/report/pdf", pdf, {"Accept: */*"}).status, 200);
    reply = Send("GET", "/report/file");
    EXPECT_TRUE(reply.body.contains("Contract"));
    EXPECT_EQ(reply.body, written());

    fx.file->SetGoogleAddress(QStringLiteral("Oak Lane"));
    Publish();
    reply = Send("GET", "/report/file");
    EXPECT_TRUE(reply.body.contains("Oak Lane"));
    EXPECT_EQ(reply.body, written());
}

TEST_F(ReportRoutes, ProposalIsTheModelsProposalOrNull)
{
    Publish();
    TRawReply reply = Send("GET", "/report/proposal");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, qern::dto::WriteDocument(TheProposal()).toUtf8());
    EXPECT_TRUE(reply.body.startsWith(R"({"id":")"));

    engine.ResultProjection().proposalID = QStringLiteral("{unknown}");
    reply = Send("GET", "/report/proposal");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "null");
    EXPECT_EQ(CharsetOf(reply), "UTF-8");
}

// One of the proposal's lists as the routes see it.
struct ItemListCase {
    QByteArray path;
    QByteArray addBody; // sends "id":"x"
    QByteArray changeBody; // %1: the id to change
    std::function<qsizetype(const Proposal&)> count;
    std::function<QString(const Proposal&)> describeFirst;
    QString added;
    QString changed;
};

QList<ItemListCase> ItemLists()
{
    return {
        {"/report/additionalCostItems", R"({"id":"x","title":"Permit","cost":120.5,"marginPercent":10})",
         R"({"id":"%1","title":"Permit fee","cost":99,"marginPercent":0})",
         [](const Proposal& p) { return qsizetype(p.additionalCosts.size()); },
         [](const Proposal& p) {
             const auto& i = *p.additionalCosts.front();
             return QStringLiteral("%1|%2|%3|%4").arg(i.id, i.title).arg(i.cost).arg(i.marginPercent);
         },
         "%1|Permit|120.5|10", "%1|Permit fee|99|0"},
        {"/report/ManualIncentive",
         R"({"id":"x","title":"Utility","comment":"spring","amount":300,"lockKeyAspects":true})",
         R"({"id":"%1","title":"Utility rebate","comment":"","amount":250,"lockKeyAspects":false})",
         [](const Proposal& p) { return qsizetype(p.additionalProposalIncentives.size()); },
         [](const Proposal& p) {
             const auto& i = *p.additionalProposalIncentives.front();
             return QStringLiteral("%1|%2|%3|%4|%5").arg(i.id, i.title, i.comment).arg(i.amount).arg(i.lockKeyAspects);
         },
         "%1|Utility|spring|300|1", "%1|Utility rebate||250|0"},
    };
}

TEST_F(ReportRoutes, ItemsAreAddedChangedAndDeletedInTheEngine)
{
    Publish();
    for (const ItemListCase& c : ItemLists()) {
        SCOPED_TRACE(c.path.constData());
        TRawReply reply = Send("PUT", c.path, c.addBody);
        ASSERT_EQ(reply.status, 200);
        ASSERT_EQ(c.count(TheProposal()), 1);
        const QString id = c.describeFirst(TheProposal()).section(u'|', 0, 0);
        EXPECT_NE(id, "x");
        EXPECT_TRUE(id.startsWith(u'{') && id.endsWith(u'}'));
        EXPECT_EQ(reply.body, QStringLiteral("{ \"id\": \"%1\" }").arg(id).toUtf8());
        EXPECT_EQ(reply.Header("Content-Type"), "application/json; charset=UTF-8");
        EXPECT_EQ(c.describeFirst(TheProposal()), c.added.arg(id));

        reply = Send("POST", c.path, QString::fromUtf8(c.changeBody).arg(id).toUtf8());
        EXPECT_EQ(reply.status, 200);
        EXPECT_TRUE(reply.body.isEmpty());
        EXPECT_EQ(c.describeFirst(TheProposal()), c.changed.arg(id));

        EXPECT_EQ(Send("POST", c.path, QString::fromUtf8(c.changeBody).arg("{other}").toUtf8()).status, 404);
        EXPECT_EQ(c.describeFirst(TheProposal()), c.changed.arg(id));

        const QByteArray itemPath = c.path + "/" + QUrl::toPercentEncoding(id);
        EXPECT_EQ(Send("DELETE", itemPath).status, 200);
        EXPECT_EQ(c.count(TheProposal()), 0);
        reply = Send("DELETE", itemPath);
        EXPECT_EQ(reply.status, 404);
        EXPECT_EQ(CharsetOf(reply), "UTF-8");
    }
    // Only the engine in memory changes: the file keeps its text.
    EXPECT_FALSE(file.FileProposals()->contains("Permit"));
}

TEST_F(ReportRoutes, ItemsOfAnUnknownProposal)
{
    Publish();
    engine.ResultProjection().proposalID = QStringLiteral("{unknown}");
    for (const ItemListCase& c : ItemLists()) {
        SCOPED_TRACE(c.path.constData());
        const TRawReply put = Send("PUT", c.path, c.addBody);
        EXPECT_EQ(put.status, 500);
        EXPECT_TRUE(put.body.contains("<p>EProposalEngineError: Proposal not found</p>"));
        EXPECT_EQ(Send("POST", c.path, QString::fromUtf8(c.changeBody).arg("x").toUtf8()).status, 404);
        EXPECT_EQ(Send("DELETE", c.path + "/x").status, 404);
    }
    EXPECT_EQ(Send("GET", "/report/proposal").body, "null");
}

TEST_F(ReportRoutes, ItemBodiesThatAreEmptyOrNotObjects)
{
    Publish();
    for (const ItemListCase& c : ItemLists()) {
        for (const QByteArray method : {QByteArray("PUT"), QByteArray("POST")}) {
            SCOPED_TRACE((method + " " + c.path).constData());
            TRawReply reply = Send(method, c.path);
            EXPECT_EQ(reply.status, 400);
            EXPECT_EQ(CharsetOf(reply), "UTF-8");
            for (const QByteArray body : {QByteArray("{\"title\":"), QByteArray("[1]"), QByteArray("null")}) {
                reply = Send(method, c.path, body);
                EXPECT_EQ(reply.status, 500) << body.constData();
                EXPECT_TRUE(reply.body.contains("<p>EJsonParseError: ")) << reply.body.constData();
            }
        }
        EXPECT_EQ(c.count(TheProposal()), 0);
    }
}

TEST_F(ReportRoutes, ItemMembersOfTheWrongKindAre400AndNothingIsStored)
{
    Publish();
    struct KindCase {
        QByteArray path;
        QByteArray body; // %1: the id of the stored item
        QByteArray member;
    };
    const QList<KindCase> cases = {
        {"/report/additionalCostItems", R"({"id":"%1","title":5})", "title"},
        {"/report/additionalCostItems", R"({"id":"%1","title":"Permit","cost":"a"})", "cost"},
        {"/report/additionalCostItems", R"({"id":"%1","marginPercent":[10]})", "marginPercent"},
        {"/report/additionalCostItems", R"({"id":["%1"]})", "id"},
        {"/report/ManualIncentive", R"({"id":"%1","amount":"300"})", "amount"},
        {"/report/ManualIncentive", R"({"id":"%1","lockKeyAspects":1})", "lockKeyAspects"},
        {"/report/ManualIncentive", R"({"id":"%1","comment":{}})", "comment"},
    };
    const QList<ItemListCase> lists = ItemLists();
    for (const ItemListCase& list : lists) {
        ASSERT_EQ(Send("PUT", list.path, list.addBody).status, 200);
    }
    const QString costID = lists[0].describeFirst(TheProposal()).section(u'|', 0, 0);
    const QString incentiveID = lists[1].describeFirst(TheProposal()).section(u'|', 0, 0);
    for (const KindCase& c : cases) {
        const ItemListCase& list = c.path == lists[0].path ? lists[0] : lists[1];
        const QString stored = list.describeFirst(TheProposal());
        const QByteArray body = QString::fromUtf8(c.body).arg(c.path == lists[0].path ? costID : incentiveID).toUtf8();
        for (const QByteArray method : {QByteArray("PUT"), QByteArray("POST")}) {
            SCOPED_TRACE((method + " " + body).constData());
            const TRawReply reply = Send(method, c.path, body);
            EXPECT_EQ(reply.status, 400);
            EXPECT_TRUE(reply.body.contains("\"" + c.member + "\"")) << reply.body.constData();
            EXPECT_EQ(list.count(TheProposal()), 1);
            EXPECT_EQ(list.describeFirst(TheProposal()), stored);
        }
    }
    // Null is no value: the member keeps its empty value, as when it is missing.
    EXPECT_EQ(Send("POST", "/report/additionalCostItems",
                   QStringLiteral(R"({"id":"%1","title":null,"cost":2})").arg(costID).toUtf8())
                  .status,
              200);
    EXPECT_EQ(lists[0].describeFirst(TheProposal()), costID + "||2|0");
}

TEST_F(ReportRoutes, PreflightsAndUndeclaredMethods)
{
    for (const QByteArray path :
         {QByteArray("/report/additionalCostItems"), QByteArray("/report/additionalCostItems/%7Bx%7D"),
          QByteArray("/report/ManualIncentive"), QByteArray("/report/ManualIncentive/%7Bx%7D"),
          QByteArray("/report/pdf")}) {
        SCOPED_TRACE(path.constData());
        const TRawReply reply = Send("OPTIONS", path);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.Header("Access-Control-Allow-Methods"), "POST, GET, OPTIONS, PUT, DELETE");
        EXPECT_TRUE(reply.body.isEmpty());
    }
    EXPECT_EQ(Send("OPTIONS", "/report/proposal").status, 405);
}

TEST_F(ReportRoutes, ConfigXMLAnswersTheServiceAddressWithoutModel)
{
    context.portalURL = QStringLiteral("https://portal.example/qern?q=%22test%22&contact=it@corp.example");
    const TRawReply reply = Send("GET", "/report/configXML");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, R"({"url":"https:\/\/portal.example\/qern?q=%22test%22&contact=it@corp.example"})");
    EXPECT_EQ(CharsetOf(reply), "UTF-8");
    EXPECT_EQ(reply.Header("Cache-Control"), "no-store");

    // A user name and password in the stored address stay on the device,
    // whatever the password holds ('@', '/', '?', '#'); of text no URL
    // parser takes, nothing is served.
    const struct {
        QString stored;
        QByteArray answered;
    } cases[] = {
        {"https://ann:s3cret@portal.example/qern/", R"({"url":"https:\/\/portal.example\/qern\/"})"},
        {"https://ann:p%40ss@portal.example/q", R"({"url":"https:\/\/portal.example\/q"})"},
        {"https://ann:s3cret@portal.example:99999/qern/", R"j({"url":"(not an address)"})j"},
        {"https://ann:s3cret@portal example/q", R"j({"url":"(not an address)"})j"},
        {"https://ann:p@ss@portal.example/q", R"j({"url":"(not an address)"})j"},
        {"//ann:s3cret@portal.example", R"j({"url":"(not an address)"})j"},
        {"ann:s3cret@portal.example/qern", R"j({"url":"(not an address)"})j"},
        {"https://bob:se/cret@portal.example.org/api", R"j({"url":"(not an address)"})j"},
        {"https://bob:s?e#c/r@portal.example.org/api", R"j({"url":"(not an address)"})j"},
        {"https://portal.example/qern/", R"({"url":"https:\/\/portal.example\/qern\/"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        context.portalURL = c.stored;
        EXPECT_EQ(Send("GET", "/report/configXML").body, c.answered);
    }
}

} // namespace
