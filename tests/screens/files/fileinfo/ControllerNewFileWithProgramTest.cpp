// The New File Setup dialog without a display: entry, program change,
// the default schedule and allocations Create stores, the created file's
// stages and device state, and every way out.

#include "model/documents/JSONModelHistory.h"
#include "platform/Clock.h"
#include "screens/files/fileinfo/NewFileFixture.h"
#include "screens/files/schedules/OperatingScheduleFixture.h"

#include <gtest/gtest.h>

namespace {

// Follows the dialog from opening through a change of schedule to a change of program. The fake
// view raises no events, so a test sets a value in it and then calls the dialog's method as the
// real control would.
TEST(NewFileWithProgram, EntryFillsTheProgramsAndTheFirstProgramsAllocations)
{
    NewFileFixture f;
    f.AddProgram(QStringLiteral("Home Energy"), {QStringLiteral("State"), QStringLiteral("Utility")});
    f.AddProgram(QStringLiteral("Small Business"), {QStringLiteral("City")});
    f.OpenDialog();

    ASSERT_EQ(f.context.presentation.CurrentView(), TViewEnum::NewFileWithProgram);
    EXPECT_EQ(f.dialogView.toolHeaderInitialized, 1);
    EXPECT_EQ(f.dialogView.programs, QStringList({QStringLiteral("Home Energy"), QStringLiteral("Small Business")}));
    EXPECT_EQ(f.dialogView.selectedProgram, 0);
    EXPECT_EQ(f.dialogView.fundingSources, QStringList({QStringLiteral("State"), QStringLiteral("Utility")}));
    EXPECT_TRUE(f.dialogView.createEnabled);
    // Twelve hours is preset, and the box for custom hours starts out empty and disabled.
    EXPECT_EQ(f.dialogView.schedule, TNewFileSchedule::Hours12);
    EXPECT_TRUE(f.dialogView.hours.isEmpty());
    EXPECT_FALSE(f.dialogView.hoursEnabled);
    ASSERT_NE(f.dialog->NewFile(), nullptr);
    // The file to be created exists as soon as the dialog opens, but it is not among the stored
    // files until Create is clicked.
    EXPECT_EQ(f.dialog->NewFile()->FileType(), TEnumFileType::SiteAssessmentData);
    EXPECT_EQ(f.dialog->NewFile()->FileState(), TEnumFileState::New);

    // The custom edit is enabled exactly while custom is checked.
    for (auto [schedule, enabled] : {std::pair{TNewFileSchedule::Custom, true},
                                     {TNewFileSchedule::Hours24, false},
                                     {TNewFileSchedule::Custom, true},
                                     {TNewFileSchedule::Hours12, false}}) {
        // The view is changed first because DoScheduleChange takes no argument and reads the
        // choice from there. Custom comes twice, to show that the box is enabled again after it
        // was disabled.
        f.dialogView.schedule = schedule;
        f.dialog->DoScheduleChange();
        EXPECT_EQ(f.dialogView.hoursEnabled, enabled);
    }

    // Another program: its allocations, none checked.
    f.dialogView.checked.at(0) = true;
    f.dialog->DoProgramChange(1);
    EXPECT_EQ(f.dialogView.fundingSources, QStringList{QStringLiteral("City")});
    // The check made above must not carry over by position: two allocations shrink to one, and the
    // new one starts unchecked.
    EXPECT_EQ(f.dialogView.checked, std::vector<bool>{false});
}

TEST(NewFileWithProgram, AProgramWithoutFundingSourcesTextListsNoAllocations)
{
    NewFileFixture f;
    TIBF_Program* program = f.AddProgram(QStringLiteral("Plain"), {});
    // The cache would answer, but the program names no funding sources.
    f.files.fundingSourceNames.insert(program->ID(), {QStringLiteral("Stale")});
    f.OpenDialog();
    EXPECT_TRUE(f.dialogView.fundingSources.isEmpty());
}

// One choice of schedule with its outcome: either the schedule that Create stores or the message
// with which it refuses.
struct TScheduleCase {
    TNewFileSchedule schedule;
    QString hours;
    // Also decides which half of the test runs, so an accepted case needs a name and a refused one
    // must leave it empty.
    QString name; // empty: refused
    double hoursPerYear;
    QString message;
};

TEST(NewFileWithProgram, CreateAddsTheDefaultScheduleOrRefusesTheCustomHours)
{
    // The fixed schedules count 364 days: 12 * 364 = 4368 and 24 * 364 = 8736. For custom hours 1
    // is the lowest value taken, 0 is refused for its size, and an empty box gets a message of its
    // own.
    const std::vector<TScheduleCase> cases{
        {TNewFileSchedule::Hours12, QString(), QStringLiteral("On for 12 hours per day"), 4368, QString()},
        {TNewFileSchedule::Hours24, QString(), QStringLiteral("On for 24 hours per day"), 8736, QString()},
        {TNewFileSchedule::Custom, QStringLiteral("1"), QStringLiteral("Custom"), 1, QString()},
        {TNewFileSchedule::Custom, QStringLiteral("0"), QString(), 0,
         QStringLiteral("Hours per Year must be greater than or equal 1.")},
        {TNewFileSchedule::Custom, QString(), QString(), 0, QStringLiteral("Hours per Year must not be empty")},
    };
    for (const TScheduleCase& c : cases) {
        // Refused cases have no name, so the hours are added to tell them apart in the output.
        SCOPED_TRACE((c.name + c.hours).toStdString());
        NewFileFixture f;
        f.AddProgram(QStringLiteral("Home Energy"), {});
        f.OpenDialog();
        // Set straight in the view without DoScheduleChange, as Create reads both the choice and
        // the hours when it is clicked.
        f.dialogView.schedule = c.schedule;
        f.dialogView.hours = c.hours;
        f.dialog->DoCreateClick();
        if (c.name.isEmpty()) {
            EXPECT_EQ(f.context.application.messages, QStringList{c.message});
            EXPECT_EQ(f.StoredFiles(), 0);
            EXPECT_EQ(f.StoredSchedules(), 0);
            // The list of files to transfer is checked as well as the database, because a created
            // file is entered in both.
            EXPECT_EQ(f.context.application.anchor->TransferFiles().Count(), 0);
            // The dialog stays as it was.
            EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::NewFileWithProgram);
            EXPECT_TRUE(f.dialogView.createEnabled);
            ASSERT_NE(f.dialog->NewFile(), nullptr);
            // A refused click must not leave a schedule on the pending file, or the next
            // successful click would store two.
            EXPECT_TRUE(f.dialog->NewFile()->Operating_Schedules().IsEmpty());
            continue;
        }
        EXPECT_TRUE(f.context.application.messages.isEmpty());
        ASSERT_EQ(f.StoredFiles(), 1);
        // Taking the first file relies on the assertion before it that exactly one is stored.
        TIBF_File* file = f.context.database.ObjectManager()->FindAll<TIBF_File>().front();
        ASSERT_EQ(file->Operating_Schedules().Count(), 1);
        const TIBF_OperatingSchedule* schedule = file->Operating_Schedules().At(0);
        EXPECT_EQ(schedule->Name(), c.name);
        EXPECT_EQ(schedule->HoursPerYear(), Nullable<double>(c.hoursPerYear));
        EXPECT_EQ(schedule->File(), file);
        // No peak hours were given, so they stay without a value instead of becoming zero.
        EXPECT_FALSE(schedule->HoursPerYearInPeak().has_value());
        // The hours are held twice, in the schedule and as the file's own default, and the two
        // must agree.
        EXPECT_EQ(file->Default_Operating_Schedule(), Nullable<double>(c.hoursPerYear));
        EXPECT_FALSE(file->Default_Operating_ScheduleInPeak().has_value());
    }
}

