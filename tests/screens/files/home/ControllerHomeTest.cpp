/*
 * Exercises the Home controller from the outside. A test seeds files and their documents in a
 * HomeFixture, calls Enter to build the list, then triggers a controller action and reads the
 * rows, count box and badge from the fixture's view, or the calls its stand-alone services
 * recorded. Seeding comes before Enter because rows and summaries are worked out on entry. Opening
 * and deleting a file are deferred: the action leaves a delayed task in the scheduler, and its
 * effect shows after RunAll, so several tests check the state both before and after that call.
 */
#include "LogCapture.h"
#include "screens/files/home/HomeFixture.h"

#include "model/documents/JSONModelHistory.h"
#include "platform/TextFormats.h"
#include "proposal/ProposalServices.h"
#include "services/CaseHelpers.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Pins the three forms of the count text: singular for one file, plural otherwise, and "Showing 2
// of 7 Files" under a filter. The filter ignores case, since "RIVERSIDE" finds both Riverside
// files, and its words narrow each other, since adding "oak" and "10002" leaves one of those two.
// An empty list has two different explanations, depending on whether a filter emptied it.
TEST(ControllerHome, CountsAndFilter)
{
    struct Case {
        const char* name;
        int files;
        const char* filter;
        const char* countText;
        bool infoVisible;
        const char* infoText;
        bool clearVisible;
        int rows;
    };
    // Files 1 and 2 are in Riverside, the others in Hilltop.
    const Case cases[] = {
        {"none", 0, "", "0 Files", true, "No files are downloaded.", false, 0},
        {"one", 1, "", "1 File", false, "", false, 1},
        {"seven", 7, "", "7 Files", false, "", false, 7},
        {"two of seven", 7, "RIVERSIDE", "Showing 2 of 7 Files", false, "", true, 2},
        {"every word must match", 7, "oak riverside 10002", "Showing 1 of 7 Files", false, "", true, 1},
        {"nothing of seven", 7, "cedar", "Showing 0 of 7 Files", true, "No files match your criteria.", true, 0},
    };
    // A fresh fixture per case keeps files and filter text of one case out of the next. The trace
    // name tells which row of the table failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeFixture f;
        f.AddFiles(c.files);
        f.Enter();
        // The empty filter goes through the same call as the others, which shows that it counts as
        // no filter: the plain text is expected and no clear button.
        f.home->DoFilterChange(QString::fromUtf8(c.filter));
        EXPECT_EQ(f.view.count.countText, QString::fromUtf8(c.countText));
        EXPECT_EQ(f.view.count.infoVisible, c.infoVisible);
        // The text of a hidden info box is left unchecked, so the controller is free to leave
        // anything in it.
        if (c.infoVisible)
            EXPECT_EQ(f.view.count.infoText, QString::fromUtf8(c.infoText));
        EXPECT_EQ(f.view.count.clearVisible, c.clearVisible);
        EXPECT_EQ(int(f.view.rows.size()), c.rows);
        // The badge text is expected to be "0" even while the badge is hidden.
        EXPECT_FALSE(f.view.badge.visible);
        EXPECT_EQ(f.view.badge.text, QStringLiteral("0"));
    }
}

// Clearing has to reset the box text, the count text, the clear button and the rows together; if
// one lagged behind, the screen would contradict itself.
TEST(ControllerHome, ClearingTheFilterRestoresEveryFile)
{
    HomeFixture f;
    f.AddFiles(7);
    f.Enter();
    f.home->DoFilterChange(QStringLiteral("riverside"));
    EXPECT_EQ(f.view.rows.size(), 2u);
    f.home->DoClearFilterClick();
    EXPECT_EQ(f.view.filterText, QString());
    EXPECT_EQ(f.view.count.countText, QStringLiteral("7 Files"));
    EXPECT_FALSE(f.view.count.clearVisible);
    EXPECT_EQ(f.view.rows.size(), 7u);

    // Entering again keeps the filter the box still shows.
    f.home->DoFilterChange(QStringLiteral("riverside"));
    // There is no DoFilterChange after this entry, so the count of 2 of 7 proves that Enter
    // applies the kept filter by itself.
    f.Enter();
    EXPECT_EQ(f.view.count.countText, QStringLiteral("Showing 2 of 7 Files"));
}

