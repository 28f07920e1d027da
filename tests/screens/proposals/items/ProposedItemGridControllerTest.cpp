// The proposals screen's proposed-item grid through its controller, over a
// fake frame, the screen test context, a real engine and the proposal file
// fixture: choosing options and what leaving writes, the item cost popup
// (margin, tax, Done, Cancel, texts that are no numbers) and the write-back
// of prices and costs.

#include "ProposalFileFixture.h"
#include "ProposalScreenFakes.h"
#include "ScreenTestContext.h"
#include "components/controls/QuendraNumberBox.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/MeasureResultDTOs.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/proposals/items/AdditionalItemRows.h"
#include "screens/proposals/items/ProposedItemRows.h"
#include "screens/proposals/page/ControllerProposalNew.h"
#include "screens/proposals/page/ProposalDTOs.h"
#include "screens/proposals/page/ProposalNumbers.h"
#include "screens/proposals/popups/SubControllerProposalIncentive.h"
#include "screens/proposals/popups/SubControllerProposalItemCost.h"
#include "screens/proposals/popups/SubViewFrmProposalIncentive.h"
#include "screens/proposals/popups/SubViewFrmProposalItemCost.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Typed over the box's whole text, a key at a time.
void TypeInto(TQuendraNumberBox* box, const QString& text)
{
    // With everything selected, the first key replaces the old text and the rest are appended.
    box->selectAll();
    for (const QChar c : text) {
        // Qt's key codes for letters are those of the capitals, so "e" is sent with the code of
        // "E" while the event's text keeps the small letter. Characters beyond ASCII get no key
        // code and count by their text alone.
        QKeyEvent key(QEvent::KeyPress, c.unicode() < 0x80 ? c.toUpper().unicode() : Qt::Key_unknown, Qt::NoModifier,
                      QString(c));
        QApplication::sendEvent(box, &key);
    }
}

// The fixture's collector measures use every option; a proposal made from
// them on entering then uses only the first ones.
void UseNoCollectorOptions(TIBF_File* file)
{
    // A separate engine makes the change and writes it to the file; the screen's engine then loads
    // it like any stored data.
    TMeasuresEngine engine;
    engine.SetFile(file);
    // Every target of every collector measure is switched off. Transformations without an actionV1
    // have no targets here and are skipped.
    for (Measure* measure : engine.GetCollectorMeasures())
        for (const auto& transformation : measure->transformations)
            if (transformation->actionV1)
                for (const auto& target : transformation->actionV1->targets)
                    target->usedInProposal = false;
    engine.UpdateFile();
}

// An entered screen whose proposal was made by the entering itself: the fixture has none, so the
// controller has to build one from the collector measures.
struct GridScreen {
    TScreenTestContext ctx;
    TProposalFileFixture file;
    QStringList log;
    TFakeProposalView view{log};
    TFakeProposalScreenContext proposals{log, ctx.application};
    std::unique_ptr<TControllerProposalNew> controller;

    GridScreen()
    {
        // The settings have to be stored before the reload. The item cost popup later writes its
        // margin method into them.
        auto& manager = *ctx.database.ObjectManager();
        manager.Save(std::make_unique<TQXSettings>());
        manager.Flush();
        ctx.application.ReloadSettings();
        // Two areas with the same items: a grid row stands for the matching item in both, so each
        // option row has two instances.
        file = MakeProposalFileFixture({.areas = 2, .itemsPerArea = 2, .proposals = 0}, ctx.application);
        // Must run before the controller enters, as the new proposal takes over the options' use
        // from the file at that moment.
        UseNoCollectorOptions(file.file);
        ctx.selection.file = file.file;
        controller = std::make_unique<TControllerProposalNew>(view, ctx.Context(), ctx.application, proposals, 0);
        controller->PrepareView();
        controller->BeforeEnterView();
        controller->AfterEnterView();
    }
    ~GridScreen() { controller.reset(); }