TEST(NewFileWithProgram, CreateStoresTheCheckedAllocationsInListOrder)
{
    // "City Grant" contains a space and is therefore quoted in the stored text, while "Federal" is
    // written bare. The names are joined by a comma without a space.
    const QStringList names{QStringLiteral("State"), QStringLiteral("City Grant"), QStringLiteral("Utility"),
                            QStringLiteral("Federal")};
    const std::vector<std::pair<std::vector<bool>, QString>> cases{
        {{false, true, false, true}, QStringLiteral("\"City Grant\",Federal")},
        {{false, false, false, false}, QString(QLatin1String(""))},
    };
    for (const auto& [checked, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        NewFileFixture f;
        f.AddProgram(QStringLiteral("Home Energy"), names);
        f.OpenDialog();
        // One flag per allocation in list order, so {false, true, false, true} picks the second
        // and the fourth name.
        f.dialogView.checked = checked;
        f.dialog->DoCreateClick();
        ASSERT_EQ(f.StoredFiles(), 1);
        const Nullable<QString> stored
            = f.context.database.ObjectManager()->FindAll<TIBF_File>().front()->SelectedFundingSources();
        // With nothing checked the field still holds a value, an empty text. Comparing the text
        // alone would not tell that from a field never set.
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(*stored, expected);
    }
}

TEST(NewFileWithProgram, TheCreatedFileIsCompleteNewAndLocalAndOpensItsClientInfo)
{
    NewFileFixture f;
    // A fixed clock lets the file's change date, the assessment date and the history entry be
    // compared exactly.
    qern::SetClock([] { return 46000.5; });
    auto* manager = f.context.database.ObjectManager();
    // User and name are set before Create, as they are copied from the settings into the first
    // history entry.
    f.context.application.settings->SetUserID(QStringLiteral("u-7"));
    f.context.application.settings->SetFullName(QStringLiteral("Dana Field"));
    // Comes first so that the program used below is not the one preselected. A file that ignored
    // the change of program would show up with this one.
    f.AddProgram(QStringLiteral("First"), {});
    // The building gets a class identifier and the client gets none. This shows that each goes to
    // its own object and that a missing one stays missing.
    TIBF_Program* program
        = f.AddProgram(QStringLiteral("Home Energy"), {}, QStringLiteral("BI-Residential"), Nullable<QString>());
    f.OpenDialog();
    f.dialog->DoProgramChange(1);
    f.dialog->DoCreateClick();

    ASSERT_EQ(f.StoredFiles(), 1);
    TIBF_File* file = manager->FindAll<TIBF_File>().front();
    // The dialog gives up the file once it is created. This is why the second click at the end of
    // the test stores nothing more.
    EXPECT_EQ(f.dialog->NewFile(), nullptr);
    EXPECT_FALSE(f.dialogView.createEnabled);
    EXPECT_TRUE(f.context.application.anchor->TransferFiles().Contains(file));
    EXPECT_EQ(file->Program(), program);
    EXPECT_EQ(file->FileType(), TEnumFileType::SiteAssessmentData);
    EXPECT_EQ(file->FileState(), TEnumFileState::New);
    EXPECT_EQ(file->LastModifiedDate(), TDateTime{46000.5});
    ASSERT_NE(file->BuildingInfo(), nullptr);
    ASSERT_NE(file->ClientInfo(), nullptr);
    EXPECT_EQ(file->BuildingInfo()->ClassIdentifier(), Nullable<QString>(QStringLiteral("BI-Residential")));
    EXPECT_FALSE(file->ClientInfo()->ClassIdentifier().has_value());
    // Building and client info must be known to the object manager as well as linked to the file,
    // or they would not be stored with it.
    EXPECT_TRUE(manager->IsManaged(file->BuildingInfo()));
    EXPECT_TRUE(manager->IsManaged(file->ClientInfo()));

    // A missing configuration becomes empty text here, so it is the count of stages that is
    // checked next.
    auto configuration = JSONModel_FileConfigItems::FromString(file->Configuration().value_or(QString()));
    ASSERT_EQ(configuration->Stages.size(), 1u);
    EXPECT_EQ(configuration->Stages[0]->StageID, 1);
    EXPECT_EQ(configuration->Stages[0]->FileType, TEnumFileType::SiteAssessmentData);
    EXPECT_EQ(configuration->Stages[0]->AssessmentDateTime, TDateTime{46000.5});
    // Configuration and history are separate documents that refer to the same stage by its number,
    // so both must start with stage 1.
    auto history = JSONModel_FileHistoryItems::FromString(file->History().value_or(QString()));
    ASSERT_EQ(history->Stages.size(), 1u);
    EXPECT_EQ(history->Stages[0]->StageID, 1);
    EXPECT_EQ(history->Stages[0]->UserID, QStringLiteral("u-7"));
    EXPECT_EQ(history->Stages[0]->FullName, QStringLiteral("Dana Field"));
    EXPECT_EQ(history->Stages[0]->LastChanged, TDateTime{46000.5});

    // Current with stage 1 from the moment it was made current.
    EXPECT_EQ(f.selection.file, file);
    EXPECT_EQ(f.selection.stageWhenMadeCurrent, 1);
    TQXFileState* state = FindFileState(file);
    ASSERT_NE(state, nullptr);
    // A state that was not set counts as a failure, the same as one set to false.
    EXPECT_TRUE(state->IsNewAndLocal().value_or(false));
    EXPECT_FALSE(IsFileDone(file));

    // Home takes over: client info with the file overview beneath.
    EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::Home);
    // The client info is opened by scheduled work, so the view is still Home until the scheduler
    // has run.
    f.context.scheduler.RunAll();
    EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::ClientInfo);
    f.context.presentation.Back();
    EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::CaseData);

    // A second click finds no file to create.
    f.dialog->DoCreateClick();
    EXPECT_EQ(f.StoredFiles(), 1);
    // The clock is not part of the fixture, so it is put back here to keep the fixed time out of
    // later tests.
    qern::SetClock({});
}