// The files are added with 45000, 45300 and 45100, and the expected order is 45300, 45100, 45000.
// That matches neither the order of adding nor its reverse, nor the company names in either
// direction, so an accidental order cannot pass.
TEST(ControllerHome, RowsNewestFirstWithTagsAndDelete)
{
    HomeFixture f;
    TIBF_File* older = f.AddFile({QStringLiteral("Older"), QStringLiteral("1 A St"), QStringLiteral("Alton"),
                                  QStringLiteral("111"), 45000, TEnumFileState::New});
    TIBF_File* newest = f.AddFile({QStringLiteral("Newest"), QStringLiteral("2 B St"), QStringLiteral("Bolton"),
                                   QStringLiteral("222"), 45300, TEnumFileState::InProgress});
    TIBF_File* middle = f.AddFile({QStringLiteral("Middle"), QStringLiteral("3 C St"), QStringLiteral("Colton"),
                                   QStringLiteral("333"), 45100, TEnumFileState::InProgress});
    MarkFileAsDone(newest); // done on this device while in progress on the server
    f.SetNewAndLocal(older);
    JSONModel_FileConfigItems configuration;
    // Stage 1 is created without an assessment date and stage 2 gets 45292.5, noon of its day. The
    // row must therefore go past the dateless stage to find the date it shows.
    configuration.GetEnsuredStage(1);
    configuration.GetEnsuredStage(2)->AssessmentDateTime = TDateTime{45292.5};
    middle->SetConfiguration(configuration.ToString());
    f.context.application.settings->SetLastSync(TDateTime{45301.25});
    f.Enter();

    // The assertion stops the test on a wrong list, because the rows are indexed from 0 to 2
    // below.
    ASSERT_EQ(f.Companies(), (QStringList{"Newest", "Middle", "Older"}));
    const THomeFileRow& done = f.view.rows[0];
    EXPECT_EQ(done.det1, QStringLiteral("2 B St"));
    EXPECT_EQ(done.det2, QStringLiteral("Bolton, 222"));
    // The stored state of this file is InProgress, so the local done mark has to win over it in
    // the tag.
    EXPECT_EQ(done.stateTag, (THomeFileTag{QStringLiteral("DONE"), 0xFFFFFFFF, 0xFF808080}));
    EXPECT_FALSE(done.deleteVisible); // no local state: not new and local
    // This file was given no configuration, which leads to the "not assigned" wording rather than
    // an empty date.
    EXPECT_EQ(done.dateTag.text, QStringLiteral("  Site Assessment Date: not assigned"));
    EXPECT_EQ(f.view.rows[1].stateTag, (THomeFileTag{QStringLiteral("IN PROGRESS"), 0xFFFFFFFF, 0xFF7D9FC6}));
    // The expected date comes from the same formatter the program has, so the check covers the
    // stage chosen and the label, not the date format.
    EXPECT_EQ(f.view.rows[1].dateTag.text, QStringLiteral("  Site Assessment Date: ") + qern::FormatDateTimeC(45292.5));
    EXPECT_EQ(f.view.rows[1].dateTag.textColor, 0xFF000000u);
    EXPECT_FALSE(f.view.rows[1].deleteVisible);
    EXPECT_EQ(f.view.rows[2].stateTag, (THomeFileTag{QStringLiteral("NEW"), 0xFFFFFFFF, 0xFFF5A623}));
    EXPECT_TRUE(f.view.rows[2].deleteVisible);

    EXPECT_TRUE(f.view.badge.visible);
    EXPECT_EQ(f.view.badge.text, QStringLiteral("1"));
    EXPECT_EQ(f.view.lastSyncDate, qern::FormatShortDate(45301.25));
    EXPECT_EQ(f.view.lastSyncTime, qern::FormatLongTime(45301.25));
    // Without this line the comparison above would also pass if the formatter returned an empty
    // text on both sides.
    EXPECT_FALSE(f.view.lastSyncTime.isEmpty());
}

