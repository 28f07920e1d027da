// The operating schedules list, the new-schedule dialog and the schedule
// editor over recording views: counts and filter, the default mark, Make
// Default, Remove, the checks of Create and the move of items to new hours.

#include "screens/files/schedules/OperatingScheduleFixture.h"

#include <gtest/gtest.h>

namespace {

// The full text for a file without schedules and without a filter. A filter that matches nothing
// brings a different message, so the two must not be merged.
const QString kNoSchedules = QStringLiteral(
    "There are no operating schedules in this file yet. By default it will use Manual Entry (2400 hours per year).");

// Checks what the list says above its rows for zero, one and several schedules, unfiltered and
// filtered. The count text has a wording of its own for zero and for one, and changes to "Showing
// x of y" once a filter is set.
TEST(OperatingScheduleList, CountsAndFilter)
{
    struct Case {
        // Taken from the front of the arrays below, so it must stay between 0 and 3.
        int schedules;
        QString filter;
        QString countText;
        bool messageVisible;
        QString message;
        int rows;
    };
    // "office" finds "Office", so the filter ignores case. "3000" stands in no name and finds
    // Retail through its hours, so the filter reads the detail text as well. "warehouse" leaves no
    // row and brings the no-match message instead of the one for an empty file.
    const Case cases[] = {
        {0, {}, "0 Items", true, kNoSchedules, 0},
        {1, {}, "1 operating schedule", false, {}, 1},
        {3, {}, "3 operating schedules", false, {}, 3},
        {3, "office", "Showing 1 of 3 operating schedules", false, {}, 1},
        {3, "3000", "Showing 1 of 3 operating schedules", false, {}, 1},
        {3, "warehouse", "Showing 0 of 3 operating schedules", true, "No items match your criteria.", 0},
    };
    // The two arrays run in step: Office at 2000, Retail at 3000, Shift Work at 8760. A case with
    // more schedules would need an entry in both.
    const QString names[] = {"Office", "Retail", "Shift Work"};
    const double hours[] = {2000, 3000, 8760};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 schedules, filter '%2'").arg(c.schedules).arg(c.filter).toStdString());
        // A new fixture for each case keeps the schedules and the filter of one case out of the
        // next.
        OperatingScheduleFixture f;
        for (int i = 0; i < c.schedules; ++i)
            f.AddSchedule(names[i], hours[i]);
        // The schedules are in place before the list is entered, because entering is what builds
        // the rows. The filter comes afterwards, as it would from a user typing.
        f.EnterList();
        // Cases without a filter send no filter change, so they check the list exactly as entry
        // left it.
        if (!c.filter.isEmpty())
            f.list->DoFilterChange(c.filter);
        EXPECT_EQ(f.listView.count.countText, c.countText);
        EXPECT_EQ(f.listView.count.messageVisible, c.messageVisible);
        EXPECT_EQ(f.listView.count.messageText, c.message);
        EXPECT_EQ(f.listView.count.additionalCountText, QString());
        EXPECT_EQ(int(f.listView.rows.size()), c.rows);
    }
}

// The mark goes by hours, not by which schedule was picked: two schedules at the file's 2000 hours
// both carry it, and both lose their Make Default button, the false in the expected rows. The
// schedule without hours reads as 0 in its detail line and stays unmarked.
TEST(OperatingScheduleList, RowsMarkEveryScheduleAtTheDefaultHours)
{
    OperatingScheduleFixture f;
    f.file->SetDefault_Operating_Schedule(2000);
    f.AddSchedule("Office", 2000);
    f.AddSchedule("Clinic", 2000);
    f.AddSchedule("Retail", 3000);
    f.AddSchedule("Unknown", std::nullopt);
    f.EnterList();
    const std::vector<TOperatingScheduleRow> expected = {
        {"Office [Default]", "Hours Per Year: 2000", false},
        {"Clinic [Default]", "Hours Per Year: 2000", false},
        {"Retail", "Hours Per Year: 3000", true},
        {"Unknown", "Hours Per Year: 0", true},
    };
    EXPECT_EQ(f.listView.rows, expected);
    // The recording view starts with "not set" here, so an empty text proves that entering the
    // list reset the filter box.
    EXPECT_EQ(f.listView.filterText, QString());
    EXPECT_EQ(f.listView.toolHeaderInitialized, 1);
    EXPECT_EQ(f.listView.clientHeaders, 1);
}

