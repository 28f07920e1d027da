/*
 * Puts measures through the engine's qualification checks against a small file: one area, "Hall",
 * holding one item, "Lamp". Conditions are written as JSON expression trees, which Conditioned
 * attaches to a measure together with a scope text; QualificationFile supplies the file and an
 * engine already pointed at it. The engine answers with two level flags, with filtered lists, or
 * with lines describing a clash between measures. Later tests change the stored measures first and
 * then call SetFile again before asking. The last two tests use the same conditions to pick
 * automatic replacement entries.
 */
#include "EngineCalculationFixture.h"
#include "LogCapture.h"
#include "proposal/ProposalEngineErrors.h"
#include "services/ExpressionEngine.h"

#include <gtest/gtest.h>

namespace {

// Holds for the fixture's single area, which is named "Hall"; the "Nope" variant below has the
// same shape and fails for it. A test can therefore switch the outcome without touching the file.
const char* kAreaIsHall
    = R"({"_operator":"==","_operand1":{"_type":"variable","_variable":"Area.Name"},"_operand2":{"_type":"literal","_literal":"Hall"}})";
const char* kAreaIsNope
    = R"({"_operator":"==","_operand1":{"_type":"variable","_variable":"Area.Name"},"_operand2":{"_type":"literal","_literal":"Nope"}})";
const char* kAlwaysTrue
    = R"({"_operator":"==","_operand1":{"_type":"literal","_literal":"1"},"_operand2":{"_type":"literal","_literal":"1"}})";
// Evaluates to the number 1 instead of a truth value. It pins the rule that a condition must yield
// a boolean: a non-zero number does not count as true.
const char* kNumberOne
    = R"({"_operator":"+","_operand1":{"_type":"literal","_literal":"1"},"_operand2":{"_type":"literal","_literal":"0"}})";
// The left operand is a nested expression, 1 / 0, so evaluation fails with an error before the
// comparison can give an answer. That is a different path from a condition that is simply false.
const char* kDivideByZero = R"({"_operator":"==","_operand1":{"_type":"expression","_expression":{"_operator":"/",
    "_operand1":{"_type":"literal","_literal":"1"},"_operand2":{"_type":"literal","_literal":"0"}}},
    "_operand2":{"_type":"literal","_literal":"1"}})";

// Fills either the pre or the post pair of scope and parse tree, chosen by post, and leaves the
// other pair as constructed. A null condition leaves the tree null, meaning "no condition", which
// the engine treats differently from a condition that fails. The caller owns the result.
std::unique_ptr<Measure> Conditioned(const QString& id, const QString& scope, const char* condition, bool post = false)
{
    auto m = std::make_unique<Measure>();
    m->id = id;
    std::unique_ptr<Expression> tree;
    if (condition) {
        tree = std::make_unique<Expression>();
        Expression::Fields().Read(*tree, qern::json::ParseJsonObject(QString::fromUtf8(condition)));
    }
    (post ? m->postConditionScope : m->preConditionScope) = scope;
    (post ? m->postConditionParseTree : m->preConditionParseTree) = std::move(tree);
    return m;
}

// Member order matters: members are destroyed in reverse, so the engine goes before the file it
// was given, and the application context is built first and goes last.
struct QualificationFile {
    QualificationFile()
    {
        hall = f.AddArea("Hall", kAreaA);
        // The tests reach this item in two ways: through the class "Lighting", in any letter case,
        // and through the id "H1" in exchange transformations.
        lamp = f.AddItem(hall, "Lamp", "H1", 60, 1, 1000, 0);
        engine.SetFile(&f.file);
    }
    FakeApplicationContext app;
    EngineFile f;
    TIBF_Area* hall = nullptr;
    TIBF_AreaItem* lamp = nullptr;
    TMeasuresEngine engine;
};

} // namespace

