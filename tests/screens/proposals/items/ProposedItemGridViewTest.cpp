// The proposed-item grid and the item cost popup in the proposals screen's
// frame, on the proposal file fixture: the grid shows the controller's rows,
// a tap on the glyph column checks an option, a tap on a price opens the
// popup. With QERN_SCREENSHOT_DIR set, the tab is saved there as
// "proposed-items.png" and with the popup open as "item-cost-popup.png".

#include "ProposalFileFixture.h"
#include "ProposalScreenFakes.h"
#include "ScreenTestContext.h"
#include "components/controls/ComponentFonts.h"
#include "components/controls/QuendraNumberBox.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/proposals/items/ProposedItemsModel.h"
#include "screens/proposals/page/ProposalDTOs.h"
#include "screens/proposals/page/ProposalViewNew.h"
#include "screens/proposals/popups/SubControllerProposalItemCost.h"
#include "screens/proposals/popups/SubViewFrmProposalItemCost.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Money shows in one fixed locale whatever the machine's.
struct PinnedLocale {
    QLocale previous;
    PinnedLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~PinnedLocale() { QLocale::setDefault(previous); }
};

void SaveScreenshot(QWidget& widget, const QString& name)
{
    if (const QString folder = qEnvironmentVariable("QERN_SCREENSHOT_DIR"); !folder.isEmpty())
        widget.grab().save(QDir(folder).filePath(name));
}

// The fixture's collector measures use every option; a proposal made from
// them on entering then uses only the first ones.
void UseNoCollectorOptions(TIBF_File* file)
{
    TMeasuresEngine engine;
    engine.SetFile(file);
    for (Measure* measure : engine.GetCollectorMeasures())
        for (const auto& transformation : measure->transformations)
            if (transformation->actionV1)
                for (const auto& target : transformation->actionV1->targets)
                    target->usedInProposal = false;
    engine.UpdateFile();
}

// Taps the grid cell as the assessor would.
void TapCell(QTableView& grid, int row, int column)
{
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    ASSERT_TRUE(cell.isValid()) << row << "," << column;
    const QPointF at = cell.center();
    const QPointF global = grid.viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &release);
}

TEST(ProposedItemGridView, ShowsTheRowsAndOpensTheItemCostPopup)
{
    PinnedLocale locale;
    LoadComponentFonts();
    TScreenTestContext ctx;
    const TProposalFileFixture file
        = MakeProposalFileFixture({.areas = 2, .itemsPerArea = 2, .proposals = 0}, ctx.application);
    UseNoCollectorOptions(file.file);
    ctx.selection.file = file.file;
    QStringList log;
    TProposalViewNew frame(ctx.Context(), ctx.application,
                           std::make_unique<TFakeProposalScreenContext>(log, ctx.application), 0);
    frame.resize(1280, 736);
    frame.Controller().PrepareView();
    frame.Controller().BeforeEnterView();
    frame.show();
    frame.Controller().AfterEnterView();
    QTableView& grid = *frame.grdProposedItems();
    QApplication::processEvents();

    const TProposalDTOs& rows = *frame.Controller().ProposalDTOs();
    ASSERT_GT(rows.GetTotalItemCostOptionsCount({}), 3);
    EXPECT_EQ(grid.model()->rowCount(), rows.GetTotalItemCostOptionsCount({}));
    EXPECT_EQ(grid.model()->columnCount(), 10);
    EXPECT_EQ(grid.rowHeight(0), 50);
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "Proposed Item");
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    // The labels stand over the left edges of the columns 4 and 8.
    EXPECT_EQ(frame.lblPrice()->mapTo(&frame, QPoint(0, 0)).x(),
              grid.viewport()->mapTo(&frame, QPoint(grid.columnViewportPosition(4), 0)).x());
    EXPECT_EQ(frame.lblCost()->mapTo(&frame, QPoint(0, 0)).x(),
              grid.viewport()->mapTo(&frame, QPoint(grid.columnViewportPosition(8), 0)).x());
    SaveScreenshot(frame, QStringLiteral("proposed-items.png"));

    // A new proposal uses the first options. Row 1 is the first item's second
    // option: a tap checks it instead of the first.
    ASSERT_TRUE(rows.GetProposalItemCostDTOByRow(0, {})->use);
    ASSERT_FALSE(rows.GetProposalItemCostDTOByRow(1, {})->use);
    TapCell(grid, 1, 0);
    EXPECT_FALSE(rows.GetProposalItemCostDTOByRow(0, {})->use);
    EXPECT_TRUE(rows.GetProposalItemCostDTOByRow(1, {})->use);
    EXPECT_FALSE(grid.model()->index(0, 0).data(Qt::DecorationRole).isValid());
    EXPECT_TRUE(grid.model()->index(1, 0).data(Qt::DecorationRole).isValid());
    EXPECT_TRUE(frame.Controller().IsModified());

    TapCell(grid, 0, 3);
    auto* popup = dynamic_cast<TSubControllerProposalItemCost*>(frame.Controller().TempSubController());
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->IsPresented());
    const QString name = rows.GetProposalItemCostDTOByRow(0, {})->proposedItemName;
    EXPECT_EQ(popup->View()->lblTitle()->text(), "Cost and price for " + name);
    EXPECT_EQ(popup->View()->size(), QSize(1024, 589)); // 80% of the screen
    SaveScreenshot(frame, QStringLiteral("item-cost-popup.png"));

    popup->View()->nbMaterialCost()->setValue(100);
    popup->View()->btnApplyMargin()->click(); // 10% on both
    popup->View()->btnDone()->click();
    EXPECT_DOUBLE_EQ(rows.GetProposalItemCostDTOByRow(0, {})->priceMaterial, 110);
    EXPECT_EQ(grid.model()->index(0, 3).data().toString(), "$110.00");

    frame.Controller().BeforeLeaveView();
    frame.Controller().AfterLeaveView();
}

