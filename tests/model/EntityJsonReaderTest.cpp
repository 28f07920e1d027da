/*
 * Tests how the JSON reader turns documents into fixture entities, mostly by writing or spelling
 * out a document, reading it through a find-object callback and checking the resulting objects.
 * The callback decides whether an object is known, new or missing; a missing one leads to a
 * deferred item that a later document can resolve. The reader owns what it creates and remembers
 * objects across documents, so tests that need a clean state use a new reader for each case.
 * Further tests cover error texts, nesting limits, type names, the deserializing flag and the
 * conversion of single values.
 */
#include "EntityJsonFixtures.h"
#include "FakeApplicationContext.h"
#include "LogCapture.h"
#include "ThrownMessage.h"
#include "model/PerformanceMeter.h"
#include "model/json/QuendraJSONDeserializer.h"
#include "model/json/QuendraJSONSerializer.h"
#include "platform/TextFormats.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace jxfixture;
using qern::json::Json;
using qern::json::ParseJson;

namespace {

// Has the form of FixedGuid(1): the helper puts its number in hexadecimal into the first group, so
// FixedGuid(999) starts with 000003e7. It is also the ID of the folder made by MakeGraph, which
// ValueMatrix relies on.
const QString kFolderId = QStringLiteral("{00000001-1234-5678-9ABC-DEF012345678}");

class EntityJsonReaderTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so RegisterClasses must tolerate repeated calls in one
    // process. The type names in the documents are looked up among the registered classes.
    void SetUp() override { RegisterClasses(); }
};

// Gives the message of the exception thrown by the read, or "<no error>" if it returns normally,
// so success and failure can be compared as text in the same way.
QString ReadMessage(const std::function<void()>& read) { return ThrownMessage(read); }

// The detail follows the fixed sentence after a carriage return and line feed, which are part of
// the expected message on every platform.
QString Incompatible(const QString& detail)
{
    return QStringLiteral("Incompatible json value. Cannot serialize to the proper type.\r\n") + detail;
}

// A callback like the synchronization's: known objects by GUID (any text
// form), new ones made and kept by the reader, none for the ids listed as
// missing. Counts the requests.
struct Database {
    // The pointers are not owned: the objects belong to the reader, to a test graph or to a local
    // variable, and must outlive their use through this map.
    QHash<QUuid, TObject*> known;
    QSet<QUuid> missing;
    int requests = 0;
    TQuendraJsonDeserializer::TFindObjectEvent Callback()
    {
        // The lambda captures this, so the Database must stay in place for as long as a reader can
        // call it.
        return [this](TQuendraJsonDeserializer& sender, const ClassInfo* cls, const QString& id, TObject*& resolved) {
            ++requests;
            // An ID that is not a GUID becomes the null GUID, so such IDs would share one entry in
            // the map.
            const QUuid guid = qern::TryStringToGuid(id).value_or(QUuid());
            resolved = known.value(guid, nullptr);
            // The missing set matters just for objects that are not known. A new object is stored
            // in known as well, so a second request for its GUID returns the same instance.
            if (!resolved && !missing.contains(guid) && cls)
                resolved = known[guid] = sender.Adopt(cls->CreateInstance());
        };
    }
};

TEST_F(EntityJsonReaderTest, RoundTripGivesTheSameText)
{
    Graph g = MakeGraph(2, 3);
    g.folder->FTags.clear(); // a field without a property is not read back
    TQuendraJsonSerializer writer;
    const QString first = writer.ToJson(g.folder);

    TQuendraJsonDeserializer reader;
    reader.SetOnFindObject(TQuendraJsonDeserializer::FreshInstances());
    auto* copy = dynamic_cast<TIJX_Folder*>(reader.FromJson(ParseJson(first)));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, g.folder);
    TQuendraJsonSerializer again;
    // A second writer is used, so the equal text cannot come from state left in the first one.
    // Since the "$id" numbers are part of the text, shared objects must also have been restored as
    // shared.
    EXPECT_EQ(again.ToJson(copy), first);

    // Values, up to the writer's normalisations.
    EXPECT_EQ(copy->FID, g.folder->FID);
    EXPECT_EQ(copy->FState, TJXState::jxsClosed);
    EXPECT_DOUBLE_EQ(copy->FCreated.value, 45000.5);
    EXPECT_DOUBLE_EQ(copy->FStartTime.value, 0.25);
    EXPECT_EQ(copy->FRating, Nullable<double>(4.5));
    EXPECT_FALSE(copy->FOptFlag.has_value());
    EXPECT_EQ(copy->FFileMeasures, g.folder->FFileMeasures);
    EXPECT_EQ(copy->FPayload, g.folder->FPayload);
    EXPECT_EQ(copy->FBig, g.folder->FBig);
    EXPECT_EQ(copy->FRatio, qern::StrToFloat(QStringLiteral("0.333333333333333"))); // 15 digits
    EXPECT_EQ(copy->FKeeper.Peek(), nullptr); // never written
    ASSERT_NE(copy->FOwner.Peek(), nullptr);
    EXPECT_EQ(copy->FOwner.Peek()->ID(), g.owner->ID());
    EXPECT_EQ(copy->FOwner.Peek()->Title(), QString()); // identity only
    // The note's author and the folder's owner are one object in the graph and must be one object
    // in the copy, not two with equal IDs.
    EXPECT_EQ(copy->FNote.Peek()->FAuthor.Peek(), copy->FOwner.Peek());
    ASSERT_EQ(copy->FRooms.Peek().Count(), 2);
    TIJX_Room* room = copy->FRooms.Peek()[1];
    EXPECT_EQ(room->FFolder.Peek(), copy);
    ASSERT_EQ(room->FGadgets.Peek().Count(), 3);
    // Follows a link across siblings: an item controlled by the first gadget points back to the
    // third gadget of the same room, and must reach the very instance in the list.
    EXPECT_EQ(room->FGadgets.Peek()[0]->FControlled.Peek()[1]->FControl.Peek(), room->FGadgets.Peek()[2]);
    // Equal numbers show that no object was created twice and none was left out. This check stands
    // last because taking the objects ends the reader's ownership, on which copy depends.
    EXPECT_EQ(reader.TakeOwnedObjects().size(), g.objects.size());
}

