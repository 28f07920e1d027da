// The tools below the proposals screen's proposed-item grid through its
// controller, over a fake frame, the screen test context, a real engine and
// the proposal file fixture with three funding sources: margin and tax on the
// shown rows, the tax default, the funding-source list and allocation, and
// the allocation incentive percentage.

#include "ProposalFileFixture.h"
#include "ProposalScreenFakes.h"
#include "ScreenTestContext.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/MeasureResultDTOs.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/proposals/items/PriceMethod.h"
#include "screens/proposals/items/ProposedItemRows.h"
#include "screens/proposals/page/ControllerProposalNew.h"
#include "screens/proposals/page/ProposalDTOs.h"
#include "screens/proposals/page/ProposalNumbers.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Puts the controller on a fake view and fake services, and leaves the entering to each test. A
// test first edits the saved proposal, the program or the file, then calls Enter, types into the
// public fields of the fake view and calls the controller's Do methods. Members are built in the
// order they stand here: view and proposals are given log, and proposals also ctx.application, so
// those two must stay above them.
struct ToolsScreen {
    TScreenTestContext ctx;
    TProposalFileFixture file;
    QStringList log;
    TFakeProposalView view{log};
    TFakeProposalScreenContext proposals{log, ctx.application};
    // Null until Enter runs, so ShownRows, Row and AllRows may be called only after it.
    std::unique_ptr<TControllerProposalNew> controller;

    // The settings row is saved and flushed before ReloadSettings, so that the reload can find it.
    // The fixture comes after that because it is built with the application.
    ToolsScreen()
    {
        auto& manager = *ctx.database.ObjectManager();
        manager.Save(std::make_unique<TQXSettings>());
        manager.Flush();
        ctx.application.ReloadSettings();
        file = MakeProposalFileFixture({.areas = 2, .itemsPerArea = 2, .proposals = 1, .fundingSources = 3},
                                       ctx.application);
        ctx.selection.file = file.file;
        ctx.selection.proposalID = file.proposalIDs.front();
    }
    // The controller was built on the view, the context and the fake services, so it goes while
    // they still exist.
    ~ToolsScreen() { controller.reset(); }

    // Changes the first proposal as saved in the file.
    void EditSavedProposal(const std::function<void(Proposal&)>& edit)
    {
        // This engine is separate from the controller's. The edit reaches the file only through
        // UpdateFile, and tests make it before Enter so that the entering controller reads it.
        TMeasuresEngine engine;
        engine.SetFile(file.file);
        edit(*engine.GetProposal(file.proposalIDs.front()));
        engine.UpdateFile();
    }
    // The funding sources and the tax defaults belong to the program, so a test changes it here
    // before entering.
    TIBF_Program& Program() { return *file.workload.program; }

    // Building the controller here rather than in the constructor leaves room for a test to
    // prepare the file first. The last argument is the port of the local report server.
    void Enter()
    {
        controller = std::make_unique<TControllerProposalNew>(view, ctx.Context(), ctx.application, proposals, 0);
        controller->PrepareView();
        controller->BeforeEnterView();
        controller->AfterEnterView();
    }
    // Counts under the controller's current filter, the same one Row uses, so valid arguments for
    // Row run from 0 to this count less one.
    int ShownRows() const
    {
        return controller->ProposalDTOs()->GetTotalItemCostOptionsCount(controller->FilterItems());
    }
    // The index counts shown rows, not stored ones: with a class filter, row 0 is the first row
    // that passes it.
    TProposalItemCostDTO& Row(int row) const
    {
        return *controller->ProposalDTOs()->GetProposalItemCostDTOByRow(row, controller->FilterItems());
    }
    // Every row, filtered out or not.
    std::vector<TProposalItemCostDTO*> AllRows() const
    {
        // The pointers are borrowed from the groups. Callers collect them anew after an action,
        // since "Apply" of the incentive rebuilds the rows.
        std::vector<TProposalItemCostDTO*> rows;
        for (const auto& group : controller->ProposalDTOs()->ProposedItemGroups())
            for (const auto& row : group->options)
                rows.push_back(row.get());
        return rows;
    }
};

