// The File Overview and Mark File as Done frames on the offscreen platform:
// what a site assessment with to-dos shows, and the confirmation dialog.
// QERN_SCREENSHOTS=<folder> saves a picture of each.

#include "components/controls/QuendraButton.h"
#include "components/headers/NavigationHeader.h"
#include "screens/files/notes/NotePhoto.h"
#include "screens/files/notes/NotePhotoView.h"
#include "screens/files/overview/CaseComplete.h"
#include "screens/files/overview/CaseData.h"
#include "screens/files/overview/CaseDataFixture.h"
#include "shell/window/Sidebars.h"

#include "components/controls/ComponentFonts.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

// Grabs the widget as it stands, so a test calls this once the state it wants pictured is set up.
// With QERN_SCREENSHOTS unset or empty nothing is written; otherwise the folder has to exist
// already, because QPixmap::save creates the file but no directories.
void SaveScreenshot(QWidget& widget, const QString& name)
{
    LoadComponentFonts(); // the glyphs of the image buttons
    const QString folder = qEnvironmentVariable("QERN_SCREENSHOTS");
    if (!folder.isEmpty())
        widget.grab().save(QDir(folder).filePath(name));
}

// Puts the two real frames on the fixture's kit and fills the file before either frame is entered.
// The tests then work through the widgets and compare what they show with the values seeded here.
class CaseDataFrame : public CaseDataFixture {
public:
    CaseDataFrame() : frame(kit.Context(), files), complete(kit.Context())
    {
        // A stub is enough for Home, which just has to be a view the overview can be entered from.
        kit.presentation.RegisterViewController(TViewEnum::Home, &stub);
        kit.presentation.RegisterViewController(TViewEnum::CaseData, &frame.Controller());
        kit.presentation.RegisterViewController(TViewEnum::CaseComplete, &complete.Controller());
        frame.resize(1280, 800);
        complete.resize(1280, 800);
        files.items[file->ID()] = 42;
        file->SetFileState(TEnumFileState::InProgress);
        file->ClientInfo()->SetSuiteOrUnit(QStringLiteral("Suite 200"));
        file->SetSelectedFundingSources(QStringLiteral("Utility Rebate, State Grant"));
        // The default is a number of hours, not a reference to a schedule. It equals the hours of
        // "Office hours" below, which is why the tile reads "Default: Office hours".
        file->SetDefault_Operating_Schedule(3120.0);
        // The element type of the list is deduced from the first entry, so that one spells out
        // std::pair and the next can be plain braces.
        for (const auto& [name, hours] :
             {std::pair{QStringLiteral("Office hours"), 3120.0}, {QStringLiteral("Overnight"), 8760.0}}) {
            auto* schedule = new TIBF_OperatingSchedule;
            schedule->SetName(name);
            schedule->SetHoursPerYear(hours);
            file->Operating_Schedules().Add(schedule);
        }
        auto* building = new TIBF_BuildingInfo;
        building->SetBuildingType(QStringLiteral("Medical office"));
        file->SetBuildingInfo(building);
        file->SetFileProposals(
            QStringLiteral(R"({"items":[{"id":"p1","title":"Lighting"},{"id":"p2","title":"Controls"}]})"));
        // The completed to-do is the second of three, so the order expected on screen (first,
        // third, second) differs from the order in the file.
        for (const auto& [task, done] :
             {std::pair{QStringLiteral("Photograph the electric meter and the main panel"), false},
              {QStringLiteral("Ask the office manager for twelve months of utility bills"), true},
              {QStringLiteral("Check the parking lot fixtures after dusk"), false}}) {
            auto* todo = new TIBF_ToDo;
            todo->SetTask(task);
            todo->SetCompleted(done);
            // The link runs both ways and both ends are set by hand: the to-do points at its file,
            // and the file's list holds the to-do.
            todo->SetBacklink(file);
            file->ToDo().Add(todo);
        }
        kit.application.SaveAnchor();
    }
    // RunAll carries out the work the overview has put off on the scheduler, the to-do list among
    // it. Rows read before that would not be there yet.
    void Enter()
    {
        kit.presentation.PresentView(TViewEnum::Home);
        kit.presentation.PresentView(TViewEnum::CaseData);
        kit.scheduler.RunAll();
    }
    // Collects the labels in the order of the widget tree. The search goes through nested widgets
    // too, so the sizes the tests expect hold as long as a row has exactly one QLabel.
    QList<QLabel*> ToDoTexts() const
    {
        QList<QLabel*> texts;
        for (QLabel* label : frame.sbToDoItems->widget()->findChildren<QLabel*>())
            texts << label;
        return texts;
    }

    TStubScreen stub;
    TCaseData frame;
    TCaseComplete complete;
};

} // namespace

