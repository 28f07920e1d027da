/*
 * Exercises the helpers that answer questions about one assessment file: a program's value lists,
 * area and item lookups, unit, note and document counts, photo names, and whether stored JSON can
 * be read. Most tests build their objects in memory through FileFixture or plain entities, call a
 * helper and compare its answer, with null arguments among the inputs. Tests that touch folders
 * hold a TempDocuments, and those that check what the user is told hold a FakeApplicationContext.
 * Some state outlives a single call, namely the installed database, the recommended-note counter
 * and the memory of documents already reported, so tests set or clear it themselves.
 */
#include "services/CaseHelpers.h"

#include "FakeApplicationContext.h"
#include "FileFixture.h"
#include "TempDocuments.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/documents/FileDrawings.h"
#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "platform/json/JsonText.h"
#include "services/FileStates.h"
#include "services/PhotosEncodeDecode.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE returns from the function it stands in, so this helper has to return void. A failed
// open is recorded as a fatal failure and skips the write, but the calling test runs on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    // The local QFile closes on return, which flushes the bytes, so a caller can read the file
    // straight afterwards.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Colors is listed twice with different values. The tests expect red and green, so the first entry
// of a name wins and "ignored" must not show up.
const char* kValues = R"({"items":[{"ValueListTypeName":"Colors","Values":["red","green"]},)"
                      R"({"ValueListTypeName":"Colors","Values":["ignored"]},)"
                      R"({"ValueListTypeName":"Sizes","Values":["S"]}]})";
// Again two entries for Colors, true and then false. The first one decides, so the expected flag
// is true.
const char* kOverrides = R"({"items":[{"ValueListTypeName":"Colors","value":true},)"
                         R"({"ValueListTypeName":"Colors","value":false}]})";

} // namespace

TEST(CaseHelpers, ValueListsFromTheProgramOrTheCsvFile)
{
    TempDocuments docs;
    // "Colors.csv" exists, but a program's lists never read it.
    WriteFile(QDir(GetCSVFolder()).filePath(QStringLiteral("Colors.csv")),
              "\xEF\xBB\xBF"
              "1,blue,x\n2\n3,\"dark, navy\"\n\n4,gr\xC3\xBCn\r\n");
    TIBF_Program program;
    program.SetValueListValues(QString::fromUtf8(kValues));
    program.SetValueListOverrideManualEntries(QString::fromUtf8(kOverrides));
    // Has no value lists at all. Asking it for Colors must give nothing, although Colors.csv
    // exists, because the file is consulted for a null program and not as a fallback.
    TIBF_Program empty;

    struct Case {
        TIBF_Program* program;
        const char* list;
        QStringList values;
        bool manualEntry; // starts false
    };
    // For a null program the list is the second column of Colors.csv. "1,blue,x" gives blue, "2"
    // has no second column and is skipped, the quotes keep the comma inside "dark, navy", the
    // blank line adds nothing, and the last row yields its name without the carriage return. That
    // makes three values from five lines, and the byte order mark does not disturb the first.
    const Case cases[] = {
        {&program, "Colors", {"red", "green"}, true},
        {&program, "Sizes", {"S"}, false},
        {&program, "colors", {}, false}, // exact names only
        {&program, "Missing", {}, false},
        {&empty, "Colors", {}, false},
        {nullptr, "Colors", {"blue", "dark, navy", QString::fromUtf8("gr\xC3\xBCn")}, false},
        {nullptr, "Missing", {}, false},
        {nullptr, "../Colors", {}, false}, // not a plain file name: not opened
    };
    for (const Case& c : cases) {
        // Declared inside the loop because the helper leaves the flag alone when no override
        // applies. A shared variable would carry the true from Colors into the Sizes case.
        bool manualEntry = false;
        EXPECT_EQ(GetValueListValues(c.program, QString::fromUtf8(c.list), manualEntry), c.values) << c.list;
        EXPECT_EQ(manualEntry, c.manualEntry) << c.list;
    }
    // The flag is left alone when nothing overrides it.
    bool manualEntry = true;
    GetValueListValues(&program, QStringLiteral("Sizes"), manualEntry);
    EXPECT_TRUE(manualEntry);
    GetValueListValues(nullptr, QStringLiteral("Colors"), manualEntry);
    EXPECT_TRUE(manualEntry);
}