TEST(MeasureQualification, PreQualificationTable)
{
    QualificationFile q;
    // A null condition means the measure gets no parse tree. withArea and withItem decide whether
    // the fixture's area and item are passed or null, and the last two fields are the expected
    // level flags.
    struct Case {
        const char* name;
        const char* scope;
        const char* condition;
        bool withArea;
        bool withItem;
        bool level1;
        bool level2;
    };
    // The rows show what separates the levels. With class "lighting" and the "Nope" condition, the
    // lamp matches the class, so level 1 is true, but the condition fails for it, so level 2 is
    // false. With class "Pumps" there is no such item, so both are false even though the condition
    // is true for anything. In the file scope row with a number, both levels are false.
    const std::vector<Case> cases = {
        {"file scope in lower case", "scopefile", kAlwaysTrue, false, false, true, true},
        {"class condition fails for the only item", "lighting", kAreaIsNope, false, false, true, false},
        {"class condition holds for the item", "LIGHTING", kAreaIsHall, true, true, true, true},
        {"no item of the class", "Pumps", kAlwaysTrue, false, false, false, false},
        {"no condition, file scope", "scopeFile", nullptr, true, true, true, true},
        {"no condition, area scope", "scopeArea", nullptr, false, false, true, true},
        {"no condition, no scope", "", nullptr, false, true, true, true},
        {"no condition, class in the area", "Lighting", nullptr, true, false, true, true},
        {"no condition, class missing", "Pumps", nullptr, false, false, false, false},
        {"no scope, file with an item", "", kAreaIsNope, false, false, true, false},
        {"no scope, condition holds", "", kAreaIsHall, false, false, true, true},
        {"area scope over the file's areas", "scopeArea", kAreaIsHall, false, false, true, true},
        {"a number does not hold", "scopeFile", kNumberOne, false, false, false, false},
    };
    // One expression engine serves the whole table, so a row that passed only because of data left
    // by an earlier row would depend on the order here.
    TExpressionEngine exengine;
    exengine.SetupCompleteData(&q.f.file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto measure = Conditioned("m", c.scope, c.condition);
        // Both flags start as true, so an expected false proves that the engine wrote it.
        bool level1 = true, level2 = true;
        const bool qualified = q.engine.IsMeasureQualified(
            *measure, exengine, level1, level2, c.withArea ? q.hall : nullptr, c.withItem ? q.lamp : nullptr, false);
        EXPECT_EQ(level1, c.level1);
        EXPECT_EQ(level2, c.level2);
        // The return value is the level 2 answer; level 1 alone does not qualify a measure.
        EXPECT_EQ(qualified, c.level2);
    }
}

TEST(MeasureQualification, ListsAndAreaScopes)
{
    QualificationFile q;
    // The measures are owned here, while the lists handed to the engine hold plain pointers. This
    // vector must outlive them.
    std::vector<std::unique_ptr<Measure>> owned;
    owned.push_back(Conditioned("lower", "scopefile", kAlwaysTrue));
    owned.push_back(Conditioned("file", "scopeFile", kAlwaysTrue));
    owned.push_back(Conditioned("area", "scopeArea", kAreaIsHall));
    owned.push_back(Conditioned("class", "Lighting", kAlwaysTrue));
    owned.push_back(Conditioned("broken", "scopeFile", kDivideByZero));
    owned.push_back(Conditioned("plain", "Whatever", nullptr));
    std::vector<Measure*> measures;
    for (const auto& m : owned)
        measures.push_back(m.get());

    std::vector<Measure*> qualified;
    // The list for one area follows narrower rules than the table above. "scopefile" in lower case
    // is left out although "scopeFile" is kept, and the class measure is left out although the
    // lamp stands in this area. "plain" is kept: it has no condition, and its unknown class does
    // not matter here.
    q.engine.GetListOfPrequalifiedMeasuresForSpecificArea(measures, q.hall, qualified);
    QStringList ids;
    for (const Measure* m : qualified)
        ids << m->id;
    EXPECT_EQ(ids, (QStringList{"file", "area", "plain"}));

    LogCapture log;
    TDtoList<TMeasureQualificationResult> results;
    // The file-wide call yields one result per measure in input order, failures included, so index
    // 4 below is "broken". It also replaces what the first call left in qualified: "lower" and
    // "class" now pass, and "plain" drops out because the file has no item of class "Whatever".
    q.engine.GetListOfPrequalifiedMeasures(measures, qualified, results);
    ASSERT_EQ(results.size(), 6u);
    ids.clear();
    for (const Measure* m : qualified)
        ids << m->id;
    EXPECT_EQ(ids, (QStringList{"lower", "file", "area", "class"}));
    EXPECT_EQ(results[4]->measureID, "broken");
    EXPECT_FALSE(results[4]->level2Qualified);
    // The failing evaluation is logged and the measures after it are still tested.
    EXPECT_TRUE(log.Lines().contains("Measure condition failed: Floating point division by zero"))
        << log.Lines().join("\n").toStdString();

    // Index 3 is the class measure, which must hold at both levels for the lamp itself.
    q.engine.GetListOfPrequalifiedMeasuresForSpecificAreaItem(measures, q.lamp, q.hall, qualified, results);
    EXPECT_EQ(qualified.size(), 4u);
    EXPECT_TRUE(results[3]->level1Qualified && results[3]->level2Qualified);
}

