// A file entered while another program holds the data file: the entry work
// fails once the screen shows (its reads wait, then fail), the failure is
// raised to the caller for its words, and the screen shown is the current
// one. So what is done on it once the hold is gone is stored at its leave,
// and back goes to the screen below it, never straight to Home.

#include "HeldDataFile.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/orm/SqliteConnection.h"
#include "screens/ComposedApplication.h"
#include "shell/screenkit/PresentationController.h"

#include <QApplication>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

const QString kAppID = QStringLiteral("{51111111-2222-3333-4444-555555555555}");

// Signed in, one file of a program with an area and an item.
void StoreDevice(ComposedApplication& a)
{
    a.StoreSignedInSettings(kAppID, QStringLiteral("http://127.0.0.1:9"), true);
    auto* program = new TIBF_Program;
    program->SetTitle(QStringLiteral("Efficiency Plus"));
    a.Om().Save(program);
    auto* anchor = new TIBF_UserExtension;
    auto* file = new TIBF_File;
    file->SetFileType(TEnumFileType::SiteAssessmentData);
    file->SetFileID(QStringLiteral("F-Alpha"));
    file->SetProgram(program);
    auto* client = new TIBF_ClientInfo;
    client->SetCompany(QStringLiteral("Alpha"));
    file->SetClientInfo(client);
    auto* area = new TIBF_Area;
    area->SetName(QStringLiteral("Reception"));
    area->SetFile(file);
    file->Areas().Add(area);
    auto* item = new TIBF_AreaItem;
    item->SetName(QStringLiteral("T8 troffer"));
    item->SetClassIdentifier(QStringLiteral("Lighting"));
    item->SetItemCount(2);
    item->SetArea(area);
    area->AreaItems().Add(item);
    anchor->TransferFiles().Add(file);
    a.Om().Save(anchor);
    a.Om().Flush();
    a.app.Database()->ClearObjectManager();
}

qint64 StoredToDos(const QString& dataFile)
{
    qern::orm::TSqliteConnection c(dataFile);
    auto st = c.Prepare(QStringLiteral("SELECT COUNT(*) FROM \"IBF_ToDo\""));
    return st->Step() ? st->ColumnInt64(0) : -1;
}

} // namespace

TEST(EntryUnderAHeldDataFile, TheScreenShownIsCurrentAndWhatIsDoneOnItIsStored)
{
    for (const TViewEnum view : {TViewEnum::CaseData, TViewEnum::ListViewDisplay, TViewEnum::EditProposalNew}) {
        SCOPED_TRACE(ViewOrdinal(view));
        ComposedApplication a(ComposedOptions{.inventoryScreens = true, .proposalScreens = true});
        StoreDevice(a);
        a.Start();
        a.WaitForCatalog();
        TPresentationController& navigation = *a.app.presentationController();
        ASSERT_EQ(navigation.CurrentView(), TViewEnum::Home);
        TIBF_File* file = a.Om().FindAll<TIBF_File>().at(0);
        a.app.SetCurrentFile(file);
        if (view != TViewEnum::CaseData)
            ASSERT_TRUE(navigation.PresentView(TViewEnum::CaseData));
        {
            const THeldDataFile hold(*a.app.Database());
            // The overview's entry writes and fails under the hold; Items and
            // Proposals may read all they need before they show, and then
            // enter whole: either way the screen shown must be the current one.
            bool failed = false;
            try {
                navigation.PresentView(view);
            } catch (const std::exception&) {
                failed = true;
            }
            if (view == TViewEnum::CaseData)
                EXPECT_TRUE(failed);
        }
        const TViewEnum current = navigation.CurrentView();
        EXPECT_EQ(a.window.TCMain()->currentWidget(), a.window.Page(current));
        ASSERT_FALSE(navigation.ViewStack().isEmpty());
        EXPECT_EQ(navigation.ViewStack().last(),
                  current == TViewEnum::CaseData ? TViewEnum::Home : TViewEnum::CaseData);

        // A To Do, as the overview's New To Do adds one.
        auto* todo = new TIBF_ToDo;
        todo->SetTask(QStringLiteral("Call the owner"));
        todo->SetCompleted(false);
        todo->SetBacklink(file);
        file->ToDo().Add(todo);
        ASSERT_TRUE(navigation.Home());
        EXPECT_EQ(StoredToDos(a.app.Database()->FileName()), 1);
        EXPECT_EQ(a.window.TCMain()->currentWidget(), a.window.Page(TViewEnum::Home));
    }
}