// The largest counts a count box takes (2147483647), in an area's count and
// in an item's, make figures beyond an int: they show whole.
TEST(ControllerHome, SummaryOfTheLargestCountsIsWhole)
{
    HomeFixture f;
    TIBF_File* file = f.AddFile({QStringLiteral("Oak Street School")});
    // The LL suffix makes the multiplication 64 bits wide: 12 * 2147483647 is 25769803764, which
    // would overflow an int before it reached the map.
    f.files.items.insert(file->ID(), 12LL * 2147483647);
    // One more than the largest int, so a narrowing anywhere on the way to the summary would show.
    f.files.areas.insert(file->ID(), 2147483648LL);
    f.context.application.SaveAnchor();
    f.Enter();
    ASSERT_EQ(f.view.rows.size(), 1u);
    // Just the leading part is compared; the remaining counts of the summary belong to the next
    // test.
    EXPECT_TRUE(f.view.rows[0].summary.startsWith(QStringLiteral("25769803764 Items    2147483648 Areas    ")))
        << f.view.rows[0].summary.toStdString();
}

// Each figure has its own source. Items and areas come from the fixture's maps, keyed by file ID;
// measures and proposals are the entries of their documents. The 3 notes are two text notes of the
// file plus one photo note of an area, so both documents and both kinds are added up.
TEST(ControllerHome, SummaryOfKnownCounts)
{
    HomeFixture f;
    TIBF_File* file = f.AddFile({QStringLiteral("Counted")});
    f.files.items.insert(file->ID(), 12);
    f.files.areas.insert(file->ID(), 3);
    file->SetFileMeasures(QStringLiteral(R"({"items":[{"id":"m1"},{"id":"m2"}]})"));
    file->SetFileProposals(QStringLiteral(R"({"items":[{"id":"p1"}]})"));
    file->SetFileNotes(QStringLiteral(R"({"textNotes":[{"id":"1"},{"id":"2"}]})"));
    file->SetAreaNotes(QStringLiteral(R"({"photoNotes":[{"id":"3"}]})"));
    // Of the three to dos one is completed, which leaves the 2 open ones of the summary.
    for (bool completed : {false, true, false}) {
        auto* todo = new TIBF_ToDo;
        todo->SetCompleted(completed);
        todo->SetBacklink(file);
        file->ToDo().Add(todo);
    }
    f.context.application.SaveAnchor();
    f.Enter();
    ASSERT_EQ(f.view.rows.size(), 1u);
    EXPECT_EQ(f.view.rows[0].summary,
              QStringLiteral("12 Items    3 Areas    2 Measures  1 Proposals    3 Notes    2 Open To Dos"));

    // Once per entry: typing reuses it, entering again computes it afresh.
    EXPECT_EQ(f.home->SummariesComputed(), 1);
    f.home->DoFilterChange(QStringLiteral("c"));
    f.home->DoFilterChange(QStringLiteral("co"));
    EXPECT_EQ(f.home->SummariesComputed(), 1);
    f.Enter();
    EXPECT_EQ(f.home->SummariesComputed(), 2);
}

