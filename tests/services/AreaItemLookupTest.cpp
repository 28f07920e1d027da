/*
 * Checks the catalog search list from the CSV index on disk, through its load on a worker thread,
 * to the filtered result. Filtering works in two stages: a program stage for class, item kind,
 * exclusions, funding and filter column, then a text stage that keeps a step for what was typed.
 * The tests pin down which change rebuilds which stage. A load is completed on the UI thread, so
 * the tests must run the event loop before the list becomes available. Filter tests share a small
 * index, while tests that interrupt a load write a very large one.
 */
#include "services/AreaItemLookup.h"
#include "FakeApplicationContext.h"
#include "LogCapture.h"
#include "TempDocuments.h"
#include "TextPrinters.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "proposal_dto/ProposalDTOs.h"
#include "services/AreaItemPermissions.h"
#include "services/FundingSourceHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Reads the literal as UTF-8, which accented texts such as "École" need.
QString L(const char* text) { return QString::fromUtf8(text); }

const char* const kNotAvailable = "AreaItem lookup list is not yet available. PLease try again later.";

template <typename F>
bool SpinUntil(F done)
{
    // Gives up after 20 seconds, so a load that hangs fails the test instead of blocking it. The
    // condition is asked once more at the end, and that last answer is the result.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents alone doesn't deliver deferred deletions outside a running event loop, so
        // they are sent here by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

void WriteIndex(const QByteArray& content)
{
    // Callers create TempDocuments first, so that the data folder is a temporary one. The file
    // name is the one the lookup reads.
    QFile file(QDir(GetCSVFolder()).filePath(QStringLiteral("searchIndex.csv")));
    // A failed ASSERT leaves only this function; the calling test goes on and then fails on its
    // own checks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Filter text, class, id, is control, caption, hash, is recommended, filter property.
const char* const kIndex = "\xEF\xBB\xBF"
                           "led lamp 10w,Lamp,{00000000-0000-0000-0000-000000000001},0,LED Lamp,h1,0,Office\r\n"
                           "\"led, quoted >><<x>><< lamp\",Lamp,{00000000-0000-0000-0000-000000000002},0,"
                           "\"Lamp, \"\"big\"\" >><<A>><<\",h2,-1,\n"
                           "motor drive,Motor,{00000000-0000-0000-0000-000000000003},True,Motor,h3,False,School\n"
                           "broken line,Lamp,not-a-guid,0,Broken,h9,0,\n"
                           "led strip,lamp,{00000000-0000-0000-0000-000000000004},0,LED Strip,h4,0,\n"
                           "ledger sheet,Paper,{00000000-0000-0000-0000-000000000005},0,Ledger,h5,0,school\n";

// Long enough that a load is still running when the test acts on it.
QByteArray LargeIndex()
{
    // All rows carry the same id and class and differ in text and caption, so the loader has
    // 200000 rows to read and none to skip.
    QByteArray big;
    for (int i = 0; i < 200000; ++i)
        big += QByteArray("item ") + QByteArray::number(i) + ",Lamp,{00000000-0000-0000-0000-000000000001},0,Item "
            + QByteArray::number(i) + ",h,0,\n";
    return big;
}

// The member order matters: members are destroyed in reverse, so the lookup goes first, while the
// application context and the temporary folder still exist.
struct Loaded {
    TempDocuments documents;
    FakeApplicationContext app;
    TAreaItemLookup lookup;

    explicit Loaded(const char* index = kIndex)
    {
        WriteIndex(QByteArray(index));
        lookup.Initialize();
        // ASSERT macros can't be used in a constructor, so a failed load is recorded here and the
        // test body still runs.
        EXPECT_TRUE(SpinUntil([&] { return lookup.IsListAvailable() && !lookup.IsInitializing(); }));
    }

    QStringList Captions() const
    {
        // The captions keep the order of the filtered list, and the tests compare that order too,
        // not just the set of items.
        QStringList captions;
        const TSearchItemList list = lookup.FilteredList();
        for (int i = 0; i < list.count(); ++i)
            captions << list[i].objectCaption;
        return captions;
    }
    // Existing and recommended items, no program, no exclusions, no funding.
    QStringList Search(const char* text, const char* classIdentifier = "")
    {
        // The arguments are text, program, existing items, recommended items, class, excluded
        // captions, funding helper and selected funding source. A null pointer or an empty string
        // switches that test off.
        lookup.Filter(L(text), nullptr, true, true, L(classIdentifier), nullptr, nullptr, QString());
        return Captions();
    }
};

QString Raised(const std::function<void()>& call)
{
    // Returns the message of a qern::Exception, or an empty string if nothing was raised. An
    // exception of another type passes through and fails the test.
    try {
        call();
    } catch (const qern::Exception& e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST(AreaItemLookup, LoadsTheIndexOnAWorkerThread)
{
    TempDocuments documents;
    FakeApplicationContext app;
    LogCapture log;
    WriteIndex(kIndex);
    TAreaItemLookup lookup;
    const auto filter = [&] { lookup.Filter(QString(), nullptr, true, true, QString(), nullptr, nullptr, QString()); };
    // The same call is tried before the load, during it and after it; it must raise until the list
    // is there.
    EXPECT_EQ(Raised(filter), L(kNotAvailable));
    lookup.Initialize();
    // No events have been processed since Initialize, so the completion can't have run yet,
    // however quick the worker was.
    EXPECT_EQ(Raised(filter), L(kNotAvailable));
    EXPECT_EQ(Raised([&] { lookup.FilterCount(); }), L(kNotAvailable));
    EXPECT_EQ(lookup.TotalCount(), 1); // the progress total while loading
    ASSERT_TRUE(SpinUntil([&] { return lookup.IsListAvailable() && !lookup.IsInitializing(); }));

    EXPECT_EQ(lookup.TotalCount(), 5); // the damaged line is skipped, the rest loads
    EXPECT_EQ(log.Lines(),
              (QStringList{L("TAreaItemLookup.Initialize: start"),
                           L("The catalog search list left out 1 damaged lines (the first at line 4)"),
                           L("TAreaItemLookup.Initialize: end")}));
    const TSearchIndex& index = lookup.Index();
    // The index starts with a UTF-8 byte order mark, which must not end up in the first text.
    EXPECT_EQ(index.Item(0).filterString, L("led lamp 10w"));
    EXPECT_EQ(index.Item(0).FilterProperty, L("Office"));
    // A quoted field keeps its commas, and each ">><<" becomes a double quote, so ">><<x>><<" is
    // read as "x" in quotes. The caption below mixes this with the doubled quotes of CSV.
    EXPECT_EQ(index.Item(1).filterString, L("led, quoted \"x\" lamp"));
    EXPECT_EQ(index.Item(1).objectCaption, L("Lamp, \"big\" \"A\""));
    // Flags come in several spellings: -1 and True count as set, 0 and False as not set.
    EXPECT_TRUE(index.Item(1).isRecommendedItem);
    EXPECT_FALSE(index.Item(1).isControl);
    EXPECT_TRUE(index.Item(2).isControl);
    EXPECT_FALSE(index.Item(2).isRecommendedItem);
    EXPECT_EQ(index.Item(2).itemID, QUuid(L("{00000000-0000-0000-0000-000000000003}")));
    EXPECT_EQ(index.Item(2).itemHash, L("h3"));
    EXPECT_TRUE(index.Item(2).tag.isEmpty());
    filter();
    EXPECT_EQ(lookup.FilterCount(), 5);
    EXPECT_EQ(lookup.TotalTagAndProgramFilteredCount(), 5);
}

TEST(AreaItemLookup, Utf16IndexAndTextsLoweredAlike)
{
    TempDocuments documents;
    FakeApplicationContext app;
    const QString text = L("ÉCOLE superefficientballastretrofitkit,Lamp,{00000000-0000-0000-0000-000000000001},0,"
                           "École,h1,0,\r\n"
                           "plain kit,Lamp,{00000000-0000-0000-0000-000000000002},0,Plain,h2,0,\r\n");
    // FF FE marks the file as little-endian UTF-16. The text is copied in the machine's own byte
    // order, which agrees with that mark on a little-endian host; size() counts 16-bit units,
    // hence the factor of two.
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    WriteIndex(utf16);
    TAreaItemLookup lookup;
    lookup.Initialize();
    ASSERT_TRUE(SpinUntil([&] { return lookup.IsListAvailable(); }));
    ASSERT_EQ(lookup.TotalCount(), 2);
    struct Case {
        const char* text;
        int count;
    };
    // Both spellings of the accented word must match, so index and search text are lowered alike
    // beyond ASCII. "efficientballastretrofit" lies inside a longer word, which shows that a match
    // may start and end anywhere.
    const Case cases[] = {{"école", 1}, {"ÉCOLE", 1}, {"efficientballastretrofit", 1}, {"kit", 2}, {"kitx", 0}};
    for (const Case& c : cases) {
        lookup.Filter(L(c.text), nullptr, true, true, QString(), nullptr, nullptr, QString());
        EXPECT_EQ(lookup.FilterCount(), c.count) << c.text;
    }
}

TEST(AreaItemLookup, MissingIndexGivesAnAvailableEmptyList)
{
    TempDocuments documents;
    FakeApplicationContext app;
    TAreaItemLookup lookup;
    // No index was written. The load must still end with an available list, so that Filter gives
    // an empty result instead of raising the "not yet available" error.
    lookup.Initialize();
    ASSERT_TRUE(SpinUntil([&] { return lookup.IsListAvailable(); }));
    lookup.Filter(L("led"), nullptr, true, true, QString(), nullptr, nullptr, QString());
    EXPECT_EQ(lookup.FilterCount(), 0);
    EXPECT_EQ(lookup.TotalCount(), 0);
}

TEST(AreaItemLookup, TextStepsFollowTypingAndDeleting)
{
    Loaded f;
    // The captions of the five good rows in index order; each expected result below keeps that
    // order.
    const QStringList all{L("LED Lamp"), L("Lamp, \"big\" \"A\""), L("Motor"), L("LED Strip"), L("Ledger")};
    struct Step {
        const char* text;
        QStringList result;
        int steps;
    };
    // Each row goes on from the state left by the row before, so their order matters. Typing on
    // adds a step: "l", "le", "led" and "led la" give 1, 2, 3 and 4. Going back to "le" drops the
    // later steps and leaves 2. Each word must occur somewhere in the text, so "led" also finds
    // "ledger sheet".
    const Step steps[] = {
        {"l", {L("LED Lamp"), L("Lamp, \"big\" \"A\""), L("LED Strip"), L("Ledger")}, 1},
        {"le", {L("LED Lamp"), L("Lamp, \"big\" \"A\""), L("LED Strip"), L("Ledger")}, 2},
        {"led", {L("LED Lamp"), L("Lamp, \"big\" \"A\""), L("LED Strip"), L("Ledger")}, 3},
        {"led la", {L("LED Lamp"), L("Lamp, \"big\" \"A\"")}, 4},
        {"le", {L("LED Lamp"), L("Lamp, \"big\" \"A\""), L("LED Strip"), L("Ledger")}, 2},
        {"LAMP   led", {L("LED Lamp"), L("Lamp, \"big\" \"A\"")}, 2}, // from the kept "l" step; any order, any case
        {"lamp led ", {L("LED Lamp"), L("Lamp, \"big\" \"A\"")}, 2}, // same words: nothing changes
        {"lamp  led", {L("LED Lamp"), L("Lamp, \"big\" \"A\"")}, 2},
        {"\"x\"", {L("Lamp, \"big\" \"A\"")}, 1}, // ">><<" reads as a double quote
        {"10wled", {}, 1}, // no match across the end of one text and the start of the next
        {"", all, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(f.Search(s.text), s.result) << "'" << s.text << "'";
        EXPECT_EQ(int(f.lookup.FilterCount()), int(s.result.size())) << s.text;
        EXPECT_EQ(int(f.lookup.TextStage().Steps().size()), s.steps) << s.text;
    }
    f.Search("led");
    EXPECT_EQ(f.lookup.currentFilter(), L("led"));
}

TEST(AreaItemLookup, ProgramStageOfClassKindAndExclusions)
{
    Loaded f;
    // The class is compared ignoring case: "LAMP" finds the rows with class "Lamp" and the one
    // with "lamp".
    EXPECT_EQ(f.Search("", "LAMP"), (QStringList{L("LED Lamp"), L("Lamp, \"big\" \"A\""), L("LED Strip")}));

    // Changing the item kind while a text is typed rebuilds the stage and applies the text anew.
    f.lookup.Filter(L("led"), nullptr, true, false, QString(), nullptr, nullptr, QString());
    EXPECT_EQ(f.Captions(), (QStringList{L("LED Lamp"), L("LED Strip"), L("Ledger")}));
    f.lookup.Filter(L("led"), nullptr, false, true, QString(), nullptr, nullptr, QString());
    // Row 2 is the only one flagged as recommended, so it alone passes when existing items are
    // switched off.
    EXPECT_EQ(f.Captions(), QStringList{L("Lamp, \"big\" \"A\"")});
    EXPECT_EQ(f.lookup.TotalTagAndProgramFilteredCount(), 1);

    // Exclusions name captions, compared ignoring case.
    const QStringList excluded{L("led lamp"), L("LEDGER")};
    // Whole captions are compared: "led lamp" removes LED Lamp, but LED Strip stays although it
    // shares a word.
    f.lookup.Filter(QString(), nullptr, true, true, QString(), &excluded, nullptr, QString());
    EXPECT_EQ(f.Captions(), (QStringList{L("Lamp, \"big\" \"A\""), L("Motor"), L("LED Strip")}));
}

TEST(AreaItemLookup, ProgramStageAsksTheProgramsPermissions)
{
    Loaded f;
    TIBF_Program program;
    program.SetClassIdentifiers(L(R"({"items":["lamp"]})"));
    TAreaItemPermissions permissions;
    permissions.SetPermissionsForProgram(&program);
    // The lookup takes the permissions from the application context, not from the program it is
    // given, so they have to be set there before the call.
    f.app.permissions = &permissions;
    f.lookup.Filter(QString(), &program, true, true, QString(), nullptr, nullptr, QString());
    EXPECT_EQ(f.Captions(), (QStringList{L("LED Lamp"), L("Lamp, \"big\" \"A\""), L("LED Strip")}));
    // The permissions object is destroyed before the fixture, so the context must not go on
    // pointing to it.
    f.app.permissions = nullptr;
}

TEST(AreaItemLookup, FundingSelectionAloneDoesNotRebuildTheProgramStage)
{
    Loaded f;
    TFundingSources sources;
    // The items of a source are matched with captions ignoring case: "LED STRIP" stands for the
    // caption LED Strip.
    qern::dto::ReadDocument(sources, L(R"({"fundingSources":[
      {"name":"Lights","costItems":[{"catalogItemID":"led lamp"},{"catalogItemID":"LED STRIP"}]},
      {"name":"Drives","costItems":[{"catalogItemID":"Motor"}]}]})"));
    TIBF_Program program;
    program.SetFundingSources(L("[...]"));
    TIBF_File file;
    file.SetProgram(&program);
    // The sources are registered under the program's ID; this is where the results below come
    // from, as the text set on the program is not valid JSON.
    f.app.fundingSources.insert(program.ID(), &sources);
    TFundingSourceHelper helper;
    helper.SetFile(&file);

    const auto filter = [&](const char* selected) {
        f.lookup.Filter(QString(), &program, true, true, QString(), nullptr, &helper, L(selected));
        return f.Captions();
    };
    EXPECT_EQ(filter("Lights"), (QStringList{L("LED Lamp"), L("LED Strip")}));
    // Still the result for "Lights": a new selection alone doesn't rebuild the stage. The caller
    // has to call ClearFilter first, as the next lines do, and only then does "Drives" give Motor.
    EXPECT_EQ(filter("Drives"), (QStringList{L("LED Lamp"), L("LED Strip")}));
    f.lookup.ClearFilter();
    EXPECT_EQ(filter("Drives"), QStringList{L("Motor")});
    f.lookup.ClearFilter();
    EXPECT_EQ(filter(""), f.Search("")); // no selection: no funding test
}

TEST(AreaItemLookup, FilterColumnOfTheProgram)
{
    Loaded f;
    // The column names a field of the current file's building or client. Its value is compared
    // ignoring case with the last column of the index: "SCHOOL" keeps "School" and "school" and
    // drops "Office". Rows with nothing in that column pass for each value, which is why LED Strip
    // is in all results.
    TIBF_BuildingInfo building;
    building.SetBuildingType(L("SCHOOL"));
    TIBF_ClientInfo client;
    client.SetZip(L("office"));
    TIBF_File file;
    file.SetBuildingInfo(&building);
    file.SetClientInfo(&client);
    f.app.currentFile = &file;

    struct Case {
        const char* column;
        QStringList result;
    };
    const QStringList all{L("LED Lamp"), L("Lamp, \"big\" \"A\""), L("Motor"), L("LED Strip"), L("Ledger")};
    const Case cases[] = {
        {"buildinginfo.BUILDINGTYPE", {L("Lamp, \"big\" \"A\""), L("Motor"), L("LED Strip"), L("Ledger")}},
        {"ClientInfo.Zip", {L("LED Lamp"), L("Lamp, \"big\" \"A\""), L("LED Strip")}},
        {"ClientInfo.Phone", all},
        {"", all}, // an earlier program's value does not linger
    };
    for (const Case& c : cases) {
        // This program may get the same address as the one of the pass before, and the stage is
        // kept for the same program object. Without ClearFilter the old result could stay.
        TIBF_Program program;
        program.SetFilterColumn(L(c.column));
        f.lookup.ClearFilter();
        f.lookup.Filter(QString(), &program, true, true, QString(), nullptr, nullptr, QString());
        EXPECT_EQ(f.Captions(), c.result) << c.column;
    }
    f.app.currentFile = nullptr;
}

TEST(AreaItemLookup, DatabaseClearingRebuildsTheProgramStage)
{
    Loaded f;
    TLocalDatabase db;
    // The lookup learns of the clearing through the installed database, so it is set before the
    // first filter call.
    SetLocalDatabase(&db);
    TIBF_ClientInfo client;
    client.SetZip(L("office"));
    TIBF_File file;
    file.SetClientInfo(&client);
    f.app.currentFile = &file;
    // One program object stands for the old program and for a new one that
    // reuses its address after the clearing.
    TIBF_Program program;
    program.SetFilterColumn(L("ClientInfo.Zip"));
    const auto filter = [&] {
        f.lookup.Filter(QString(), &program, true, true, QString(), nullptr, nullptr, QString());
        return f.lookup.FilterCount();
    };
    // One row has "Office" and two have an empty filter property, which makes three.
    EXPECT_EQ(filter(), 3);
    program.SetFilterColumn(QString());
    // With the column now empty, a rebuilt stage would let all five through; 3 shows that the kept
    // one was used.
    EXPECT_EQ(filter(), 3); // the same program object: the stage stays
    db.ClearObjectManager();
    EXPECT_EQ(filter(), 5);
    f.app.currentFile = nullptr;
    // The database is destroyed before the fixture, so the global pointer is reset while both
    // still exist.
    SetLocalDatabase(nullptr);
}

TEST(AreaItemLookup, PauseResumeAndTerminateDuringALoad)
{
    TempDocuments documents;
    FakeApplicationContext app;
    WriteIndex(LargeIndex());

    TAreaItemLookup lookup;
    lookup.Initialize();
    lookup.Pause();
    // Pause is only a request that the loader meets a little later. The wait also ends if the load
    // finishes first, and the next check then fails at once instead of after the time limit.
    ASSERT_TRUE(SpinUntil([&] { return lookup.IsPaused() || !lookup.IsInitializing(); }));
    EXPECT_TRUE(lookup.IsPaused());
    lookup.Resume();
    ASSERT_TRUE(SpinUntil([&] { return lookup.IsListAvailable(); }));
    EXPECT_EQ(lookup.TotalCount(), 200000);

    // A paused loader stops when asked to, without the UI thread's completion.
    lookup.Initialize();
    // Starting a new load withdraws the finished list at once, before the worker has delivered
    // anything.
    EXPECT_FALSE(lookup.IsListAvailable());
    lookup.Pause();
    ASSERT_TRUE(SpinUntil([&] { return lookup.IsPaused() || !lookup.IsInitializing(); }));
    lookup.TerminateThread();
    // The lookup counts as idle as soon as it is told to terminate, while the thread itself may
    // take longer to end; hence the separate wait below.
    EXPECT_FALSE(lookup.IsInitializing());
    ASSERT_TRUE(SpinUntil([&] { return !lookup.IsThreadRunning(); }));
    // Gives a late completion of the terminated load the chance to run. It must not make the list
    // available.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(lookup.IsListAvailable());

    // Terminate while reading, then load again.
    lookup.Initialize();
    lookup.TerminateThread();
    EXPECT_FALSE(lookup.IsInitializing());
    // The terminated thread may still be ending here. The exact count below shows that none of its
    // rows got into the new list.
    lookup.Initialize();
    ASSERT_TRUE(SpinUntil([&] { return lookup.IsListAvailable(); }));
    EXPECT_EQ(lookup.TotalCount(), 200000);
}

TEST(AreaItemLookup, InitializeDuringALoadLoadsAgainAfterIt)
{
    TempDocuments documents;
    FakeApplicationContext app;
    WriteIndex(kIndex);
    TAreaItemLookup lookup;
    lookup.Initialize();
    lookup.Initialize(); // recorded; the end of the first load starts the second
    ASSERT_TRUE(SpinUntil([&] { return lookup.IsListAvailable() && !lookup.IsInitializing(); }));
    // Five and not ten: the second load replaces the items of the first.
    EXPECT_EQ(lookup.TotalCount(), 5);
}

TEST(AreaItemLookup, DestroyedDuringALoad)
{
    TempDocuments documents;
    FakeApplicationContext app;
    WriteIndex(LargeIndex());
    {
        // The lookup goes out of scope right after the start, so its destructor meets a loader
        // that is still at work.
        TAreaItemLookup lookup;
        lookup.Initialize();
    }
    {
        // A paused loader too: the destructor releases it and waits for it.
        TAreaItemLookup lookup;
        lookup.Initialize();
        lookup.Pause();
        ASSERT_TRUE(SpinUntil([&] { return lookup.IsPaused() || !lookup.IsInitializing(); }));
    }
    // Both completions run now and find their lookup gone; under
    // AddressSanitizer nothing of the loads is left behind.
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
