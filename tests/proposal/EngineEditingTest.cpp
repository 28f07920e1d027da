/*
 * Checks the engine's editing calls on measures and proposals: copying, appending, refusing bad
 * input, deleting, ordering by dependency, removing occurrences by area and collecting notes. Most
 * tests give BoundEngine a JSON text, call the engine and read the outcome through its getters;
 * MeasuresText yields the whole measures document where a test must show that nothing changed. Ids
 * tie the JSON together: proposals and scopes name measures, and filters name item hashes or other
 * transformations. Two tests replace process-wide hooks, the GUID generator and the note counter,
 * and clear them again.
 */
#include "EngineFixture.h"
#include "proposal/ProposalEngineErrors.h"
#include "proposal/ProposalServices.h"
#include "services/CaseHelpers.h"

#include <gtest/gtest.h>

namespace {

// Reduces the list to its ids, so one comparison covers both content and order.
QStringList Ids(const std::vector<Measure*>& measures)
{
    QStringList ids;
    for (const Measure* m : measures)
        ids << m->id;
    return ids;
}

// An engine bound to a file whose measures and proposals are the given texts.
struct BoundEngine {
    explicit BoundEngine(const char* measures, const char* proposals = "")
    {
        file.file.SetFileMeasures(QString::fromUtf8(measures));
        file.file.SetFileProposals(QString::fromUtf8(proposals));
        engine.SetFile(&file.file);
    }
    QString MeasuresText() const { return TMeasuresEngine::MeasuresToJSON(engine.GetMeasures()); }

    // Members are destroyed in reverse order, so the engine goes before the file it points to, and
    // both go before the application context.
    FakeApplicationContext app;
    EngineFile file;
    TMeasuresEngine engine;
};

} // namespace

TEST(EngineEditing, AddMeasureCopiesWithFreshIdsAndKeepsTransformationIds)
{
    BoundEngine b(R"({"items":[{"id":"src","title":"Lights",
        "transformations":[{"id":"t1","operation":"add"}],
        "manualIncentives":[{"id":"i1","amount":5},{"id":"i2","amount":6}],
        "calculatedIncentives":[{"id":"c1"}]}]})");
    // This pointer is used again in the second round, after the first AddMeasure has already added
    // a measure to the same document.
    const Measure* source = b.engine.GetMeasure("src");

    // A copy made for a proposal gets usage "Proposal" and records its source in
    // collectorMeasureID; any other copy gets "Collection" and records it in templateMeasureID.
    // Exactly one of the two fields is filled.
    for (bool forProposal : {true, false}) {
        const QString id = b.engine.AddMeasure(*source, forProposal);
        const Measure* copy = b.engine.GetMeasure(id);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(IsBracedUpperGuid(id));
        EXPECT_EQ(copy->title, "Lights");
        ASSERT_EQ(copy->manualIncentives.size(), 2u);
        for (const auto& incentive : copy->manualIncentives)
            EXPECT_TRUE(IsBracedUpperGuid(incentive->id));
        EXPECT_NE(copy->manualIncentives[0]->id, copy->manualIncentives[1]->id);
        EXPECT_EQ(copy->manualIncentives[1]->amount, 6);
        EXPECT_TRUE(IsBracedUpperGuid(copy->calculatedIncentives[0]->id));
        // Transformation ids stay as they are, so filters within a copied measure that name a
        // transformation still match.
        EXPECT_EQ(copy->transformations[0]->id, "t1");
        EXPECT_EQ(copy->usage, forProposal ? "Proposal" : "Collection");
        EXPECT_EQ(copy->collectorMeasureID, forProposal ? "src" : "");
        EXPECT_EQ(copy->templateMeasureID, forProposal ? "" : "src");
    }
    EXPECT_EQ(b.engine.GetMeasure("src")->manualIncentives[0]->id, "i1");
}