// Both methods must raise the engine's own error with this exact text. The index picks the call,
// and ADD_FAILURE is reached only when nothing was thrown, so a method that starts returning
// normally fails the test.
TEST(MeasureQualification, UnconvertedMethodsRaise)
{
    QualificationFile q;
    Measure m;
    for (int i = 0; i < 2; ++i) {
        try {
            if (i == 0)
                q.engine.IsMeasureApplicableForPreCondition(m, {});
            else
                q.engine.IsMeasureApplicableForPreConditionAndSpecificAreaItem(m, q.lamp);
            ADD_FAILURE() << "no exception";
        } catch (const EProposalEngineError& e) {
            EXPECT_EQ(e.Message(), "Method needs to be converted to class identifiers");
        }
    }
}

// Post-qualification is asked after the proposal has been calculated. The measure adds an "LED" to
// the area, and neither that item nor the lamp makes the class "Pumps" match, so both levels fail
// despite a condition that is true for anything.
TEST(MeasureQualification, PostQualificationOfAnAddedItemOfAnotherClass)
{
    QualificationFile q;
    std::vector<std::unique_ptr<Measure>> measures;
    measures.push_back(NewMeasure("m", Transformations(Add("a", ItemText("LED", 9), {{kAreaA, 2}}))));
    StoreMeasures(q.f, std::move(measures));
    // The engine is given the file again once the measures are stored, and the calculation
    // follows; the checks below rely on that order.
    q.engine.SetFile(&q.f.file);
    q.engine.CalculateViewItemDataForProposal("P");

    bool level1 = true, level2 = true;
    auto pumps = Conditioned("post", "Pumps", kAlwaysTrue, true);
    EXPECT_FALSE(q.engine.IsMeasurePostQualified(*pumps, level1, level2, q.hall, nullptr));
    EXPECT_FALSE(level1);
    EXPECT_FALSE(level2);
    // The flags are false from the previous call, so true here shows that they are set anew and
    // not merely cleared on failure.
    auto lighting = Conditioned("post", "Lighting", kAreaIsHall, true);
    EXPECT_TRUE(q.engine.IsMeasurePostQualified(*lighting, level1, level2, q.hall, nullptr));
    EXPECT_TRUE(level1 && level2);
}

TEST(MeasureQualification, ConcurrentMeasureLines)
{
    QualificationFile q;
    const QString led = ItemText("LED", 9);
    std::vector<std::unique_ptr<Measure>> measures;
    measures.push_back(NewMeasure("m1", Transformations(Exchange("x1", "H1", led, {{kAreaA, 1}}))));
    measures.back()->title = "First";
    measures.push_back(
        NewMeasure("m2", Transformations(Exchange("x2", "H1", led, {{kAreaA, 1}}), Add("a2", led, {{kAreaA, 1}}))));
    measures.back()->title = "Second";
    auto proposal = std::make_unique<Proposal>();
    proposal->id = "P";
    // Only "m1" is in the proposal. "m2" is the candidate, and it exchanges the same item "H1" for
    // the same LED in the same area, which is what makes the two clash.
    proposal->measureIDs = {"m1"};
    StoreMeasures(q.f, std::move(measures), std::move(proposal));
    q.engine.SetFile(&q.f.file);

    QStringList lines;
    EXPECT_TRUE(q.engine.IsMeasureConcurrentWithProposal("P", "m2", lines));
    // There is a single line although "m2" brings in the LED twice, by exchange and by addition.
    // The line names the measure already in the proposal, not the candidate.
    EXPECT_EQ(lines, QStringList{R"("LED" in Area "Hall" (from Measure "First".))"});
    EXPECT_TRUE(q.engine.IsMeasureConcurrentWithProposal("P", "m1", lines)); // finds itself
    // The size is still 1 after a second call with the same list, so the lines are replaced and
    // not appended. The unknown proposal below likewise empties the list.
    EXPECT_EQ(lines.size(), 1);
    EXPECT_FALSE(q.engine.IsMeasureConcurrentWithProposal("nope", "m1", lines));
    EXPECT_TRUE(lines.isEmpty());
}

