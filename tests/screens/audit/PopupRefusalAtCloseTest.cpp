// The window's close, or a stop, over a popup whose box holds a text it
// cannot take, on the sample device: the popup is answered as its Cancel and
// is gone from what the close asks and logs. Lakeside Foundry's proposal
// with a row's "used" tick changed, then the LED high bay's item cost popup
// with "1,5" typed as its labor cost: nothing is asked, the window closes,
// the tick is stored and the popup's text is named nowhere.

#include "LogCapture.h"
#include "SampleProgram.h"
#include "TypeOver.h"
#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraNumberBox.h"
#include "screens/proposals/items/ProposedItemRows.h"
#include "screens/proposals/popups/SubViewFrmProposalItemCost.h"
#include "shell/window/StopSignals.h"
#include "shell/window/ViewMain.h"

#include <QLineEdit>
#include <QTimer>
#include <csignal>
#include <unistd.h>

namespace {

enum class TEnd { Stop, Close };

struct ProposalProgram : SampleProgram {
    TIBF_File* file = nullptr;
    TControllerProposalNew* controller = nullptr;

    void OpenProposals()
    {
        file = FileOf(QStringLiteral("Lakeside Foundry"));
        ASSERT_NE(file, nullptr);
        EnterScreen(file, TViewEnum::EditProposalNew);
        auto* frame = window.ScreenPage(TViewEnum::EditProposalNew)->findChild<TProposalViewNew*>();
        ASSERT_NE(frame, nullptr);
        controller = &frame->Controller();
        ASSERT_TRUE(ProcessEventsUntil([&] { return !controller->ProposalDTOs()->ProposedItemGroups().empty(); }));
    }
    // The first grid row whose item's name holds the text; -1 when none.
    int Row(const QString& name) const
    {
        for (int row = 0; const TProposalItemCostDTO* item = controller->ProposedItemRow(row); ++row)
            if (item->proposedItemName.contains(name))
                return row;
        return -1;
    }
};

} // namespace

TEST(PopupRefusalAtClose, APopupsRefusedTextIsNotAskedAboutAndTheScreensEditsAreStored)
{
    for (const TEnd end : {TEnd::Close, TEnd::Stop}) {
        SCOPED_TRACE(end == TEnd::Close ? "the user's close" : "a stop");
        ProposalProgram p;
        BoxAnswerer boxes;
        p.OpenProposals();
        if (HasFatalFailure())
            return;
        const QUuid fileID = p.Om().IdOf(p.file);
        const QString storedBefore = p.Stored(fileID).value(1);

        // A tick, then the LED high bay's material cell with "1,5" as its labor cost.
        ASSERT_NE(p.controller->ProposedItemRow(0), nullptr);
        const bool used = p.controller->ProposedItemRow(0)->use;
        p.controller->ProposedItemsCellClick(colProposedItemGlyph, 0);
        ASSERT_NE(p.controller->ProposedItemRow(0)->use, used);
        const int highBay = p.Row(QStringLiteral("LED high bay"));
        ASSERT_GE(highBay, 0);
        p.controller->ProposedItemsCellClick(colPriceMaterial, highBay);
        TPopupHost* popup = p.controller->TempSubController();
        ASSERT_NE(popup, nullptr);
        auto* view = dynamic_cast<TSubViewFrmProposalItemCost*>(popup->Frame());
        ASSERT_NE(view, nullptr);
        auto* labor = view->nbLaborCost()->findChild<QLineEdit*>();
        ASSERT_NE(labor, nullptr);
        TypeOver(labor, QStringLiteral("1,5"));
        ASSERT_TRUE(TNumberEntry::Of(labor)->HoldsRefused());

        LogCapture log;
        if (end == TEnd::Stop) {
            const TStopSignals stopSignals(p.window, TStopSignals::TAfterClose::EndLoop);
            QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
            EXPECT_EQ(RunTheLoopAtMost(30000), 0);
        } else {
            EXPECT_TRUE(p.window.close());
        }
        for (const TRecordedPrompt& prompt : p.prompts.Prompts())
            EXPECT_NE(prompt.kind, TPromptKind::YesNo) << "asked: " << prompt.text.toStdString();
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(p.window.isVisible());
        EXPECT_NE(p.Stored(fileID).value(1), storedBefore) << "the tick was not stored";
        for (const QString& line : log.Lines())
            EXPECT_FALSE(line.contains(QStringLiteral("1,5")) || line.contains(QStringLiteral("not kept")))
                << line.toStdString();
    }
}