TEST(EngineEditing, AppendAddItemTakesCostsFromTheItem)
{
    BoundEngine b(R"({"items":[{"id":"m"}]})");
    // Of the figures checked below, the lifetime is the one that comes from the application
    // context and not from the item text.
    b.app.defaultLifetimeYears = 7;
    // The 30, 12 and 2 come back as item, installation and maintenance item cost, and "Fixture" as
    // the filter's class identifier.
    const QString itemText = ItemText("LED", 25, 30, 12, 2, "Fixture");
    const QString id = b.engine.AppendAddItem(itemText, "m");

    const TransformationV1* t = b.engine.GetTransformation("m", id);
    ASSERT_TRUE(t && t->actionV1 && t->filter);
    EXPECT_TRUE(IsBracedUpperGuid(id));
    EXPECT_EQ(t->operation, "add");
    EXPECT_EQ(t->filter->classIdentifier, "Fixture");
    EXPECT_EQ(t->filter->filterMode, "");
    const TransformationActionV1& a = *t->actionV1;
    EXPECT_EQ(a.jsonObject, itemText);
    EXPECT_EQ(a.unitItemCost, 30);
    EXPECT_EQ(a.unitInstallationCost, 12);
    EXPECT_EQ(a.unitMaintenanceItemCost, 2);
    EXPECT_EQ(a.unitItemPrice, 0);
    EXPECT_EQ(a.unitInstallationPrice, 0);
    EXPECT_EQ(a.estimatedUnitLifetimeYears, 7);
    EXPECT_TRUE(a.targets.empty());

    const QString exchange = b.engine.AppendExchangeItem("H1", itemText, "m");
    EXPECT_EQ(b.engine.GetTransformation("m", exchange)->filter->filterHash, "H1");
    EXPECT_EQ(b.engine.GetTransformation("m", exchange)->filter->filterMode, "hash");
    // An associated item hangs on another transformation: its filter holds the id of the exchange,
    // and FindAssociatedItems finds it by that id.
    const QString associated = b.engine.AppendAssociateItem(exchange, itemText, "m");
    EXPECT_EQ(b.engine.GetTransformation("m", associated)->filter->transformationID, exchange);
    EXPECT_EQ(b.engine.FindAssociatedItems("m", exchange, "").size(), 1u);
    const QString changeCount = b.engine.AppendChangeCountItem("H1", "m");
    EXPECT_EQ(b.engine.FindChangeCountTransformation("H1", "m"), changeCount);
    // A change of count alters the quantity of an existing item and brings no item of its own, so
    // there is no item text to store.
    EXPECT_TRUE(b.engine.GetTransformation("m", changeCount)->actionV1->jsonObject.isEmpty());

    // An unknown measure stores nothing but still answers an id.
    EXPECT_TRUE(IsBracedUpperGuid(b.engine.AppendAddItem(itemText, "nope")));
    // Four are expected: the add, the exchange, the associated item and the change of count. The
    // append to "nope" must not show up here.
    EXPECT_EQ(b.engine.GetMeasure("m")->transformations.size(), 4u);
}

TEST(EngineEditing, RejectedAppendsLeaveTheDocumentUnchanged)
{
    BoundEngine b(R"({"items":[{"id":"m","transformations":[{"id":"t1","operation":"add",
        "actionV1":{"jsonObject":"x","unitItemCost":3}}]}]})");
    const QString before = b.MeasuresText();

    // The item text has to be checked before the document is touched. A transformation stored too
    // early, or a cost of t1 reset before the exception, would show in the comparison of the
    // texts.
    for (const QString& bad : {QStringLiteral("not an item"), QString(), QStringLiteral("e30=")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(b.engine.AppendAddItem(bad, "m"), EProposalEngineError);
        EXPECT_THROW(b.engine.AppendExchangeItem("H", bad, "m"), EProposalEngineError);
        EXPECT_THROW(b.engine.AppendAssociateItem("t1", bad, "m"), EProposalEngineError);
        EXPECT_THROW(b.engine.ExchangeJSONItemInTransformation(bad, "m", "t1"), EProposalEngineError);
        EXPECT_EQ(b.MeasuresText(), before);
    }

    // Two transformations with one id: the second is refused.
    qern::SetGuidGenerator([] { return QUuid("{aaaaaaaa-0000-0000-0000-000000000001}"); });
    const QString itemText = ItemText("LED", 25);
    // Every generated id is now the same, so this append takes the id and the next one collides
    // with it.
    b.engine.AppendAddItem(itemText, "m");
    const QString withOne = b.MeasuresText();
    try {
        b.engine.AppendAddItem(itemText, "m");
        // Reached only if the second append did not throw; without it, a missing exception would
        // go unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const EProposalEngineError& e) {
        EXPECT_EQ(e.Message(), "Transformation with same id detected");
    }
    // The generator outlives this test, so without the reset later tests would keep getting the
    // one fixed id.
    qern::SetGuidGenerator({});
    EXPECT_EQ(b.MeasuresText(), withOne);
}