// A program's value list, or its entry settings, that does not read: the box
// gets no values (or its usual entry) and the assessor is told once per
// document, the program's part first and the parser's text on its own line.
TEST(CaseHelpers, ProgramValueListDocumentThatDoesNotReadGivesNoValuesAndIsSaidOnce)
{
    FakeApplicationContext context;
    // The record of what has been told is kept outside this test's objects, so a message given by
    // an earlier test could otherwise suppress one expected here.
    qern::model::ForgetToldDocuments();
    const QString values = QStringLiteral("The value lists of program Efficiency Plus cannot be read, so its lists "
                                          "show no values until the next synchronization replaces it.\n");
    const QString overrides = QStringLiteral("The value list entry settings of program Efficiency Plus cannot be "
                                             "read, so its lists take values as they do by default until the next "
                                             "synchronization replaces it.\n");
    // Three ways to fail: valid JSON with an array at the top, valid JSON that is a bare number,
    // and text that does not parse.
    for (const char* text : {"[1,2]", "42", "{broken"}) {
        SCOPED_TRACE(text);
        // Each as a program read afresh (the same words would be said once).
        qern::model::ForgetToldDocuments();
        context.messages.clear();
        TIBF_Program program;
        program.SetTitle(QStringLiteral("Efficiency Plus"));
        program.SetValueListValues(QString::fromUtf8(text));
        program.SetValueListOverrideManualEntries(QString::fromUtf8(text));
        // The second read repeats the failure but must stay silent. Two unreadable documents read
        // twice therefore leave two messages, not four.
        for (int read = 0; read < 2; ++read) {
            // Starts at true so that a flag wrongly reset to false by the unreadable settings
            // would be noticed.
            bool manualEntry = true;
            EXPECT_TRUE(GetValueListValues(&program, QStringLiteral("Colors"), manualEntry).isEmpty());
            EXPECT_TRUE(manualEntry);
        }
        // Has to be an ASSERT, since the lines below index messages 0 and 1. The entry settings
        // are reported before the value lists, which fixes which text is expected at which index.
        ASSERT_EQ(context.messages.size(), 2) << context.messages.join("\n").toStdString();
        EXPECT_TRUE(context.messages[0].startsWith(overrides)) << context.messages[0].toStdString();
        EXPECT_TRUE(context.messages[1].startsWith(values)) << context.messages[1].toStdString();
        // The expected text ends in a line break, so a longer message means that something, the
        // parser's text, follows on the next line.
        EXPECT_GT(context.messages[1].size(), values.size());
    }
    // The values read while only the entry settings do not.
    TIBF_Program program;
    program.SetValueListValues(QString::fromUtf8(kValues));
    // The two documents fail independently: broken entry settings must not cost the box its red
    // and green.
    program.SetValueListOverrideManualEntries(QStringLiteral("{"));
    bool manualEntry = false;
    EXPECT_EQ(GetValueListValues(&program, QStringLiteral("Colors"), manualEntry),
              (QStringList{QStringLiteral("red"), QStringLiteral("green")}));
    TIBF_Program nullDocument;
    // The JSON literal null parses, but holds no lists, so the result is empty.
    nullDocument.SetValueListValues(QStringLiteral("null"));
    EXPECT_TRUE(GetValueListValues(&nullDocument, QStringLiteral("Colors"), manualEntry).isEmpty());
}