// The quantity column shows every row's figure whole, however large: every
// target at the largest count a box takes, in an area counted once and in
// one counted twelve times (2147483647 x 12 = 25769803764), at the
// window's default width too.
TEST(ProposedItemGridView, TheQuantityColumnShowsTheLargestFiguresWhole)
{
    for (const int width : {768, 1280}) {
        SCOPED_TRACE(width);
        PinnedLocale locale;
        LoadComponentFonts();
        TScreenTestContext ctx;
        const TProposalFileFixture file
            = MakeProposalFileFixture({.areas = 2, .itemsPerArea = 2, .proposals = 0}, ctx.application);
        {
            TMeasuresEngine engine;
            engine.SetFile(file.file);
            for (Measure* measure : engine.GetCollectorMeasures())
                for (const auto& transformation : measure->transformations)
                    if (transformation->actionV1)
                        for (const auto& target : transformation->actionV1->targets)
                            target->count = std::numeric_limits<int>::max();
            engine.UpdateFile();
        }
        file.file->Areas()[0]->SetAreaCount(1);
        file.file->Areas()[1]->SetAreaCount(12);
        ctx.selection.file = file.file;
        QStringList log;
        TProposalViewNew frame(ctx.Context(), ctx.application,
                               std::make_unique<TFakeProposalScreenContext>(log, ctx.application), 0);
        frame.resize(width, 736);
        frame.Controller().PrepareView();
        frame.Controller().BeforeEnterView();
        frame.show();
        frame.Controller().AfterEnterView();
        QApplication::processEvents();
        QTableView& grid = *frame.grdProposedItems();
        ASSERT_GT(grid.model()->rowCount(), 0);

        const int column = 2;
        ASSERT_EQ(grid.model()->headerData(column, Qt::Horizontal).toString(), QStringLiteral("Qty"));
        int longest = 0;
        for (int row = 0; row < grid.model()->rowCount(); ++row) {
            const QModelIndex index = grid.model()->index(row, column);
            const QString text = index.data().toString();
            longest = std::max(longest, int(text.size()));
            // What the cell's delegate needs to draw the figure uncut.
            EXPECT_LE(grid.sizeHintForIndex(index).width(), grid.columnWidth(column)) << text.toStdString();
        }
        EXPECT_GE(longest, 10); // the fixture made figures of billions
        if (width == 768)
            SaveScreenshot(frame, QStringLiteral("proposed-items-largest-quantities.png"));
        frame.Controller().BeforeLeaveView();
        frame.Controller().AfterLeaveView();
    }
}

// Done on the cost popup with nothing typed writes nothing new: amounts a
// 2-decimal box cannot show in its own form, stored in the measures, stay
// byte for byte through the popup, its Done and the screen's leave (the
// boxes once gave them back rounded: 2.6565 as 2.66).
TEST(ProposedItemGridView, TheCostPopupsDoneWithNothingTypedLeavesTheMeasuresAsStored)
{
    PinnedLocale locale;
    LoadComponentFonts();
    TScreenTestContext ctx;
    const TProposalFileFixture file
        = MakeProposalFileFixture({.areas = 2, .itemsPerArea = 2, .proposals = 0}, ctx.application);
    UseNoCollectorOptions(file.file);
    ctx.selection.file = file.file;
    QStringList log;
    TProposalViewNew frame(ctx.Context(), ctx.application,
                           std::make_unique<TFakeProposalScreenContext>(log, ctx.application), 0);
    frame.resize(1280, 736);
    frame.show();
    // Enters the screen, opens the first row's popup, runs `edit` on it,
    // presses Done and leaves the screen.
    const auto withCostPopup = [&](const std::function<void(TSubViewFrmProposalItemCost&)>& edit) {
        frame.Controller().PrepareView();
        frame.Controller().BeforeEnterView();
        frame.Controller().AfterEnterView();
        QApplication::processEvents();
        TapCell(*frame.grdProposedItems(), 0, 3);
        auto* popup = dynamic_cast<TSubControllerProposalItemCost*>(frame.Controller().TempSubController());
        ASSERT_NE(popup, nullptr);
        edit(*popup->View());
        popup->View()->btnDone()->click();
        frame.Controller().BeforeLeaveView();
        frame.Controller().AfterLeaveView();
    };
    withCostPopup([](TSubViewFrmProposalItemCost& view) {
        view.nbMaterialTax()->setValue(2.6565);
        view.nbInstallationTax()->setValue(18.27925);
        view.nbMaterialCost()->setValue(123.12345678901235);
        view.nbLaborCost()->setValue(1e-6);
    });
    const QString stored = file.file->FileMeasures().value_or(QString());
    ASSERT_TRUE(stored.contains(QStringLiteral("2.6565"))) << "the amounts were not stored";
    withCostPopup([](TSubViewFrmProposalItemCost& view) {
        EXPECT_EQ(view.nbMaterialTax()->value(), 2.6565);
        EXPECT_EQ(TNumberEntry::Of(view.nbMaterialTax())->Edit()->text(), QStringLiteral("2.6565"));
    });
    EXPECT_EQ(file.file->FileMeasures().value_or(QString()), stored);
}

} // namespace