TEST(EngineEditing, ExchangeJSONItemResetsCostsOnly)
{
    BoundEngine b(R"({"items":[{"id":"m","transformations":[{"id":"t1","operation":"exchange",
        "filter":{"areaItemType":"Old","filterMode":"hash","filterHash":"H"},
        "actionV1":{"jsonObject":"x","unitItemPrice":9,"unitMaterialTax":4,"targets":[{"areaCompareID":"a","count":2}]}}]}]})");
    // Item and installation cost are taken from the new item, and the old item price of 9 falls
    // back to 0. The material tax, the targets and the filter stay, so the class identifier is
    // still "Old" although the item is new.
    b.engine.ExchangeJSONItemInTransformation(ItemText("New", 10, 8, 3), "m", "t1");
    const TransformationV1& t = *b.engine.GetTransformation("m", "t1");
    EXPECT_EQ(t.actionV1->unitItemCost, 8);
    EXPECT_EQ(t.actionV1->unitInstallationCost, 3);
    EXPECT_EQ(t.actionV1->unitItemPrice, 0);
    EXPECT_EQ(t.actionV1->unitMaterialTax, 4);
    EXPECT_EQ(t.actionV1->targets.size(), 1u);
    EXPECT_EQ(t.filter->classIdentifier, "Old");
}

TEST(EngineEditing, UpdateItemCostsOnRemoveChangesOnlyDeinstallation)
{
    BoundEngine b(R"({"items":[{"id":"m","transformations":[
        {"id":"r","operation":"remove","actionV1":{"unitItemCost":1}},
        {"id":"x","operation":"exchange","actionV1":{}}]}]})");
    // The nine numbers follow the order of the fields listed in got below. A remove transformation
    // uses just the second one, the installation cost of 20, and stores it as its deinstallation
    // cost; its actionV1 keeps the values 1 and 0.
    b.engine.UpdateItemCosts("r", 10, 20, 30, 40, 50, 60, 70, 80, 90, "m", "FS");
    b.engine.UpdateItemCosts("x", 10, 20, 30, 40, 50, 60, 70, 80, 90, "m", "FS");
    const TransformationV1& r = *b.engine.GetTransformation("m", "r");
    EXPECT_EQ(r.optionalDeinstallationCost, 20);
    EXPECT_EQ(r.actionV1->unitItemCost, 1);
    EXPECT_EQ(r.actionV1->unitInstallationCost, 0);
    const TransformationActionV1& x = *b.engine.GetTransformation("m", "x")->actionV1;
    const std::vector<double> got = {x.unitItemCost,
                                     x.unitInstallationCost,
                                     x.unitMaintenanceItemCost,
                                     x.unitMaintenanceLaborCost,
                                     x.unitMaintenanceOtherCost,
                                     x.unitItemPrice,
                                     x.unitInstallationPrice,
                                     x.unitMaterialTax,
                                     x.unitInstallationTax};
    EXPECT_EQ(got, (std::vector<double>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(x.selectedFundingSourceName, "FS");
}

TEST(EngineProposals, AddProposalClonesCollectorsAndStampsIt)
{
    FakeApplicationContext app;
    app.userID = "user-7";
    // With the clock fixed, the stamp can be compared as text, including the padding of 89
    // milliseconds to ".089".
    FixedClock clock(qern::EncodeDateTime({2026, 3, 4, 5, 6, 7, 89}));
    EngineFile f;
    // An empty usage counts as a collector just like "Collection", so c1 and c2 are cloned; p0
    // already belongs to a proposal and is passed over.
    f.file.SetFileMeasures(QStringLiteral(R"({"items":[{"id":"c1","usage":"Collection"},
        {"id":"c2","usage":""},{"id":"p0","usage":"Proposal"}]})"));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);

    const QString id = engine.AddProposal("Title", "Assume");
    const Proposal* p = engine.GetProposal(id);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(IsBracedUpperGuid(id));
    EXPECT_EQ(p->title, "Title");
    EXPECT_EQ(p->assumptions, "Assume");
    EXPECT_EQ(p->lastChanged, "2026-03-04 05:06:07.089");
    EXPECT_EQ(p->lastChangedUserOID, "user-7");
    ASSERT_EQ(p->measureIDs.size(), 2);
    // The proposal lists the clones, which have ids of their own, so their origin is checked
    // through collectorMeasureID.
    EXPECT_EQ(engine.GetMeasure(p->measureIDs[0])->collectorMeasureID, "c1");
    EXPECT_EQ(engine.GetMeasure(p->measureIDs[1])->collectorMeasureID, "c2");
    EXPECT_TRUE(engine.CheckProposalOnlyContainsProposalMeasures(id));

    // At exactly midnight the stamp has no time part, so lastChanged comes in two shapes, and code
    // reading it has to accept both.
    FixedClock midnight(qern::EncodeDate(2026, 3, 5));
    engine.UpdateLastChanged(id);
    EXPECT_EQ(engine.GetProposal(id)->lastChanged, "2026-03-05");
}