TEST(CaseHelpers, LookupsAndCounts)
{
    // The areas and items differ in just the properties under test: missing, zero, positive and
    // negative counts, and hashes that differ in case.
    FileFixture f;
    const QUuid id = QUuid::fromString(QStringLiteral("{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}"));
    TIBF_Area* unset = f.AddArea({});
    TIBF_Area* zero = f.AddArea(0, id);
    TIBF_Area* three = f.AddArea(3);
    TIBF_Area* negative = f.AddArea(-2);
    TIBF_AreaItem* first = f.AddItem(three, {QStringLiteral("h1"), {}});
    f.AddItem(three, {QStringLiteral("H1"), 4});
    TIBF_AreaItem* second = f.AddItem(negative, {QStringLiteral("h1"), 0});

    // A missing, zero or negative count stands for one area, so unset, 0 and -2 all give 1, while
    // 3 stays 3. Only the null area gives 0.
    const std::pair<TIBF_Area*, int> areaCounts[] = {{unset, 1}, {zero, 1}, {three, 3}, {negative, 1}, {nullptr, 0}};
    for (const auto& [area, count] : areaCounts)
        EXPECT_EQ(GetAreaCount(f.file.get(), area), count);
    // The item without a count is one unit and the other is four, giving 5. The area's own count
    // of 3 does not multiply this.
    EXPECT_EQ(GetAreaItemCountInScope(three, TEnumFileType::SiteAssessmentData, 0), 1 + 4);
    EXPECT_EQ(GetAreaItemCountInScope(nullptr, TEnumFileType::SiteAssessmentData, 0), 0);

    EXPECT_EQ(FindAreaByCompareID(f.file.get(), QStringLiteral("{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}")), zero);
    // The id is compared as text, so the lower-case spelling of the same id finds nothing.
    EXPECT_EQ(FindAreaByCompareID(f.file.get(), QStringLiteral("{0a1b2c3d-4e5f-4061-8293-a4b5c6d7e8f9}")), nullptr);
    EXPECT_EQ(FindAreaByCompareID(f.file.get(), QStringLiteral("{00000000-0000-0000-0000-000000000000}")), unset);
    EXPECT_EQ(FindAreaByCompareID(nullptr, QString()), nullptr);

    // Two areas hold an item with hash h1. The single lookup returns the one in the earlier area,
    // and the list lookup further down returns both in area order.
    EXPECT_EQ(FindAreaItemByHash(f.file.get(), QStringLiteral("h1")), first);
    EXPECT_EQ(FindAreaItemByHash(f.file.get(), QStringLiteral("nope")), nullptr);
    // The H1 item in the same area is left out, because hashes are compared with regard to case.
    EXPECT_EQ(GetAreaItemsByHash(three, QStringLiteral("h1")), QList<TIBF_AreaItem*>{first});
    EXPECT_EQ(GetFileAreaItemsByHash(f.file.get(), QStringLiteral("h1")), (QList<TIBF_AreaItem*>{first, second}));
    EXPECT_TRUE(GetFileAreaItemsByHash(nullptr, QStringLiteral("h1")).isEmpty());
}