// A file without a default compares as 0 hours, which marks the schedule at 0. A schedule that has
// no hours is not treated as 0 for the mark, although its row shows 0.
TEST(OperatingScheduleList, WithoutAFileDefaultTheScheduleAtZeroHoursIsTheDefault)
{
    OperatingScheduleFixture f;
    f.AddSchedule("Closed", 0);
    f.AddSchedule("Unknown", std::nullopt);
    f.EnterList();
    EXPECT_EQ(f.listView.Texts(), QStringList({"Closed [Default]", "Unknown"}));
}

// Follows one Make Default click through the file's defaults, the application's current schedule,
// the save and hash counters, and the delayed rebuild of the rows.
TEST(OperatingScheduleList, MakeDefaultCopiesBothHoursAndMovesTheMarkLater)
{
    OperatingScheduleFixture f;
    f.file->SetDefault_Operating_Schedule(2000);
    f.AddSchedule("Office", 2000);
    // Peak hours of 1200 differ from the yearly 3000, so a mix-up of the two copied values would
    // show.
    TIBF_OperatingSchedule* retail = f.AddSchedule("Retail", 3000, 1200);
    TIBF_AreaItem* item = f.AddItem(2000);
    f.EnterList();
    // Adding schedules and items has already saved several times, so the counters are read here
    // and compared as differences.
    const int hashes = f.context.application.updateHashCalls;
    const int saves = f.context.application.saveAnchorCalls;

    f.list->DoRowButtonClick(1, kScheduleButtonMakeDefault);

    EXPECT_EQ(f.file->Default_Operating_Schedule(), 3000);
    EXPECT_EQ(f.file->Default_Operating_ScheduleInPeak(), 1200);
    // The click also makes the schedule of that row the application's current one.
    EXPECT_EQ(f.files.operatingSchedule, retail);
    EXPECT_EQ(f.context.application.updateHashCalls, hashes + 1);
    EXPECT_EQ(f.context.application.saveAnchorCalls, saves + 1);
    EXPECT_EQ(item->Operating_Schedule(), 2000); // items keep their hours
    // The rows are rebuilt 10 ms later, not inside the click.
    EXPECT_EQ(f.listView.Texts(), QStringList({"Office [Default]", "Retail"}));
    EXPECT_EQ(f.context.scheduler.PendingDelays(), std::vector<int>({10}));
    // Runs the waiting rebuild by hand; without this call the rows would still show Office as the
    // default.
    f.context.scheduler.RunPending();
    EXPECT_EQ(f.listView.Texts(), QStringList({"Office", "Retail [Default]"}));
    EXPECT_TRUE(f.listView.rows[0].makeDefaultVisible);
    EXPECT_FALSE(f.listView.rows[1].makeDefaultVisible);
}