TEST(EngineProposals, AddProposalWithoutCollectorsHasNoMeasures)
{
    BoundEngine b(R"({"items":[{"id":"p","usage":"Proposal"}]})");
    // The only measure is a proposal measure, so there is nothing to clone, but the proposal
    // itself is still created.
    const QString id = b.engine.AddProposal("T", "");
    EXPECT_TRUE(b.engine.GetProposal(id)->measureIDs.isEmpty());
}

TEST(EngineProposals, DeleteProposalDeletesItsOwnMeasuresOnly)
{
    BoundEngine b(R"({"items":[{"id":"c","usage":"Collection"},{"id":"p","usage":"Proposal"},
                               {"id":"d","usage":"Proposal","scopeMeasureID":["p"]}]})",
                  R"({"items":[{"id":"P1","measureIDs":["p","c"]},{"id":"P2","measureIDs":["c","p"]}]})");
    // P1 lists a proposal measure and a collector. Only p is deleted with it, while c stays
    // available to other proposals. Deleting p also strikes its id from the list of P2 and from
    // the scope of d.
    b.engine.DeleteProposal("P1");
    EXPECT_EQ(b.engine.GetProposal("P1"), nullptr);
    EXPECT_EQ(b.engine.GetMeasure("p"), nullptr);
    ASSERT_NE(b.engine.GetMeasure("c"), nullptr);
    EXPECT_EQ(b.engine.GetProposal("P2")->measureIDs, QStringList{"c"});
    EXPECT_TRUE(b.engine.GetMeasure("d")->scopeMeasureIDs.isEmpty());
    // P2 still names c, whose usage is "Collection", so the check has to answer false.
    EXPECT_FALSE(b.engine.CheckProposalOnlyContainsProposalMeasures("P2"));
}

TEST(EngineProposals, DeleteMeasureRemovesFirstOccurrenceOfItsId)
{
    BoundEngine b(R"({"items":[{"id":"a"},{"id":"b","scopeMeasureID":["a","a"]}]})",
                  R"({"items":[{"id":"P","measureIDs":["a","b","a"]}]})");
    // One entry is taken out of each list: a, b, a becomes b, a in the proposal, and the scope a,
    // a becomes a single a.
    b.engine.DeleteMeasure("a");
    EXPECT_EQ(b.engine.GetProposal("P")->measureIDs, (QStringList{"b", "a"}));
    EXPECT_EQ(b.engine.GetMeasure("b")->scopeMeasureIDs, QStringList{"a"});
}