// Damages one document column per pass, beside three healthy files, and checks that the damage
// stays confined to the counts that depend on it: the healthy summaries, the file count and the
// opening of files must not suffer.
TEST(ControllerHome, ADamagedDocumentColumnShowsItsFileWithUnknownCountsAndLogsIt)
{
    // As in the program: the notes count asks the measures engine too.
    RegisterProposalServices();
    // The counter is global to the process. A destructor resets it even when a failed ASSERT
    // leaves the test early; otherwise later tests would count notes with the engine still
    // registered.
    struct Unregister {
        ~Unregister() { SetRecommendedNoteCounter({}); }
    } unregister;
    // The array and the object are never closed, so the text cannot be parsed as JSON.
    const QString damaged = QStringLiteral("{\"items\":[");
    const QString good = QStringLiteral("0 Items    0 Areas    1 Measures  1 Proposals    1 Notes    0 Open To Dos");
    for (const QString column :
         {"AreaItemNotes", "FileNotes", "AreaNotes", "FileMeasures", "FileProposals", "Configuration"}) {
        SCOPED_TRACE(column.toStdString());
        HomeFixture f;
        for (int i = 1; i <= 3; ++i) {
            TIBF_File* file = f.AddFile({QStringLiteral("Good %1").arg(i)});
            file->SetFileMeasures(QStringLiteral(R"({"items":[{"id":"m1"}]})"));
            file->SetFileProposals(QStringLiteral(R"({"items":[{"id":"p1"}]})"));
            file->SetFileNotes(QStringLiteral(R"({"textNotes":[{"id":"1"}]})"));
        }
        TIBF_File* bad = f.AddFile({QStringLiteral("Damaged")});
        // This ID is what the log lines are filtered by further down.
        bad->SetFileID(QStringLiteral("F-404"));
        // The item, area and to do counts do not come from the damaged columns, so they must still
        // read 5, 2 and 1 in the damaged row.
        f.files.items.insert(bad->ID(), 5);
        f.files.areas.insert(bad->ID(), 2);
        auto* todo = new TIBF_ToDo;
        todo->SetBacklink(bad);
        bad->ToDo().Add(todo);
        // Maps each column name to its setter. A name added to the loop but not here makes at()
        // throw instead of testing nothing.
        const std::map<QString, void (TIBF_File::*)(const Nullable<QString>&)> setters
            = {{"AreaItemNotes", &TIBF_File::SetAreaItemNotes}, {"FileNotes", &TIBF_File::SetFileNotes},
               {"AreaNotes", &TIBF_File::SetAreaNotes},         {"FileMeasures", &TIBF_File::SetFileMeasures},
               {"FileProposals", &TIBF_File::SetFileProposals}, {"Configuration", &TIBF_File::SetConfiguration}};
        (bad->*setters.at(column))(damaged);
        f.context.application.SaveAnchor();
        // Confirms the premise before Home is entered: the file is unreadable, and in the very
        // column this pass damaged.
        const std::optional<TUnreadableFileColumn> unreadable = FindUnreadableFileColumn(bad);
        ASSERT_TRUE(unreadable.has_value());
        EXPECT_EQ(unreadable->column, column);

        // Capturing starts after the check above, so the lines counted below stem from entering
        // Home.
        LogCapture log;
        f.Enter();
        ASSERT_EQ(f.view.rows.size(), 4u);
        // A damaged notes column makes just the notes unknown, while the measures and proposals of
        // this file stay at 0. Damage in the measures, proposals or configuration makes all three
        // unknown, because the notes count depends on the measures engine as well.
        for (const THomeFileRow& row : f.view.rows)
            EXPECT_EQ(
                row.summary,
                row.text == QStringLiteral("Damaged") ? (
                    column.endsWith(QStringLiteral("Notes"))
                        ? QStringLiteral("5 Items    2 Areas    0 Measures  0 Proposals    ? Notes    1 Open To Dos")
                        : QStringLiteral("5 Items    2 Areas    ? Measures  ? Proposals    ? Notes    1 Open To Dos"))
                                                      : good)
                << row.summary.toStdString();
        const QStringList lines = log.Lines().filter(QStringLiteral("F-404"));
        // One line is expected even where three counts are unknown, so a single fault is not
        // reported once per count.
        ASSERT_EQ(lines.size(), 1) << log.Lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("\"%1\"").arg(column))) << lines[0].toStdString();
        EXPECT_EQ(f.view.count.countText, QStringLiteral("4 Files"));
        EXPECT_TRUE(f.view.listEnabled);
        EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::Home);

        // Every file opens, the damaged one too.
        f.home->DoOnButtonClick(f.RowOf(QStringLiteral("Damaged")), kHomeButtonViewFile);
        f.context.scheduler.RunAll();
        EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::CaseData);
        EXPECT_EQ(f.context.selection.CurrentFile(), bad);
    }
}

