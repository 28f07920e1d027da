/*
 * Checks the exact JSON text that one writer class produces for object graphs, lists, proxies and
 * blob infos. The tests build a graph through the fixture helpers, change members of it where
 * needed, pass it to ToJson, and compare the resulting text in whole or in part. Objects are
 * numbered with $id as they are first written, and later links to the same instance become $ref,
 * so many expectations depend on the order in which members are visited. Class registration runs
 * before each test, and a small configurable loader stands in for deferred loading of members.
 */
#include "EntityJsonFixtures.h"
#include "model/json/QuendraJSONSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace jxfixture;

namespace {

// SetUp runs before every test of this fixture, so RegisterClasses is called again and again
// within one process and has to tolerate that.
class EntityJsonWriterTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterClasses(); }
};

// Fills a holder when first read, as the object manager would.
class FillingLoader : public ILazyLoader {
public:
    // Must be assigned before the first Load, because calling an empty std::function throws
    // std::bad_function_call.
    std::function<void(TObject*, LazyHolderBase*)> fill;
    int calls = 0;
    void Load(TObject* owner, LazyHolderBase* holder) override
    {
        // Counted before fill runs, so a load that throws is counted as well.
        ++calls;
        fill(owner, holder);
    }
};

// Compares the complete text, so member order, null members and number formats are all fixed here.
// A change to the fixture graph or to the registered members needs a matching change in the
// expected string.
TEST_F(EntityJsonWriterTest, WritesTheWholeGraphWithBackReferencesAndIdentityOnlyLinks)
{
    // Numbers follow first visit, depth first, not list position. Gadget 1.1 gets $id 5, its link
    // object 6, and Gadget 1.2, reached through that link, 7. When the room's list then comes to
    // its second gadget, only {"$ref":7} is left to write.
    Graph g = MakeGraph(1, 2);
    TQuendraJsonSerializer writer;
    // "Keeper" and "Organization" are never synchronized; "Owner" is written by identity
    // only and the note's later link to the same owner is a back reference to it.
    const QString expected = QStringLiteral(
        R"({"$typename":"IJX_Folder","$id":1,"$selfcontained":true,"ID":"{00000001-1234-5678-9ABC-DEF012345678}",)"
        R"("Name":"Main \"site\" \/ A\tB","State":"jxsClosed","Created":"2023-03-15 12:00:00.000",)"
        R"("StartTime":"06:00:00.000","Count":42,"Ratio":0.333333333333333,"Big":1234567890123,"Active":true,)"
        R"("Rating":4.5,"OptFlag":null,"OptCount":7,"OptGuid":"{000003E7-1234-5678-9ABC-DEF012345678}",)"
        R"("FileMeasures":"eyJtZWFzdXJlcyI6W119","Payload":"007+\/m==",)"
        R"("Owner":{"$typename":"IJX_Owner","$id":2,"ID":"{00000002-1234-5678-9ABC-DEF012345678}"},)"
        R"("Note":{"$typename":"IJX_Note","$id":3,"ID":"{00000003-1234-5678-9ABC-DEF012345678}","Folder":{"$ref":1},)"
        R"("Text":"note","Author":{"$ref":2}},)"
        R"("Rooms":[{"$typename":"IJX_Room","$id":4,"ID":"{00000004-1234-5678-9ABC-DEF012345678}","Name":"Room 1",)"
        R"("Folder":{"$ref":1},"Gadgets":[{"$typename":"IJX_Gadget","$id":5,"ID":"{00000005-1234-5678-9ABC-DEF012345678}",)"
        R"("Name":"Gadget 1.1","Watts":10.5,"Hours":2000,"Installed":"2020-06-18","Room":{"$ref":4},)"
        R"("Controlled":[{"$typename":"IJX_Link","$id":6,"ID":"{00000007-1234-5678-9ABC-DEF012345678}",)"
        R"("Control":{"$typename":"IJX_Gadget","$id":7,"ID":"{00000006-1234-5678-9ABC-DEF012345678}",)"
        R"("Name":"Gadget 1.2","Watts":21,"Hours":null,"Installed":"2020-06-19","Room":{"$ref":4},"Controlled":[]},)"
        R"("Gadget":{"$ref":5}}]},{"$ref":7}]}],"Tags":""})");
    EXPECT_EQ(writer.ToJson(g.folder), expected);
    // A second document with the same writer numbers from 1 again.
    EXPECT_EQ(writer.ToJson(g.folder), expected);
}