TEST(EngineProposals, CostItemsAndIncentives)
{
    // Both incentives share the id "i" on purpose of the deletion order checked at the end. The
    // proposal also names a measure that does not exist, which the collecting calls have to skip.
    BoundEngine b(R"({"items":[{"id":"m","manualIncentives":[{"id":"i"}],"calculatedIncentives":[{"id":"i"}]}]})",
                  R"({"items":[{"id":"P","measureIDs":["m","gone"]}]})");
    AdditionalCostItem* cost = b.engine.AddAddtionalProposalItem("P");
    ASSERT_NE(cost, nullptr);
    // The same address comes back, so the caller holds the stored item itself and not a copy.
    EXPECT_EQ(b.engine.GetAddtionalProposalItem("P", cost->id), cost);
    // An unknown proposal gives null, unlike AppendAddItem, which answers with an id even for an
    // unknown measure. Callers have to check the pointer.
    EXPECT_EQ(b.engine.AddAddtionalProposalItem("nope"), nullptr);
    ManualIncentive* incentive = b.engine.AddAdditionalProposalIncentive("P");
    EXPECT_EQ(b.engine.GetAdditionalProposalIncentive("P", incentive->id), incentive);
    b.engine.DeleteAdditionalProposalIncentive("P", incentive->id);
    EXPECT_TRUE(b.engine.GetProposal("P")->additionalProposalIncentives.empty());

    EXPECT_EQ(b.engine.GetMeasureIncentivesForProposalManual("P").size(), 1u);
    EXPECT_EQ(b.engine.GetMeasureIncentivesForProposalCalculated("P").size(), 1u);
    EXPECT_EQ(b.engine.FindMeasureForIncentive("i"), b.engine.GetMeasure("m"));
    // The manual incentive goes first, then the calculated one of that id.
    b.engine.DeleteMeasureIncentive("m", "i");
    EXPECT_TRUE(b.engine.GetMeasure("m")->manualIncentives.empty());
    EXPECT_EQ(b.engine.GetMeasure("m")->calculatedIncentives.size(), 1u);
    b.engine.DeleteMeasureIncentive("m", "i");
    EXPECT_TRUE(b.engine.GetMeasure("m")->calculatedIncentives.empty());
}

TEST(EngineDependencies, DependenciesComeFirstAndCyclesAreCut)
{
    BoundEngine b(R"({"items":[{"id":"A","scopeMeasureID":["B","C"]},{"id":"B","scopeMeasureID":["C"]},{"id":"C"},
        {"id":"X","scopeMeasureID":["Y"]},{"id":"Y","scopeMeasureID":["X","C"]}]})",
                  R"({"items":[{"id":"P","measureIDs":["B","A","missing"]}]})");
    // A needs B and C, and B needs C, which gives C, B, A. C is reached by two paths but listed
    // once.
    EXPECT_EQ(Ids(b.engine.GetMeasureDependencyList("A")), (QStringList{"C", "B", "A"}));
    // X and Y need each other. Starting from X, the step from Y back to X is cut; Y still gets C
    // ahead of it, and X comes last.
    EXPECT_EQ(Ids(b.engine.GetMeasureDependencyList("X")), (QStringList{"C", "Y", "X"}));
    // C is pulled in although the proposal does not list it, B is not repeated when A asks for it,
    // and the unknown id is dropped.
    EXPECT_EQ(Ids(b.engine.GetMeasuresForProposal("P")), (QStringList{"C", "B", "A"}));
    EXPECT_TRUE(b.engine.GetMeasureDependencyList("missing").empty());
}

TEST(EngineOccurences, RemoveOccurenceOnEmptyTargetsReturnsTrue)
{
    BoundEngine b(
        R"({"items":[{"id":"m","transformations":[{"id":"t","operation":"exchange","actionV1":{"targets":[]}}]}]})");
    const QString before = b.MeasuresText();
    // The list is pure output: an entry left from before must be gone after the call, even when
    // nothing is reported.
    QStringList removable{"stale"};
    // True tells that the transformation has no targets left, not that one was removed.
    EXPECT_TRUE(b.engine.RemoveOccurence("t", "m", kAreaA, removable));
    EXPECT_TRUE(removable.isEmpty());
    EXPECT_EQ(b.MeasuresText(), before);
    // An unknown transformation also gives false, so false alone does not prove that targets
    // remain.
    EXPECT_FALSE(b.engine.RemoveOccurence("unknown", "m", kAreaA, removable));
}