// The file is added without a client and made current beforehand, so that entering has something
// to attach and something to reset.
TEST(ControllerHome, EnteringResetsTheSessionAndAttachesMissingClients)
{
    HomeFixture f;
    TIBF_File* bare = f.AddFile({QString(), {}, {}, {}, 45000, TEnumFileState::InProgress, false});
    // The ID is copied now because the file is loaded anew below and has to be recognised by
    // something other than its old pointer.
    const QUuid bareId = bare->ID();
    f.context.selection.SetCurrentFile(bare);
    f.files.loaderLoading = true;
    f.Enter();
    EXPECT_EQ(f.context.selection.CurrentFile(), nullptr);
    EXPECT_FALSE(f.files.synchronizing);
    EXPECT_EQ(f.files.pauses, 1);
    EXPECT_EQ(f.files.resumes, 1);
    EXPECT_EQ(f.view.toolHeaderInitialized, 1);
    EXPECT_EQ(f.view.listSetUps, 1);
    EXPECT_TRUE(f.view.listEnabled);
    EXPECT_FALSE(f.home->CanGoBackView());
    ASSERT_EQ(f.view.rows.size(), 1u);
    // This line joins city and zip with a comma, as in "Bolton, 222"; the freshly attached client
    // has neither, which leaves the separator.
    EXPECT_EQ(f.view.rows[0].det2, QStringLiteral(", "));

    // The client was saved with the file.
    f.context.database.ClearObjectManager();
    f.context.application.anchor = nullptr;
    f.context.application.ReloadSettings();
    f.context.application.CheckAnchorObject();
    ASSERT_EQ(f.context.application.anchor->TransferFiles().Count(), 1);
    TIBF_File* reloaded = f.context.application.anchor->TransferFiles()[0];
    EXPECT_EQ(reloaded->ID(), bareId);
    EXPECT_NE(reloaded->ClientInfo(), nullptr);

    // A loader that finished is neither paused nor resumed by Home.
    f.files.loaderLoading = false;
    f.Enter();
    // The pause call is counted on this entry too, going from 1 to 2, while the resumes stay at 1:
    // a resume depends on the loader having been loading.
    EXPECT_EQ(f.files.pauses, 2);
    EXPECT_EQ(f.files.resumes, 1);
}

// Follows one deletion through its stages: the question, the delayed task after a yes, and the
// removal with the screen brought up to date.
TEST(ControllerHome, DeleteAfterConfirmation)
{
    HomeFixture f;
    TIBF_File* only = f.AddFile({QStringLiteral("Only"), QStringLiteral("1 A St"), QStringLiteral("Alton"),
                                 QStringLiteral("111"), 45000, TEnumFileState::New});
    f.SetNewAndLocal(only);
    // Taken before the removal, after which the entity should no longer be touched.
    const QUuid onlyId = only->ID();
    f.Enter();
    // The filter is set so that the end of the test can show that a successful removal clears it.
    f.home->DoFilterChange(QStringLiteral("on"));

    // Cancel does nothing.
    f.context.prompts.Script({false});
    f.home->DoOnButtonClick(0, kHomeButtonDelete);
    EXPECT_EQ(f.context.prompts.Texts(), QStringList{"Do you want to delete the file and all its content?"});
    EXPECT_EQ(f.context.scheduler.PendingCount(), 0);
    EXPECT_TRUE(f.files.removed.empty());

    // OK removes it 10 ms later.
    f.context.prompts.Script({true});
    f.home->DoOnButtonClick(0, kHomeButtonDelete);
    EXPECT_EQ(f.context.scheduler.PendingDelays(), std::vector<int>{10});
    EXPECT_TRUE(f.files.removed.empty());
    f.context.scheduler.RunAll();
    EXPECT_EQ(f.files.removed, std::vector<QUuid>{onlyId});
    EXPECT_TRUE(f.view.rows.empty());
    EXPECT_EQ(f.view.count.countText, QStringLiteral("0 Files"));
    // With the filter gone, the empty list is explained by missing downloads and not by criteria
    // that match nothing.
    EXPECT_EQ(f.view.count.infoText, QStringLiteral("No files are downloaded."));
    EXPECT_EQ(f.view.filterText, QString());
    EXPECT_FALSE(f.view.count.clearVisible);
    EXPECT_EQ(f.context.selection.CurrentFile(), nullptr);
}