// Values a damaged or foreign database can hold: integers of 16 and more
// digits, and day counts outside the years 1..9999.
TEST_F(EntityJsonReaderTest, LargeIntegersAndDatesWithoutADateRoundTrip)
{
    const double inf = std::numeric_limits<double>::infinity();
    const qint64 bigs[] = {0,
                           1000000000000000LL,
                           1234567890123456LL,
                           9007199254740991LL,
                           9007199254740992LL,
                           9007199254740993LL,
                           -9007199254740993LL,
                           std::numeric_limits<qint64>::max(),
                           std::numeric_limits<qint64>::max() - 1,
                           std::numeric_limits<qint64>::min(),
                           std::numeric_limits<qint64>::min() + 1};
    // Day 0 is 1899-12-30, so -693594 is the day before 0001-01-01, 2958465.999 still falls on
    // 9999-12-31 and 2958466 is the day after. The last value nearly fills a qint64 even before it
    // is scaled to a smaller unit.
    const double days[] = {-693594, 2958465.999, 2958466, std::nan(""), inf, -inf, 9.2e18};
    for (qint64 big : bigs) {
        for (double day : days) {
            Graph g = MakeGraph(1, 1);
            g.folder->FBig = big;
            g.folder->FCreated = TDateTime{day};
            TQuendraJsonSerializer writer;
            const QString text = writer.ToJson(g.folder);

            TQuendraJsonDeserializer reader;
            reader.SetOnFindObject(TQuendraJsonDeserializer::FreshInstances());
            TIJX_Folder* copy = nullptr;
            // Running the read inside ReadMessage turns an exception into a failed comparison that
            // names the number and the day, and the null check below then ends the test.
            EXPECT_EQ(ReadMessage([&] { copy = dynamic_cast<TIJX_Folder*>(reader.FromJson(ParseJson(text))); }),
                      QStringLiteral("<no error>"))
                << big << " " << day;
            ASSERT_NE(copy, nullptr);
            // A double cannot hold 9007199254740993 (2^53 + 1) and would give 9007199254740992, so
            // an integer that passed through one on either side would fail here.
            EXPECT_EQ(copy->FBig, big); // exactly, also beyond 2^53
            // The fraction survives the millisecond text because 0.999 of a day is exactly
            // 86313600 ms. The valid and invalid days are told apart by IsValidDateTime, not by a
            // list in this test.
            if (qern::IsValidDateTime(day))
                EXPECT_DOUBLE_EQ(copy->FCreated.value, day);
            else
                EXPECT_EQ(copy->FCreated.value, 0) << day; // written as null: no date
        }
    }
    // Files written before: the 15-digit float form of an integer.
    const std::pair<const char*, qint64> older[]
        = {{R"("Big":1E15)", 1000000000000000LL},
           {R"("Big":-2.5E15)", -2500000000000000LL},
           // Without fraction or exponent the text is read as an integer, not through a double.
           {R"("Big":9007199254740993)", 9007199254740993LL},
           {R"("Big":-9223372036854775808)", std::numeric_limits<qint64>::min()},
           {R"("Big":9223372036854775807)", std::numeric_limits<qint64>::max()},
           {R"("Big":-0)", 0},
           {R"("Big":-0.0)", 0}};
    // Puts each member into a minimal document with a type, an "$id" and an ID, and reads it with
    // a new reader.
    for (const auto& [member, expected] : older) {
        TQuendraJsonDeserializer reader;
        reader.SetOnFindObject(TQuendraJsonDeserializer::FreshInstances());
        auto* copy = dynamic_cast<TIJX_Folder*>(reader.FromJson(
            ParseJson(QStringLiteral(R"({"$typename":"IJX_Folder","$id":1,"ID":"%1",%2})").arg(kFolderId, member))));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->FBig, expected) << member;
    }
}