TEST(EngineOccurences, RemoveOccurenceReportsEmptiedCompanions)
{
    BoundEngine b(R"({"items":[{"id":"m","transformations":[
        {"id":"t","operation":"exchange","actionV1":{"targets":[{"areaCompareID":"A"},{"areaCompareID":"B"}]}},
        {"id":"s","operation":"associated","filter":{"filterMode":"transformation","transformationID":"t"},
         "actionV1":{"targets":[{"areaCompareID":"A","count":1},{"areaCompareID":"A","count":2}]}},
        {"id":"u","operation":"associated","filter":{"filterMode":"transformation","transformationID":"t"},
         "actionV1":{"targets":[{"areaCompareID":"A"}]}}]}]})");
    QStringList removable;
    // B is still left in t, hence false. The associated items that name t each lose one target in
    // A too: u loses its only one and is reported, while s had two there and keeps one.
    EXPECT_FALSE(b.engine.RemoveOccurence("t", "m", "A", removable));
    EXPECT_EQ(removable, QStringList{"u"});
    const auto& sTargets = b.engine.GetTransformation("m", "s")->actionV1->targets;
    ASSERT_EQ(sTargets.size(), 1u);
    EXPECT_EQ(sTargets[0]->count, 1); // the last one of the area went
    EXPECT_NE(b.engine.GetTransformation("m", "u"), nullptr); // reported, not deleted
    // B was the last target of t, so the same call now answers true.
    EXPECT_TRUE(b.engine.RemoveOccurence("t", "m", "B", removable));
}

TEST(EngineOccurences, RemovingTheOnlyAreaDeletesExchangeCompanionAndMeasure)
{
    BoundEngine b(R"({"items":[
        {"id":"keep","transformations":[{"id":"k","operation":"add","actionV1":{"targets":[{"areaCompareID":"A"},{"areaCompareID":"B"}]}}]},
        {"id":"m","transformations":[
        {"id":"t","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H"},"actionV1":{"targets":[{"areaCompareID":"A"}]}},
        {"id":"s","operation":"associated","filter":{"filterMode":"transformation","transformationID":"t"},
         "actionV1":{"targets":[{"areaCompareID":"A"}]}}]}]})",
                  R"({"items":[{"id":"P","measureIDs":["m","keep"]}]})");
    // Here emptied transformations are deleted, not just reported. t goes together with its
    // companion s; m is then without transformations and goes as well, and its id leaves P. k
    // still has its target in B, so "keep" survives.
    b.engine.RemoveOccurenceInAllTransformations("A");
    EXPECT_EQ(b.engine.GetMeasure("m"), nullptr);
    EXPECT_EQ(b.engine.GetProposal("P")->measureIDs, QStringList{"keep"});
    ASSERT_NE(b.engine.GetTransformation("keep", "k"), nullptr);
    EXPECT_EQ(b.engine.GetTransformation("keep", "k")->actionV1->targets.size(), 1u);
}

TEST(EngineOccurences, RemoveForHashStopsAtTheAreaThatEmptiesIt)
{
    BoundEngine b(R"({"items":[{"id":"m","transformations":[
        {"id":"t","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H"},"actionV1":{"targets":[{"areaCompareID":"A"}]}},
        {"id":"o","operation":"changeCount","filter":{"filterMode":"hash","filterHash":"H"},"actionV1":{"targets":[{"areaCompareID":"A"},{"areaCompareID":"B"}]}},
        {"id":"x","operation":"add","actionV1":{"targets":[{"areaCompareID":"A"}]}}]}]})");
    // Area A already empties t, which is deleted, so B has nothing left to do there. o holds
    // targets in both areas and is deleted only once B is handled too. x has a target in A but no
    // filter for this hash and stays as it is.
    b.engine.RemoveOccurencesForHashInAllTransformations("H", {"A", "B"});
    EXPECT_EQ(b.engine.GetTransformation("m", "t"), nullptr);
    EXPECT_EQ(b.engine.GetTransformation("m", "o"), nullptr);
    EXPECT_EQ(b.engine.GetTransformation("m", "x")->actionV1->targets.size(), 1u);
}