// Remove is enabled only while a row is checked. A second click on the same check box clears it
// again, which the first three clicks show on row 0.
TEST(OperatingScheduleList, RemoveWaitsForACheckedRowThenRemovesEveryCheckedRow)
{
    OperatingScheduleFixture f;
    f.file->SetDefault_Operating_Schedule(2000);
    f.AddSchedule("Office", 2000);
    f.AddSchedule("Retail", 3000);
    f.AddSchedule("Shift Work", 8760);
    f.EnterList();
    EXPECT_TRUE(f.listView.addEnabled);
    EXPECT_FALSE(f.listView.removeEnabled);

    f.list->DoRowButtonClick(0, kScheduleButtonCheck);
    EXPECT_TRUE(f.listView.removeEnabled);
    EXPECT_EQ(f.listView.checked, std::vector<bool>({true, false, false}));
    f.list->DoRowButtonClick(0, kScheduleButtonCheck);
    EXPECT_FALSE(f.listView.removeEnabled);
    f.list->DoRowButtonClick(0, kScheduleButtonCheck);
    // Rows 0 and 2 are checked with an unchecked one between them. Removing by position without
    // allowing for the shift after the first removal would take the wrong schedule or run past the
    // end.
    f.list->DoRowButtonClick(2, kScheduleButtonCheck);
    // Checking is a matter of the view alone: the database still holds three schedules until
    // Remove is clicked.
    EXPECT_EQ(f.SchedulesInDatabase(), 3);

    f.list->DoRemoveClick();

    // An assertion that stops the test, since the next line reads element 0.
    ASSERT_EQ(f.file->Operating_Schedules().Count(), 1);
    EXPECT_EQ(f.file->Operating_Schedules()[0]->Name(), "Retail");
    // The removed schedules have to leave the database too, not just the file's collection.
    EXPECT_EQ(f.SchedulesInDatabase(), 1);
    EXPECT_EQ(f.listView.Texts(), QStringList({"Retail"}));
    EXPECT_EQ(f.listView.count.countText, "1 operating schedule");
    // The rebuilt rows start unchecked, so Remove goes back to disabled.
    EXPECT_FALSE(f.listView.removeEnabled);
    EXPECT_TRUE(f.context.prompts.Prompts().empty()); // no confirmation
    EXPECT_EQ(f.file->Default_Operating_Schedule(), 2000); // the default keeps its hours
}

// With the filter "retail", row 0 of the list is the second schedule of the file. Using the row
// number as an index into the file would remove Office instead.
TEST(OperatingScheduleList, RemoveOfAFilteredListRemovesTheCheckedScheduleOnly)
{
    OperatingScheduleFixture f;
    f.AddSchedule("Office", 2000);
    f.AddSchedule("Retail", 3000);
    f.EnterList();
    f.list->DoFilterChange("retail");
    f.list->DoRowButtonClick(0, kScheduleButtonCheck);
    f.list->DoRemoveClick();
    ASSERT_EQ(f.file->Operating_Schedules().Count(), 1);
    EXPECT_EQ(f.file->Operating_Schedules()[0]->Name(), "Office");
    // The filter survives the removal: the one schedule left is Office, which "retail" does not
    // match, hence 0 of 1.
    EXPECT_EQ(f.listView.count.countText, "Showing 0 of 1 operating schedules");
}

// A file in the Done state refuses both adding and removing. The state is set before entry, when
// the buttons are first enabled or disabled.
TEST(OperatingScheduleList, AFileMarkedAsDoneKeepsItsSchedules)
{
    OperatingScheduleFixture f;
    f.AddSchedule("Office", 2000);
    f.file->SetFileState(TEnumFileState::Done);
    f.EnterList();
    EXPECT_FALSE(f.listView.addEnabled);
    f.list->DoRowButtonClick(0, kScheduleButtonCheck);
    EXPECT_FALSE(f.listView.removeEnabled);
    // Called directly, past the disabled button, so the controller itself has to refuse and not
    // rely on the view.
    f.list->DoRemoveClick();
    EXPECT_EQ(f.file->Operating_Schedules().Count(), 1);
}

// Edit hands the schedule over through the application's current schedule, and the editor loads
// its fields from there on entry. Row 1 is used so that a handler fixed on the first row would
// fail.
TEST(OperatingScheduleList, EditOpensTheEditorOnTheRowsSchedule)
{
    OperatingScheduleFixture f;
    f.AddSchedule("Office", 2000);
    TIBF_OperatingSchedule* retail = f.AddSchedule("Retail", 3000);
    f.EnterList();
    f.list->DoRowButtonClick(1, kScheduleButtonEdit);
    EXPECT_EQ(f.files.operatingSchedule, retail);
    EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::ViewEditOperatingSchedule);
    EXPECT_EQ(f.editView.name, "Retail");
    EXPECT_EQ(f.editView.hours, "3000");
}