TEST(MeasureQualification, AutomaticReplacementItems)
{
    QualificationFile q;
    Measure measure;
    // The three entries have no condition, a failing one and a holding one, in that order; the
    // indexes checked below depend on it.
    for (const char* condition : {static_cast<const char*>(nullptr), kAreaIsNope, kAreaIsHall}) {
        auto entry = std::make_unique<AutomaticAreaItemReplacement>();
        if (condition) {
            entry->choiceConditionParseTree = std::make_unique<Expression>();
            Expression::Fields().Read(*entry->choiceConditionParseTree,
                                      qern::json::ParseJsonObject(QString::fromUtf8(condition)));
        }
        measure.automaticAreaItems.push_back(std::move(entry));
    }
    // Entries without a condition are offered along with those whose condition holds. arrayIndex
    // keeps the position in the measure's own list, so the second result carries 2 and not 1. A
    // null item gives an empty list.
    const auto items = q.engine.GetAutomaticReplacementItems(&measure, q.lamp, nullptr);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->arrayIndex, 0);
    EXPECT_EQ(items[1]->arrayIndex, 2);
    EXPECT_TRUE(q.engine.GetAutomaticReplacementItems(&measure, nullptr, nullptr).empty());

    AutomaticAreaItemReplacement* chosen = nullptr;
    EXPECT_TRUE(q.engine.TryGetAutomaticReplacementItem(&measure, q.lamp, chosen));
    EXPECT_EQ(chosen, measure.automaticAreaItems[2].get()); // the entry without a condition is never chosen
}

TEST(MeasureQualification, ProgramOffersAutomaticReplacements)
{
    QualificationFile q;
    TIBF_Program program;
    program.SetMeasureLibrary(QStringLiteral("{}"));
    q.f.file.SetProgram(&program);
    auto library = std::make_shared<TMeasures>();
    library->items.push_back(Conditioned("offers", "Lighting", kAreaIsHall));
    auto entry = std::make_unique<AutomaticAreaItemReplacement>();
    entry->choiceConditionParseTree = std::make_unique<Expression>();
    Expression::Fields().Read(*entry->choiceConditionParseTree, qern::json::ParseJsonObject(kAreaIsNope));
    library->items[0]->automaticAreaItems.push_back(std::move(entry));
    // The engine gets the library through the application's measures, stored under the program's
    // ID. The text "{}" set above holds no measures itself.
    q.app.measures.insert(program.ID(), library);

    // The only entry's condition fails: nothing is offered.
    EXPECT_FALSE(q.engine.CheckProgramHasAutomaticReplacementItemsForAreaItem(q.lamp));
    // The application shares this same document, so the edit reaches the engine without another
    // insert. With its condition gone the entry is offered, since the measure still qualifies for
    // the lamp.
    library->items[0]->automaticAreaItems[0]->choiceConditionParseTree.reset();
    EXPECT_TRUE(q.engine.CheckProgramHasAutomaticReplacementItemsForAreaItem(q.lamp));
    // A measure that does not qualify for the item offers nothing.
    library->items[0]->preConditionScope = "Pumps";
    EXPECT_FALSE(q.engine.CheckProgramHasAutomaticReplacementItemsForAreaItem(q.lamp));
}