// An area's count in scope adds the units of the items the per-item rule
// takes: all of a deleted area's, and an item listed in one area but owned by
// a deleted one between items of the area's own.
TEST(CaseHelpers, AreaItemCountInScopeCountsWhatThePerItemRuleTakes)
{
    using S = JSONModel_AreaItemHistoryItemState;
    using O = JSONModel_AreaItemObjectState;
    // Both areas get the same three items, so differences in their totals come from the area's
    // state and from the two extra items of the active area.
    FileFixture f;
    TIBF_Area* active = f.AddArea();
    TIBF_Area* deleted = f.AddArea();
    FileFixture::SetAreaState(deleted, O::iosDeleted);
    for (TIBF_Area* area : {active, deleted}) {
        FileFixture::SetItemHistory(f.AddItem(area, {QStringLiteral("h"), 2}), 3, S::hisInstalled);
        FileFixture::SetItemHistory(f.AddItem(area, {QStringLiteral("h"), 3}), 4, S::hisInstalled, O::iosDeleted);
        FileFixture::SetItemHistory(f.AddItem(area, {QStringLiteral("h"), 0}), 4, S::hisInstalled);
    }
    TIBF_AreaItem* stray = f.AddItem(active, {QStringLiteral("h"), 5});
    // Changes the owner but not the list: the item is still among active's items while its area is
    // the deleted one. Scope must therefore be judged by the item's own area, not by the list it
    // was found in.
    stray->SetArea(deleted);
    FileFixture::SetItemHistory(stray, 4, S::hisInstalled, O::iosDeleted);
    // Stands after the stray item on purpose. Code that carried the stray's deleted owner over to
    // the next item would take these 7 units too and reach 15 instead of 8.
    FileFixture::SetItemHistory(f.AddItem(active, {QStringLiteral("h"), 7}), 4, S::hisInstalled, O::iosDeleted);

    // A slow reference count that asks IsAreaItemInScope() about each item. A count that is
    // missing, zero or negative adds one unit, as in GetAreaItemCountInScope().
    const auto byTheRule = [](TIBF_Area* area, TEnumFileType type, int stageID) {
        int units = 0;
        for (TIBF_AreaItem* item : area->AreaItems())
            if (IsAreaItemInScope(item, type, stageID))
                units += item->ItemCount().value_or(0) > 0 ? *item->ItemCount() : 1;
        return units;
    };
    for (const TEnumFileType type :
         {TEnumFileType::SiteAssessmentData, TEnumFileType::InstallationDataNoTransformations})
        for (TIBF_Area* area : {active, deleted}) {
            SCOPED_TRACE(int(type));
            EXPECT_EQ(GetAreaItemCountInScope(area, type, 4), byTheRule(area, type, 4));
        }
    // Fixed totals, so that the helper and the reference cannot be wrong together. The active area
    // drops its own deleted items of 3 and 7 units but takes the stray, giving 8. The deleted area
    // keeps all three of its items, giving 6.
    EXPECT_EQ(GetAreaItemCountInScope(active, TEnumFileType::SiteAssessmentData, 4), 2 + 1 + 5);
    EXPECT_EQ(GetAreaItemCountInScope(deleted, TEnumFileType::SiteAssessmentData, 4), 2 + 3 + 1);
}

TEST(CaseHelpers, FindAreaItemByIdGoesThroughTheDatabase)
{
    TempDocuments docs;
    EXPECT_EQ(FindAreaItemByID(QUuid::createUuid()), nullptr); // none installed
    TLocalDatabase db;
    SetLocalDatabase(&db);
    auto* item = new TIBF_AreaItem;
    db.ObjectManager()->Save(item);
    // Copied while the item is still valid. The object manager is cleared next, so the lookup
    // cannot be answered by the instance that was just saved, and item must not be used after
    // that.
    const QUuid id = item->ID();
    db.ClearObjectManager();
    TIBF_AreaItem* found = FindAreaItemByID(id);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ID(), id);
    EXPECT_EQ(FindAreaItemByID(QUuid::createUuid()), nullptr);
    // The installed pointer refers to a local, so it is removed before db is destroyed.
    SetLocalDatabase(nullptr);
}

TEST(CaseHelpers, NoteAndSignableDocumentCounts)
{
    FileFixture f;
    // One photo note and two text notes here, plus one file note, make 4. The area notes hold the
    // JSON literal null and add nothing.
    f.file->SetAreaItemNotes(QStringLiteral(R"({"photoNotes":[{"id":"1"}],"textNotes":[{"id":"2"},{"id":"3"}]})"));
    f.file->SetFileNotes(QStringLiteral(R"({"textNotes":[{"id":"4"}]})"));
    f.file->SetAreaNotes(QStringLiteral("null"));
    EXPECT_EQ(GetFileNoteCount(f.file.get()), 4);
    // The counter's result is added to the stored notes: 4 + 2 = 6.
    SetRecommendedNoteCounter([](TIBF_File*) { return 2; });
    EXPECT_EQ(GetFileNoteCount(f.file.get()), 6);
    // The counter is set globally. Clearing it keeps later tests from getting two extra notes.
    SetRecommendedNoteCounter({});
    EXPECT_EQ(GetFileNoteCount(nullptr), 0);

    EXPECT_EQ(GetSignableDocumentCount(f.file.get()), 0);
    f.file->SetSignableDocuments(QStringLiteral(R"({"documents":[{"name":"a"},{"name":"b"}]})"));
    EXPECT_EQ(GetSignableDocumentCount(f.file.get()), 2);
}