TEST_F(EntityJsonReaderTest, ServerStyleDocument)
{
    const QString roomId = QStringLiteral("{00000004-1234-5678-9ABC-DEF012345678}");
    const QUuid knownGadget = FixedGuid(5);
    const QUuid laterGadget = FixedGuid(6);
    const QUuid laterNote = FixedGuid(3);
    // Members in another order, names in other cases, "$typename" last, a GUID
    // in lower case without braces, references by type and key, a lazy member
    // left unloaded.
    const QString text = QStringLiteral(R"({
      "Rooms": [{"gadgets": [
          {"$reference": "list", "class": "IJX_Room", "member": "Gadgets", "$id": "%1", "$typename": "IJX_Gadget",
           "key": "{00000005-1234-5678-9ABC-DEF012345678}"},
          {"$reference": "list", "class": "IJX_Room", "member": "Gadgets", "$id": "%1", "$typename": "IJX_Gadget",
           "key": "{00000006-1234-5678-9ABC-DEF012345678}"}],
        "name": "R1", "ID": "00000004-1234-5678-9abc-def012345678", "$typename": "IJX_Room", "$id": 2}],
      "owner": {"$typename": "IJX_Owner", "ID": "{00000002-1234-5678-9ABC-DEF012345678}", "$id": 3},
      "Note": {"$reference": "single", "class": "IJX_Folder", "member": "FNote", "$id": "%2",
               "$typename": "IJX_Note", "key": "{00000003-1234-5678-9ABC-DEF012345678}"},
      "Keeper": {"$proxy": "single", "class": "TIJX_Folder", "member": "FKeeper", "key": "%2"},
      "State": 2, "NAME": "Server", "Created": "2024-01-02 03:04:05.678", "Unknown": 5,
      "ID": "%2", "$id": 1, "$typename": "IJX_Folder"})")
                             .arg(roomId, kFolderId);
    Database db;
    // Owned by the test and declared before the reader, so it is still alive when the reader is
    // destroyed.
    TIJX_Gadget existing;
    db.known.insert(knownGadget, &existing);
    // For these two the callback returns no object. The reader then leaves the gadget out of the
    // list and the note unset, and records a deferred item for each.
    db.missing << laterGadget << laterNote;
    LogCapture log;
    TQuendraJsonDeserializer reader;
    reader.SetOnFindObject(db.Callback());
    auto* folder = dynamic_cast<TIJX_Folder*>(reader.FromJson(ParseJson(text)));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->FName, QStringLiteral("Server"));
    EXPECT_EQ(folder->FState, TJXState::jxsArchived);
    EXPECT_EQ(qern::FormatDateTimeFull(folder->FCreated.value), QStringLiteral("2024-01-02 03:04:05.678"));
    ASSERT_NE(folder->FOwner.Peek(), nullptr); // "owner" finds the property "_Owner"
    EXPECT_EQ(folder->FOwner.Peek()->ID(), FixedGuid(2));
    EXPECT_EQ(folder->FNote.Peek(), nullptr);
    // A "$proxy" leaves the holder unloaded until the getter is called. The getter then marks it
    // as loaded even though nothing could be fetched, which is why IsLoaded is checked before and
    // after.
    EXPECT_FALSE(folder->FKeeper.IsLoaded());
    EXPECT_EQ(folder->Keeper(), nullptr); // no proxy loader: loads as none
    EXPECT_TRUE(folder->FKeeper.IsLoaded());
    ASSERT_EQ(folder->FRooms.Peek().Count(), 1);
    TIJX_Room* room = folder->FRooms.Peek()[0];
    EXPECT_EQ(room->ID(), FixedGuid(4));
    EXPECT_EQ(room->FName, QStringLiteral("R1"));
    // The list in the document has two references, but only the known gadget is added; the missing
    // one leaves no null entry.
    ASSERT_EQ(room->FGadgets.Peek().Count(), 1);
    EXPECT_EQ(room->FGadgets.Peek()[0], &existing);
    EXPECT_TRUE(log.Lines().contains(QStringLiteral("Json Property not found:  Unknown: 5")));

    // The items stand in document order: the gadget within "Rooms" comes before the note. Their
    // class and item type carry the restored "T", while the keys keep the text of the reference.
    ASSERT_EQ(reader.DeferredLoadListCount(), 2);
    TDeferredLoadItem* listItem = reader.DeferredLoadListGet(0);
    EXPECT_EQ(listItem->className, QStringLiteral("TIJX_Room"));
    EXPECT_EQ(listItem->classMemberName, QStringLiteral("Gadgets"));
    EXPECT_EQ(listItem->classKeyName, roomId);
    EXPECT_TRUE(listItem->isListMember);
    EXPECT_EQ(listItem->itemType, QStringLiteral("TIJX_Gadget"));
    EXPECT_EQ(listItem->itemKey, QStringLiteral("{00000006-1234-5678-9ABC-DEF012345678}"));
    TDeferredLoadItem* singleItem = reader.DeferredLoadListGet(1);
    EXPECT_FALSE(singleItem->isListMember);
    EXPECT_TRUE(log.Lines().contains(
        QStringLiteral(
            "Deserializer added deferred item: class TIJX_Folder, member FNote, class key %1, item type TIJX_Note, "
            "item key {00000003-1234-5678-9ABC-DEF012345678}")
            .arg(kFolderId)));
    // With two items, 2 is the first index past the end, and it throws instead of returning null.
    EXPECT_THROW(reader.DeferredLoadListGet(2), qern::Exception);

    // Not read yet: nothing changes.
    EXPECT_FALSE(reader.TryResolveReference(*listItem));
    // A later document brings both objects; the room key is the ID text as
    // the room's document held it.
    db.missing.clear();
    const QString later = QStringLiteral(
        R"([{"$typename":"IJX_Gadget","$id":1,"ID":"{00000006-1234-5678-9ABC-DEF012345678}","Name":"Late"},)"
        R"({"$typename":"IJX_Note","$id":2,"ID":"{00000003-1234-5678-9ABC-DEF012345678}","Text":"late"}])");
    TObjectList<TIJX_Gadget> scratch; // the gadget document is read as a list of gadgets
    ASSERT_TRUE(reader.FromJson(ParseJson(later), scratch));
    // Although the note is left out of the list, it has been read and kept by the reader, and that
    // is how the single item can be resolved below.
    EXPECT_EQ(scratch.Count(), 1); // the note is not a gadget: left out of this list
    listItem->classKeyName = QStringLiteral("00000004-1234-5678-9abc-def012345678");
    EXPECT_TRUE(reader.TryResolveReference(*listItem));
    EXPECT_TRUE(reader.TryResolveReference(*singleItem));
    // The late gadget is appended after the one already there; the position it had in the document
    // is not recorded in the deferred item.
    ASSERT_EQ(room->FGadgets.Peek().Count(), 2);
    EXPECT_EQ(room->FGadgets.Peek()[1]->FName, QStringLiteral("Late"));
    ASSERT_NE(folder->FNote.Peek(), nullptr);
    EXPECT_EQ(folder->FNote.Peek()->FText, QStringLiteral("late"));
    // Resolving an item does not take it off the list. Both have been resolved here, yet the count
    // falls from 2 to 1 only through this removal, so the caller has to remove what it has dealt
    // with.
    reader.DeferredLoadListRemoveItem(listItem);
    EXPECT_EQ(reader.DeferredLoadListCount(), 1);
}