// ---- New schedule

struct CreateCase {
    // Name and hours are the raw texts as typed; the controller does the checking and the
    // conversion.
    QString name;
    QString hours;
    QString error; // the inline error, empty for none
    QString message; // the message box, empty for none
    bool created;
};

// The name is checked before the hours. A bad name shows as an inline error, bad hours bring a
// message box, and in both cases the dialog stays open with nothing added or saved.
TEST(NewOperatingSchedule, CreateChecksInOrder)
{
    const QString empty = QStringLiteral("Hours per Year must not be empty");
    const QString notNumber = QStringLiteral("Hours per Year is not a valid floating point number");
    // "office" beside "Office" is accepted, so the duplicate check respects case, unlike the
    // list's filter. Zero hours and fractions such as 0.5 are valid; "1.2.3" is refused because
    // the whole text has to read as one number.
    const CreateCase cases[] = {
        {"Office", "2500", kDuplicateScheduleNameText, {}, false},
        {"Office", "", kDuplicateScheduleNameText, {}, false}, // the name first
        {"office", "2500", {}, {}, true},
        {"", "2500", kEmptyScheduleNameText, {}, false},
        {"Retail", "", {}, empty, false},
        {"Retail", "1.2.3", {}, notNumber, false},
        {"Closed", "0", {}, {}, true},
        {"Rare", "0.5", {}, {}, true},
    };
    for (const CreateCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("'%1' '%2'").arg(c.name, c.hours).toStdString());
        OperatingScheduleFixture f;
        f.AddSchedule("Office", 2000);
        f.EnterList();
        f.context.presentation.PresentView(TViewEnum::NewOperatingSchedule);
        // The view starts with "not set", so an empty error shows that entering the dialog cleared
        // it.
        EXPECT_EQ(f.newView.error, QString());
        f.newView.name = c.name;
        f.newView.hours = c.hours;
        const int saves = f.context.application.saveAnchorCalls;

        f.create->DoCreateClick();
        // An accepted Create leaves through a switch that runs in timed steps, so the current view
        // is right only after this wait. After a refusal no switch is under way and the call
        // returns at once.
        FinishWaitSwitch(f.context.presentation);

        EXPECT_EQ(f.newView.error, c.error);
        // Compares the whole list of messages, so a message box beside an inline error would fail
        // as well.
        EXPECT_EQ(f.context.application.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(f.file->Operating_Schedules().Count(), c.created ? 2 : 1);
        EXPECT_EQ(f.context.presentation.CurrentView(),
                  c.created ? TViewEnum::OperatingSchedules : TViewEnum::NewOperatingSchedule);
        if (!c.created) {
            EXPECT_EQ(f.context.application.saveAnchorCalls, saves);
            // A refused case ends here, because the lines below read the second schedule, which
            // exists only after a successful Create.
            continue;
        }
        const TIBF_OperatingSchedule* added = f.file->Operating_Schedules()[1];
        EXPECT_EQ(added->Name(), c.name);
        EXPECT_EQ(added->HoursPerYear(), c.hours.toDouble());
        // The dialog has no field for peak hours, so they stay unset and do not become 0.
        EXPECT_FALSE(added->HoursPerYearInPeak().has_value());
        EXPECT_EQ(added->File(), f.file);
        EXPECT_EQ(f.SchedulesInDatabase(), 2);
        // The list rebuilt on entry.
        EXPECT_EQ(f.listView.count.countText, "2 operating schedules");
    }
}