// Each case changes one member and looks for the resulting name and value pair, which keeps the
// table independent of the rest of the document.
TEST_F(EntityJsonWriterTest, ValueEncodings)
{
    struct Case {
        const char* what;
        std::function<void(TIJX_Folder&)> set;
        QString expected; // one member pair as it must appear
    };
    // 100 bytes become 136 Base64 characters, enough to force one line break: the expected text
    // has 76 characters, an escaped CR LF, then the other 60. A text of 57 bytes or fewer would
    // fit on one line and not test the split.
    const QString longText = QString(100, QLatin1Char('a'));
    const QString longBase64 = QString::fromLatin1(longText.toUtf8().toBase64());
    // The value 2^53 + 1 is chosen because a double cannot hold it: a detour through floating
    // point would give 9007199254740992 instead of the expected number ending in 3. The date cases
    // use day counts, where the fraction is the time of day, so 0.75 is 18:00.
    const std::vector<Case> cases = {
        {"date-time 0", [](TIJX_Folder& f) { f.FCreated = TDateTime{0}; }, R"("Created":"")"},
        {"midnight is a date alone", [](TIJX_Folder& f) { f.FCreated = TDateTime{45000}; },
         R"("Created":"2023-03-15")"},
        {"time 00:00:00.000", [](TIJX_Folder& f) { f.FStartTime = TTime{0}; }, R"("StartTime":"")"},
        {"time alone", [](TIJX_Folder& f) { f.FStartTime = TTime{0.75}; }, R"("StartTime":"18:00:00.000")"},
        {"zero GUID id", [](TIJX_Folder& f) { f.FID = QUuid(); }, R"("ID":null)"},
        {"zero GUID in a nullable", [](TIJX_Folder& f) { f.FOptGuid = QUuid(); }, R"("OptGuid":null)"},
        {"Base64 member without value", [](TIJX_Folder& f) { f.FFileMeasures.reset(); }, R"("FileMeasures":null)"},
        {"Base64 member empty", [](TIJX_Folder& f) { f.FFileMeasures = QString(); }, R"("FileMeasures":"")"},
        {"Base64 lines of 76", [&](TIJX_Folder& f) { f.FFileMeasures = longText; },
         QStringLiteral(R"("FileMeasures":"%1\r\n%2")").arg(longBase64.left(76), longBase64.mid(76))},
        {"64-bit beyond 2^53 exactly", [](TIJX_Folder& f) { f.FBig = (qint64(1) << 53) + 1; },
         R"("Big":9007199254740993)"},
        {"64-bit largest", [](TIJX_Folder& f) { f.FBig = std::numeric_limits<qint64>::max(); },
         R"("Big":9223372036854775807)"},
        {"64-bit smallest", [](TIJX_Folder& f) { f.FBig = std::numeric_limits<qint64>::min(); },
         R"("Big":-9223372036854775808)"},
        {"1E15 as an integer", [](TIJX_Folder& f) { f.FBig = 1000000000000000LL; }, R"("Big":1000000000000000)"},
        {"negative integer", [](TIJX_Folder& f) { f.FCount = -3; }, R"("Count":-3)"},
        {"NaN", [](TIJX_Folder& f) { f.FRatio = std::numeric_limits<double>::quiet_NaN(); }, R"("Ratio":null)"},
        {"infinity", [](TIJX_Folder& f) { f.FRatio = std::numeric_limits<double>::infinity(); }, R"("Ratio":null)"},
        {"large float", [](TIJX_Folder& f) { f.FRatio = 1e20; }, R"("Ratio":1E20)"},
        {"small float", [](TIJX_Folder& f) { f.FRatio = 1.5e-7; }, R"("Ratio":1.5E-7)"},
        {"control character",
         [](TIJX_Folder& f) {
             // The literal is split because a hex escape takes every hex digit that follows.
             // Written as one piece, "\x01b" would be the single character 0x1B rather than 0x01
             // followed by b.
             f.FName = QStringLiteral("a\x01"
                                      "b\r\n");
         },
         R"("Name":"a\u0001b\r\n")"},
        {"non-ASCII as it is", [](TIJX_Folder& f) { f.FName = QStringLiteral("Caf\u00e9 \u20ac"); },
         QStringLiteral("\"Name\":\"Caf\u00e9 \u20ac\"")},
        {"enumeration by name", [](TIJX_Folder& f) { f.FState = TJXState::jxsArchived; }, R"("State":"jxsArchived")"},
        {"enumeration out of range", [](TIJX_Folder& f) { f.FState = TJXState(7); }, R"("State":7)"},
        {"empty bytes", [](TIJX_Folder& f) { f.FPayload.clear(); }, R"("Payload":null)"},
        {"false", [](TIJX_Folder& f) { f.FActive = false; }, R"("Active":false)"},
        {"no link", [](TIJX_Folder& f) { f.FNote.Set(nullptr); }, R"("Note":null)"},
    };
    for (const Case& c : cases) {
        // A fresh graph and writer for each case keep one case's change from showing up in the
        // next.
        Graph g = MakeGraph(0, 0);
        c.set(*g.folder);
        TQuendraJsonSerializer writer;
        const QString text = writer.ToJson(g.folder);
        EXPECT_TRUE(text.contains(c.expected)) << c.what << "\n" << qPrintable(text);
    }
}