TEST(ControllerHome, DeleteActsOnTheConfirmedFileAndOnlyOnNewLocalFiles)
{
    HomeFixture f;
    TIBF_File* local = f.AddFile({QStringLiteral("Local"), QStringLiteral("1 A St"), QStringLiteral("Alton"),
                                  QStringLiteral("111"), 45200, TEnumFileState::New});
    TIBF_File* other = f.AddFile(
        {QStringLiteral("Other"), QStringLiteral("2 B St"), QStringLiteral("Bolton"), QStringLiteral("222"), 45100});
    f.SetNewAndLocal(local);
    const QUuid localId = local->ID();
    f.Enter();

    // No question for a file that is not new and local.
    f.home->DoOnButtonClick(f.RowOf(QStringLiteral("Other")), kHomeButtonDelete);
    EXPECT_TRUE(f.context.prompts.Texts().isEmpty());

    // Another file becomes current before the removal runs.
    f.context.prompts.Script({true});
    // The confirmation schedules the removal of Local, and the Directions click then makes Other
    // the current file while the task is pending. A task that looked up the current file when it
    // ran would delete Other, so the file has to be fixed at the time of the confirmation.
    f.home->DoOnButtonClick(f.RowOf(QStringLiteral("Local")), kHomeButtonDelete);
    f.home->DoOnButtonClick(f.RowOf(QStringLiteral("Other")), kHomeButtonDirections);
    EXPECT_EQ(f.context.selection.CurrentFile(), other);
    EXPECT_EQ(f.files.mapsOpened, QStringList{"Bolton"});
    f.context.scheduler.RunAll();
    EXPECT_EQ(f.files.removed, std::vector<QUuid>{localId});
    EXPECT_EQ(f.Companies(), QStringList{"Other"});
    EXPECT_EQ(f.view.count.countText, QStringLiteral("1 File"));
}

// A failed removal must leave the screen as it was, filter included, in contrast to a successful
// one, which clears the filter.
TEST(ControllerHome, FailedRemovalShowsTheErrorAndKeepsTheList)
{
    HomeFixture f;
    TIBF_File* local = f.AddFile({QStringLiteral("Local"), {}, {}, {}, 45000, TEnumFileState::New});
    f.AddFile({QStringLiteral("Other")});
    f.SetNewAndLocal(local);
    f.Enter();
    f.home->DoFilterChange(QStringLiteral("local"));
    f.files.failRemoval = true;
    f.context.prompts.Script({true});
    // The filter leaves Local as the one row, so index 0 is certain to be the file that may be
    // deleted.
    f.home->DoOnButtonClick(0, kHomeButtonDelete);
    f.context.scheduler.RunAll();
    EXPECT_EQ(f.context.prompts.Texts().last(), QStringLiteral("database is locked"));
    EXPECT_EQ(f.Companies(), QStringList{"Local"});
    EXPECT_EQ(f.view.count.countText, QStringLiteral("Showing 1 of 2 Files"));
    // The lookup behind the rows must still hold both files, not just the one the filter shows.
    EXPECT_EQ(f.home->Lookup().TotalCount(), 2);
}

// Each section empties the view stack and enters Home again, so that views opened by one section
// do not count as the stack of the next.
TEST(ControllerHome, Navigation)
{
    HomeFixture f;
    TIBF_File* file = f.AddFile({QStringLiteral("Acme")});
    f.Enter();

    // View File: list disabled, the file overview 100 ms later.
    f.home->DoOnButtonClick(0, kHomeButtonViewFile);
    EXPECT_EQ(f.context.selection.CurrentFile(), file);
    // The list is disabled at once, before the delayed task runs; entering Home enables it again.
    EXPECT_FALSE(f.view.listEnabled);
    EXPECT_EQ(f.context.scheduler.PendingDelays(), std::vector<int>{100});
    f.context.scheduler.RunAll();
    EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::CaseData);

    // Back from a modal screen: the client information with the overview beneath.
    f.context.presentation.ClearStack();
    f.Enter();
    f.home->BackFromModalView(nullptr);
    EXPECT_EQ(f.context.scheduler.PendingDelays(), std::vector<int>{1});
    f.context.scheduler.RunAll();
    EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::ClientInfo);
    // The last entry of the stack is the view directly beneath the current one, so going back from
    // the client information leads to the overview.
    EXPECT_EQ(f.context.presentation.ViewStack().last(), TViewEnum::CaseData);

    f.context.presentation.ClearStack();
    f.Enter();
    f.home->DoAccountClick();
    EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::Account);

    // Sync goes through the wait overlay: its preparation runs under it.
    f.context.presentation.ClearStack();
    f.Enter();
    f.home->DoSyncClick();
    // The scheduler is not run here, so the check ends at the wait overlay having started.
    EXPECT_TRUE(f.context.presentation.IsWaitSwitchUnderWay());
}

} // namespace