TEST(EngineOccurences, ChangeHashTouchesOnlyHashFilters)
{
    BoundEngine b(R"({"items":[{"id":"m","transformations":[
        {"id":"e","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H"}},
        {"id":"a","operation":"add","filter":{"filterMode":"","filterHash":"H"}},
        {"id":"s","operation":"associated","filter":{"filterMode":"transformation","filterHash":"H"}},
        {"id":"c","operation":"changeCount","filter":{"filterMode":"hash","filterHash":"H"}}]}]})");
    // All four filters carry the hash H, but only e and c have the filter mode "hash". The mode
    // decides, not the presence of the hash.
    b.engine.ChangeHashInAllTransformations("H", "N");
    EXPECT_EQ(b.engine.GetTransformation("m", "e")->filter->filterHash, "N");
    EXPECT_EQ(b.engine.GetTransformation("m", "c")->filter->filterHash, "N");
    EXPECT_EQ(b.engine.GetTransformation("m", "a")->filter->filterHash, "H");
    EXPECT_EQ(b.engine.GetTransformation("m", "s")->filter->filterHash, "H");
}

TEST(EngineOccurences, TargetCountsAndSchedules)
{
    BoundEngine b(R"({"items":[{"id":"m","transformations":[{"id":"t","operation":"add","actionV1":{}}]}]})");
    // A second append for the same area overwrites the count: 3 and then 4 leave one target with
    // 4, neither two targets nor a sum of 7.
    b.engine.AppendAreaTargetCount("t", "m", "A", 3);
    b.engine.AppendAreaTargetCount("t", "m", "A", 4);
    b.engine.UpdateSpecificItemAreaTargetCount("t", "m", "B", 9); // no target there: nothing
    // The schedule is changed on the target that the appends created, so this call has to come
    // after them. The last argument, 500, ends up as the in-peak schedule.
    b.engine.UpdateOperatingScheduleInOccurence("t", "m", "A", true, 2000, 500);
    const auto& targets = b.engine.GetTransformation("m", "t")->actionV1->targets;
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0]->count, 4);
    EXPECT_TRUE(targets[0]->isOperatingScheduleChanged);
    EXPECT_EQ(targets[0]->newOperatingScheduleInPeak, 500);
    EXPECT_EQ(b.engine.GetOccurence("t", "m", "A"), targets[0].get());
}

TEST(EngineNotes, RecommendedNotesOfCollectorMeasures)
{
    const QString item = ItemText("LED", 25);
    // Only a and b should yield a note: s is associated, n has no note, and p is a proposal
    // measure. A JSON string may not contain raw line breaks, so those of the item text are turned
    // into escape sequences before it is filled in at each %1.
    const QString measures = QStringLiteral(R"({"items":[
        {"id":"c","usage":"Collection","transformations":[
          {"id":"a","operation":"add","actionV1":{"jsonObject":"%1","note":"check"}},
          {"id":"b","operation":"exchange","actionV1":{"jsonObject":"bad","note":"odd"}},
          {"id":"s","operation":"associated","actionV1":{"jsonObject":"%1","note":"skip"}},
          {"id":"n","operation":"add","actionV1":{"jsonObject":"%1"}}]},
        {"id":"p","usage":"Proposal","transformations":[{"id":"a","operation":"add","actionV1":{"note":"copy"}}]}]})")
                                 .arg(QString(item).replace("\r\n", "\\r\\n"));
    FakeApplicationContext app;
    EngineFile f;
    f.file.SetFileMeasures(measures);
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    const auto notes = engine.GetRecommendedNotes();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].recommendedItemName, "LED");
    EXPECT_EQ(notes[0].note, "check");
    // The item text of b cannot be read, so its name stays empty, but the note is still listed.
    EXPECT_EQ(notes[1].recommendedItemName, "");
    EXPECT_EQ(notes[1].transformationID, "b");
    EXPECT_EQ(engine.GetRecommendedNoteCount(), 2);

    // The services count them through the registered engine.
    RegisterProposalServices();
    EXPECT_EQ(GetFileNoteCount(&f.file), 2);
    // Without a counter the file reports 0 notes. Clearing it also keeps the registration from
    // reaching later tests.
    SetRecommendedNoteCounter({});
    EXPECT_EQ(GetFileNoteCount(&f.file), 0);
}
