// A removal whose store fails (a second program holds the data file) leaves
// nothing, as a failed Done does. On the sample device, Lakeside Foundry's
// Items: the Warehouse area's More... Remove, OK, and an item's Remove, each
// under the hold; then the hold ends and the user leaves (the confirmation's
// Cancel and Back, the window's close, a stop): the data file is as it was,
// no stamp of the file, its history or the area included.

#include "HeldDataFile.h"
#include "SampleProgram.h"
#include "components/controls/QuendraButton.h"
#include "components/listview/ListView.h"
#include "screens/inventory/page/ControllerListViewDisplay.h"
#include "screens/inventory/page/ListViewDisplay.h"
#include "shell/window/ViewMain.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

namespace {

enum class TRemoved { Area, Item };

// Answers the item's question ("Do you want to delete this Item?") with its
// OK button: a box accepted without a button is the question's Cancel.
struct OkAnswerer {
    QTimer timer;
    OkAnswerer()
    {
        QObject::connect(&timer, &QTimer::timeout, [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                        ok->click();
                    else
                        box->accept();
                }
        });
        timer.start(20);
    }
};

struct RemovalProgram : SampleProgram {
    OkAnswerer boxes;
    TIBF_File* file = nullptr;
    TListViewDisplay* frame = nullptr;

    // Lakeside Foundry's Items, the all-items list by area (areas and their
    // items) or by item.
    void OpenItems(bool byArea)
    {
        file = FileOf(QStringLiteral("Lakeside Foundry"));
        ASSERT_NE(file, nullptr);
        EnterScreen(file, TViewEnum::ListViewDisplay);
        frame = window.ScreenPage(TViewEnum::ListViewDisplay)->findChild<TListViewDisplay*>();
        ASSERT_NE(frame, nullptr);
        TControllerListViewDisplay& controller = frame->Controller();
        if (controller.SwitchChecked(TAllItemsSwitch::swAllShowArea) != byArea)
            controller.DoAllItemsSwitchChanged(TAllItemsSwitch::swAllShowArea, byArea);
        QApplication::processEvents();
    }
    // Selects the row of that text; an empty text, the first row.
    bool Select(const QString& text)
    {
        TQXListView& list = *frame->lvAllItems;
        for (int row = 0; row < list.Items().Count(); ++row)
            if (text.isEmpty() || list.Items().GetItem(row)->Text() == text) {
                frame->SetAllItemsItemIndex(row);
                return true;
            }
        return false;
    }
};

} // namespace

TEST(FailedRemoval, ARemovalThatFailsStoresNothingForAnyWayOut)
{
    const std::pair<const char*, TLeaving> waysOut[] = {
        {"Cancel, then Back", TLeaving::CancelThenBack},
        {"the window's close", TLeaving::Close},
        {"a stop", TLeaving::Stop},
    };
    for (const TRemoved removed : {TRemoved::Area, TRemoved::Item})
        for (const auto& [name, leaving] : waysOut) {
            SCOPED_TRACE(std::string(removed == TRemoved::Area ? "the area; " : "an item; ") + name);
            RemovalProgram p;
            p.OpenItems(removed == TRemoved::Area);
            if (HasFatalFailure())
                return;
            TControllerListViewDisplay& controller = p.frame->Controller();
            const auto before = p.Database();
            const int areas = p.file->Areas().Count();
            if (removed == TRemoved::Area) {
                ASSERT_TRUE(p.Select(QStringLiteral("Warehouse")));
                controller.DoAllItemsRemoveArea();
                ASSERT_EQ(p.frame->MoreMenuState(), TMoreMenuState::confirmation);
                const THeldDataFile hold(*p.app.Database());
                EXPECT_ANY_THROW(controller.DoRemoveAreaConfirm());
            } else {
                ASSERT_TRUE(p.Select(QString()));
                const THeldDataFile hold(*p.app.Database());
                EXPECT_ANY_THROW(controller.DoAllItemsRemoveItem());
            }
            EXPECT_EQ(p.file->Areas().Count(), areas);
            EXPECT_EQ(DatabaseDifference(before, p.Database()), "");

            p.Leave(leaving, [&p] {
                if (p.frame->MoreMenuState() == TMoreMenuState::confirmation)
                    p.frame->btnDialogCancel->click();
            });
            EXPECT_EQ(DatabaseDifference(before, p.Database()), "");
        }
}