TEST_F(EntityJsonReaderTest, ErrorTexts)
{
    struct Case {
        const char* what;
        QString document;
        QString message;
    };
    const QString head = QStringLiteral(R"("$typename":"IJX_Folder","$id":1,"ID":"%1")").arg(kFolderId);
    // Wraps members in a valid folder document, so that the error can come only from the member
    // under test.
    auto doc = [&](const QString& members) {
        return QLatin1Char('{') + head + QLatin1Char(',') + members + QLatin1Char('}');
    };
    const QString reference = QStringLiteral(
        R"("$reference":"single","class":"IJX_Folder","member":"FNote","$id":"x","$typename":"IJX_Note","key":"k")");
    // Builds the complete reference minus one pair. Removing "class", for example, takes out
    // ,"class":"IJX_Folder" together with the comma before it.
    auto withoutKey = [&](const char* key) {
        QString r = reference;
        // The key must be escaped because "$id" and "$typename" contain a dollar sign, which a
        // regular expression would otherwise read as the end of the text.
        r.remove(QRegularExpression(
            QStringLiteral(R"(,?"%1":"[^"]*")").arg(QRegularExpression::escape(QString::fromLatin1(key)))));
        // Needed when the first pair is removed: it has no comma before it, so the comma after it
        // would be left at the front and the JSON would not parse.
        if (r.startsWith(QLatin1Char(',')))
            r.remove(0, 1);
        return doc(QStringLiteral(R"("Note":{%1})").arg(r));
    };
    // Errors in the shape of a value carry the common sentence added by Incompatible, while
    // duplicates and texts that fail to convert show their own message alone. The duplicate case
    // reuses the folder's "$id" 1 for its owner.
    const std::vector<Case> cases = {
        {"Boolean given as a string", doc(R"("Active":"true")"), Incompatible("Active: (Boolean): Not a JSON boolean")},
        {"Boolean given null", doc(R"("Active":null)"), Incompatible("Active: (Boolean): Not a JSON boolean")},
        {"date given a number", doc(R"("Created":5)"), Incompatible("(TDateTime): Not a JSON String")},
        {"GUID given a number", doc(R"("OptGuid":5)"), Incompatible("(TGUID): Not a JSON String or NULL")},
        {"link given a number", doc(R"("Note":5)"), Incompatible("(Proxy): Expected JSON Object, Array or Null")},
        {"proxy without class", doc(R"("Keeper":{"$proxy":"single","member":"FKeeper"})"),
         Incompatible("(ProxyInfo): ProxyClass property not found")},
        {"proxy without member", doc(R"("Keeper":{"$proxy":"single","class":"TIJX_Folder"})"),
         Incompatible("(ProxyInfo): ProxyMember property not found")},
        {"invalid $reference indicator",
         doc(QStringLiteral(R"("Note":{%1})")
                 .arg(QString(reference).replace(QStringLiteral("\"single\""), QStringLiteral("\"List\"")))),
         Incompatible("Invalid $reference indicator")},
        {"missing key", withoutKey("key"), Incompatible("Missing key")},
        {"missing class", withoutKey("class"), Incompatible("Missing proxy class")},
        {"missing member", withoutKey("member"), Incompatible("Missing proxy member")},
        {"missing owner ID", withoutKey("$id"), Incompatible("Missing ID")},
        {"missing type", withoutKey("$typename"), Incompatible("Missing $type")},
        {"two objects with one $id",
         doc(QStringLiteral(R"("Owner":{"$typename":"IJX_Owner","$id":1,"ID":"%1"})").arg(kFolderId)),
         QStringLiteral("Duplicates not allowed")},
        {"$ref that is not an integer", doc(R"("Note":{"$ref":"1"})"), Incompatible("Invalid value type")},
        {"date that does not parse", doc(R"("Created":"yesterday")"),
         QStringLiteral("'yesterday' is not a valid date and time")},
        {"integer text that does not parse", doc(R"("Count":"12a")"),
         QStringLiteral("'12a' is not a valid integer value")},
    };
    for (const Case& c : cases) {
        // A new reader for each case keeps objects and "$id" numbers left over from a failed read
        // out of the next one.
        TQuendraJsonDeserializer reader;
        reader.SetOnFindObject(TQuendraJsonDeserializer::FreshInstances());
        EXPECT_EQ(ReadMessage([&] { reader.FromJson(ParseJson(c.document)); }), c.message) << c.what;
    }

    // This reader has no callback. Reading an entity then fails, but BlobInfoFromJson and
    // ProxyInfoFromJson, called on it below, work without one.
    TQuendraJsonDeserializer reader;
    EXPECT_EQ(ReadMessage([&] { reader.FromJson(ParseJson(doc(R"("Count":1)"))); }),
              Incompatible("OnFindObject not assigned"));
    const std::vector<std::pair<const char*, QString>> blobCases = {
        {"[]", Incompatible("(BlobInfo): Not a JSON object")},
        {R"({"$lazyblob":true,"member":"m"})", Incompatible("(BlobInfo): ProxyClass property not found")},
        {R"({"$lazyblob":true,"class":"c"})", Incompatible("(BlobInfo): ProxyMember property not found")},
        {R"({"class":"c","member":"m"})", Incompatible("(BlobInfo): Blob property not found")},
    };
    for (const auto& blobCase : blobCases) {
        const char* json = blobCase.first; // a plain variable: clang before 16 captures no structured binding
        EXPECT_EQ(ReadMessage([&] { reader.BlobInfoFromJson(ParseJson(QString::fromLatin1(json))); }), blobCase.second)
            << json;
    }
    EXPECT_EQ(ReadMessage([&] { reader.ProxyInfoFromJson(ParseJson(QStringLiteral("1"))); }),
              Incompatible("(ProxyInfo): Expected JSON Object"));
    EXPECT_EQ(
        ReadMessage([&] { reader.ProxyInfoFromJson(ParseJson(QStringLiteral(R"({"class":"c","member":"m"})"))); }),
        Incompatible("(ProxyInfo): Proxy property not found"));
    // The "$proxy" indicator is accepted in upper case, unlike "$reference", where "List" is an
    // error in the cases above. The key keeps its JSON type: 12 stays an integer and is not turned
    // into text.
    const TJsonProxyInfo info = reader.ProxyInfoFromJson(
        ParseJson(QStringLiteral(R"({"$proxy":"LIST","class":"TIJX_Folder","member":"FRooms","key":12})")));
    EXPECT_EQ(info.proxyType, TJsonProxyInfo::TProxyType::List);
    EXPECT_EQ(info.key, Value(qint64(12)));
}

TEST_F(EntityJsonReaderTest, OnlyEntityClassesAreEverAskedFor)
{
    struct Case {
        const char* typeName;
        bool resolves;
    };
    // Pairs a type name with whether it leads to an entity class. A name that does not resolve
    // gives a null result rather than an exception.
    const std::vector<Case> cases = {
        {"IJX_Folder", true},
        {"JXFixture.IJX_Folder", true}, // qualified by its unit
        {"Elsewhere.IJX_Folder", true}, // unknown unit: found by simple name
        {"TIJX_Folder", true}, // the class name itself
        {"IJX_Plain", false}, // registered, but not an entity
        {"BOBaseObject", false}, // no "T" restored, and not an entity anyway
        {"QXRecentlyUsedAreaItem", false}, // an entity, but "T" comes back only before "I"
        {"IJX_Nothing", false},
    };
    for (const Case& c : cases) {
        Database db;
        TQuendraJsonDeserializer reader;
        reader.SetOnFindObject(db.Callback());
        const QString text = QStringLiteral(R"({"$typename":"%1","$id":1,"ID":"%2","Name":"x"})")
                                 .arg(QString::fromLatin1(c.typeName), kFolderId);
        TObject* obj = reader.FromJson(ParseJson(text));
        EXPECT_EQ(obj != nullptr, c.resolves) << c.typeName;
        // The count shows that a refused type never reaches the callback, so a document cannot
        // make it create an object of a class that is not an entity.
        EXPECT_EQ(db.requests, c.resolves ? 1 : 0) << c.typeName;
    }
    // The "T" goes before the last part of a qualified name, not before the unit, and a lower-case
    // "i" gets it too.
    EXPECT_EQ(TQuendraJsonDeserializer::RestoreTypeName(QStringLiteral("Unit.iX")), QStringLiteral("Unit.TiX"));

    // No "$typename", an unknown one inside a list, an array at the top.
    Database db;
    TQuendraJsonDeserializer reader;
    reader.SetOnFindObject(db.Callback());
    // Without a type name, or with an array at the top, this overload returns null and leaves the
    // reader usable for the next document.
    EXPECT_EQ(reader.FromJson(ParseJson(QStringLiteral(R"({"$id":1,"ID":"x"})"))), nullptr);
    EXPECT_EQ(reader.FromJson(ParseJson(QStringLiteral("[]"))), nullptr);
    auto* folder = dynamic_cast<TIJX_Folder*>(reader.FromJson(ParseJson(
        QStringLiteral(
            R"({"$typename":"IJX_Folder","$id":1,"ID":"%1","Rooms":[{"$typename":"IJX_Plain","$id":2,"ID":"p"},)"
            R"({"$typename":"IJX_Owner","$id":3,"ID":"{00000009-1234-5678-9ABC-DEF012345678}"}]})")
            .arg(kFolderId))));
    ASSERT_NE(folder, nullptr);
    // The plain class is never asked for; the owner is read but is no room.
    EXPECT_EQ(db.requests, 2);
    EXPECT_EQ(folder->FRooms.Peek().Count(), 0);
}

// Gadget -> Controlled -> Link -> Control -> Gadget ...: three JSON levels per gadget.
QString NestedGadgets(int gadgets)
{
    QString text;
    // Opens one gadget object, one array and one link object per round. The IDs 2i+1 and 2i+2 make
    // all of them distinct, so no object is found again and the nesting is real.
    for (int i = 0; i < gadgets; ++i)
        text
            += QStringLiteral(
                   R"({"$typename":"IJX_Gadget","ID":"%1","Controlled":[{"$typename":"IJX_Link","ID":"%2","Control":)")
                   .arg(qern::GuidToString(FixedGuid(uint(2 * i + 1))), qern::GuidToString(FixedGuid(uint(2 * i + 2))));
    // Ends the innermost "Control" link; the loop below then closes link, array and gadget once
    // for each round.
    text += QStringLiteral("null");
    for (int i = 0; i < gadgets; ++i)
        text += QStringLiteral("}]}");
    return text;
}

TEST_F(EntityJsonReaderTest, DeeplyNestedDocumentsAreRejected)
{
    TQuendraJsonDeserializer reader;
    reader.SetOnFindObject(TQuendraJsonDeserializer::FreshInstances());
    // Twenty gadgets make 60 levels, which both the parser and the reader accept.
    auto* top = dynamic_cast<TIJX_Gadget*>(reader.FromJson(ParseJson(NestedGadgets(20))));
    ASSERT_NE(top, nullptr);
    EXPECT_NE(top->FControlled.Peek()[0]->FControl.Peek(), nullptr);

    const QString deep = NestedGadgets(100); // 300 levels
    EXPECT_THROW(ParseJson(deep), qern::json::EJsonParseError);
    // The limits of the parser and the reader are separate. Raising the parser's to 1000 lets the
    // 300 levels through, so that the reader's own limit of 256 is the one that fails.
    const Json parsed = ParseJson(deep, 1000);
    TQuendraJsonDeserializer second;
    second.SetOnFindObject(TQuendraJsonDeserializer::FreshInstances());
    EXPECT_EQ(ReadMessage([&] { second.FromJson(parsed); }), Incompatible("Nesting deeper than 256 levels"));
}

TEST_F(EntityJsonReaderTest, DeserializingIsSetAroundEveryReadAndTimed)
{
    const QString text = QStringLiteral(R"({"$typename":"IJX_Owner","$id":1,"ID":"%1","Title":"t"})").arg(kFolderId);
    {
        // Reading must also work when there is no application context to set the flag on.
        TQuendraJsonDeserializer reader; // no application context installed
        reader.SetOnFindObject(TQuendraJsonDeserializer::FreshInstances());
        EXPECT_NE(reader.FromJson(ParseJson(text)), nullptr);
    }
    FakeApplicationContext app;
    // Drops timings recorded so far, including any from the read above, so the number of calls at
    // the end counts from here.
    PerformanceMeter().Clear();
    std::vector<bool> seen;
    TQuendraJsonDeserializer inner;
    inner.SetOnFindObject(TQuendraJsonDeserializer::FreshInstances());
    TQuendraJsonDeserializer outer;
    outer.SetOnFindObject(
        [&](TQuendraJsonDeserializer& sender, const ClassInfo* cls, const QString&, TObject*& resolved) {
            // The flag is sampled before and after a complete inner read. If the inner read simply
            // cleared it when done, the second sample would be false while the outer read is still
            // running.
            seen.push_back(app.isDeserializing());
            inner.FromJson(ParseJson(text)); // a read that overlaps and ends first
            seen.push_back(app.isDeserializing());
            resolved = sender.Adopt(cls->CreateInstance());
        });
    outer.FromJson(ParseJson(text));
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    EXPECT_FALSE(app.isDeserializing());
    // Cleared on failure as well.
    EXPECT_THROW(
        outer.FromJson(ParseJson(QStringLiteral(R"({"$typename":"IJX_Owner","$id":"one","ID":"%1"})").arg(kFolderId))),
        EIncompatibleJsonValueType);
    EXPECT_FALSE(app.isDeserializing());
    QStringList results;
    PerformanceMeter().GetResults(results);
    // Both readers share one entry in the meter. Its three calls are the first outer read, the
    // inner read within it and the read that threw, so failed reads are timed too.
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].startsWith(QStringLiteral("JsonDeserializer: "))) << qPrintable(results[0]);
    EXPECT_TRUE(results[0].contains(QStringLiteral("Calls: 3"))) << qPrintable(results[0]);
}

TEST_F(EntityJsonReaderTest, ObjectsAreKeptByTypeAndIdAndScopesBySelfContainedObjects)
{
    Database db;
    TQuendraJsonDeserializer reader;
    reader.SetOnFindObject(db.Callback());
    // Counts the entity-created events, which are compared below with the list kept by the reader.
    int created = 0;
    reader.SetOnEntityCreated([&](TQuendraJsonDeserializer&, TObject*) { ++created; });
    const QString text
        = QStringLiteral(
              R"({"$typename":"IJX_Folder","$id":1,"ID":"%1","Rooms":[)"
              R"({"$typename":"IJX_Room","$id":2,"ID":"{00000004-1234-5678-9ABC-DEF012345678}","Name":"a","Folder":{"$ref":1}},)"
              R"({"$typename":"IJX_Room","$id":3,"ID":"{00000004-1234-5678-9ABC-DEF012345678}","Name":"b"},)"
              R"({"$typename":"IJX_Room","$id":4,"$selfcontained":true,"ID":"{00000005-1234-5678-9ABC-DEF012345678}",)"
              R"("Folder":{"$ref":1}}]})")
              .arg(kFolderId);
    auto* folder = dynamic_cast<TIJX_Folder*>(reader.FromJson(ParseJson(text)));
    ASSERT_NE(folder, nullptr);
    ASSERT_EQ(folder->FRooms.Peek().Count(), 3);
    TIJX_Room* first = folder->FRooms.Peek()[0];
    EXPECT_EQ(folder->FRooms.Peek()[1], first); // same type and ID: one instance, filled again
    EXPECT_EQ(first->FName, QStringLiteral("b"));
    EXPECT_EQ(first->FFolder.Peek(), folder);
    // The self-contained room starts a scope of its own, so "$ref" 1 finds nothing there. The link
    // stays empty and no error is raised.
    EXPECT_EQ(folder->FRooms.Peek()[2]->FFolder.Peek(), nullptr); // its scope does not see id 1
    // The requests are for the folder and the two different room IDs; the repeated room is
    // answered from the objects the reader keeps.
    EXPECT_EQ(db.requests, 3);
    // A later document with the same folder: the same instance, not asked again.
    EXPECT_EQ(
        reader.FromJson(ParseJson(QStringLiteral(R"({"$typename":"IJX_Folder","$id":1,"ID":"%1"})").arg(kFolderId))),
        folder);
    EXPECT_EQ(db.requests, 3);
    // The five entries are the first room twice, the self-contained room, the folder and the
    // folder again from the later document. An instance is thus listed once per reading, not once
    // per object.
    EXPECT_EQ(reader.Entities().size(), 5); // inner objects first, each time one is read in full
    EXPECT_EQ(reader.Entities().last(), folder);
    // The event follows the same rule: it fires five times although three objects were created, so
    // a handler must expect the same object more than once.
    EXPECT_EQ(created, 5);
}

TEST_F(EntityJsonReaderTest, ValueMatrix)
{
    struct Case {
        QString member; // one JSON pair
        std::function<bool(const TIJX_Folder&)> check;
        QString diagnostic; // expected log line, if any
    };
    // The text is 7 bytes in UTF-8 and 12 characters in base64. One case below puts an escaped
    // line break after the fourth character, which the decoder has to skip.
    const QString b64 = QString::fromLatin1(QStringLiteral("Grüße").toUtf8().toBase64());
    // A value of the wrong JSON type resets a plain member to its default and is logged, without
    // an exception. The number in the log line tells the kind found: 0 text, 1 integer, 2
    // fraction, 3 object, 6 null. 4294967297 is 2^32 + 1 and keeps its low 32 bits, giving 1. The
    // text "null" in "FileMeasures" gives an empty string, while a JSON null gives no value.
    const std::vector<Case> cases = {
        {R"("Count":null)", [](auto& f) { return f.FCount == 0; }, "invalid value type: 6 in TIJX_Folder.Count"},
        {R"("Count":1.5)", [](auto& f) { return f.FCount == 0; }, "invalid value type: 2 in TIJX_Folder.Count"},
        {R"("Count":{})", [](auto& f) { return f.FCount == 0; }, "invalid value type: 3 in TIJX_Folder.Count"},
        {R"("Count":"12")", [](auto& f) { return f.FCount == 12; }, {}},
        {R"("Count":4294967297)", [](auto& f) { return f.FCount == 1; }, {}},
        {R"("Big":"123")", [](auto& f) { return f.FBig == 123; }, {}},
        {R"("Name":null)", [](auto& f) { return f.FName.isEmpty(); }, "invalid value type: 6 in TIJX_Folder.Name"},
        {R"("Name":12)", [](auto& f) { return f.FName == QLatin1String("12"); }, {}},
        {R"("Name":1.5)", [](auto& f) { return f.FName == QLatin1String("1.5"); }, {}},
        {R"("Name":true)", [](auto& f) { return f.FName == QLatin1String("true"); }, {}},
        {R"("Ratio":"1.5")", [](auto& f) { return f.FRatio == 1.5; }, {}},
        {R"("Ratio":3)", [](auto& f) { return f.FRatio == 3; }, {}},
        {R"("FileMeasures":"null")", [](auto& f) { return f.FFileMeasures == QString(); }, {}},
        {QStringLiteral(R"("fileMeasures":"%1")").arg(b64.left(4) + QStringLiteral("\\r\\n") + b64.mid(4)),
         [](auto& f) { return f.FFileMeasures == QStringLiteral("Grüße"); },
         {}},
        {R"("FileMeasures":null)", [](auto& f) { return !f.FFileMeasures.has_value(); }, {}},
        {R"("OptFlag":null)", [](auto& f) { return !f.FOptFlag.has_value(); }, {}},
        {R"("OptFlag":false)", [](auto& f) { return f.FOptFlag == Nullable<bool>(false); }, {}},
        {R"("OptGuid":null)", [](auto& f) { return !f.FOptGuid.has_value(); }, {}},
        {R"("OptGuid":"000003e7-1234-5678-9abc-def012345678")",
         [](auto& f) { return f.FOptGuid == FixedGuid(999); },
         {}},
        {R"("OptCount":"x1")", [](auto& f) { return f.FOptCount == Nullable<int>(5); }, "<error>"},
        {R"("Created":"")", [](auto& f) { return f.FCreated.value == 0; }, {}},
        {R"("Created":null)", [](auto& f) { return f.FCreated.value == 0; }, {}},
        {R"("StartTime":"06:00:00.000")", [](auto& f) { return f.FStartTime.value == 0.25; }, {}},
        {R"("State":"jxsClosed")", [](auto& f) { return f.FState == TJXState::jxsClosed; }, {}},
        {R"("State":2)", [](auto& f) { return f.FState == TJXState::jxsArchived; }, {}},
        {R"("State":"bogus")", [](auto& f) { return f.FState == TJXState::jxsOpen; },
         "invalid value type: 0 in TIJX_Folder.State"},
        {R"("State":9)", [](auto& f) { return f.FState == TJXState::jxsOpen; },
         "invalid value type: 1 in TIJX_Folder.State"},
        {R"("Payload":"007+\/m==")", [](auto& f) { return f.FPayload == QByteArray("\x00\x01\xfe\xff", 4); }, {}},
        {R"("Payload":null)", [](auto& f) { return f.FPayload.isEmpty(); }, {}},
        {R"("Rooms":null)", [](auto& f) { return f.FRooms.Peek().Count() == 0; }, {}},
        // A link to an object of another class is refused: the member keeps its value.
        {R"("Note":{"$typename":"IJX_Owner","$id":2,"ID":"{00000009-1234-5678-9ABC-DEF012345678}"})",
         [](auto& f) { return f.FNote.Peek() && f.FNote.Peek()->ID() == FixedGuid(3); },
         {}},
        {R"("Note":null)", [](auto& f) { return f.FNote.Peek() == nullptr; }, {}},
    };
    for (const Case& c : cases) {
        // One room without gadgets is enough to show that "Rooms" given as null empties a filled
        // list.
        Graph g = MakeGraph(1, 0);
        TIJX_Folder* f = g.folder;
        // The starting values make a reset visible: "Count" goes from 5 to 0 on a bad value,
        // whereas "OptCount" must still be 5 after text that cannot be converted.
        f->FCount = 5;
        f->FName = QStringLiteral("before");
        f->FOptFlag = true;
        f->FOptCount = 5;
        f->FState = TJXState::jxsArchived;
        Database db;
        // Registers the prepared folder under the ID used in the document, so the reader fills
        // this object instead of creating a new one, and its old values can be checked.
        db.known.insert(f->FID, f);
        LogCapture log;
        TQuendraJsonDeserializer reader;
        reader.SetOnFindObject(db.Callback());
        const QString text
            = QStringLiteral(R"({"$typename":"IJX_Folder","$id":1,"ID":"%1",%2})").arg(kFolderId, c.member);
        const QString error = ReadMessage([&] { reader.FromJson(ParseJson(text)); });
        // "<error>" is a marker, not a log line: the case must throw, whatever the message says.
        if (c.diagnostic == QLatin1String("<error>")) {
            EXPECT_NE(error, QStringLiteral("<no error>")) << qPrintable(c.member);
        } else {
            EXPECT_EQ(error, QStringLiteral("<no error>")) << qPrintable(c.member);
            if (!c.diagnostic.isEmpty())
                EXPECT_TRUE(log.Lines().contains(c.diagnostic))
                    << qPrintable(c.member) << qPrintable(log.Lines().join('|'));
        }
        // Runs after a failed read as well, to check that the member kept its old value.
        EXPECT_TRUE(c.check(*f)) << qPrintable(c.member);
    }
}

} // namespace
