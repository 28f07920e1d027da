// The "Other Cost / Savings" tab and the class-type filter in the proposals
// screen's frame, on the proposal file fixture: the grids show the
// controller's rows with their marks, a tap on the plus adds an item, a tap
// on a title opens the additional item popup, "Edit..." opens the filter
// popup. With QERN_SCREENSHOT_DIR set, the tab is saved there as
// "other-cost-savings.png", with the item popup open as
// "additional-item-popup.png", the filter popup as "class-filter-popup.png"
// and the item grid it filtered as "proposed-items-filtered.png".

#include "ProposalFileFixture.h"
#include "ProposalScreenFakes.h"
#include "ScreenTestContext.h"
#include "components/controls/ComponentFonts.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/proposals/items/AdditionalItemsModel.h"
#include "screens/proposals/page/ProposalViewNew.h"
#include "screens/proposals/popups/SubControllerProposalFilter.h"
#include "screens/proposals/popups/SubControllerProposalIncentive.h"
#include "screens/proposals/popups/SubViewFrmProposalFilter.h"
#include "screens/proposals/popups/SubViewFrmProposalIncentive.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// Money shows in one fixed locale whatever the machine's.
struct PinnedLocale {
    // A default-constructed QLocale copies the current default. Members are initialised before the
    // constructor's body runs, so this holds the old locale.
    QLocale previous;
    PinnedLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Runs on an early return from a failed ASSERT too, so the tests that follow in this process
    // get their own locale back.
    ~PinnedLocale() { QLocale::setDefault(previous); }
};

void SaveScreenshot(QWidget& widget, const QString& name)
{
    // With the variable unset or empty nothing is rendered and no file is written.
    if (const QString folder = qEnvironmentVariable("QERN_SCREENSHOT_DIR"); !folder.isEmpty())
        widget.grab().save(QDir(folder).filePath(name));
}

// Taps the grid cell as the assessor would.
void TapCell(QTableView& grid, int row, int column)
{
    // visualRect answers in viewport coordinates, which is why the mouse events below go to the
    // viewport and not to the table.
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    // An index outside the model has no valid rectangle. ASSERT leaves only this helper, so the
    // calling test goes on and fails at its next check.
    ASSERT_TRUE(cell.isValid()) << row << "," << column;
    const QPointF at = cell.center();
    const QPointF global = grid.viewport()->mapToGlobal(at);
    // A press reports the left button as held, and the release below reports none, since the state
    // is the one after the event. sendEvent returns only when the event has been handled.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &release);
}

// Stores the items through a separate engine before the frame opens the file. Without UpdateFile
// they would exist in that engine only.
void AddItems(TIBF_File* file, const QString& proposalID)
{
    TMeasuresEngine engine;
    engine.SetFile(file);
    Proposal& proposal = *engine.GetProposal(proposalID);
    // 1450.5 needs both a thousands separator and a padded cent, and so shows that the grid
    // formats money: "$1,450.50".
    for (const auto& [title, cost] : {QPair<QString, double>{"Permit fees", 120}, {"Lift rental", 1450.5}}) {
        auto item = std::make_unique<AdditionalCostItem>();
        item->id = QUuid::createUuid().toString();
        item->title = title;
        item->cost = cost;
        proposal.additionalCosts.push_back(std::move(item));
    }
    // One saving against two costs gives the grids different row counts, so a mix-up between them
    // would be noticed.
    auto rebate = std::make_unique<ManualIncentive>();
    rebate->id = QUuid::createUuid().toString();
    rebate->title = QStringLiteral("Utility rebate");
    rebate->amount = 300;
    proposal.additionalProposalIncentives.push_back(std::move(rebate));
    engine.UpdateFile();
}