    // Leaving writes the screen's changes to the file, so tests that read the file call this
    // first.
    void Leave()
    {
        controller->BeforeLeaveView();
        controller->AfterLeaveView();
    }
    // A reference to the controller's own row: whoever keeps it sees later changes, and whoever
    // needs the old values must copy it. The row number must be valid.
    const TProposalItemCostDTO& Row(int row) const { return *controller->ProposedItemRow(row); }
    // For tests that have just opened the item cost popup. The dynamic_cast gives null for another
    // popup type, which the EXPECT reports.
    TSubControllerProposalItemCost& Popup() const
    {
        auto* popup = dynamic_cast<TSubControllerProposalItemCost*>(controller->TempSubController());
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    // Per option of the first item: in how many areas the engine's proposal
    // uses it (the saved file's when no engine is given).
    std::vector<int> UseOfFirstItem(const QString& proposalID, TMeasuresEngine* engine = nullptr) const
    {
        // Declared outside the branch because engine may point to it until the function returns.
        TMeasuresEngine saved;
        if (!engine) {
            saved.SetFile(file.file);
            engine = &saved;
        }
        const auto options = engine->CollectItemsAndReplacementOptionsForFile(true, proposalID, true);
        // Without items the result is an empty vector, which differs from any expected list of
        // counts.
        if (options->itemsAndOptions.empty())
            return {};
        // One counter per option. With two areas that both use only the first option, the result
        // is {2, 0, 0}.
        std::vector<int> used(TProposalFileFixture::kOptionsPerItem, 0);
        for (const auto& instance : options->itemsAndOptions.front()->similarityInstances)
            for (size_t q = 0; q < used.size(); ++q)
                used[q] += instance->items[q]->usedInProposal ? 1 : 0;
        return used;
    }
};

TEST(ProposedItemGridController, NewProposalChecksTheFirstOptions)
{
    GridScreen screen;
    const TProposalDTOs& rows = *screen.controller->ProposalDTOs();
    // The view was given the count that the row data work out for an empty filter, so no row is
    // missing or extra.
    EXPECT_EQ(screen.view.proposedItemRowCount, rows.GetTotalItemCostOptionsCount({}));
    EXPECT_EQ(screen.view.labelAlignments, 1);
    // Per item its three options, then an associated row per option.
    for (int r = 0; r < screen.view.proposedItemRowCount; ++r) {
        const TProposalItemCostDTO& row = screen.Row(r);
        SCOPED_TRACE(row.proposedItemName.toStdString());
        // Associated rows follow their option and are left out of these checks.
        if (row.isAssociatedItem)
            continue;
        EXPECT_TRUE(row.hasOptions);
        // Checked exactly when it is the first option. Without UseNoCollectorOptions the other
        // options would come in checked as well.
        EXPECT_EQ(row.use, row.isFirstOption);
        EXPECT_EQ(row.instances.size(), 2u); // both areas
    }
    // Pins the layout for the tests that tap rows by number, and fails if the loop above had
    // nothing to check.
    EXPECT_TRUE(screen.Row(0).isFirstOption);
    EXPECT_TRUE(screen.Row(3).isAssociatedItem);
}

// Option 2 of the first item is row 1: one tap chooses it, a second clears it.
TEST(ProposedItemGridController, ChosenOptionReachesTheTargetsOfEveryAreaOnLeaving)
{
    // One tap moves both areas from option 1 to option 2. The second tap clears option 2 and does
    // not bring option 1 back, so the item ends with no option.
    const struct {
        int taps;
        std::vector<int> used; // areas per option after leaving
    } cases[] = {{1, {0, 2, 0}}, {2, {0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taps);
        GridScreen screen;
        // Copied, because it is needed after the screen has been left.
        const QString id = screen.controller->CurrentProposal()->id;
        // The start in the screen's own engine: both areas use the first option.
        ASSERT_EQ(screen.UseOfFirstItem(id, screen.controller->MeasureEngine()), std::vector<int>({2, 0, 0}));
        screen.controller->CurrentProposal()->lastChanged.clear();
        for (int t = 0; t < c.taps; ++t)
            screen.controller->ProposedItemsCellClick(colProposedItemGlyph, 1);
        // Holds after two taps as well: the first one already took the check from option 1.
        EXPECT_FALSE(screen.Row(0).use);
        EXPECT_EQ(screen.Row(1).use, c.taps == 1);
        EXPECT_TRUE(screen.controller->IsModified());
        EXPECT_FALSE(screen.controller->CurrentProposal()->lastChanged.isEmpty());
        // back() needs at least one entry.
        ASSERT_FALSE(screen.view.redrawnColumns.isEmpty());
        EXPECT_EQ(screen.view.redrawnColumns.back(), qMakePair(0, 0));

        screen.Leave();
        // With no engine given, this reads the saved file, so it checks what leaving wrote.
        EXPECT_EQ(screen.UseOfFirstItem(id), c.used);
    }
}

TEST(ProposedItemGridController, TapsOutsideTheRowsOrOnOtherColumnsDoNothing)
{
    GridScreen screen;
    // The row count itself is the first number past the end, and -1 lies before the start. Neither
    // may reach a row lookup.
    screen.controller->ProposedItemsCellClick(colProposedItemGlyph, screen.view.proposedItemRowCount);
    screen.controller->ProposedItemsCellClick(colPriceMaterial, -1);
    for (int column : {int(colProposedItemName), int(colProposedItemQuantity), int(colPriceTax), int(colPriceTotal),
                       int(colCostTotal)})
        screen.controller->ProposedItemsCellClick(column, 0);
    // Unlike the additional item grids, where a tap on an idle cell of the add row already marks
    // the screen modified.
    EXPECT_FALSE(screen.controller->IsModified());
    EXPECT_EQ(screen.controller->TempSubController(), nullptr);
    EXPECT_TRUE(screen.Row(0).use);
}

TEST(ProposedItemGridController, PopupMarginAndTaxFollowTheirSelectors)
{
    GridScreen screen;
    screen.controller->ProposedItemsCellClick(colCostMaterial, 0);
    TSubViewFrmProposalItemCost& popup = *screen.Popup().View();
    EXPECT_EQ(popup.lblTitle()->text(), "Cost and price for " + screen.Row(0).proposedItemName);
    EXPECT_DOUBLE_EQ(popup.nbMargin()->value(), 10);
    EXPECT_DOUBLE_EQ(popup.nbTax()->value(), 0);
    EXPECT_EQ(popup.cbMarginMethod()->currentIndex(), 0);
    EXPECT_EQ(popup.cbTaxMethod()->currentIndex(), 0);

    // Costs of 100 and 40 with a labor price of 60: unequal numbers, so the results show whether a
    // step worked from the cost or from the price.
    popup.nbMaterialCost()->setValue(100);
    popup.nbLaborCost()->setValue(40);
    popup.nbLaborPrice()->setValue(60);
    popup.nbMargin()->setValue(20);
    popup.cbMarginMethod()->setCurrentIndex(1); // Material Only
    popup.btnApplyMargin()->click();
    // 100 * 1.20 = 120. The labor price keeps its 60; a margin on labor would have made it 40 *
    // 1.20 = 48.
    EXPECT_DOUBLE_EQ(popup.nbMaterialPrice()->value(), 120);
    EXPECT_DOUBLE_EQ(popup.nbLaborPrice()->value(), 60);

    popup.nbTax()->setValue(5);
    popup.cbTaxMethod()->setCurrentIndex(2); // Labor Only
    popup.btnApplyTax()->click();
    // Tax is taken from the price: 60 * 5% = 3, where the labor cost would give 2.
    EXPECT_DOUBLE_EQ(popup.nbInstallationTax()->value(), 3);
    EXPECT_DOUBLE_EQ(popup.nbMaterialTax()->value(), 0);

    popup.cbMarginMethod()->setCurrentIndex(0); // both
    popup.nbMargin()->setValue(50);
    popup.btnApplyMargin()->click();
    // The margin starts from the cost each time: 100 * 1.5 = 150, not 120 * 1.5 = 180. Labor
    // becomes 40 * 1.5 = 60, which happens to equal its former price.
    EXPECT_DOUBLE_EQ(popup.nbMaterialPrice()->value(), 150);
    EXPECT_DOUBLE_EQ(popup.nbLaborPrice()->value(), 60);
    popup.cbTaxMethod()->setCurrentIndex(1);
    popup.btnApplyTax()->click();
    // Index 1 taxes the material alone, with the 5 still in the box: 150 * 5% = 7.5.
    EXPECT_DOUBLE_EQ(popup.nbMaterialTax()->value(), 7.5);
}

TEST(ProposedItemGridController, DoneStoresTheAmountsAndLeavingWritesThem)
{
    GridScreen screen;
    const QString id = screen.controller->CurrentProposal()->id;
    // Kept as a reference on purpose: the checks after Done read the new amounts through it.
    const TProposalItemCostDTO& row = screen.Row(0);
    // The ids are copied now, to find the same transformation in the saved file after leaving.
    const QString measureID = row.instances.front()->responsibleMeasureID;
    const QString transformationID = row.instances.front()->transformationID;
    // Maintenance costs are not the screen's: they must survive the write-back.
    screen.controller->MeasureEngine()
        ->GetTransformation(measureID, transformationID)
        ->actionV1->unitMaintenanceOtherCost
        = 7;

    screen.controller->ProposedItemsCellClick(colPriceLabor, 0);
    TSubViewFrmProposalItemCost& popup = *screen.Popup().View();
    // Six different amounts, so that two fields swapped on the way to the row or the file would
    // fail a check.
    popup.nbMaterialPrice()->setValue(120);
    popup.nbLaborPrice()->setValue(60);
    popup.nbMaterialCost()->setValue(100);
    popup.nbLaborCost()->setValue(40);
    popup.nbMaterialTax()->setValue(6);
    popup.nbInstallationTax()->setValue(3);
    popup.cbMarginMethod()->setCurrentIndex(2);
    popup.btnDone()->click();

    // Done also stores the chosen margin method in the settings; -1 stands for a method that was
    // not set.
    EXPECT_EQ(screen.ctx.application.Settings()->ApplyPriceMethod().value_or(-1), 2);
    // The row has the amounts right after the click, before the scheduler has run.
    EXPECT_DOUBLE_EQ(row.priceMaterial, 120);
    EXPECT_DOUBLE_EQ(row.priceLabor, 60);
    EXPECT_DOUBLE_EQ(row.costMaterial, 100);
    EXPECT_DOUBLE_EQ(row.costLabor, 40);
    EXPECT_DOUBLE_EQ(row.materialTax, 6);
    EXPECT_DOUBLE_EQ(row.installationTax, 3);
    EXPECT_TRUE(screen.controller->IsModified());
    EXPECT_EQ(screen.view.redrawnColumns.back(), qMakePair(3, 9));
    // The popup cannot be freed inside the click of its own button, so its release waits in the
    // scheduler.
    screen.ctx.scheduler.RunAll();
    EXPECT_EQ(screen.controller->TempSubController(), nullptr); // freed deferred

    screen.Leave();
    // A new engine on the file, so these values can only come from what leaving wrote.
    TMeasuresEngine saved;
    saved.SetFile(screen.file.file);
    // Material goes to the item fields and labor to the installation fields. The action belongs to
    // this engine, which has to outlive the reference.
    const TransformationActionV1& action = *saved.GetTransformation(measureID, transformationID)->actionV1;
    EXPECT_DOUBLE_EQ(action.unitItemPrice, 120);
    EXPECT_DOUBLE_EQ(action.unitInstallationPrice, 60);
    EXPECT_DOUBLE_EQ(action.unitItemCost, 100);
    EXPECT_DOUBLE_EQ(action.unitInstallationCost, 40);
    EXPECT_DOUBLE_EQ(action.unitMaterialTax, 6);
    EXPECT_DOUBLE_EQ(action.unitInstallationTax, 3);
    EXPECT_DOUBLE_EQ(action.unitMaintenanceOtherCost, 7);
    // Every area's entry of the row was written.
    const auto options = saved.CollectItemsAndReplacementOptionsForFile(true, id, true);
    for (const auto& instance : options->itemsAndOptions.front()->similarityInstances) {
        // Row 0 is the first option, so the first entry of each instance is the one the row stands
        // for. Each entry names its own measure and transformation.
        const auto* entry = instance->items.front().get();
        EXPECT_DOUBLE_EQ(
            saved.GetTransformation(entry->responsibleMeasureID, entry->transformationID)->actionV1->unitItemPrice,
            120);
    }
}

TEST(ProposedItemGridController, CancelAndCoverKeepTheValuesButStampTheProposal)
{
    for (bool cover : {false, true}) {
        SCOPED_TRACE(cover);
        GridScreen screen;
        // A copy and not a reference, since a reference would change along with the row and
        // compare equal to itself.
        const TProposalItemCostDTO before = screen.Row(0);
        screen.controller->CurrentProposal()->lastChanged.clear();
        screen.controller->ProposedItemsCellClick(colPriceMaterial, 0);
        TSubControllerProposalItemCost& popup = screen.Popup();
        // The values change by entry and by the margin button, to show that applying a margin
        // touches only the popup's boxes and not the row.
        popup.View()->nbMaterialPrice()->setValue(999);
        popup.View()->nbMargin()->setValue(50);
        popup.View()->btnApplyMargin()->click();
        if (cover)
            popup.CoverTapped();
        else
            popup.View()->btnCancel()->click();
        EXPECT_DOUBLE_EQ(screen.Row(0).priceMaterial, before.priceMaterial);
        EXPECT_DOUBLE_EQ(screen.Row(0).priceLabor, before.priceLabor);
        EXPECT_DOUBLE_EQ(screen.Row(0).costMaterial, before.costMaterial);
        // Closing stamps the proposal even though no amount was taken over.
        EXPECT_FALSE(screen.controller->CurrentProposal()->lastChanged.isEmpty());
        EXPECT_TRUE(screen.controller->IsModified());
    }
}

TEST(ProposedItemGridController, PopupTextsThatAreNoNumbersApplyAndStoreNothing)
{
    // A text without digits, an exponent beyond the range of a double, and 400 nines, which
    // overflow in the same way.
    for (const QString& text : {QStringLiteral("abc"), QStringLiteral("1e999"), QString(400, '9')}) {
        SCOPED_TRACE(text.left(10).toStdString());
        GridScreen screen;
        // auto drops the reference, so this is a copy of the row as it was.
        const auto before = screen.Row(0);
        screen.controller->ProposedItemsCellClick(colCostLabor, 0);
        TSubViewFrmProposalItemCost& popup = *screen.Popup().View();
        const double laborPrice = popup.nbLaborPrice()->value();
        // Typed texts, as the box holds them before it commits.
        TypeInto(popup.nbMargin(), text);
        popup.btnApplyMargin()->click(); // refused: nothing is priced
        EXPECT_DOUBLE_EQ(popup.nbLaborPrice()->value(), laborPrice);
        TypeInto(popup.nbMaterialPrice(), text);
        // A price and a cost are both bad here, so neither may reach the row on Done.
        TypeInto(popup.nbLaborCost(), text);
        popup.btnDone()->click(); // refused: the row keeps what it had
        EXPECT_DOUBLE_EQ(screen.Row(0).priceMaterial, before.priceMaterial);
        EXPECT_DOUBLE_EQ(screen.Row(0).costLabor, before.costLabor);
        EXPECT_DOUBLE_EQ(screen.Row(0).priceLabor, before.priceLabor);
    }
}

// The incentive amount is worked out from the rows' prices and costs: after
// a popup's Done it shows what the rows hold, without a tab change, also when
// the rows were changed before by a tool and the popup edits something else.
TEST(ProposedItemGridController, IncentiveAmountFollowsEveryPopupsDoneAtOnce)
{
    // Compares the text on the view with the engine's current total, formatted the same way, so an
    // amount left from before an edit does not match.
    const auto shownAmountIsTheEngines = [](const GridScreen& screen) {
        const ProposalResultProjections& results = screen.controller->MeasureEngine()->ResultProjection();
        return screen.view.incentiveAmount
            == FormatMoney(results.fileProjection->proposalFundingSourceIncentiveAmount->totalCost);
    };
    for (const bool itemCostPopup : {true, false}) {
        SCOPED_TRACE(itemCostPopup ? "item cost popup" : "additional cost popup after a margin");
        GridScreen screen;
        // A percentage has to be applied first, so that the incentive amount depends on the rows
        // at all.
        screen.view.incentivePercentage = QStringLiteral("10");
        screen.controller->DoApplyFundingSourceIncentivePercentage();
        const QString before = screen.view.incentiveAmount;
        ASSERT_TRUE(shownAmountIsTheEngines(screen));

        if (itemCostPopup) {
            screen.controller->ProposedItemsCellClick(colPriceMaterial, 0);
            TSubViewFrmProposalItemCost& popup = *screen.Popup().View();
            // Added to the present values, so the price differs from before whatever the fixture's
            // amounts are.
            popup.nbMaterialPrice()->setValue(screen.Row(0).priceMaterial + 120);
            popup.nbMaterialCost()->setValue(screen.Row(0).costMaterial + 100);
            popup.btnDone()->click();
        } else {
            screen.view.marginText = QStringLiteral("50");
            // The answer has to be scripted before DoApplyMargin, which asks for it while it runs.
            screen.ctx.prompts.Script({true});
            screen.controller->DoApplyMargin();
            screen.controller->AdditionalCostsCellClick(colAdditionalGlyph, 0);
            // Until this runs, row 0 is still the add row, and a tap on its cost cell would open
            // no popup.
            screen.ctx.scheduler.RunAll();
            screen.controller->AdditionalCostsCellClick(colAdditionalCost, 0);
            auto* popup = dynamic_cast<TSubControllerProposalIncentive*>(screen.controller->TempSubController());
            ASSERT_NE(popup, nullptr);
            popup->View()->nbAmount()->setValue(250);
            popup->View()->btnDone()->click();
        }

        // In both cases the amount was read before the first change to the rows, so it has to
        // differ now.
        EXPECT_NE(screen.view.incentiveAmount, before);
        EXPECT_TRUE(shownAmountIsTheEngines(screen));
        // The tab change still rebuilds, and the amount stays.
        const QString shown = screen.view.incentiveAmount;
        // A full rebuild gives the same text, so what the popup's close showed was already
        // complete.
        screen.controller->DoTabChanged();
        EXPECT_EQ(screen.view.incentiveAmount, shown);
        EXPECT_EQ(screen.view.beeps, 1);
    }
}

} // namespace