// Compared in full with the recorded prompts, so a change of wording in the controller must be
// made here too.
const QString kMarginQuestion = QStringLiteral("Applying a margin to the proposal will override any margins applied "
                                               "to the individual measures. Do you want to continue?");
const QString kTaxQuestion = QStringLiteral("Applying a tax to the proposal will override any taxes applied to the "
                                            "individual measures. Do you want to continue?");

// The four figures a margin or a tax can change, in the order the case table below fills them.
struct Money {
    double priceMaterial, priceLabor, materialTax, installationTax;
};

// Row 0 with costs 200 / 50 and prices 200 / 40 (taxes 1 / 2) before the tool.
TEST(ProposedItemToolsController, MarginAndTaxChangeTheShownRowsAfterYes)
{
    // One use of a tool. A null text stands for the 400 nines, which are built at run time and so
    // cannot be a literal in the table.
    struct Case {
        const char* name;
        bool tax;
        const char* text;
        // Goes to the view's priceMethod for a margin and to its taxMethod for a tax.
        int method;
        bool answer;
        // False where the text is no usable number: the controller must then stop before it asks.
        bool asked;
        Money after;
    };
    // A double ends near 1.8e308, so a number of 400 digits has no finite value.
    const QString nines = QString(400, QLatin1Char('9'));
    // A margin starts from the cost and a tax from the price. With 15 %, labor becomes 50 * 1.15 =
    // 57.5, although its price was 40. With 8.5 %, the taxes become 200 * 0.085 = 17 and 40 *
    // 0.085 = 3.4, where the labor cost of 50 would have given 4.25.
    const Case cases[] = {
        {"margin on both", false, "15", pmMaterialAndLabor, true, true, {230, 57.5, 1, 2}},
        {"margin on labor", false, "15", pmLaborOnly, true, true, {200, 57.5, 1, 2}},
        {"margin on material", false, "15", pmMaterialOnly, true, true, {230, 40, 1, 2}},
        {"margin declined", false, "15", pmMaterialAndLabor, false, true, {200, 40, 1, 2}},
        {"margin overflowing", false, nullptr, pmMaterialAndLabor, true, false, {200, 40, 1, 2}},
        {"margin not a number", false, ".", pmMaterialAndLabor, true, false, {200, 40, 1, 2}},
        {"tax on material", true, "8.5", pmMaterialOnly, true, true, {200, 40, 17, 2}},
        {"tax on both", true, "8.5", pmMaterialAndLabor, true, true, {200, 40, 17, 3.4}},
        {"tax declined", true, "8.5", pmMaterialAndLabor, false, true, {200, 40, 1, 2}},
        {"tax empty", true, "", pmMaterialAndLabor, true, false, {200, 40, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen for each case, so that neither the modified flag nor the recorded prompts
        // and redraws carry over.
        ToolsScreen screen;
        screen.Enter();
        // The reference is read again after the tool has run, which relies on margin and tax
        // changing the rows in place.
        TProposalItemCostDTO& row = screen.Row(0);
        row.costMaterial = 200;
        row.costLabor = 50;
        row.priceMaterial = 200;
        row.priceLabor = 40;
        // The old taxes are neither 0 nor any expected result, so a tax that was cleared by
        // mistake differs from one left alone.
        row.materialTax = 1;
        row.installationTax = 2;
        const QString text = c.text ? QString::fromUtf8(c.text) : nines;
        // An answer is queued only where a question is due. The list of texts checked below shows
        // whether one was really asked.
        if (c.asked)
            screen.ctx.prompts.Script({c.answer});
        if (c.tax) {
            screen.view.taxText = text;
            screen.view.taxMethod = c.method;
            screen.controller->DoApplyTax();
        } else {
            screen.view.marginText = text;
            screen.view.priceMethod = c.method;
            screen.controller->DoApplyMargin();
        }
        EXPECT_EQ(screen.ctx.prompts.Texts(),
                  c.asked ? QStringList{c.tax ? kTaxQuestion : kMarginQuestion} : QStringList{});
        EXPECT_DOUBLE_EQ(row.priceMaterial, c.after.priceMaterial);
        EXPECT_DOUBLE_EQ(row.priceLabor, c.after.priceLabor);
        EXPECT_DOUBLE_EQ(row.materialTax, c.after.materialTax);
        EXPECT_DOUBLE_EQ(row.installationTax, c.after.installationTax);
        // Declining must leave no trace: both the modified flag and the redraw need a question and
        // a Yes.
        const bool changed = c.asked && c.answer;
        EXPECT_EQ(screen.controller->IsModified(), changed);
        // The fake view notes each redraw as a pair of first and last column.
        EXPECT_EQ(screen.view.redrawnColumns.contains(qMakePair(int(colPriceMaterial), int(colCostTotal))), changed);
        // The grid's tax and total columns follow.
        EXPECT_EQ(ProposedItemCellText(row, colPriceTax),
                  ProposedItemCellText(TProposalItemCostDTO{.materialTax = c.after.materialTax,
                                                            .installationTax = c.after.installationTax},
                                       colPriceTax));
    }
}

// A finite percentage can still give a price or tax beyond any number: no
// row changes, and the user is told.
TEST(ProposedItemToolsController, MarginOrTaxWithoutAFiniteResultChangesNothing)
{
    // Just under 1e308, so the percentage itself is still finite. Applied to 200 it gives about
    // 200 * 1e306 = 2e308, which is beyond a double, while labor at 50 or 40 would still fit. That
    // one column overflows is enough to stop both.
    const QString nines = QString(308, QLatin1Char('9'));
    for (const bool tax : {false, true}) {
        SCOPED_TRACE(tax ? "tax" : "margin");
        ToolsScreen screen;
        screen.Enter();
        TProposalItemCostDTO& row = screen.Row(0);
        row.costMaterial = 200;
        row.costLabor = 50;
        row.priceMaterial = 200;
        row.priceLabor = 40;
        row.materialTax = 1;
        row.installationTax = 2;
        // The percentage passes as a number, so the question still comes. The overflow shows up
        // only after the Yes, when the results are worked out.
        screen.ctx.prompts.Script({true});
        if (tax) {
            screen.view.taxText = nines;
            screen.controller->DoApplyTax();
        } else {
            screen.view.marginText = nines;
            screen.controller->DoApplyMargin();
        }
        // Two prompts in this order: the question, then a message that repeats the percentage as
        // it was typed.
        EXPECT_EQ(screen.ctx.prompts.Texts(),
                  (QStringList{tax ? kTaxQuestion : kMarginQuestion,
                               nines + " % gives a price or tax too large to keep. Nothing was changed."}));
        EXPECT_DOUBLE_EQ(row.priceMaterial, 200);
        // The labor price would have been finite, yet it stays as well: the change is made as a
        // whole or not at all.
        EXPECT_DOUBLE_EQ(row.priceLabor, 40);
        EXPECT_DOUBLE_EQ(row.materialTax, 1);
        EXPECT_DOUBLE_EQ(row.installationTax, 2);
        EXPECT_FALSE(screen.controller->IsModified());
        EXPECT_FALSE(screen.view.redrawnColumns.contains(qMakePair(int(colPriceMaterial), int(colCostTotal))));
    }
}

// The margin reaches the shown rows only; a funding-source choice every row.
TEST(ProposedItemToolsController, ClassFilterLimitsMarginButNotTheFundingSource)
{
    ToolsScreen screen;
    // Written in lower case while the rows carry "Lighting": the filter matches without regard to
    // case, or no row would be shown below.
    screen.EditSavedProposal([](Proposal& p) { p.classIdentifierFilter = QStringLiteral("lighting"); });
    screen.Enter();
    // Stops the test if the filter did not take effect, because the comparison of shown and hidden
    // rows would then mean nothing.
    ASSERT_EQ(screen.ShownRows(), 6);
    for (TProposalItemCostDTO* row : screen.AllRows())
        row->costMaterial = 100;
    screen.view.marginText = QStringLiteral("10");
    screen.ctx.prompts.Script({true});
    screen.controller->DoApplyMargin();
    for (TProposalItemCostDTO* row : screen.AllRows()) {
        SCOPED_TRACE(row->proposedItemName.toStdString());
        // Shown rows get 100 * 1.10 = 110. Hidden rows had the same cost of 100 but keep their
        // price of 0.
        EXPECT_DOUBLE_EQ(row->priceMaterial, row->classIdentifier == QStringLiteral("Lighting") ? 110 : 0);
    }

    // An index into the offered list, not a name. The file restricts nothing here, so 1 is the
    // second of three sources.
    screen.view.selectedFundingSource = 1;
    screen.controller->FundingSourceChanged();
    for (TProposalItemCostDTO* row : screen.AllRows()) {
        SCOPED_TRACE(row->proposedItemName.toStdString());
        EXPECT_EQ(row->fundingSourceName, QStringLiteral("Source 2"));
        // The source's own price replaces the 110 that the margin had just set, and it also
        // reaches the rows the margin skipped.
        EXPECT_DOUBLE_EQ(row->priceMaterial, 200);
        EXPECT_DOUBLE_EQ(row->priceLabor, 80);
    }
}

// The file offers sources 2 and 3; choosing the third puts its name and
// prices on every row, its default percentage in the edit, and only "Apply"
// gives the proposal that percentage and the amount.
TEST(ProposedItemToolsController, ChoosingAFundingSourceAndApplyingItsIncentive)
{
    ToolsScreen screen;
    // The lower-case "source 2" still lets "Source 2" into the list, so the file's restriction
    // ignores case, unlike the proposal's stored name in StoredChoiceOnEntering.
    screen.file.file->SetSelectedFundingSources(QStringLiteral("\"source 2\",\"Source 3\""));
    // The third source has no cost items for the sensors, and two for one LED.
    auto& costs = screen.file.fundingSources->fundingSources[2]->costItems;
    // Leaves the sensor rows without a cost item, which is the case where a row takes the source's
    // name but has no price to take.
    std::erase_if(costs, [](const auto& cost) { return cost->catalogItemID.startsWith(QStringLiteral("Sensor")); });
    auto later = std::make_unique<FundingSourceCost>();
    later->catalogItemID = QStringLiteral("LED 0-0");
    later->materialPrice = 333;
    later->installationPrice = 111;
    // Added at the end, behind the fixture's own entry for the same item. The 333 and 111 expected
    // below show that the last entry wins.
    costs.push_back(std::move(later));
    screen.Enter();

    EXPECT_EQ(screen.view.fundingSourceEntries, (QStringList{"Source 2", "Source 3"}));
    // -1 means that nothing is selected, and the list then shows its prompt instead.
    EXPECT_EQ(screen.view.selectedFundingSource, -1);
    EXPECT_TRUE(screen.view.allocationPrompt);
    EXPECT_EQ(screen.view.incentivePercentage, QStringLiteral("0"));
    // Kept to show later that "Apply" really changed the amount.
    const QString noAmount = screen.view.incentiveAmount;

    // With source 1 left out, index 1 is "Source 3", though that source has index 2 in the
    // program. The controller must go through the offered list.
    screen.view.selectedFundingSource = 1;
    screen.controller->FundingSourceChanged();
    EXPECT_FALSE(screen.view.allocationPrompt);
    EXPECT_TRUE(screen.controller->IsModified());
    // A funding source redraws from the material price to the price total, a different range from
    // the one a margin or tax uses.
    EXPECT_TRUE(screen.view.redrawnColumns.contains(qMakePair(int(colPriceMaterial), int(colPriceTotal))));
    EXPECT_EQ(screen.view.incentivePercentage, QStringLiteral("30"));
    // Choosing only proposes the 30 in the edit. The proposal keeps 0 until "Apply".
    EXPECT_EQ(screen.controller->CurrentProposal()->fundingSourceIncentivePercentage, 0);
    for (TProposalItemCostDTO* row : screen.AllRows()) {
        SCOPED_TRACE(row->proposedItemName.toStdString());
        EXPECT_EQ(row->fundingSourceName, QStringLiteral("Source 3"));
        const bool sensor = row->proposedItemName.startsWith(QStringLiteral("Sensor"));
        // Sensor rows carry the name with a null item, so code that reads fundingSourceItem must
        // check it even when fundingSourceName is set.
        EXPECT_EQ(row->fundingSourceItem == nullptr, sensor);
        const bool later = row->proposedItemName == QStringLiteral("LED 0-0");
        // Sensors have no entry and get 0, "LED 0-0" gets 333 from its later entry, and the other
        // rows get the 300 of the third source.
        EXPECT_DOUBLE_EQ(row->priceMaterial, sensor ? 0 : later ? 333 : 300);
        EXPECT_DOUBLE_EQ(row->priceLabor, sensor ? 0 : later ? 111 : 120);
    }

    // A price edited after the choice survives the rebuild of "Apply".
    screen.Row(1).priceMaterial = 250;
    screen.view.incentivePercentage = QStringLiteral("30");
    screen.controller->DoApplyFundingSourceIncentivePercentage();
    EXPECT_EQ(screen.controller->CurrentProposal()->fundingSourceIncentivePercentage, 30);
    EXPECT_EQ(screen.controller->CurrentProposal()->selectedFundingSourceName, QStringLiteral("Source 3"));
    EXPECT_NE(screen.view.incentiveAmount, noAmount);
    // Taken after "Apply", so it holds the figures worked out with the new percentage.
    const ProposalResultProjections& results = screen.controller->MeasureEngine()->ResultProjection();
    EXPECT_EQ(screen.view.incentiveAmount,
              FormatMoney(results.fileProjection->proposalFundingSourceIncentiveAmount->totalCost));
    // The row is fetched again because "Apply" rebuilt the rows. A price of 300 here would mean
    // that the source's prices had been laid over the edit.
    EXPECT_DOUBLE_EQ(screen.Row(1).priceMaterial, 250);
    EXPECT_EQ(screen.Row(1).fundingSourceName, QStringLiteral("Source 3"));
    EXPECT_EQ(screen.view.incentivePercentage, QStringLiteral("30"));

    // Texts that are no finite number change nothing.
    for (const QString& text : {QString(), QStringLiteral("."), QString(400, QLatin1Char('9'))}) {
        screen.view.incentivePercentage = text;
        screen.controller->DoApplyFundingSourceIncentivePercentage();
        // Still the 30 applied above, so a rejected text neither clears nor replaces the stored
        // percentage.
        EXPECT_EQ(screen.controller->CurrentProposal()->fundingSourceIncentivePercentage, 30);
    }
}

// The proposal's stored choice is selected on entering and its prices stay
// with the rows; a name the list does not hold selects nothing and changes
// no prices.
TEST(ProposedItemToolsController, StoredChoiceOnEntering)
{
    // An empty restriction offers every source of the program. A selected index of -1 goes with a
    // material price of 0.
    struct Case {
        const char* name;
        const char* restriction;
        const char* stored;
        int selected;
        double priceMaterial;
    };
    // The stored name must match exactly: "source 2" selects nothing, although the same spelling
    // is accepted in the file's restriction.
    const Case cases[] = {
        {"offered", "", "Source 2", 1, 200},
        {"excluded by the file", "\"Source 2\",\"Source 3\"", "Source 1", -1, 0},
        {"gone from the program", "", "Source 9", -1, 0},
        {"letter case differs", "", "source 2", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolsScreen screen;
        screen.file.file->SetSelectedFundingSources(QString::fromUtf8(c.restriction));
        screen.EditSavedProposal([&](Proposal& p) { p.selectedFundingSourceName = QString::fromUtf8(c.stored); });
        screen.Enter();
        // Looks at the first character of the restriction: an empty text leaves all three sources,
        // the other one names two.
        EXPECT_EQ(screen.view.fundingSourceEntries.size(), *c.restriction ? 2 : 3);
        EXPECT_EQ(screen.view.selectedFundingSource, c.selected);
        // The prompt shows exactly when nothing is selected.
        EXPECT_EQ(screen.view.allocationPrompt, c.selected < 0);
        for (TProposalItemCostDTO* row : screen.AllRows()) {
            // The rows keep the stored name even when the list does not hold it, so entering does
            // not silently drop the proposal's choice.
            EXPECT_EQ(row->fundingSourceName, QString::fromUtf8(c.stored));
            if (!row->proposedItemName.startsWith(QStringLiteral("Sensor")))
                EXPECT_DOUBLE_EQ(row->priceMaterial, c.priceMaterial);
        }
    }
}

// The tax edit on entering: the program's material tax expression when it
// yields a number, else its material tax, else 0.
TEST(ProposedItemToolsController, TaxDefault)
{
    // Both operands are JSON strings, even the numbers, so the evaluation must turn "4" and "4.25"
    // into numbers by itself.
    const auto literal = [](const char* text) {
        return QStringLiteral(R"({"_type":"literal","_literal":"%1"})").arg(QString::fromUtf8(text));
    };
    // The three texts go into a single arg call, which fills the places in one pass and never
    // looks for places inside an inserted operand.
    const auto binary = [&](const char* op, const char* a, const char* b) {
        return QStringLiteral(R"({"_operator":"%1","_operand1":%2,"_operand2":%3})")
            .arg(QString::fromUtf8(op), literal(a), literal(b));
    };
    struct Case {
        const char* name;
        // An empty optional becomes a null value in the program, while an empty QString becomes a
        // value that is set but blank. The last two cases need the difference.
        std::optional<QString> expression;
        std::optional<double> taxMaterial;
        const char* shown;
    };
    // 4 + 4.25 gives 8.25 and beats the material tax of 6. Each expression that fails or yields no
    // number falls back to that 6, and with neither given the edit shows 0.
    const Case cases[] = {
        {"a number", binary("+", "4", "4.25"), 6, "8.25"},
        {"an error result", binary("tl1", "no such table", "key"), 6, "6"},
        {"a text result", binary("+", "a", "b"), 6, "6"},
        {"a division by zero", binary("/", "1", "0"), 6, "6"},
        {"unreadable", QStringLiteral("{not json"), 6, "6"},
        {"no expression", QString(), 7.5, "7.5"},
        {"nothing at all", std::nullopt, std::nullopt, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolsScreen screen;
        screen.Program().SetTaxMaterialExpression(c.expression ? Nullable<QString>(*c.expression)
                                                               : Nullable<QString>());
        screen.Program().SetTaxMaterial(c.taxMaterial ? Nullable<double>(*c.taxMaterial) : Nullable<double>());
        screen.Enter();
        EXPECT_EQ(screen.view.taxText, QString::fromUtf8(c.shown));
        // The margin starts at 15 whatever the tax expression does, so a failing expression does
        // not disturb the other edit.
        EXPECT_EQ(screen.view.marginText, QStringLiteral("15"));
    }
}

} // namespace