// The casts pick the overload, since a bare nullptr would fit both pointer versions. The second
// room's number is left open in the check because objects reached from the first room are numbered
// before it.
TEST_F(EntityJsonWriterTest, NoObjectAndListDocuments)
{
    TQuendraJsonSerializer writer;
    EXPECT_EQ(writer.ToJson(static_cast<TObject*>(nullptr)), QStringLiteral("null"));
    EXPECT_EQ(writer.ToJson(static_cast<TObjectListBase*>(nullptr)), QStringLiteral("null"));

    Graph g = MakeGraph(2, 0);
    const QString text = writer.ToJson(&g.folder->FRooms.Peek());
    EXPECT_TRUE(text.startsWith(QStringLiteral(R"([{"$typename":"IJX_Room","$id":1,"ID":)"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral(R"(},{"$typename":"IJX_Room","$id":)")));
    EXPECT_FALSE(text.contains(QStringLiteral("$selfcontained")));
}

// Exclusion goes by the field name with its F, not by the JSON name, and ignores case: "fname"
// removes "Name" from folder, rooms and gadgets alike. Watts 21 belongs to the second gadget,
// which must still appear through the room's list once "Controlled" is gone.
TEST_F(EntityJsonWriterTest, ExcludedNamesApplyToEveryObjectWithThatMember)
{
    Graph g = MakeGraph(1, 2);
    TQuendraJsonSerializer writer;
    writer.excludedPropertyNames << QStringLiteral("fname") << QStringLiteral("FControlled");
    const QString text = writer.ToJson(g.folder);
    EXPECT_FALSE(text.contains(QStringLiteral("\"Name\":")));
    EXPECT_FALSE(text.contains(QStringLiteral("\"Controlled\":")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"Watts\":21")));
}

// Identity is decided by instance, not by ID. Both gadgets have ID 500, hex 1F4, and are written
// in full, while the repeated first one shrinks to a $ref, so the GUID occurs twice and not three
// times. The room is 1, the folder, owner and note reached through it take 2 to 4, and the first
// gadget is therefore 5.
TEST_F(EntityJsonWriterTest, SameInstanceIsABackReferenceEqualIdsAreNot)
{
    Graph g = MakeGraph(1, 0);
    TIJX_Room* room = g.folder->FRooms.Peek()[0];
    auto* a = g.Make<TIJX_Gadget>(500);
    auto* twin = g.Make<TIJX_Gadget>(500);
    room->FGadgets.Peek().Add(a);
    room->FGadgets.Peek().Add(twin);
    room->FGadgets.Peek().Add(a);
    TQuendraJsonSerializer writer;
    const QString text = writer.ToJson(room);
    EXPECT_EQ(text.count(QStringLiteral("{000001F4-1234-5678-9ABC-DEF012345678}")), 2);
    EXPECT_TRUE(text.endsWith(QStringLiteral(R"({"$ref":5}]})"))) << qPrintable(text);
}

