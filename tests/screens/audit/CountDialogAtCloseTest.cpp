// A stop, or the user's close, over the inventory's add-items tab of the
// sample device with a count confirmed with Done and another row's count
// dialog still open: the dialog is answered as its Cancel, whatever its box
// holds (a text it refuses, or a plain count), and the leave stores the
// confirmed count and not the dialog's. Nothing is asked, and the window
// closes.

#include "LogCapture.h"
#include "SampleProgram.h"
#include "TypeOver.h"
#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraButton.h"
#include "screens/inventory/page/FrmItemCount.h"
#include "shell/window/StopSignals.h"
#include "shell/window/ViewMain.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <unistd.h>

namespace {

const QString kMetalHalide = QStringLiteral("Metal halide high bay 400 W"); // 24 stored
const QString kDustCollector = QStringLiteral("Dust collector motor 25 hp"); // 2 stored

enum class TEnd { Stop, Close };

struct TCountCase {
    const char* name;
    QString typedInOpenDialog;
    bool refused;
    TEnd end;
};

struct CountProgram : SampleProgram {
    BoxAnswerer boxes;
    TIBF_File* file = nullptr;
    TListViewDisplay* frame = nullptr;

    // Lakeside Foundry, Items, "+", the Melt Shop.
    void OpenMeltShop()
    {
        file = FileOf(QStringLiteral("Lakeside Foundry"));
        ASSERT_NE(file, nullptr);
        EnterScreen(file, TViewEnum::ListViewDisplay);
        frame = FrameOf<TListViewDisplay>();
        ASSERT_NE(frame, nullptr);
        frame->btnAllItemsAdd->click();
        frame->Controller().DoAreaNameEnter();
        frame->edtAddAdrea->setText(QStringLiteral("Melt Shop"));
        ASSERT_GT(frame->lbAreas->count(), 0);
        emit frame->lbAreas->itemClicked(frame->lbAreas->item(0));
        QApplication::processEvents();
    }
    // The row of the existing item of that name (with or without a
    // recommendation); -1 when there is none.
    int Row(const QString& name) const
    {
        const auto& rows = frame->Controller().flattenedAreaItemCollection();
        for (int r = 0; r < int(rows.size()); ++r)
            if (rows[r]->kind != TFlattenedAreaItemsAndOptionsType::isAssociated
                && rows[r]->kind != TFlattenedAreaItemsAndOptionsType::isAdded && rows[r]->itemLink
                && rows[r]->itemLink->areaItem && rows[r]->itemLink->areaItem->Name() == name)
                return r;
        return -1;
    }
    TIBF_AreaItem* Item(const QString& name) const
    {
        const int row = Row(name);
        return row < 0 ? nullptr : frame->Controller().flattenedAreaItemCollection().at(row)->itemLink->areaItem;
    }
    TfrmItemCount* CountDialog() const
    {
        return dynamic_cast<TfrmItemCount*>(frame->findChild<QWidget*>(QStringLiteral("frmItemCount")));
    }
    // The row's count button: its count dialog opens.
    TfrmItemCount* OpenCountDialog(const QString& name)
    {
        const int row = Row(name);
        if (row < 0)
            return nullptr;
        frame->Controller().DoAddItemsButtonClick(row, QStringLiteral("ButtonMiddleLeft"));
        return CountDialog();
    }
    // The item's count as the data file holds it.
    std::string StoredCount(const QUuid& itemID)
    {
        auto st = Om().Connection().Prepare(
            QStringLiteral("SELECT quote(ItemCount) FROM IBF_AreaItem WHERE IBF_AreaItem_ID = ?"));
        st->BindGuid(1, itemID);
        return st->Step() ? st->ColumnText(0).toStdString() : "<no row>";
    }
};

} // namespace

TEST(CountDialogAtClose, TheOpenDialogIsCancelledAndTheConfirmedCountsAreStored)
{
    const TCountCase cases[] = {
        {"a stop over a dialog holding a refused text", QStringLiteral("1,5"), true, TEnd::Stop},
        {"a stop over a dialog holding a count", QStringLiteral("7"), false, TEnd::Stop},
        {"the user's close over a dialog holding a refused text", QStringLiteral("1,5"), true, TEnd::Close},
    };
    for (const TCountCase& c : cases) {
        SCOPED_TRACE(c.name);
        CountProgram p;
        p.OpenMeltShop();
        if (HasFatalFailure())
            return;
        TIBF_AreaItem* metalHalide = p.Item(kMetalHalide);
        TIBF_AreaItem* dustCollector = p.Item(kDustCollector);
        ASSERT_NE(metalHalide, nullptr);
        ASSERT_NE(dustCollector, nullptr);
        const QUuid metalHalideID = p.Om().IdOf(metalHalide);
        const QUuid dustCollectorID = p.Om().IdOf(dustCollector);
        ASSERT_EQ(p.StoredCount(metalHalideID), "24");
        ASSERT_EQ(p.StoredCount(dustCollectorID), "2");

        // 30, Done: the row shows it; Items stores its counts at its leave.
        TfrmItemCount* dialog = p.OpenCountDialog(kMetalHalide);
        ASSERT_NE(dialog, nullptr);
        TypeOver(dialog->edtCount, QStringLiteral("30"));
        dialog->btnDone->click();
        ASSERT_TRUE(ProcessEventsUntil([&] { return p.CountDialog() == nullptr; }));
        ASSERT_EQ(metalHalide->ItemCount(), 30);

        // Another row's dialog, left open with a text typed.
        dialog = p.OpenCountDialog(kDustCollector);
        ASSERT_NE(dialog, nullptr);
        TypeOver(dialog->edtCount, c.typedInOpenDialog);
        ASSERT_EQ(TNumberEntry::Of(dialog->edtCount)->HoldsRefused(), c.refused);

        LogCapture log;
        if (c.end == TEnd::Stop) {
            const TStopSignals stopSignals(p.window, TStopSignals::TAfterClose::EndLoop);
            QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
            EXPECT_EQ(RunTheLoopAtMost(30000), 0);
        } else {
            EXPECT_TRUE(p.window.close());
        }
        for (const TRecordedPrompt& prompt : p.prompts.Prompts())
            EXPECT_NE(prompt.kind, TPromptKind::YesNo) << "asked: " << prompt.text.toStdString();
        EXPECT_TRUE(p.boxes.texts.isEmpty()) << p.boxes.texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(p.window.isVisible());
        EXPECT_EQ(p.StoredCount(metalHalideID), "30") << "the count confirmed with Done";
        EXPECT_EQ(p.StoredCount(dustCollectorID), "2") << "the open dialog's count";
        for (const QString& line : log.Lines())
            EXPECT_FALSE(line.contains(QStringLiteral("not kept"))) << line.toStdString();
    }
}