TEST(NewFileWithProgram, WithoutProgramsCreateIsDisabledAndCancelStillLeaves)
{
    NewFileFixture f;
    f.OpenDialog();
    EXPECT_TRUE(f.dialogView.programs.isEmpty());
    // With no program to choose from the selection is -1, meaning none.
    EXPECT_EQ(f.dialogView.selectedProgram, -1);
    EXPECT_FALSE(f.dialogView.createEnabled);
    EXPECT_TRUE(f.dialogView.fundingSources.isEmpty());
    // Calls the handler although the button is disabled, so Create itself must cope with there
    // being no program.
    f.dialog->DoCreateClick();
    EXPECT_EQ(f.StoredFiles(), 0);

    f.dialog->DoCancelClick();
    // Cancel leaves through a wait switch, and the current view is Home only after that has
    // finished. The back key in the next test needs no such step.
    FinishWaitSwitch(f.context.presentation);
    EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::Home);
    EXPECT_EQ(f.dialog->NewFile(), nullptr);
}

TEST(NewFileWithProgram, LeavingByCancelOrTheBackKeyStoresNothing)
{
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey);
        NewFileFixture f;
        f.AddProgram(QStringLiteral("Home Energy"), {QStringLiteral("State")});
        f.AddProgram(QStringLiteral("Small Business"), {});
        // Counted before the dialog opens, so a save made on entry, on a change or on the way out
        // would be noticed.
        const int settingsSaves = f.context.application.saveAnchorCalls;
        f.OpenDialog();
        // Program and schedule are changed first, so there is something pending that leaving has
        // to drop.
        f.dialog->DoProgramChange(1);
        f.dialogView.schedule = TNewFileSchedule::Hours24;
        if (backKey) {
            f.context.presentation.Back();
        } else {
            f.dialog->DoCancelClick();
            FinishWaitSwitch(f.context.presentation);
        }
        EXPECT_EQ(f.context.presentation.CurrentView(), TViewEnum::Home);
        EXPECT_EQ(f.dialog->NewFile(), nullptr);
        EXPECT_EQ(f.StoredFiles(), 0);
        EXPECT_EQ(f.StoredSchedules(), 0);
        EXPECT_EQ(f.context.application.anchor->TransferFiles().Count(), 0);
        EXPECT_EQ(f.context.application.saveAnchorCalls, settingsSaves);
    }
}

} // namespace