TEST_F(EntityJsonWriterTest, LoadsUnloadedLazyMembersOnTheWay)
{
    Graph g = MakeGraph(0, 0);
    auto* room = g.Make<TIJX_Room>(77);
    FillingLoader loader;
    // The cast is valid only because this loader is attached to FRooms alone; a list holder of
    // another element type would need its own branch.
    loader.fill = [room](TObject*, LazyHolderBase* holder) {
        if (holder->IsList())
            static_cast<TObjectList<TIJX_Room>*>(holder->PeekList())->Add(room);
    };
    g.folder->FRooms.SetLoader(&loader);
    TQuendraJsonSerializer writer;
    const QString text = writer.ToJson(g.folder);
    EXPECT_EQ(loader.calls, 1);
    EXPECT_TRUE(g.folder->FRooms.IsLoaded());
    EXPECT_TRUE(text.contains(QStringLiteral(R"("Rooms":[{"$typename":"IJX_Room")"))) << qPrintable(text);
}

// The loader's exception passes out of ToJson and the holder stays unloaded. MarkLoaded then lets
// the second attempt get past the member without calling the loader again, and the folder must be
// $id 1 once more, so nothing may remain from the numbering of the aborted document.
TEST_F(EntityJsonWriterTest, AFailedDocumentLeavesTheWriterUsable)
{
    Graph g = MakeGraph(0, 0);
    FillingLoader loader;
    loader.fill = [](TObject*, LazyHolderBase*) { throw qern::Exception(QStringLiteral("database gone")); };
    g.folder->FRooms.SetLoader(&loader);
    TQuendraJsonSerializer writer;
    EXPECT_THROW(writer.ToJson(g.folder), qern::Exception);
    EXPECT_FALSE(g.folder->FRooms.IsLoaded());
    g.folder->FRooms.MarkLoaded();
    EXPECT_TRUE(writer.ToJson(g.folder).startsWith(QStringLiteral(R"({"$typename":"IJX_Folder","$id":1,)")));
}

// Output order is fixed by the writer, not by assignment: key comes before class and member though
// it is set last. A text key is quoted and an integer key is a bare number.
TEST_F(EntityJsonWriterTest, ProxyAndBlobInfoObjects)
{
    TQuendraJsonSerializer writer;
    TJsonProxyInfo proxy;
    proxy.proxyType = TJsonProxyInfo::TProxyType::List;
    proxy.className = QStringLiteral("TIJX_Folder");
    proxy.memberName = QStringLiteral("FRooms");
    proxy.key = Value(QStringLiteral("{00000001-1234-5678-9ABC-DEF012345678}"));
    EXPECT_EQ(writer.ToJson(proxy),
              QStringLiteral(R"({"$proxy":"list","key":"{00000001-1234-5678-9ABC-DEF012345678}","class":"TIJX_Folder",)"
                             R"("member":"FRooms"})"));
    TJsonBlobInfo blob;
    blob.className = QStringLiteral("TIJX_Folder");
    blob.memberName = QStringLiteral("FPayload");
    blob.key = Value(qint64(12));
    EXPECT_EQ(writer.ToJson(blob),
              QStringLiteral(R"({"$lazyblob":true,"key":12,"class":"TIJX_Folder","member":"FPayload"})"));
    blob.key = Value(QByteArray("x"));
    try {
        // FAIL is reached only if no exception comes; without it, a writer that accepted the bytes
        // would pass unnoticed.
        writer.ToJson(blob);
        FAIL() << "bytes have no variant form";
    } catch (const EVariantTypeNotSupported& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Could not convert variant of type 8209 to a Json value"));
    }
}

} // namespace