TEST(CaseHelpers, PhotoUris)
{
    struct Case {
        const char* uri;
        bool mobile;
        const char* fileName;
        const char* portal;
    };
    const Case cases[] = {
        {"mobile://a.jpg", true, "a.jpg", "portal://a.jpg"},
        {"MOBILE://a.jpg", true, "MOBILE://a.jpg", "portal://MOBILE://a.jpg"},
        {"portal://a.jpg", false, "a.jpg", "portal://a.jpg"},
        {" mobile://b c.png\t", false, "b c.png", "portal://b c.png"},
    };
    for (const Case& c : cases) {
        const QString uri = QString::fromUtf8(c.uri);
        EXPECT_EQ(TPhotosEncodeDecode::IsMobile(uri), c.mobile) << c.uri;
        EXPECT_EQ(TPhotosEncodeDecode::PhotoFileName(uri), QString::fromUtf8(c.fileName)) << c.uri;
        // SetToPortalURI() changes its argument in place, so it works on a copy.
        QString portal = uri;
        TPhotosEncodeDecode::SetToPortalURI(portal);
        EXPECT_EQ(portal, QString::fromUtf8(c.portal)) << c.uri;
    }

    TempDocuments docs;
    EXPECT_EQ(TPhotosEncodeDecode::PhotoFilePath(QStringLiteral("mobile://a.jpg")),
              QDir(GetPhotosFolder()).filePath(QStringLiteral("a.jpg")));
    // A name that would lead out of the photos folder must raise an exception instead of giving a
    // path.
    EXPECT_ANY_THROW(TPhotosEncodeDecode::PhotoFilePath(QStringLiteral("mobile://../secret")));

    TEncodeDecodeBase list;
    // The list is comma text: an entry with a blank needs quotes. Parsing removes them and
    // ToString() puts them back around that entry alone, so the text survives the round trip.
    list.FromString(QStringLiteral("mobile://a.jpg,\"portal://b c.jpg\""));
    EXPECT_EQ(list.data, (QStringList{"mobile://a.jpg", "portal://b c.jpg"}));
    EXPECT_EQ(list.ToString(), QStringLiteral("mobile://a.jpg,\"portal://b c.jpg\""));
}

// The guard reads a file's drawings as the drawings screen does: a text that
// is JSON but no drawings document is unreadable to both, and a sound one to
// neither.
TEST(CaseHelpers, TheGuardReadsDrawingsAsTheDrawingsScreenDoes)
{
    // The unreadable texts fail at different depths: broken syntax, a string or an object where
    // the drawings array belongs, and an array at the top level.
    const struct {
        const char* text;
        bool reads;
    } cases[] = {
        {"", true},
        {R"({"drawings":[]})", true},
        {R"({"drawings":[{"title":"Plan","id":"{0A}","data":[],"areaLinks":[]}]})", true},
        {"{", false},
        {R"({"drawings":"none"})", false},
        {R"({"drawings":{"title":"Attic"}})", false},
        {"[1,2]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FileFixture f;
        f.file->SetFileDrawings(QString::fromUtf8(c.text));
        const std::optional<TUnreadableFileColumn> unreadable = FindUnreadableFileColumn(f.file.get(), false);
        EXPECT_EQ(!unreadable, c.reads);
        // The guard must also name the column and the part, since a bare "unreadable" would not
        // show which document was at fault.
        if (unreadable) {
            EXPECT_EQ(unreadable->column, "FileDrawings");
            EXPECT_EQ(unreadable->part, "drawings");
        }
        bool screenReads = true;
        // Only EUnreadableDocument counts as not reading. An exception of another type leaves the
        // test body and fails the test.
        try {
            qern::model::ReadFileDrawings(*f.file);
        } catch (const qern::model::EUnreadableDocument&) {
            screenReads = false;
        }
        // Measured against the same expectation as the guard, so the two readers cannot drift
        // apart unnoticed.
        EXPECT_EQ(screenReads, c.reads);
    }
}
