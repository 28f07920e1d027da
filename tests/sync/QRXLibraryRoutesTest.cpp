/*
 * Runs the library clients of a signed-in token against a fake server and checks both ends of the
 * exchange: the path and query keys that went out, and the data, error text and result that came
 * back. The fixture signs in first, and the clients then share its token and, through it, one rest
 * client, so a limit set there holds for clients made earlier. A route has to be in place before
 * the call that uses it.
 */
#include "SyncTestSupport.h"
#include "platform/Exception.h"
#include "sync/QRXAreaItemTypes.h"
#include "sync/QRXAreaItems.h"
#include "sync/QRXPrograms.h"
#include "sync/QRXValueListItems.h"
#include "sync/QRXValueListTypes.h"

#include <gtest/gtest.h>

// The server is declared before the token and so is destroyed after it. The code and error members
// are reused from call to call, so a check on them has to follow its call directly.
class QRXLibraryRoutes : public ::testing::Test {
protected:
    void SetUp() override
    {
        token = SignedIn(server, "T1");
        ASSERT_TRUE(token);
    }
    FakeServer server;
    std::unique_ptr<TQRXToken> token;
    int code = 0;
    QString error;
};

TEST_F(QRXLibraryRoutes, PathsKeysAndReplies)
{
    server.Route("GET", "ValueListTypes",
                 FakeReply::Json(R"([{"ClassIdentifier":"VL_A","ColumnName":"FloatValue","DataType":"double"}])"));
    server.Route("GET", "AreaItemTypes/MappingGroups",
                 FakeReply::Json(R"([{"MappingModule":"M","ClassMappings":[{"TargetType":"IBF_AreaItem",
                 "ClassIdentifier":"C1","DisplayGroups":"a,b","IsControl":true,"Properties":[{"Name":"Watts",
                 "ColumnName":"F1","DataType":"double","AllowManualVLEntries":true,"IsReadOnly":false}]}]}])"));
    // The second item has neither a class nor a FloatValue and must still be read as an item.
    server.Route("GET", "ValueListItems",
                 FakeReply::Json(R"([{"ClassIdentifier":"VL_A","id":"1","FloatValue":0.5},{"id":"2"}])"));
    server.Route("GET", "AreaItems/ListHash", FakeReply::Json(R"({"hash":"H1"})"));
    server.Route("GET", "AreaItems/AllAreaItemCounts", FakeReply::Json(R"([{"typeName":"Lamp","count":7}])"));
    server.Route("GET", "Programs", FakeReply::Json(R"([{"id":"P1","title":"One"}])"));

    TQRXValueListTypes types(token.get());
    ASSERT_TRUE(types.GetValueListTypes(code, error));
    ASSERT_EQ(types.data.size(), 1u);
    EXPECT_EQ(types.data[0]->ColumnName, "FloatValue");

    TQRXAreaItemTypes modules(token.get());
    ASSERT_TRUE(modules.GetAreaItemTypes(code, error));
    ASSERT_EQ(modules.data.size(), 1u);
    ASSERT_EQ(modules.data[0]->ClassMappings.size(), 1u);
    EXPECT_TRUE(modules.data[0]->ClassMappings[0]->IsControl);
    EXPECT_EQ(modules.data[0]->ClassMappings[0]->Properties[0]->ColumnName, "F1");

    TQRXValueListItems items(token.get());
    // Sent unescaped, the ampersand in this name would end the classIdentifier value and start
    // another key.
    ASSERT_TRUE(items.GetAllValueListItems("VL A&B", code, error));
    ASSERT_EQ(items.data.size(), 2u);
    EXPECT_EQ(items.data[0]->FloatValue, 0.5);
    // A missing number stays empty instead of becoming 0, so the two can be told apart.
    EXPECT_FALSE(items.data[1]->FloatValue.has_value());

    TQRXAreaItems areaItems(token.get());
    QString hash;
    ASSERT_TRUE(areaItems.GetAreaItemListHash("C1", error, hash));
    EXPECT_EQ(hash, "H1");
    ASSERT_TRUE(areaItems.GetAreaItemsCounts(error));
    EXPECT_EQ(areaItems.areaItemsAndCounts.at(0)->count, 7);

    TQRXPrograms programs(token.get());
    ASSERT_TRUE(programs.GetAllPrograms(code, error));
    EXPECT_EQ(programs.programDescriptors.at(0)->title, "One");

    // The rows stand in the order of the calls above, because the loop pairs request i with row i.
    // Row 2, for example, is ValueListItems.
    const QList<QPair<QString, QStringList>> expected = {
        {"ValueListTypes", {"accessToken"}},
        {"AreaItemTypes/MappingGroups", {"accessToken"}},
        {"ValueListItems", {"accessToken", "classIdentifier"}},
        {"AreaItems/ListHash", {"accessToken", "classIdentifier"}},
        {"AreaItems/AllAreaItemCounts", {"accessToken"}},
        {"Programs", {"accessToken"}},
    };
    const auto requests = server.Requests();
    // Asserted before the loop so that it cannot index past the requests. Six requests for six
    // calls also means that the sign-in is not in this list.
    ASSERT_EQ(requests.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(requests[i].method, "GET");
        EXPECT_EQ(requests[i].path, expected[i].first);
        EXPECT_EQ(requests[i].QueryKeys(), expected[i].second);
        EXPECT_EQ(requests[i].Query("accessToken"), "T1");
    }
    EXPECT_EQ(requests[2].Query("classIdentifier"), "VL A&B");
}

