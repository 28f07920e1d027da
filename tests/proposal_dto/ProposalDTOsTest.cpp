/*
 * Checks that proposal documents keep their exact JSON form when written, read and written again,
 * and that odd or broken input is read in a fixed way. Builder functions fill whole object trees,
 * handing each child to its parent through a unique_ptr; the tests turn these trees or short
 * literal texts into documents and compare the resulting JSON text or single fields. Comparing
 * text instead of objects means that key names, key order, number format and escaping all count.
 * The last test runs the same text through two reading paths, one without a DOM and one with it,
 * and expects equal results. The tests share no state, since each builds its own objects.
 */
#include "DtoTestSupport.h"

#include "proposal_dto/MeasureResultDTOs.h"
#include "proposal_dto/OverrideEnergyReductionDTOs.h"
#include "proposal_dto/ProposalDTOs.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>

using namespace qern::dto;
using qern::json::EJsonParseError;
using qern::json::ParseJson;

namespace {

// Splits on spaces and drops empty parts, so the expected lists below can run over several
// adjoining string literals; a doubled space where two literals join adds no empty key.
QStringList Split(const char* keys) { return QString::fromLatin1(keys).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// One row of the key table. The document name serves only as the label of a failure, and the
// writer is held as a callable so that rows for different DTO types fit in one array.
struct KeyCase {
    const char* document;
    std::function<QStringList()> written;
    const char* expected;
};

// Fixtures with every member filled (FirstEmptyLeaf checks that), so a
// round trip shows every field that the reader or writer drops.
std::unique_ptr<Expression> MakeExpression(int depth, const QString& tag)
{
    // Recurses until depth is 0. With depth 1 the root gets three operands of type "expression",
    // each holding a nested expression whose own three operands are literals with a null
    // _expression: 4 expressions and 12 operands in all. The tag gains a dot per level, so "pre"
    // gives "op/pre" at the root and "op/pre." below it.
    auto e = std::make_unique<Expression>();
    e->_operator = QStringLiteral("op/") + tag;
    // Walks the three operand members through their addresses, so all of them are filled by the
    // same code; a fourth operand would have to be added to this list by hand.
    for (auto* slot : {&e->_operand1, &e->_operand2, &e->_operand3}) {
        auto o = std::make_unique<Operand>();
        o->_type = depth > 0 ? QStringLiteral("expression") : QStringLiteral("literal");
        o->_variable = QStringLiteral("Item.Watts");
        // The quotes and the newline must be escaped in JSON, so each literal also tests the
        // escaping on the way out and the unescaping on the way in.
        o->_literal = QStringLiteral("1.5 \"quoted\"\n");
        o->_expression = depth > 0 ? MakeExpression(depth - 1, tag + QLatin1Char('.')) : nullptr;
        *slot = std::move(o);
    }
    e->resultStoragePropertyName = QStringLiteral("Result");
    return e;
}

// Depth 1 is the smallest tree in which an operand holds a nested expression, so both forms of
// _expression, object and null, occur in every fixture that uses it.
std::unique_ptr<Expression> FullExpression(const QString& tag) { return MakeExpression(1, tag); }

std::unique_ptr<Filter> MakeFilter(const QString& mode)
{
    // The mode is a parameter because the fixtures need differing filters: the transformation's
    // own filter uses "hash" and the one inside its control target uses "transformation". If a
    // reader took one for the other, the rewritten text would change.
    auto f = std::make_unique<Filter>();
    f->classIdentifier = QStringLiteral("LightingFixture");
    f->filterMode = mode;
    f->filterHash = QStringLiteral("ab12cd");
    f->transformationID = QStringLiteral("{5F0A2C8E-0000-4000-8000-000000000001}");
    f->propertiesV1 = std::make_unique<FilterPropertiesV1>();
    f->propertiesV1->combineOperator = QStringLiteral("and");
    auto item = std::make_unique<FilterPropertyItem>();
    item->matchOperator = QStringLiteral("regex");
    item->invert = true;
    item->name = QStringLiteral("Watts");
    item->_type = QStringLiteral("number");
    // Two entries show that list order is kept, and the backslash in the first has to be doubled
    // in the JSON text and undone on reading.
    item->regexes = QStringList{QStringLiteral("^\\d+$"), QStringLiteral("a/b")};
    auto range = std::make_unique<FilterPropertyItemRange>();
    // The range is completed before it is moved into the item, and the item before it is moved
    // into the filter. After std::move the local unique_ptr is null, so a later assignment through
    // it would dereference null; the other builders follow the same order.
    range->from = QStringLiteral("10");
    range->_to = QStringLiteral("20");
    item->ranges.push_back(std::move(range));
    f->propertiesV1->items.push_back(std::move(item));
    return f;
}

std::unique_ptr<TransformationV1> MakeTransformation()
{
    auto t = std::make_unique<TransformationV1>();
    t->id = QStringLiteral("{5F0A2C8E-0000-4000-8000-000000000002}");
    t->operation = QStringLiteral("exchange");
    t->filter = MakeFilter(QStringLiteral("hash"));
    t->optionalDeinstallationCost = 12.75;
    auto a = std::make_unique<TransformationActionV1>();
    a->jsonObject = QStringLiteral("eyJhIjoxfQ==");
    a->isControl = true;
    a->isNetworkControl = true;
    a->networkControlLocation = QStringLiteral("Hall");
    a->networkControlCount = 3;
    a->unitInstallationCost = 0.1;
    // One third has no finite decimal form, so the written digits must be enough to give back the
    // same double. The neighbouring values add a very small number (1e-7), a negative one and one
    // with many digits before the point.
    a->unitItemCost = 1.0 / 3.0;
    a->unitInstallationPrice = 2.5;
    a->unitItemPrice = 1e-7;
    a->unitMaintenanceItemCost = -4.25;
    a->unitMaintenanceLaborCost = 123456789.125;
    a->unitMaintenanceOtherCost = 7;
    a->unitMaterialTax = 0.07;
    a->unitInstallationTax = 0.05;
    a->incentive = FullExpression(QStringLiteral("inc"));
    // The non-ASCII letter here, and the carriage return, newline and tab in the note below, check
    // that such characters survive the text form unchanged.
    a->selectedFundingSourceName = QStringLiteral("Utility \u00e9");
    a->estimatedUnitLifetimeYears = 15;
    a->note = QStringLiteral("Replace\r\nsoon\t!");
    auto target = std::make_unique<AreaTarget>();
    target->areaCompareID = QStringLiteral("{5F0A2C8E-0000-4000-8000-0000000000A1}");
    target->count = 4;
    target->usedInProposal = true;
    auto control = std::make_unique<ControlTarget>();
    control->controlSavingsPercentage = 30;
    // Copies the ID from the target that will own this control, which has to happen while the
    // local target pointer still holds the object, before it is moved into the action's list.
    control->areaCompareID = target->areaCompareID;
    control->filter = MakeFilter(QStringLiteral("transformation"));
    target->controlTargets.push_back(std::move(control));
    target->availableIndicator = 1;
    target->installationDateTime = QStringLiteral("2024-05-01 10:00");
    target->isOperatingScheduleChanged = true;
    target->newOperatingSchedule = 4380;
    target->newOperatingScheduleInPeak = 1200.5;
    a->targets.push_back(std::move(target));
    t->actionV1 = std::move(a);
    return t;
}

std::unique_ptr<Measure> MakeMeasure()
{
    auto m = std::make_unique<Measure>();
    m->id = QStringLiteral("{5F0A2C8E-0000-4000-8000-0000000000B1}");
    m->templateMeasureID = QStringLiteral("T1");
    m->collectorMeasureID = QStringLiteral("C1");
    m->programID = QStringLiteral("{5F0A2C8E-0000-4000-8000-0000000000C1}");
    m->title = QStringLiteral("LED retrofit");
    m->description = QStringLiteral("Swap \"T8\" tubes");
    m->preCondition = QStringLiteral("None");
    m->postCondition = QStringLiteral("None");
    m->uniqueMeasureCode = QStringLiteral("LED-01");
    m->userRemark = QStringLiteral("ok");
    m->measureType = QStringLiteral("Lighting");
    // Each expression tree in this measure has its own tag ("pre", "post", "amt", "choice",
    // "rinc", "req"). The trees are otherwise alike, so the tag is what reveals a tree that was
    // read into the wrong member.
    m->preConditionParseTree = FullExpression(QStringLiteral("pre"));
    m->postConditionParseTree = FullExpression(QStringLiteral("post"));
    m->preConditionScope = QStringLiteral("scopeArea");
    m->postConditionScope = QStringLiteral("scopeFile");
    // This object and scopeHandling have to be created here, because a new Measure leaves both
    // pointers null and the lines that set their flags would otherwise dereference null.
    m->areaItemClassHandling = std::make_unique<MeasureAreaItemClassHandling>();
    m->areaItemClassHandling->allowAreaItems = true;
    m->areaItemClassHandling->allowControls = true;
    m->scopeHandling = std::make_unique<MeasureScopeHandling>();
    m->scopeHandling->allowExistingItems = true;
    m->scopeHandling->allowItemsFromMultipleMeasures = true;
    m->controlPlacement = QStringLiteral("ceiling");
    m->isSingleAreaMeasure = true;
    m->singleAreaID = QStringLiteral("A1");
    m->lockMeasureKeyAspects = true;
    // A list of two, so that a change of order or a lost entry shows. The key for this member is
    // written without the final "s".
    m->scopeMeasureIDs = QStringList{QStringLiteral("M0"), QStringLiteral("M9")};
    m->transformations.push_back(MakeTransformation());
    auto manual = std::make_unique<ManualIncentive>();
    manual->id = QStringLiteral("I1");
    manual->title = QStringLiteral("Rebate");
    manual->comment = QStringLiteral("per fixture");
    manual->amount = 50.5;
    manual->lockKeyAspects = true;
    m->manualIncentives.push_back(std::move(manual));
    auto calculated = std::make_unique<CalculatedIncentive>();
    calculated->id = QStringLiteral("I2");
    calculated->title = QStringLiteral("Computed");
    calculated->comment = QStringLiteral("by expression");
    calculated->amountExpression = FullExpression(QStringLiteral("amt"));
    calculated->lockKeyAspects = true;
    m->calculatedIncentives.push_back(std::move(calculated));
    m->lifeTimeInYears = 12.5;
    auto replacement = std::make_unique<AutomaticAreaItemReplacement>();
    replacement->id = QStringLiteral("R1");
    replacement->choiceConditionParseTree = FullExpression(QStringLiteral("choice"));
    replacement->jsonObject = QStringLiteral("e30=");
    auto accessory = std::make_unique<AutomaticAreaItemAccessory>();
    accessory->id = QStringLiteral("X1");
    accessory->count = 2;
    accessory->jsonObject = QStringLiteral("e30=");
    // The accessory is moved into the replacement first, and the replacement keeps receiving
    // fields afterwards; that is fine because only the accessory pointer has been given up at this
    // point.
    replacement->accessories.push_back(std::move(accessory));
    replacement->unitInstallationCost = 8;
    replacement->unitItemCost = 9.99;
    replacement->incentive = FullExpression(QStringLiteral("rinc"));
    replacement->estimatedUnitLifetimeYears = 10;
    replacement->arrayIndex = 1;
    m->automaticAreaItems.push_back(std::move(replacement));
    m->usage = QStringLiteral("Collection");
    m->preConditionDataRequirements.push_back(FullExpression(QStringLiteral("req")));
    return m;
}

std::unique_ptr<Proposal> MakeProposal()
{
    // When a member is added to Proposal, it needs a non-empty value here as well as a place in
    // the key table further down, since ExpectRoundTrip rejects a fixture with an empty leaf.
    auto p = std::make_unique<Proposal>();
    p->id = QStringLiteral("{5F0A2C8E-0000-4000-8000-0000000000D1}");
    p->title = QStringLiteral("Option A");
    p->assumptions = QStringLiteral("8 hours a day");
    auto cost = std::make_unique<AdditionalCostItem>();
    cost->id = QStringLiteral("K1");
    cost->title = QStringLiteral("Lift rental");
    cost->cost = 250;
    cost->marginPercent = 10;
    p->additionalCosts.push_back(std::move(cost));
    auto incentive = std::make_unique<ManualIncentive>();
    incentive->id = QStringLiteral("K2");
    incentive->title = QStringLiteral("Bonus");
    incentive->comment = QStringLiteral("once");
    incentive->amount = 100;
    incentive->lockKeyAspects = true;
    p->additionalProposalIncentives.push_back(std::move(incentive));
    p->selectedFundingSourceName = QStringLiteral("State");
    p->fundingSourceIncentivePercentage = 25;
    p->measureIDs = QStringList{QStringLiteral("M1"), QStringLiteral("M2")};
    p->classIdentifierFilter = QStringLiteral("LightingFixture,Lamp");
    p->lastChanged = QStringLiteral("2024-05-01T10:00:00.000Z");
    p->lastChangedUserOID = QStringLiteral("U1");
    return p;
}

std::unique_ptr<FundingSourceCost> MakeCostItem()
{
    // The incentive and the applicability have the same type and the same shape, so their tags
    // "fi" and "fa" are what tells them apart in the written text.
    auto c = std::make_unique<FundingSourceCost>();
    c->id = QStringLiteral("F1");
    c->catalogItemID = QStringLiteral("LED 9W");
    c->productCode = QStringLiteral("P-9");
    c->materialPrice = 4.5;
    c->materialTaxPercentage = 6.25;
    c->installationPrice = 12;
    c->installationTaxPercentage = 1.5;
    c->measureCode = QStringLiteral("MC");
    c->measureTypeCode = QStringLiteral("MT");
    c->subProgramCode = QStringLiteral("SP");
    c->measureReportGroup = QStringLiteral("RG");
    c->measureMaxPrice = 99;
    c->measureMaxCost = 88;
    c->measureMaxCostUnit = QStringLiteral("each");
    c->measureMaxCostUnitQty = 2;
    c->measureClassification = QStringLiteral("CL");
    c->measureReimbursementCode = QStringLiteral("RC");
    c->measurePriority = true;
    c->BudgetTypeID = QStringLiteral("B1");
    c->measureUtilityRebate = QStringLiteral("UR");
    c->measurePreCondition = QStringLiteral("pre");
    c->measurePostCondition = QStringLiteral("post");
    c->measureDeemedSavingsValue = QStringLiteral("12");
    c->measureDeemedSavingsUnits = QStringLiteral("kWh");
    c->incentive = FullExpression(QStringLiteral("fi"));
    c->applicability = FullExpression(QStringLiteral("fa"));
    return c;
}

// Writes the filled document, reads the text into a default-constructed D and writes that again;
// both texts must match byte for byte. A member that D::Fields() does not list at all is in
// neither text and so goes unnoticed here, which is why the key table test has to cover it. D
// needs a default constructor and a static Fields().
template <typename D>
void ExpectRoundTrip(const D& filled, const char* name)
{
    // Adds the document name to each failure reported from this helper, because several document
    // types pass through the same lines.
    SCOPED_TRACE(name);
    const QString first = WriteDocument(filled);
    // Comparing the result with an empty string, instead of testing a bool, makes a failure print
    // what the helper returned. The check comes first because a round trip of empty members would
    // prove little: a fresh object would hold the same values even if the reader skipped them.
    EXPECT_EQ(dtotest::FirstEmptyLeaf(ParseJson(first)), QString()) << "fixture leaves a member empty";
    // The text written straight from the fields is the text of the document's tree.
    EXPECT_EQ(first, qern::json::WriteJson(D::Fields().Write(filled)));
    D read;
    ReadDocument(read, first);
    EXPECT_EQ(WriteDocument(read), first);
}

} // namespace

TEST(ProposalDTOs, WrittenKeysFollowTheDocumentTables)
{
    // Each row lists the keys in the order in which a new object writes them, and the list
    // comparison is sensitive to order, so moving a field breaks the test just as renaming it
    // does. The names are the stored ones: scopeMeasureID, areaItemType, type and to differ from
    // their C++ members. A new member needs its key added at the matching place.
    const KeyCase cases[] = {
        {"Measure", dtotest::WrittenKeysOfNew<Measure>,
         "id templateMeasureID collectorMeasureID programID title description preCondition postCondition "
         "uniqueMeasureCode userRemark measureType preConditionParseTree postConditionParseTree preConditionScope "
         "postConditionScope areaItemClassHandling scopeHandling controlPlacement isSingleAreaMeasure singleAreaID "
         "lockMeasureKeyAspects scopeMeasureID transformations manualIncentives calculatedIncentives lifeTimeInYears "
         "automaticAreaItems usage preConditionDataRequirements"},
        {"TransformationV1", dtotest::WrittenKeysOfNew<TransformationV1>,
         "id operation filter actionV1 optionalDeinstallationCost"},
        {"TransformationActionV1", dtotest::WrittenKeysOfNew<TransformationActionV1>,
         "jsonObject isControl isNetworkControl networkControlLocation networkControlCount unitInstallationCost "
         "unitItemCost unitInstallationPrice unitItemPrice unitMaintenanceItemCost unitMaintenanceLaborCost "
         "unitMaintenanceOtherCost unitMaterialTax unitInstallationTax incentive selectedFundingSourceName "
         "estimatedUnitLifetimeYears note targets"},
        {"AreaTarget", dtotest::WrittenKeysOfNew<AreaTarget>,
         "areaCompareID count usedInProposal controlTargets availableIndicator installationDateTime "
         "isOperatingScheduleChanged newOperatingSchedule newOperatingScheduleInPeak"},
        {"ControlTarget", dtotest::WrittenKeysOfNew<ControlTarget>, "controlSavingsPercentage areaCompareID filter"},
        {"Filter", dtotest::WrittenKeysOfNew<Filter>,
         "areaItemType filterMode filterHash transformationID propertiesV1"},
        {"FilterPropertyItem", dtotest::WrittenKeysOfNew<FilterPropertyItem>,
         "matchOperator invert name type regexes ranges"},
        {"FilterPropertyItemRange", dtotest::WrittenKeysOfNew<FilterPropertyItemRange>, "from to"},
        {"Proposal", dtotest::WrittenKeysOfNew<Proposal>,
         "id title assumptions additionalCosts additionalProposalIncentives selectedFundingSourceName "
         "fundingSourceIncentivePercentage measureIDs classIdentifierFilter lastChanged lastChangedUserOID"},
        {"AutomaticAreaItemReplacement", dtotest::WrittenKeysOfNew<AutomaticAreaItemReplacement>,
         "id choiceConditionParseTree jsonObject accessories unitInstallationCost unitItemCost incentive "
         "estimatedUnitLifetimeYears arrayIndex"},
        {"FundingSourceCost", dtotest::WrittenKeysOfNew<FundingSourceCost>,
         "id catalogItemID productCode materialPrice materialTaxPercentage installationPrice "
         "installationTaxPercentage measureCode measureTypeCode subProgramCode measureReportGroup measureMaxPrice "
         "measureMaxCost measureMaxCostUnit measureMaxCostUnitQty measureClassification measureReimbursementCode "
         "measurePriority BudgetTypeID measureUtilityRebate measurePreCondition measurePostCondition "
         "measureDeemedSavingsValue measureDeemedSavingsUnits incentive applicability"},
        {"FundingSource", dtotest::WrittenKeysOfNew<FundingSource>, "name costItems defaultIncentivePercentage"},
        {"TransformationGroup", dtotest::WrittenKeysOfNew<TransformationGroup>,
         "id name description chosen transformationsV1 controlEnergyReductionOverride"},
        {"Expressions", dtotest::WrittenKeysOfNew<Expressions>,
         "importBasicFileData importCompleteFileData isJSONResult isStoreResultInItem jsonResultPropertyName "
         "evaluateOnAddToArea evaluateOnItemInfoButton evaluateOnItemInfoButtonText evaluateOnItemInfoClose "
         "evaluateOnProposalCalculation evaluateOnItemInfoPropertyChange _expressions"},
        {"Expression", dtotest::WrittenKeysOfNew<Expression>,
         "_operator _operand1 _operand2 _operand3 resultStoragePropertyName"},
        {"Operand", dtotest::WrittenKeysOfNew<Operand>, "_type _variable _literal _expression"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.written(), Split(c.expected)) << c.document;
}

TEST(ProposalDTOs, NewDocumentsWriteEmptyValuesAndNullForAbsentObjects)
{
    // Whole texts are compared, which fixes several rules at once: strings start as "", numbers as
    // 0, objects that were not created as null, lists as [], and there is no white space between
    // the parts.
    EXPECT_EQ(WriteDocument(TransformationV1{}),
              QStringLiteral("{\"id\":\"\",\"operation\":\"\",\"filter\":null,\"actionV1\":null,"
                             "\"optionalDeinstallationCost\":0}"));
    EXPECT_EQ(WriteDocument(Proposals{}), QStringLiteral("{\"items\":[]}"));
    EXPECT_EQ(WriteDocument(Operand{}),
              QStringLiteral("{\"_type\":\"\",\"_variable\":\"\",\"_literal\":\"\",\"_expression\":null}"));
}

TEST(ProposalDTOs, RenamedKeysAreWrittenAndReadUnderTheStoredNames)
{
    TMeasures doc;
    doc.items.push_back(MakeMeasure());
    const QString text = WriteDocument(doc);
    // The needles include quotes and values. The leading quote in "type" matters, because the
    // operands in the same text have a key named "_type", which must not count as a match.
    for (const char* key : {"\"scopeMeasureID\":[\"M0\",\"M9\"]", "\"areaItemType\":\"LightingFixture\"",
                            "\"type\":\"number\"", "\"to\":\"20\""})
        EXPECT_TRUE(text.contains(QLatin1String(key))) << key;
    // C++ member names must not leak into the text. "_type" cannot be in this list although
    // FilterPropertyItem renames it, because Operand rightly writes a key of that name and this
    // measure contains operands.
    for (const char* internal : {"scopeMeasureIDs", "\"classIdentifier\"", "\"_to\""})
        EXPECT_FALSE(text.contains(QLatin1String(internal))) << internal;

    // The read direction is checked with a handwritten text, not with the output from above, so
    // that a wrong name used by both writer and reader cannot cancel itself out.
    const auto read = ParseDocument<TMeasures>(
        QStringLiteral("{\"items\":[{\"scopeMeasureID\":[\"A\"],\"transformations\":[{\"filter\":{\"areaItemType\":"
                       "\"Lamp\",\"propertiesV1\":{\"items\":[{\"type\":\"t\",\"ranges\":[{\"to\":\"9\"}]}]}}}]}]}"));
    // An ASSERT, because the next line dereferences the first item; with an EXPECT the test would
    // run on into an empty list.
    ASSERT_EQ(read->items.size(), 1u);
    const Measure& m = *read->items[0];
    EXPECT_EQ(m.scopeMeasureIDs, QStringList{QStringLiteral("A")});
    const Filter& f = *m.transformations.at(0)->filter;
    EXPECT_EQ(f.classIdentifier, QStringLiteral("Lamp"));
    EXPECT_EQ(f.propertiesV1->items.at(0)->_type, QStringLiteral("t"));
    EXPECT_EQ(f.propertiesV1->items.at(0)->ranges.at(0)->_to, QStringLiteral("9"));
}

TEST(ProposalDTOs, TransformationWithoutFilterOrActionWritesNullAndReadsBackAbsent)
{
    TransformationV1 t;
    t.id = QStringLiteral("T");
    const QString text = WriteDocument(t);
    EXPECT_TRUE(text.contains(QLatin1String("\"filter\":null,\"actionV1\":null")));

    // Read into a transformation that has both: null takes them away.
    auto full = MakeTransformation();
    // The text carries every key of the transformation, so the read replaces all that the filled
    // object held: the id becomes "T", the operation becomes empty and the cost 0. That is why the
    // rewritten text can equal the input exactly.
    ReadDocument(*full, text);
    EXPECT_EQ(full->filter, nullptr);
    EXPECT_EQ(full->actionV1, nullptr);
    EXPECT_EQ(WriteDocument(*full), text);
}

TEST(ProposalDTOs, EmptyTextsReadAsEmptyDocumentsAndMissingKeysKeepInitialValues)
{
    const QString emptyMeasures = WriteDocument(TMeasures{});
    // Nothing, blanks, null in either case and an object without keys all count as an empty
    // document and do not raise. The expected text comes from a new object, so the check still
    // holds if initial values change.
    for (const char* text : {"", "  ", "null", "NULL", "{}"}) {
        EXPECT_EQ(WriteDocument(*ParseDocument<TMeasures>(QString::fromLatin1(text))), emptyMeasures) << text;
        EXPECT_EQ(WriteDocument(*ParseDocument<Measure>(QString::fromLatin1(text))), WriteDocument(Measure{})) << text;
    }

    // A measure stored without the handling objects leaves them absent for the engine to supply.
    const auto m = ParseDocument<Measure>(QStringLiteral("{\"id\":\"M\",\"title\":\"t\"}"));
    EXPECT_EQ(m->scopeHandling, nullptr);
    EXPECT_EQ(m->areaItemClassHandling, nullptr);
    EXPECT_TRUE(m->transformations.empty());

    // Keys that are not there leave what the object already holds.
    Proposal p;
    p.title = QStringLiteral("kept");
    p.measureIDs = QStringList{QStringLiteral("M1")};
    // ReadDocument fills an object the caller already has, so earlier values can survive a read.
    // Only "id" is present here and changes; the title and the list stay, and the unknown key is
    // ignored without an error. An explicit null is different from a missing key: the test above
    // shows it clearing an object.
    ReadDocument(p, QStringLiteral("{\"id\":\"P\",\"unknown\":1}"));
    EXPECT_EQ(p.id, QStringLiteral("P"));
    EXPECT_EQ(p.title, QStringLiteral("kept"));
    EXPECT_EQ(p.measureIDs, QStringList{QStringLiteral("M1")});
}

TEST(ProposalDTOs, TextThatIsNotAnObjectRaises)
{
    // The first four are valid JSON but not objects; the last two are malformed, one cut off and
    // one with single quotes. The text null is absent from this list because it reads as an empty
    // document.
    for (const char* text : {"[]", "5", "\"text\"", "true", "{\"items\":[", "{'a':1}"}) {
        TMeasures doc;
        EXPECT_THROW(ReadDocument(doc, QString::fromLatin1(text)), EJsonParseError) << text;
    }
}

TEST(ProposalDTOs, NumbersAcceptNumericStringsAndAnythingElseIsZero)
{
    // A string counts if the whole of it is a number, with blanks around it and an exponent
    // allowed: " 2.5e1 " gives 25. Text such as "abc", a bool, a list and null all give 0 without
    // raising; note that true becomes 0, not 1.
    const auto a = ParseDocument<TransformationActionV1>(
        QStringLiteral("{\"unitItemCost\":\"12.5\",\"unitItemPrice\":\"-3\",\"unitInstallationCost\":\"abc\","
                       "\"unitInstallationPrice\":true,\"unitMaterialTax\":[1],\"unitInstallationTax\":null,"
                       "\"networkControlCount\":\"7\",\"estimatedUnitLifetimeYears\":\" 2.5e1 \"}"));
    EXPECT_DOUBLE_EQ(a->unitItemCost, 12.5);
    EXPECT_DOUBLE_EQ(a->unitItemPrice, -3);
    EXPECT_EQ(a->unitInstallationCost, 0);
    EXPECT_EQ(a->unitInstallationPrice, 0);
    EXPECT_EQ(a->unitMaterialTax, 0);
    EXPECT_EQ(a->unitInstallationTax, 0);
    EXPECT_EQ(a->networkControlCount, 7);
    EXPECT_DOUBLE_EQ(a->estimatedUnitLifetimeYears, 25);

    // The server sends some cost-item figures as text.
    const auto c = ParseDocument<FundingSourceCost>(
        QStringLiteral("{\"catalogItemID\":\"LED\",\"materialTaxPercentage\":\"6.25\",\"materialPrice\":\"x\"}"));
    EXPECT_DOUBLE_EQ(c->materialTaxPercentage, 6.25);
    EXPECT_EQ(c->materialPrice, 0);
}

TEST(ProposalDTOs, WriteReadWriteIsByteIdentical)
{
    // One block per top-level document type, each filled by hand or by the builders above. A new
    // document type needs its own block here, as nothing collects the types automatically.
    TMeasures measures;
    measures.items.push_back(MakeMeasure());
    ExpectRoundTrip(measures, "TMeasures");

    Proposals proposals;
    proposals.items.push_back(MakeProposal());
    ExpectRoundTrip(proposals, "Proposals");

    TFundingSources sources;
    auto source = std::make_unique<FundingSource>();
    source->name = QStringLiteral("State");
    source->costItems.push_back(MakeCostItem());
    source->defaultIncentivePercentage = 20;
    sources.fundingSources.push_back(std::move(source));
    ExpectRoundTrip(sources, "TFundingSources");

    TransformationGroups groups;
    auto group = std::make_unique<TransformationGroup>();
    group->id = QStringLiteral("G1");
    group->name = QStringLiteral("Group");
    group->description = QStringLiteral("d");
    group->chosen = true;
    group->transformationsV1.push_back(MakeTransformation());
    group->controlEnergyReductionOverride = std::make_unique<OverrideEnergyReductions>();
    auto o = std::make_unique<OverrideEnergyReduction>();
    o->tag = QStringLiteral("Occupancy");
    // A negative value, so the sign is tested in this document too.
    o->value = -1;
    group->controlEnergyReductionOverride->overrides.push_back(std::move(o));
    groups.items.push_back(std::move(group));
    ExpectRoundTrip(groups, "TransformationGroups");

    ProgramReports reports;
    auto report = std::make_unique<ProgramReport>();
    report->id = QStringLiteral("R");
    report->title = QStringLiteral("Summary");
    report->content = QStringLiteral("eJwLSS0u0c3JBwAbBAPc");
    reports.reports.push_back(std::move(report));
    ExpectRoundTrip(reports, "ProgramReports");

    Expressions expressions;
    // All nine flags are set to true in these chained assignments, because a flag left false would
    // look the same as one that the reader never touched.
    expressions.importBasicFileData = expressions.importCompleteFileData = expressions.isJSONResult = true;
    expressions.isStoreResultInItem = expressions.evaluateOnAddToArea = expressions.evaluateOnItemInfoButton = true;
    expressions.evaluateOnItemInfoClose = expressions.evaluateOnProposalCalculation = true;
    expressions.evaluateOnItemInfoPropertyChange = true;
    expressions.jsonResultPropertyName = QStringLiteral("Calc");
    expressions.evaluateOnItemInfoButtonText = QStringLiteral("Compute");
    expressions._expressions.push_back(FullExpression(QStringLiteral("x")));
    ExpectRoundTrip(expressions, "Expressions");

    TMeasureQualificationResult q;
    q.level1Qualified = q.level2Qualified = true;
    q.measureID = QStringLiteral("M");
    ExpectRoundTrip(q, "TMeasureQualificationResult");
}

namespace {

// A document read the way ParseDocument reads it (from the parse, with no
// DOM, where it may) and the way the DOM reads it, each written back; a text
// that raises gives the error's text.
template <typename D>
std::pair<QString, QString> ReadBothWays(const QString& text)
{
    // Turns a read into a comparable string. The "raises: " prefix cannot be confused with a
    // written document, which starts with a brace, and since the message follows it, both paths
    // must fail with the same message, not merely both fail. Other exception types are not caught
    // and make the test fail.
    const auto outcome = [](const std::function<QString()>& read) {
        try {
            return read();
        } catch (const EJsonParseError& e) {
            return QStringLiteral("raises: ") + e.Message();
        }
    };
    const QString fromParse = outcome([&] { return WriteDocument(*ParseDocument<D>(text)); });
    const QString fromDom = outcome([&] {
        // A new object for each read, so no value from an earlier text can hide a member that this
        // path leaves unset.
        D d;
        ReadDocument(d, text);
        return WriteDocument(d);
    });
    return {fromParse, fromDom};
}

} // namespace

// Reading a document without building the DOM reads every text as the DOM
// does: names given twice (last value), "-0", numbers as text or past 64
// bits, escapes, a lone surrogate, nesting near and past the limit, members
// of the wrong kind, and a member read by a reader of its own.
TEST(ProposalDTOs, ReadingWithoutTheDomReadsAsTheDom)
{
    TMeasures measures;
    measures.items.push_back(MakeMeasure());
    const QString written = WriteDocument(measures);
    const QString title = QStringLiteral("\"title\":\"LED retrofit\"");
    // Matches the key and its value up to the next comma or closing brace. The measure has this
    // key twice, in the transformation's action and in the automatic replacement, and replace()
    // changes both.
    const QRegularExpression cost(QStringLiteral("\"unitItemCost\":[^,}]+"));
    // The cases below are made by text replacement, which does nothing when the pattern is not
    // found. Without these two checks a changed fixture would silently turn such cases into copies
    // of "as written".
    ASSERT_TRUE(written.contains(title));
    ASSERT_TRUE(written.contains(cost));
    const auto withCost = [&](const char* value) {
        // Works on a copy, because QString::replace changes the string in place and the other
        // cases need the original text.
        return QString(written).replace(cost, QStringLiteral("\"unitItemCost\":") + QLatin1String(value));
    };
    const auto nested = [&](int depth) {
        // Puts an unknown member before "items" whose value is depth lists inside each other, so
        // nested(2) would give {"extra":[[]],"items":. No field reads this member, yet its depth
        // must still count against the nesting limit on both paths.
        return QString(written).replace(QLatin1String("{\"items\":"),
                                        QStringLiteral("{\"extra\":%1%2,\"items\":")
                                            .arg(QString(depth, QLatin1Char('[')), QString(depth, QLatin1Char(']'))));
    };
    QString loneSurrogate = written;
    // The character itself goes into the text, not an escape sequence: a high surrogate with no
    // low one after it, which is not valid UTF-16.
    loneSurrogate.replace(QLatin1String("LED retrofit"), QStringLiteral("LED ") + QChar(0xD800));

    // The values lie just outside common ranges: 18446744073709551616 is 2^64, one more than an
    // unsigned 64-bit integer holds, and 1e400 is beyond the largest double, about 1.8e308. The
    // malformed case drops the last two characters, so the outer object is never closed. Two
    // checks after the loop pick cases by position, so a new case belongs at the end, or those
    // indexes must be adjusted.
    const std::vector<std::pair<const char*, QString>> cases{
        {"as written", written},
        {"a name twice, the written value last",
         QString(written).replace(title, QStringLiteral("\"title\":\"first\",") + title)},
        {"a name twice, the written value first",
         QString(written).replace(title, title + QStringLiteral(",\"title\":\"last\""))},
        {"-0", withCost("-0")},
        {"-0.0", withCost("-0.0")},
        {"a number as text", withCost("\"12.5\"")},
        {"past 64 bits", withCost("18446744073709551616")},
        {"past a double", withCost("1e400")},
        {"escapes",
         QString(written).replace(QLatin1String("LED retrofit"),
                                  QStringLiteral("LED \\u00e9 \\ud83d\\ude00 \\\"q\\\" \\n\\/"))},
        {"a lone surrogate", loneSurrogate},
        {"nesting below the limit", nested(250)},
        {"nesting past the limit", nested(300)},
        {"a list that is an object",
         QString(written).replace(QLatin1String("\"scopeMeasureID\":[\"M0\",\"M9\"]"),
                                  QStringLiteral("\"scopeMeasureID\":{\"a\":1}"))},
        {"no object", QStringLiteral("[1]")},
        {"malformed", written.left(written.size() - 2)},
    };
    for (const auto& [name, text] : cases) {
        const auto [fromParse, fromDom] = ReadBothWays<TMeasures>(text);
        EXPECT_EQ(fromParse, fromDom) << name;
    }
    // Equal results alone would also pass if both paths were wrong in the same way, so two
    // outcomes are fixed directly. Case 1 has "first" and then the written title, and the later
    // one must win; case 11 is the nesting of 300, which must raise.
    EXPECT_TRUE(ReadBothWays<TMeasures>(cases[1].second).first.contains(title));
    EXPECT_TRUE(ReadBothWays<TMeasures>(cases[11].second).first.startsWith(QLatin1String("raises:")));

    // A member read by its own reader from the DOM of that member alone.
    for (const char* text : {R"({"proposalID":"P","userData":{"ExternalSystemUserPWD":"x","Name":"Pat"}})",
                             R"({"proposalID":"P","userData":5})"}) {
        const auto [fromParse, fromDom] = ReadBothWays<ProposalResultProjections>(QString::fromUtf8(text));
        EXPECT_EQ(fromParse, fromDom) << text;
    }
}