// Empty hours would fail the check that Create runs, yet Cancel and Back must leave without a
// message. A successful Create comes first, so that the later visits run on a controller that has
// already been used.
TEST(NewOperatingSchedule, CancelAndTheBackKeyLeaveWithoutAskingOnEveryVisit)
{
    OperatingScheduleFixture f;
    f.EnterList();
    // A created schedule, then two later visits left with empty edits.
    f.context.presentation.PresentView(TViewEnum::NewOperatingSchedule);
    f.newView.name = "Office";
    f.newView.hours = "2000";
    f.create->DoCreateClick();
    FinishWaitSwitch(f.context.presentation);
    ASSERT_EQ(f.context.presentation.CurrentView(), TViewEnum::OperatingSchedules);

    f.context.presentation.PresentView(TViewEnum::NewOperatingSchedule);
    // Back changes the view within the call, so no wait is needed here, while Cancel below goes
    // through the timed switch.
    EXPECT_TRUE(f.context.presentation.Back());
    EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::OperatingSchedules);

    f.context.presentation.PresentView(TViewEnum::NewOperatingSchedule);
    f.create->DoCancelClick();
    FinishWaitSwitch(f.context.presentation);
    EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::OperatingSchedules);
    EXPECT_TRUE(f.context.application.messages.isEmpty());
    EXPECT_EQ(f.file->Operating_Schedules().Count(), 1);

    // Leaving forward (the tool header's way home) still needs a number.
    f.context.presentation.PresentView(TViewEnum::NewOperatingSchedule);
    // PresentView returns false when the screen being left refuses; the hours are empty on this
    // visit, so the dialog holds the user and reports why.
    EXPECT_FALSE(f.context.presentation.PresentView(TViewEnum::Home));
    EXPECT_EQ(f.context.application.messages, QStringList({"Hours per Year must not be empty"}));
}

// ---- View/edit

TEST(ViewEditOperatingSchedule, NewHoursMoveExactlyTheItemsAtTheOldHoursOnYes)
{
    // The same edit with both answers: the schedule and the file's default change either way, and
    // the answer decides only about the items.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        OperatingScheduleFixture f;
        f.file->SetDefault_Operating_Schedule(2000);
        f.file->SetDefault_Operating_ScheduleInPeak(900);
        TIBF_OperatingSchedule* office = f.AddSchedule("Office", 2000);
        f.AddSchedule("Retail", 3000);
        // Two items at the old 2000 hours should move together. The one at 2500 and the one
        // without hours must stay as they are, whichever answer is given.
        TIBF_AreaItem* atOld = f.AddItem(2000);
        TIBF_AreaItem* alsoAtOld = f.AddItem(2000);
        TIBF_AreaItem* other = f.AddItem(2500);
        TIBF_AreaItem* none = f.AddItem(std::nullopt);
        f.EnterList();
        f.list->DoRowButtonClick(0, kScheduleButtonEdit);
        f.editView.name = "Office hours";
        // These are also the hours of Retail, which matters for the marks checked at the end.
        f.editView.hours = "3000";
        // The answer has to be queued before the editor is left, because the question comes up
        // while leaving.
        f.context.prompts.Script({yes});
        const int saves = f.context.application.saveAnchorCalls;
        const int hashes = f.context.application.updateHashCalls;

        f.edit->DoBackClick();
        FinishWaitSwitch(f.context.presentation);

        EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::OperatingSchedules);
        EXPECT_EQ(f.context.prompts.Texts(),
                  QStringList({"The default operating schedule has changed from \r\n2000 hours per year\r\nto\r\n3000 "
                               "hours per year\r\n\r\nDo you want to apply this change to all items that used the old "
                               "operating schedules hours per year?"}));
        EXPECT_EQ(office->Name(), "Office hours");
        EXPECT_EQ(office->HoursPerYear(), 3000);
        // The default follows the schedule it named; its peak hours stay.
        EXPECT_EQ(f.file->Default_Operating_Schedule(), 3000);
        EXPECT_EQ(f.file->Default_Operating_ScheduleInPeak(), 900);
        EXPECT_EQ(atOld->Operating_Schedule(), yes ? 3000 : 2000);
        EXPECT_EQ(alsoAtOld->Operating_Schedule(), yes ? 3000 : 2000);
        // AddItem gives an item half its hours as peak hours, so 2000 gives 1000. Moving the item
        // to 3000 does not recompute them.
        EXPECT_EQ(atOld->Operating_ScheduleInPeak(), 1000);
        EXPECT_EQ(other->Operating_Schedule(), 2500);
        EXPECT_FALSE(none->Operating_Schedule().has_value());
        // Leaving saves and updates the hash once; moving the items on Yes adds one more of each.
        EXPECT_EQ(f.context.application.saveAnchorCalls, saves + (yes ? 2 : 1));
        EXPECT_EQ(f.context.application.updateHashCalls, hashes + (yes ? 2 : 1));
        // Office now has 3000 hours and so does the file's default, so Retail at 3000 gains the
        // mark as well.
        EXPECT_EQ(f.listView.Texts(), QStringList({"Office hours [Default]", "Retail [Default]"}));
    }
}