TEST_F(QRXLibraryRoutes, ProgramsCollectInCallOrderAndAssignmentEmptiesThem)
{
    server.Handle("GET", "Programs/Program", [](const FakeRequest& r) {
        // The failure sits between two successes, so the test sees both that P2 adds nothing and
        // that P3 still works after it.
        if (r.Query("id") == "P2")
            return FakeReply::Status(500, "Internal Server Error");
        return FakeReply::Json("{\"title\":\"" + r.Query("id").toUtf8() + "\",\"Logos\":{\"items\":[]}}");
    });
    server.Route("GET", "Programs/AssignedPrograms", FakeReply::Json(R"([{"id":"P1"},{"id":"P3"}])"));
    TQRXPrograms programs(token.get());
    EXPECT_TRUE(programs.GetProgram("P1", code, error));
    EXPECT_FALSE(programs.GetProgram("P2", code, error));
    EXPECT_EQ(error, "Connection Failed: Internal Server Error");
    EXPECT_TRUE(programs.GetProgram("P3", code, error));
    // A success clears the text that the failed P2 left behind.
    EXPECT_EQ(error, "");
    ASSERT_EQ(programs.programs.size(), 2u);
    EXPECT_EQ(programs.programs[0]->title, "P1");
    EXPECT_EQ(programs.programs[1]->title, "P3");
    EXPECT_EQ(JsonMemberText(programs.programs[0]->Logos), R"({"items":[]})");
    EXPECT_EQ(server.Requests("GET", "Programs/Program").at(0).QueryKeys(), QStringList({"accessToken", "id"}));

    // Fetching the assigned programs fills the descriptors and drops the programs collected so
    // far, so P1 and P3 have to be fetched again if they are still needed.
    ASSERT_TRUE(programs.GetAssignedPrograms(code, error));
    EXPECT_TRUE(programs.programs.empty());
    EXPECT_EQ(programs.programDescriptors.size(), 2u);
}

TEST_F(QRXLibraryRoutes, WrongShapesAndOversizedReplies)
{
    // The replies are used up one per call, in this order: a wrong element, a wrong outer type,
    // then a valid empty list.
    server.Route("GET", "ValueListTypes", {FakeReply::Json("[1]"), FakeReply::Json("{}"), FakeReply::Json("[]")});
    TQRXValueListTypes types(token.get());
    EXPECT_FALSE(types.GetValueListTypes(code, error));
    // The refused reply is appended to the message without a separator, hence the text ending in
    // [1].
    EXPECT_EQ(error, "Exception: Reply element is not an object[1]");
    EXPECT_TRUE(types.data.empty());
    EXPECT_FALSE(types.GetValueListTypes(code, error));
    EXPECT_EQ(error, "Exception: Reply is not an array{}");
    EXPECT_TRUE(types.GetValueListTypes(code, error));
    EXPECT_TRUE(types.data.empty());

    server.Route("GET", "AreaItems/AreaItemSearchAndPage",
                 {FakeReply::Json("{}"), FakeReply::Json(R"({"items":[{"a":1},{"a":2}]})")});
    TQRXAreaItems areaItems(token.get());
    // Starts at -1 so that the 0 expected below can only have been written by the call.
    int count = -1;
    EXPECT_TRUE(areaItems.GetAreaItemsSearchAndPage("C1", 10, 20, count, error));
    // A reply without items counts as a success with no data, so a caller has to check the pointer
    // before using it.
    EXPECT_EQ(areaItems.data, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(areaItems.GetAreaItemsSearchAndPage("C1", 10, 20, count, error));
    ASSERT_NE(areaItems.data, nullptr);
    // The reply carries no total; the 2 matches the length of its items array.
    EXPECT_EQ(count, 2);
    const auto page = server.Requests("GET", "AreaItems/AreaItemSearchAndPage").at(0);
    EXPECT_EQ(page.QueryKeys(), QStringList({"accessToken", "classIdentifier", "startIndex", "itemCount"}));
    EXPECT_EQ(page.Query("startIndex"), "10");
    EXPECT_EQ(page.Query("itemCount"), "20");

    // Two MiB of blanks between brackets are still a valid empty array, so nothing but the size
    // can make this reply fail.
    server.Route("GET", "ValueListTypes", FakeReply::Json("[" + QByteArray(2 * 1024 * 1024, ' ') + "]"));
    token->restClient->MaxReplyBytes = 1024 * 1024;
    EXPECT_FALSE(types.GetValueListTypes(code, error));
    EXPECT_EQ(error, "Exception: Reply larger than 1048576 bytes");
    EXPECT_TRUE(types.data.empty());
}
