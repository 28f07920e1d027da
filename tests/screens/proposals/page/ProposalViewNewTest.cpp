// The proposals screen's frame over the screen test context: the proposal
// bar's buttons reach the controller, the bar shows what it is told, and the
// report-only mode hides the bar and the tab headers. With QERN_SCREENSHOT_DIR
// set, the entered screen is saved there as "proposals.png".

#include "screens/proposals/page/ProposalViewNew.h"
#include "ProposalFileFixture.h"
#include "ProposalScreenFakes.h"
#include "ScreenTestContext.h"
#include "components/controls/ComponentFonts.h"
#include "components/controls/QuendraButton.h"
#include "components/headers/NavigationHeader.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal_dto/ProposalDTOs.h"

#include <QDir>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Enters the screen on construction and leaves it on destruction. The frame is declared last so
// that it is destroyed first, while the context, file and log it was built on still exist.
struct ProposalFrame {
    TScreenTestContext ctx;
    TProposalFileFixture file;
    QStringList log;
    TFakeProposalScreenContext* proposals = nullptr; // owned by the frame
    std::unique_ptr<TProposalViewNew> frame;

    explicit ProposalFrame(TProposalFileFixtureSizes sizes = {})
    {
        LoadComponentFonts(); // the glyphs of the header and the bar
        file = MakeProposalFileFixture(sizes, ctx.application);
        // The file must be selected before the controller's enter calls below, which run against
        // this selection.
        ctx.selection.file = file.file;
        auto context = std::make_unique<TFakeProposalScreenContext>(log, ctx.application);
        // The raw pointer is taken before the move, which leaves the unique_ptr empty. It stays
        // valid only as long as the frame keeps the context.
        proposals = context.get();
        frame = std::make_unique<TProposalViewNew>(ctx.Context(), ctx.application, std::move(context), 0);
        frame->resize(1280, 736);
        frame->Controller().PrepareView();
        frame->Controller().BeforeEnterView();
        // Qt reports a child widget as visible only when its ancestors are shown, so the
        // isVisible() checks in the tests depend on this call.
        frame->show();
        frame->Controller().AfterEnterView();
    }
    ~ProposalFrame()
    {
        // The leave calls run in the destructor body, before any member is destroyed, so the
        // controller still has its whole surroundings.
        frame->Controller().BeforeLeaveView();
        frame->Controller().AfterLeaveView();
    }
};

TEST(ProposalViewNew, BarButtonsPageAddAndShowTheCounter)
{
    // Two proposals are the fewest that let the bar page: on the first only Next is enabled, on
    // the second only Previous.
    ProposalFrame screen({.proposals = 2});
    TProposalViewNew& frame = *screen.frame;
    EXPECT_EQ(frame.Header()->lblTitle->text(), "Proposals");
    EXPECT_EQ(frame.lblProposalTitle()->text(), "Proposal 1");
    EXPECT_EQ(frame.lblProposalCounter()->text(), "1 of 2 proposals");
    EXPECT_FALSE(frame.btnPrevious()->isEnabled());
    EXPECT_TRUE(frame.btnNext()->isEnabled());
    EXPECT_TRUE(frame.ProposalBar()->isVisible());
    EXPECT_TRUE(frame.Tabs()->tabBar()->isVisible());
    ASSERT_EQ(frame.Tabs()->count(), 3);
    EXPECT_EQ(frame.Tabs()->tabText(0), "Proposed Item Cost");
    EXPECT_EQ(frame.Tabs()->tabText(1), "Other Cost / Savings");
    EXPECT_EQ(frame.Tabs()->tabText(2), "Cost Saving Analysis");
    EXPECT_EQ(frame.GlyphImages().size(), 3);

    // An unset variable reads as an empty string, and then no picture is written.
    if (const QString folder = qEnvironmentVariable("QERN_SCREENSHOT_DIR"); !folder.isEmpty())
        frame.grab().save(QDir(folder).filePath(QStringLiteral("proposals.png")));

    // click() runs the connected slots before it returns, so the labels can be read at once
    // without running the event loop.
    frame.btnNext()->click();
    EXPECT_EQ(frame.lblProposalTitle()->text(), "Proposal 2");
    EXPECT_EQ(frame.lblProposalCounter()->text(), "2 of 2 proposals");
    EXPECT_TRUE(frame.btnPrevious()->isEnabled());
    EXPECT_FALSE(frame.btnNext()->isEnabled());

    // The added proposal becomes the current one. Titles 1 and 2 are taken, so it is named
    // "Proposal 3", and the counter moves from 2 of 2 to 3 of 3.
    frame.btnAdd()->click();
    EXPECT_EQ(frame.lblProposalTitle()->text(), "Proposal 3");
    EXPECT_EQ(frame.lblProposalCounter()->text(), "3 of 3 proposals");
}

TEST(ProposalViewNew, ReportOnlyFileHidesTheBarAndTheTabHeaders)
{
    ProposalFrame screen({.fileType = TEnumFileType::ConsolidatedSiteAssessmentData});
    TProposalViewNew& frame = *screen.frame;
    EXPECT_EQ(frame.Header()->lblTitle->text(), "Report");
    EXPECT_FALSE(frame.ProposalBar()->isVisible());
    EXPECT_FALSE(frame.Tabs()->tabBar()->isVisible());
    // With the tab headers hidden the user cannot switch tabs by them, so the analysis tab must
    // already be the current one.
    EXPECT_EQ(frame.Tabs()->currentIndex(), IProposalView::tabCostSavingAnalysis);
    if (const QString folder = qEnvironmentVariable("QERN_SCREENSHOT_DIR"); !folder.isEmpty())
        frame.grab().save(QDir(folder).filePath(QStringLiteral("proposals-report.png")));
}

} // namespace