// When items are matched with the old hours, missing hours and 0 count as the same. Changing a
// schedule without hours to 1500 therefore moves both the item without hours and the item at 0.
TEST(ViewEditOperatingSchedule, ItemsWithoutHoursFollowAScheduleWithoutHours)
{
    OperatingScheduleFixture f;
    f.file->SetDefault_Operating_Schedule(2000);
    TIBF_OperatingSchedule* unknown = f.AddSchedule("Unknown", std::nullopt);
    TIBF_AreaItem* none = f.AddItem(std::nullopt);
    TIBF_AreaItem* zero = f.AddItem(0);
    f.EnterList();
    f.list->DoRowButtonClick(0, kScheduleButtonEdit);
    // Missing hours appear in the editor as "0", not as an empty field, which would be refused on
    // leaving.
    EXPECT_EQ(f.editView.hours, "0");
    f.editView.hours = "1500";
    f.context.prompts.Script({true});
    f.edit->DoBackClick();
    FinishWaitSwitch(f.context.presentation);
    EXPECT_EQ(unknown->HoursPerYear(), 1500);
    EXPECT_EQ(none->Operating_Schedule(), 1500);
    EXPECT_EQ(zero->Operating_Schedule(), 1500);
    EXPECT_EQ(f.file->Default_Operating_Schedule(), 2000); // it was not the default
}

// The name and the hours are saved together or not at all: with empty hours, the valid new name is
// not written either.
TEST(ViewEditOperatingSchedule, InvalidHoursKeepTheScreenAndSaveNothing)
{
    OperatingScheduleFixture f;
    TIBF_OperatingSchedule* office = f.AddSchedule("Office", 2000);
    f.EnterList();
    f.list->DoRowButtonClick(0, kScheduleButtonEdit);
    f.editView.name = "Renamed";
    f.editView.hours = "";
    const int saves = f.context.application.saveAnchorCalls;
    f.edit->DoBackClick();
    FinishWaitSwitch(f.context.presentation);
    EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::ViewEditOperatingSchedule);
    EXPECT_EQ(f.context.application.messages, QStringList({"Hours per Year must not be empty"}));
    EXPECT_EQ(office->Name(), "Office");
    EXPECT_EQ(f.context.application.saveAnchorCalls, saves);

    // Unchanged hours save the name without asking.
    f.editView.hours = "2000";
    // The refusal left the typed name in the view, so this second try saves "Renamed" with a
    // single save. The hours are the old 2000 again, so there is no change to ask about.
    f.edit->DoBackClick();
    FinishWaitSwitch(f.context.presentation);
    EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::OperatingSchedules);
    EXPECT_EQ(office->Name(), "Renamed");
    EXPECT_TRUE(f.context.prompts.Prompts().empty());
    EXPECT_EQ(f.context.application.saveAnchorCalls, saves + 1);
}

} // namespace