TEST(CaseDataFrameTest, SiteAssessmentWithToDos)
{
    CaseDataFrame screen;
    screen.Enter();
    screen.frame.show();
    EXPECT_EQ(screen.frame.NavigationHeader1->lblTitle->text(), QStringLiteral("File Overview"));
    EXPECT_EQ(screen.frame.NavigationHeader1->lblSubSubTitle->text(), QStringLiteral("SITE ASSESSMENT    IN PROGRESS"));
    // The caption carries zero-width spaces (U+200B), which are removed so that just the visible
    // characters are compared. 42 is the seeded item count; the target is 0 because the file has
    // no measures.
    EXPECT_EQ(screen.frame.lblItems->text().remove(QChar(0x200B)), QStringLiteral("Items (42/0)"));
    EXPECT_EQ(screen.frame.lblProposals->text(), QStringLiteral("Proposals (2)"));
    EXPECT_EQ(screen.frame.lblOperatingScheduleDefault->text(), QStringLiteral("Default: Office hours"));
    EXPECT_EQ(screen.frame.lblBuildingInfo->text(), QStringLiteral("Building Info (ok)"));
    EXPECT_EQ(screen.frame.lblFundingSources->text(), QStringLiteral("Utility Rebate, State Grant"));
    EXPECT_EQ(screen.frame.SideBarCaseData1->btnCaseComplete->text(), QStringLiteral("Mark File as Done"));

    // Open ones first, the completed one struck out below them.
    const QList<QLabel*> texts = screen.ToDoTexts();
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[2]->text().startsWith(QStringLiteral("Ask the office manager")));
    EXPECT_TRUE(texts[2]->font().strikeOut());
    EXPECT_FALSE(texts[0]->font().strikeOut());
    SaveScreenshot(screen.frame, QStringLiteral("case_data.png"));

    // Ticking the first strikes it where it is.
    screen.frame.sbToDoItems->widget()->findChildren<QCheckBox*>().first()->setChecked(true);
    EXPECT_TRUE(screen.ToDoTexts()[0]->font().strikeOut());
    // Row 0 and to-do 0 are the same one here, as the first to-do of the file is also the first
    // open one.
    EXPECT_TRUE(screen.file->ToDo()[0]->Completed());

    screen.frame.btnAddToDoItem->click();
    EXPECT_EQ(screen.frame.tcToDo->currentIndex(), 1);
    screen.frame.memToDo->setPlainText(QStringLiteral("Note the boiler nameplate"));
    screen.frame.btnAddToDo->click();
    EXPECT_EQ(screen.frame.tcToDo->currentIndex(), 0);
    // No scheduler run is needed after saving. The old labels must be gone by now as well, since
    // the search would count them along with the new ones.
    EXPECT_EQ(screen.ToDoTexts().size(), 4);
}

TEST(CaseDataFrameTest, MarkFileAsDoneDialog)
{
    CaseDataFrame screen;
    screen.Enter();
    screen.frame.SideBarCaseData1->btnCaseComplete->click();
    EXPECT_EQ(screen.kit.presentation.CurrentView(), TViewEnum::CaseComplete);
    screen.complete.show();
    EXPECT_EQ(screen.complete.lblTitle->text(), QStringLiteral("Riverside Dental"));
    // Three line breaks in a row mean two empty lines between the address and the file ID.
    EXPECT_TRUE(screen.complete.memDetails->toPlainText().endsWith(QStringLiteral("\n\n\nF-1001")));
    EXPECT_EQ(screen.complete.lblIssues->text(), kCaseCompleteNoIssues);
    SaveScreenshot(screen.complete, QStringLiteral("case_complete.png"));
}

TEST(CaseDataFrameTest, NotePhotoClosesBackAndSavesNothing)
{
    CaseDataFrame screen;
    TNotePhoto notePhoto(screen.kit.Context());
    screen.kit.presentation.RegisterViewController(TViewEnum::NotePhoto, &notePhoto.Controller());
    screen.Enter();
    screen.kit.presentation.PresentView(TViewEnum::NotePhoto);
    EXPECT_EQ(screen.kit.presentation.CurrentView(), TViewEnum::NotePhoto);
    notePhoto.memPhoto->setPlainText(QStringLiteral("Meter room"));
    // Read just before closing, so that saves made while setting up and entering do not count.
    const int saves = screen.kit.application.saveAnchorCalls;
    notePhoto.btnClose->click();
    screen.FinishSwitch();
    EXPECT_EQ(screen.kit.presentation.CurrentView(), TViewEnum::CaseData);
    EXPECT_EQ(screen.kit.application.saveAnchorCalls, saves); // nothing saved
    EXPECT_TRUE(notePhoto.imgPhoto->Image().isNull());
}