TEST(AdditionalItemsView, GridsShowTheItemsAndOpenThePopups)
{
    // Declared first and so destroyed last: the locale stays pinned for as long as the frame
    // exists.
    PinnedLocale locale;
    LoadComponentFonts();
    TScreenTestContext ctx;
    const TProposalFileFixture file
        = MakeProposalFileFixture({.areas = 2, .itemsPerArea = 3, .proposals = 1}, ctx.application);
    AddItems(file.file, file.proposalIDs.front());
    ctx.selection.file = file.file;
    QStringList log;
    // The frame takes ownership of the fake context, which refers to the log, so the log has to be
    // declared before the frame.
    TProposalViewNew frame(ctx.Context(), ctx.application,
                           std::make_unique<TFakeProposalScreenContext>(log, ctx.application), 0);
    // A fixed size, because the popup's expected size further down is worked out from it.
    frame.resize(1280, 736);
    frame.Controller().PrepareView();
    frame.Controller().BeforeEnterView();
    frame.show();
    frame.Controller().AfterEnterView();
    // A tab that was not shown yet may have no final layout. Making it current and processing
    // events comes before the cell rectangles are used.
    frame.Tabs()->setCurrentIndex(IProposalView::tabOtherCostSavings);
    QApplication::processEvents();

    QTableView& costs = *frame.grdAdditionalCosts();
    QTableView& savings = *frame.grdAdditionalSavings();
    // Items plus the add row: 2 + 1 for the costs, 1 + 1 for the savings.
    ASSERT_EQ(costs.model()->rowCount(), 3);
    ASSERT_EQ(savings.model()->rowCount(), 2);
    EXPECT_EQ(costs.model()->columnCount(), 3);
    EXPECT_EQ(costs.model()->headerData(1, Qt::Horizontal).toString(), "Cost Type");
    EXPECT_EQ(costs.model()->headerData(2, Qt::Horizontal).toString(), "Cost");
    EXPECT_EQ(costs.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(costs.alternatingRowColors());
    EXPECT_EQ(costs.model()->index(1, 1).data().toString(), "Lift rental");
    EXPECT_EQ(costs.model()->index(1, 2).data().toString(), "$1,450.50");
    EXPECT_EQ(savings.model()->index(0, 2).data().toString(), "$300.00");
    // Minus on the items, plus on the add row, whose other cells are empty.
    EXPECT_TRUE(costs.model()->index(0, 0).data(Qt::DecorationRole).isValid());
    EXPECT_TRUE(costs.model()->index(2, 0).data(Qt::DecorationRole).isValid());
    // The controller gives an empty text for these cells, but the model passes on no value at all.
    EXPECT_FALSE(costs.model()->index(2, 1).data().isValid());
    EXPECT_FALSE(costs.model()->index(2, 2).data().isValid());
    SaveScreenshot(frame, QStringLiteral("other-cost-savings.png"));

    // Savings hold one item, so row 1 is the add row.
    TapCell(savings, 1, 0); // the plus
    ctx.scheduler.RunAll();
    ASSERT_EQ(savings.model()->rowCount(), 3);
    EXPECT_EQ(savings.model()->index(1, 1).data().toString(), "New Savings Item");
    EXPECT_EQ(savings.model()->index(1, 2).data().toString(), "$0.00");
    // The tap on the plus must not leave a row selected after the rows were rebuilt.
    EXPECT_FALSE(savings.selectionModel()->hasSelection());

    TapCell(costs, 0, 1);
    auto* popup = dynamic_cast<TSubControllerProposalIncentive*>(frame.Controller().TempSubController());
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->IsPresented());
    EXPECT_EQ(popup->View()->lblTitle()->text(), "Additional Cost");
    // 1280 * 0.8 = 1024, and 736 * 0.8 = 588.8, which rounds to 589.
    EXPECT_EQ(popup->View()->size(), QSize(1024, 589)); // 80% of the screen
    SaveScreenshot(frame, QStringLiteral("additional-item-popup.png"));
    // Only the title is edited; the amount has to come back from the popup as the 120 it was
    // opened with.
    popup->View()->edtTitle()->setText("Scaffold");
    popup->View()->btnDone()->click();
    ctx.scheduler.RunAll();
    EXPECT_EQ(costs.model()->index(0, 1).data().toString(), "Scaffold");
    EXPECT_EQ(costs.model()->index(0, 2).data().toString(), "$120.00");

    frame.Tabs()->setCurrentIndex(IProposalView::tabProposedItemCost);
    QApplication::processEvents();
    // The text is only a display of the choice, which is made in the popup.
    EXPECT_TRUE(frame.edtClassTypeFilter()->isReadOnly());
    frame.btnEditClassTypeFilter()->click();
    auto* filter = dynamic_cast<TSubControllerProposalFilter*>(frame.Controller().TempSubController());
    ASSERT_NE(filter, nullptr);
    QListWidget& list = *filter->View()->lbClassTypes();
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->sizeHint().height(), 40);
    EXPECT_TRUE(list.alternatingRowColors());
    // A tap on a row ticks it.
    const QRect second = list.visualItemRect(list.item(1));
    // The same press and release as in TapCell, written out because a list gives its rectangles by
    // item and not by model index.
    QMouseEvent press(QEvent::MouseButtonPress, second.center(), list.viewport()->mapToGlobal(second.center()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, second.center(), list.viewport()->mapToGlobal(second.center()),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &release);
    // Press and release together may toggle the row only once; a second toggle would leave it
    // unticked again.
    EXPECT_EQ(list.item(1)->checkState(), Qt::Checked);
    // The second tick is set directly, so that the filter text has two names to join.
    list.item(0)->setCheckState(Qt::Checked);
    SaveScreenshot(frame, QStringLiteral("class-filter-popup.png"));
    filter->View()->btnDone()->click();
    ctx.scheduler.RunAll();
    EXPECT_EQ(frame.edtClassTypeFilter()->text(), "Lighting,Motors");
    SaveScreenshot(frame, QStringLiteral("proposed-items-filtered.png"));

    // The screen is left in order while the frame, the test context and the log all still exist.
    frame.Controller().BeforeLeaveView();
    frame.Controller().AfterLeaveView();
}

} // namespace
