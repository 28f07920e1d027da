// An add of the inventory's count dialog whose store fails (a second program
// holds the data file) leaves nothing, as a failed Done of a popup does. On
// the sample device, Lakeside Foundry's Items, "+": into the Melt Shop an item
// of the file (which extends the file's recommendations to the area) and a
// catalog entry, and a catalog entry into an area the add makes, each added
// under the hold. The dialog is then as before its
// Done: its buttons take a press, Done again stores the item once, and
// Escape then the screen's leave stores nothing.

#include "HeldDataFile.h"
#include "SampleProgram.h"
#include "components/controls/QuendraButton.h"
#include "screens/inventory/models/ViewModelAddItems.h"
#include "screens/inventory/page/FrmItemCount.h"
#include "shell/window/ViewMain.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

enum class TAfterFailure { DoneAgain, EscapeThenLeave };

struct AddProgram : SampleProgram {
    BoxAnswerer boxes;
    TIBF_File* file = nullptr;
    TListViewDisplay* frame = nullptr;

    // Lakeside Foundry, Items, "+", the area's name typed (the Melt Shop
    // picked from the suggestions).
    void OpenAdd(const QString& areaName)
    {
        file = FileOf(QStringLiteral("Lakeside Foundry"));
        ASSERT_NE(file, nullptr);
        EnterScreen(file, TViewEnum::ListViewDisplay);
        frame = window.ScreenPage(TViewEnum::ListViewDisplay)->findChild<TListViewDisplay*>();
        ASSERT_NE(frame, nullptr);
        frame->btnAllItemsAdd->click();
        frame->Controller().DoAreaNameEnter();
        frame->edtAddAdrea->setText(areaName);
        if (areaName == QStringLiteral("Melt Shop")) {
            ASSERT_GT(frame->lbAreas->count(), 0);
            emit frame->lbAreas->itemClicked(frame->lbAreas->item(0));
        }
        QApplication::processEvents();
    }
    TfrmItemCount* CountDialog() const
    {
        return dynamic_cast<TfrmItemCount*>(frame->findChild<QWidget*>(QStringLiteral("frmItemCount")));
    }
    int Items() const
    {
        int items = 0;
        for (TIBF_Area* area : file->Areas())
            items += area->AreaItems().Count();
        return items;
    }
    qsizetype StoredItems() { return Database()[QStringLiteral("IBF_AreaItem")].size(); }
};

} // namespace

TEST(FailedCountDialog, AFailedAddLeavesNothingAndTheDialogAsBeforeItsDone)
{
    struct TAddCase {
        const char* name;
        QString area;
        bool fromCatalog;
    };
    const TAddCase adds[] = {
        {"an item of the file", QStringLiteral("Melt Shop"), false},
        {"a catalog entry", QStringLiteral("Melt Shop"), true},
        {"a catalog entry into a new area", QStringLiteral("Pattern Store"), true},
    };
    for (const TAddCase& add : adds)
        for (const TAfterFailure after : {TAfterFailure::DoneAgain, TAfterFailure::EscapeThenLeave}) {
            SCOPED_TRACE(std::string(add.name)
                         + (after == TAfterFailure::DoneAgain ? "; Done again" : "; Escape, then Back"));
            AddProgram p;
            p.OpenAdd(add.area);
            if (HasFatalFailure())
                return;
            TControllerListViewDisplay& controller = p.frame->Controller();
            const int areas = p.file->Areas().Count();
            const int items = p.Items();
            const QString measures = controller.measureEngine()->DocumentsText().measures;
            const auto before = p.Database();

            // The file's groups come first in the search list, the catalog after them.
            const int row = add.fromCatalog ? int(controller.vmAddItem()->addItemSearchLookup->FilterCount()) : 0;
            controller.DoAddItemsSearchButtonClick(row, QStringLiteral("ButtonMiddleRight"));
            TfrmItemCount* dialog = p.CountDialog();
            ASSERT_NE(dialog, nullptr);
            dialog->edtCount->setText(QStringLiteral("3"));
            {
                const THeldDataFile hold(*p.app.Database());
                EXPECT_ANY_THROW(dialog->btnDone->click());
            }
            QApplication::processEvents();
            EXPECT_EQ(p.CountDialog(), dialog) << "the dialog stays for another try";
            EXPECT_TRUE(dialog->btnDone->isEnabled());
            EXPECT_EQ(p.file->Areas().Count(), areas);
            EXPECT_EQ(p.Items(), items);
            EXPECT_EQ(controller.measureEngine()->DocumentsText().measures, measures);
            EXPECT_EQ(DatabaseDifference(before, p.Database()), "");

            if (after == TAfterFailure::DoneAgain) {
                dialog->btnDone->click();
                ASSERT_TRUE(ProcessEventsUntil([&] { return p.CountDialog() == nullptr; }));
                EXPECT_EQ(p.Items(), items + 1);
                EXPECT_EQ(p.StoredItems(), before.at(QStringLiteral("IBF_AreaItem")).size() + 1);
            } else {
                controller.DoItemCountDialogEscape();
                EXPECT_EQ(controller.CountDialog(), nullptr) << "Escape closes the dialog";
                p.Leave(TLeaving::CancelThenBack, [] {});
                EXPECT_EQ(DatabaseDifference(before, p.Database()), "");
            }
        }
}
