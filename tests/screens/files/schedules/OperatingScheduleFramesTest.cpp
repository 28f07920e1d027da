// The operating schedule and tiered-cost frames with their controllers: what
// the user sees of the list, its row buttons and the side bar, the two
// dialogs and the two editors. With QERN_SCREENSHOTS naming a folder,
// pictures of each are saved there.

#include "components/controls/ComponentFonts.h"
#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraButton.h"
#include "components/headers/NavigationHeader.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/appearances/MultiDetailAppearances.h"
#include "components/listview/appearances/ProgramListItemObjects.h"
#include "screens/files/ScreenDialogPanel.h"
#include "screens/files/home/HomeFixture.h"
#include "screens/files/schedules/ContentHeader.h"
#include "screens/files/schedules/NewOperatingSchedule.h"
#include "screens/files/schedules/NewTieredCost.h"
#include "screens/files/schedules/OperatingSchedules.h"
#include "screens/files/schedules/PlainDetail.h"
#include "screens/files/schedules/ViewEditOperatingSchedule.h"
#include "screens/files/schedules/ViewEditTieredCost.h"
#include "shell/window/SearchHeader.h"
#include "shell/window/Sidebars.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Saves a picture of the widget under the given name. Without the environment variable, or with it
// empty, it does nothing, so normal runs write no files.
void Screenshot(QWidget& widget, const char* name)
{
    const QByteArray folder = qgetenv("QERN_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // The layouts settle as they would before the next paint.
    QCoreApplication::sendPostedEvents();
    // The folder has to exist already, since saving a picture does not create it.
    widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
}

// Finds the data of a named button in a row of the list. It gives null if the row has no button of
// that name, and the tests use the result unchecked, so the name has to be one the rows carry.
TQXActionButtonInstanceData* RowButton(TQXListView& list, int row, const QString& name)
{
    TQXListViewItem* item = list.Items().GetItem(row);
    // The row's objects are created first, so the lookup also works for a row that has not been
    // painted.
    item->CreateObjects();
    auto* button = item->Objects()->FindObjectT<TQXListItemActionButton>(name);
    return button ? button->InstanceData() : nullptr;
}

// What the frames need to be built and shown: fonts, list appearances and a current file with a
// client. The file is saved directly to the database, with no anchor around it as in the
// controller tests.
struct Frames {
    Frames()
    {
        // Fonts and appearances are loaded before a test builds its frame, so the frame finds them
        // in place.
        LoadComponentFonts();
        RegisterMultiDetailAppearances();
        file = kit.database.ObjectManager()->Save(std::make_unique<TIBF_File>());
        auto* client = new TIBF_ClientInfo;
        // The company name is what the navigation header shows as its subtitle.
        client->SetCompany(QStringLiteral("Riverside Dental Clinic"));
        client->SetFile(file);
        file->SetClientInfo(client);
        kit.application.currentFile = file;
    }
    TIBF_OperatingSchedule* AddSchedule(const QString& name, double hours)
    {
        auto* schedule = new TIBF_OperatingSchedule;
        schedule->SetName(name);
        schedule->SetHoursPerYear(hours);
        schedule->SetFile(file);
        // Added in memory without a save, which is enough for frames that read the current file.
        file->Operating_Schedules().Add(schedule);
        return schedule;
    }

    TScreenTestContext kit;
    TFakeFileScreenApplication files{kit};
    TIBF_File* file = nullptr;
};

// Runs the real frame through entry, a check and a filter, and reads the result from its labels,
// buttons and rows. It covers the wiring between widgets and controller, which the recording views
// cannot show.
TEST(OperatingScheduleFrames, TheListShowsTheSchedulesWithTheirButtons)
{
    Frames f;
    // Equal to the hours of the first schedule, so row 0 carries the mark and hides its Make
    // Default button while row 1 keeps it.
    f.file->SetDefault_Operating_Schedule(2600);
    f.AddSchedule(QStringLiteral("Office (Mon-Fri 8-6)"), 2600);
    f.AddSchedule(QStringLiteral("Retail (7 days 9-9)"), 4380);
    f.AddSchedule(QStringLiteral("Continuous 24/7"), 8760);
    TOperatingSchedules frame(f.kit.Context(), f.files);
    frame.resize(1024, 768);
    frame.show();
    TControllerOperatingSchedules& controller = frame.Controller();
    // No presentation switches views here, so the test makes the entry calls itself, in the order
    // before and then after entering.
    controller.BeforeEnterView();
    controller.AfterEnterView();
    // Applies the layout now instead of at the next pass of the event loop.
    frame.layout()->activate();

    EXPECT_EQ(frame.NavigationHeader1->lblTitle->text(), QStringLiteral("Client"));
    EXPECT_EQ(frame.NavigationHeader1->lblSubTitle->text(), QStringLiteral("Riverside Dental Clinic"));
    EXPECT_EQ(frame.PlainDetail1->lblTitle->text(), QStringLiteral("Operating Schedules"));
    EXPECT_EQ(frame.PlainDetail1->lblIcon->text(), QStringLiteral("D"));
    EXPECT_EQ(frame.TSearchHeader1->edtSearch->placeholderText(), QStringLiteral("Filter Schedules"));
    EXPECT_EQ(frame.TSearchHeader1->lblCount->text(), QStringLiteral("3 operating schedules"));
    // Asks whether the label would be visible if the frame were, so the answer does not depend on
    // the state of the window itself.
    EXPECT_FALSE(frame.lblNoSchedules->isVisibleTo(&frame));
    EXPECT_FALSE(frame.SideBarAddRemove1->btnClone->isVisibleTo(&frame));
    EXPECT_FALSE(frame.SideBarAddRemove1->btnNotesAndMeasures->isVisibleTo(&frame));
    EXPECT_TRUE(frame.SideBarAddRemove1->btnAdd->isEnabled());
    EXPECT_FALSE(frame.SideBarAddRemove1->btnRemove->isEnabled());
    // Stops the test if the rows are missing, since the lines below read them by index.
    ASSERT_EQ(frame.QXListView1->Items().Count(), 3);
    EXPECT_EQ(frame.QXListView1->Items().GetItem(0)->Text(), QStringLiteral("Office (Mon-Fri 8-6) [Default]"));
    EXPECT_FALSE(RowButton(*frame.QXListView1, 0, kScheduleButtonMakeDefault)->Visible);
    EXPECT_TRUE(RowButton(*frame.QXListView1, 1, kScheduleButtonMakeDefault)->Visible);
    EXPECT_EQ(RowButton(*frame.QXListView1, 1, kScheduleButtonEdit)->ForegroundGlyph, QStringLiteral("B"));

    // The check has to reach two places: the glyph of the button in row 2 and the Remove button in
    // the side bar.
    controller.DoRowButtonClick(2, kScheduleButtonCheck);
    EXPECT_EQ(RowButton(*frame.QXListView1, 2, kScheduleButtonCheck)->ForegroundGlyph, QStringLiteral("U"));
    EXPECT_TRUE(frame.SideBarAddRemove1->btnRemove->isEnabled());
    Screenshot(frame, "operating_schedules_list.png");

    // Setting the text of the search box is enough to filter. The controller is not called here,
    // so this also tests the connection between the two.
    frame.TSearchHeader1->edtSearch->setText(QStringLiteral("warehouse"));
    EXPECT_EQ(frame.TSearchHeader1->lblCount->text(), QStringLiteral("Showing 0 of 3 operating schedules"));
    EXPECT_TRUE(frame.lblNoSchedules->isVisibleTo(&frame));
    Screenshot(frame, "operating_schedules_nomatch.png");
    // Closes the visit by hand, to match the entry calls above.
    controller.AfterLeaveView();
}

// An empty file shows the explanation in place of rows. Only the part with the 2400 hours is
// compared, as the controller test checks the whole text.
TEST(OperatingScheduleFrames, TheEmptyListTellsTheManualEntryRule)
{
    Frames f;
    TOperatingSchedules frame(f.kit.Context(), f.files);
    frame.resize(1024, 768);
    frame.show();
    frame.Controller().BeforeEnterView();
    frame.Controller().AfterEnterView();
    EXPECT_EQ(frame.TSearchHeader1->lblCount->text(), QStringLiteral("0 Items"));
    EXPECT_TRUE(frame.lblNoSchedules->isVisibleTo(&frame));
    EXPECT_TRUE(frame.lblNoSchedules->text().contains(QStringLiteral("Manual Entry (2400 hours per year)")));
    Screenshot(frame, "operating_schedules_empty.png");
}

// Covers the error area of the dialog, hidden on entry and shown after a refused Create, and the
// filter on what the hours edit accepts.
TEST(OperatingScheduleFrames, TheNewScheduleDialogShowsItsError)
{
    Frames f;
    f.AddSchedule(QStringLiteral("Office"), 2600);
    TNewOperatingSchedule frame(f.kit.Context());
    frame.resize(1024, 768);
    frame.show();
    frame.Controller().BeforeEnterView();
    EXPECT_FALSE(frame.Dialog->layoutError->isVisibleTo(&frame));
    EXPECT_EQ(frame.Dialog->lblTitle->text(), QStringLiteral("New Operating Schedule"));
    EXPECT_EQ(frame.Dialog->btnContinue->text(), QStringLiteral("Create"));
    Screenshot(frame, "new_operating_schedule.png");

    frame.edtScheduleName->setText(QStringLiteral("Office"));
    // The hours edit takes digits and the decimal point only: "-12a" stays,
    // marked, and reads as no number until it is mended.
    frame.edtHoursPerYear->setFocus();
    // insert() puts text in at the cursor, as typing or pasting would, so the edit's own handling
    // of characters takes part.
    frame.edtHoursPerYear->insert(QStringLiteral("-12a"));
    const TNumberEntry* hours = TNumberEntry::Of(frame.edtHoursPerYear);
    // The helper is used through this pointer in the next lines, so the test must stop if the edit
    // has none.
    ASSERT_NE(hours, nullptr);
    EXPECT_TRUE(hours->HoldsRefused());
    EXPECT_EQ(hours->NumberText(), QString());
    // Cleared first, because inserting would otherwise add the digits to the refused text still in
    // the edit.
    frame.edtHoursPerYear->clear();
    frame.edtHoursPerYear->insert(QStringLiteral("3120.5"));
    EXPECT_FALSE(hours->HoldsRefused());
    EXPECT_EQ(frame.edtHoursPerYear->text(), QStringLiteral("3120.5"));
    // The hours are valid by now, so the name "Office", which the file already has, is the only
    // reason left for a refusal.
    frame.Dialog->btnContinue->click();
    EXPECT_TRUE(frame.Dialog->layoutError->isVisibleTo(&frame));
    EXPECT_EQ(frame.Dialog->lblError->text(), kDuplicateScheduleNameText);
    Screenshot(frame, "new_operating_schedule_error.png");
}

// Shows the schedule editor, the tiered-cost editor and the new-cost dialog in turn. The first two
// must fill their fields from the application's current object.
TEST(OperatingScheduleFrames, TheEditorsShowTheirObject)
{
    Frames f;
    // The current schedule has to be set before entry, when the editor reads it.
    f.files.operatingSchedule = f.AddSchedule(QStringLiteral("Office (Mon-Fri 8-6)"), 2600);
    TViewEditOperatingSchedule schedule(f.kit.Context(), f.files);
    schedule.resize(1024, 768);
    schedule.show();
    schedule.Controller().BeforeEnterView();
    schedule.Controller().AfterEnterView();
    EXPECT_EQ(schedule.ContentHeader1->lblTitle->text(), QStringLiteral("View/Edit an Operating Schedule"));
    EXPECT_EQ(schedule.edtName->text(), QStringLiteral("Office (Mon-Fri 8-6)"));
    EXPECT_EQ(schedule.edtHoursPerYear->text(), QStringLiteral("2600"));
    Screenshot(schedule, "view_edit_operating_schedule.png");

    auto* utility = new TIBF_Utility;
    utility->SetFile(f.file);
    f.file->Utilities().Add(utility);
    auto* cost = new TIBF_TieredCost;
    cost->SetName(QStringLiteral("First 500 kWh"));
    cost->SetMaxUnit(500);
    cost->SetCostPerUnit(0.128);
    // The cost is linked to its utility and the utility to its file in both directions, as the
    // application's own objects are.
    cost->SetUtility(utility);
    utility->TieredCosts().Add(cost);
    f.files.tieredCost = cost;
    f.files.utility = utility;
    TViewEditTieredCost editCost(f.kit.Context(), f.files);
    editCost.resize(1024, 768);
    editCost.show();
    editCost.Controller().BeforeEnterView();
    EXPECT_EQ(editCost.edtMaxUnits->text(), QStringLiteral("500"));
    // The price is shown with the digits it has, neither rounded to cents nor padded with zeros.
    EXPECT_EQ(editCost.edtCostPerUnit->text(), QStringLiteral("0.128"));
    Screenshot(editCost, "view_edit_tiered_cost.png");

    TNewTieredCost newCost(f.kit.Context(), f.files);
    newCost.resize(1024, 768);
    newCost.show();
    newCost.Controller().BeforeEnterView();
    // Filled in after entry, because entering the dialog blanks its fields. The values serve the
    // picture and nothing is created.
    newCost.edtName->setText(QStringLiteral("Next 1000 kWh"));
    newCost.edtMaxUnits->setText(QStringLiteral("1500"));
    newCost.edtCostPerUnit->setText(QStringLiteral("0.142"));
    Screenshot(newCost, "new_tiered_cost.png");
}

} // namespace
