/*
 * Builds the tables that link JSON keys to struct members for the measure, proposal and program
 * documents, and defines the special members that need complete types. Each Fields() keeps its
 * table in a function-local static: the first call runs the chain of registrations, later calls
 * return a reference to the same const object, and concurrent first calls wait for one
 * initialisation. A table describes one level of a document; Object and ObjectList entries lead to
 * types that have a Fields() of their own. The key strings belong to the stored format, so
 * renaming a member must leave its key alone.
 */
#include "proposal_dto/ProposalDTOs.h"

#include "proposal_dto/OverrideEnergyReductionDTOs.h"

using qern::json::JsonFieldMap;

// Expression and Operand refer to each other, so their special members live
// here where both are complete.
Operand::Operand() = default;
// Destroying _expression deletes an Expression, and the default deleter of std::unique_ptr needs
// that type to be complete. Destruction recurses through nested operands and expressions, so its
// stack use grows with the depth of the tree.
Operand::~Operand() = default;
// A constructor may have to destroy members it has already built when a later one throws, so it
// needs the complete operand types just as the destructor does.
Expression::Expression() = default;
Expression::~Expression() = default;
// Needs OverrideEnergyReductions to be complete, which the include of
// OverrideEnergyReductionDTOs.h above provides. If this pair moved inline into the header, a file
// that creates or destroys a group would need that include as well.
TransformationGroup::TransformationGroup() = default;
TransformationGroup::~TransformationGroup() = default;

// The members are registered unconditionally. The table does not link _type to which of the other
// three is filled, so code that builds or reads an operand has to keep them in step.
const JsonFieldMap<Operand>& Operand::Fields()
{
    // The nested Expression leads back to Operand through Expression::Fields(). Neither table may
    // ask for the other while its own static is still being initialised, because entering that
    // initialisation again recursively is undefined behaviour.
    static const auto map = JsonFieldMap<Operand>()
                                .String("_type", &Operand::_type)
                                .String("_variable", &Operand::_variable)
                                .String("_literal", &Operand::_literal)
                                .Object("_expression", &Operand::_expression);
    return map;
}

// The operands have three separate keys instead of an array, so position carries meaning: for a
// comparison of a with b, a sits under "_operand1", b under "_operand2", and _operand3 stays null.
// Swapping two entries would change the meaning of stored expressions.
const JsonFieldMap<Expression>& Expression::Fields()
{
    // The leading underscore is part of the key for the operator and the operands, but not for
    // resultStoragePropertyName.
    static const auto map = JsonFieldMap<Expression>()
                                .String("_operator", &Expression::_operator)
                                .Object("_operand1", &Expression::_operand1)
                                .Object("_operand2", &Expression::_operand2)
                                .Object("_operand3", &Expression::_operand3)
                                .String("resultStoragePropertyName", &Expression::resultStoragePropertyName);
    return map;
}

// The switches are independent booleans, so several may be true at once. The table does not tie a
// text such as evaluateOnItemInfoButtonText or jsonResultPropertyName to the flag it goes with.
const JsonFieldMap<Expressions>& Expressions::Fields()
{
    static const auto map
        = JsonFieldMap<Expressions>()
              .Bool("importBasicFileData", &Expressions::importBasicFileData)
              .Bool("importCompleteFileData", &Expressions::importCompleteFileData)
              .Bool("isJSONResult", &Expressions::isJSONResult)
              .Bool("isStoreResultInItem", &Expressions::isStoreResultInItem)
              .String("jsonResultPropertyName", &Expressions::jsonResultPropertyName)
              .Bool("evaluateOnAddToArea", &Expressions::evaluateOnAddToArea)
              .Bool("evaluateOnItemInfoButton", &Expressions::evaluateOnItemInfoButton)
              .String("evaluateOnItemInfoButtonText", &Expressions::evaluateOnItemInfoButtonText)
              .Bool("evaluateOnItemInfoClose", &Expressions::evaluateOnItemInfoClose)
              .Bool("evaluateOnProposalCalculation", &Expressions::evaluateOnProposalCalculation)
              .Bool("evaluateOnItemInfoPropertyChange", &Expressions::evaluateOnItemInfoPropertyChange)
              .ObjectList("_expressions", &Expressions::_expressions);
    return map;
}

// Holds the cost and the margin but no total, so changing either one leaves no derived figure in
// this object to refresh.
const JsonFieldMap<AdditionalCostItem>& AdditionalCostItem::Fields()
{
    static const auto map = JsonFieldMap<AdditionalCostItem>()
                                .String("id", &AdditionalCostItem::id)
                                .String("title", &AdditionalCostItem::title)
                                .Double("cost", &AdditionalCostItem::cost)
                                .Double("marginPercent", &AdditionalCostItem::marginPercent);
    return map;
}

// Has the same keys as CalculatedIncentive except for the value, which is a plain number under
// "amount" here and an expression tree under "amountExpression" there. Text of one kind therefore
// loses its value when it is read as the other.
const JsonFieldMap<ManualIncentive>& ManualIncentive::Fields()
{
    static const auto map = JsonFieldMap<ManualIncentive>()
                                .String("id", &ManualIncentive::id)
                                .String("title", &ManualIncentive::title)
                                .String("comment", &ManualIncentive::comment)
                                .Double("amount", &ManualIncentive::amount)
                                .Bool("lockKeyAspects", &ManualIncentive::lockKeyAspects);
    return map;
}

// The amount is a tree that has to be evaluated, and it is null when no expression was set, so
// callers test the pointer before walking it.
const JsonFieldMap<CalculatedIncentive>& CalculatedIncentive::Fields()
{
    static const auto map = JsonFieldMap<CalculatedIncentive>()
                                .String("id", &CalculatedIncentive::id)
                                .String("title", &CalculatedIncentive::title)
                                .String("comment", &CalculatedIncentive::comment)
                                .Object("amountExpression", &CalculatedIncentive::amountExpression)
                                .Bool("lockKeyAspects", &CalculatedIncentive::lockKeyAspects);
    return map;
}

// Measures appear here only as id strings under "measureIDs". Removing a measure from its own list
// does not touch this one, so an id may have no match when it is looked up.
const JsonFieldMap<Proposal>& Proposal::Fields()
{
    // The entries of additionalProposalIncentives use ManualIncentive's table, which a measure's
    // manualIncentives use too. A key changed there changes the stored form of both documents.
    static const auto map = JsonFieldMap<Proposal>()
                                .String("id", &Proposal::id)
                                .String("title", &Proposal::title)
                                .String("assumptions", &Proposal::assumptions)
                                .ObjectList("additionalCosts", &Proposal::additionalCosts)
                                .ObjectList("additionalProposalIncentives", &Proposal::additionalProposalIncentives)
                                .String("selectedFundingSourceName", &Proposal::selectedFundingSourceName)
                                .Double("fundingSourceIncentivePercentage", &Proposal::fundingSourceIncentivePercentage)
                                .StringList("measureIDs", &Proposal::measureIDs)
                                .String("classIdentifierFilter", &Proposal::classIdentifierFilter)
                                .String("lastChanged", &Proposal::lastChanged)
                                .String("lastChangedUserOID", &Proposal::lastChangedUserOID);
    return map;
}

// Wraps the array under "items", which makes the document a JSON object at its top and leaves room
// for further keys beside the list.
const JsonFieldMap<Proposals>& Proposals::Fields()
{
    static const auto map = JsonFieldMap<Proposals>().ObjectList("items", &Proposals::items);
    return map;
}

// Both flags start false, so a new object allows neither case. A measure without this object at
// all is a third state, which readers have to tell apart from both flags being false.
const JsonFieldMap<MeasureScopeHandling>& MeasureScopeHandling::Fields()
{
    static const auto map
        = JsonFieldMap<MeasureScopeHandling>()
              .Bool("allowExistingItems", &MeasureScopeHandling::allowExistingItems)
              .Bool("allowItemsFromMultipleMeasures", &MeasureScopeHandling::allowItemsFromMultipleMeasures);
    return map;
}

// Reached through a measure's "areaItemClassHandling" key. The two flags are independent, so area
// items and controls can both be allowed, or neither.
const JsonFieldMap<MeasureAreaItemClassHandling>& MeasureAreaItemClassHandling::Fields()
{
    static const auto map = JsonFieldMap<MeasureAreaItemClassHandling>()
                                .Bool("allowAreaItems", &MeasureAreaItemClassHandling::allowAreaItems)
                                .Bool("allowControls", &MeasureAreaItemClassHandling::allowControls);
    return map;
}

// Both bounds are strings. Code that means them as numbers has to convert them before comparing,
// because as text "10" sorts before "9".
const JsonFieldMap<FilterPropertyItemRange>& FilterPropertyItemRange::Fields()
{
    // The member _to is stored as "to", without the underscore. Using the member's spelling as the
    // key would leave the upper bound of stored ranges unread.
    static const auto map = JsonFieldMap<FilterPropertyItemRange>()
                                .String("from", &FilterPropertyItemRange::from)
                                .String("to", &FilterPropertyItemRange::_to);
    return map;
}

// The member _type maps to "type" here, whereas Operand's member of the same name keeps its
// underscore in the key. The two tables must not be aligned with each other.
const JsonFieldMap<FilterPropertyItem>& FilterPropertyItem::Fields()
{
    // regexes holds bare strings and ranges holds objects with two bounds, hence StringList for
    // one and ObjectList for the other. Both may be filled in the same item, as the table makes no
    // choice between them.
    static const auto map = JsonFieldMap<FilterPropertyItem>()
                                .String("matchOperator", &FilterPropertyItem::matchOperator)
                                .Bool("invert", &FilterPropertyItem::invert)
                                .String("name", &FilterPropertyItem::name)
                                .String("type", &FilterPropertyItem::_type)
                                .StringList("regexes", &FilterPropertyItem::regexes)
                                .ObjectList("ranges", &FilterPropertyItem::ranges);
    return map;
}

// The object has no version field of its own. The version shows only in the key "propertiesV1"
// under which Filter holds it, so an incompatible layout would need a different key there.
const JsonFieldMap<FilterPropertiesV1>& FilterPropertiesV1::Fields()
{
    static const auto map = JsonFieldMap<FilterPropertiesV1>()
                                .String("combineOperator", &FilterPropertiesV1::combineOperator)
                                .ObjectList("items", &FilterPropertiesV1::items);
    return map;
}

// classIdentifier is stored as "areaItemType", so a search for the member name in stored text
// finds nothing. propertiesV1 is null when the filter has no property conditions object.
const JsonFieldMap<Filter>& Filter::Fields()
{
    static const auto map = JsonFieldMap<Filter>()
                                .String("areaItemType", &Filter::classIdentifier)
                                .String("filterMode", &Filter::filterMode)
                                .String("filterHash", &Filter::filterHash)
                                .String("transformationID", &Filter::transformationID)
                                .Object("propertiesV1", &Filter::propertiesV1);
    return map;
}

// Its filter is of the same type as the one on TransformationV1, one level further down the tree.
// Both go through Filter's table, so a change of keys there reaches both places.
const JsonFieldMap<ControlTarget>& ControlTarget::Fields()
{
    static const auto map = JsonFieldMap<ControlTarget>()
                                .Double("controlSavingsPercentage", &ControlTarget::controlSavingsPercentage)
                                .String("areaCompareID", &ControlTarget::areaCompareID)
                                .Object("filter", &ControlTarget::filter);
    return map;
}

// The area is named by areaCompareID and not owned, so the target keeps its own count and schedule
// values whatever happens to the area's data.
const JsonFieldMap<AreaTarget>& AreaTarget::Fields()
{
    // count and availableIndicator are int members and use Int, while the schedules are double and
    // use Double. The member pointer fixes the type, so changing a member's type means changing
    // its registration too.
    static const auto map = JsonFieldMap<AreaTarget>()
                                .String("areaCompareID", &AreaTarget::areaCompareID)
                                .Int("count", &AreaTarget::count)
                                .Bool("usedInProposal", &AreaTarget::usedInProposal)
                                .ObjectList("controlTargets", &AreaTarget::controlTargets)
                                .Int("availableIndicator", &AreaTarget::availableIndicator)
                                .String("installationDateTime", &AreaTarget::installationDateTime)
                                .Bool("isOperatingScheduleChanged", &AreaTarget::isOperatingScheduleChanged)
                                .Double("newOperatingSchedule", &AreaTarget::newOperatingSchedule)
                                .Double("newOperatingScheduleInPeak", &AreaTarget::newOperatingScheduleInPeak);
    return map;
}

// One action carries the item, its unit figures and the areas it applies to. The cost, price and
// tax entries are per unit; nothing in this table multiplies them by the counts in targets.
const JsonFieldMap<TransformationActionV1>& TransformationActionV1::Fields()
{
    using A = TransformationActionV1;
    // jsonObject is registered as a string, so JSON text in it is nested as escaped text and not
    // as an object: {"a":1} is written as "{\"a\":1}". Reading a value inside it takes a second
    // parse.
    static const auto map = JsonFieldMap<A>()
                                .String("jsonObject", &A::jsonObject)
                                .Bool("isControl", &A::isControl)
                                .Bool("isNetworkControl", &A::isNetworkControl)
                                .String("networkControlLocation", &A::networkControlLocation)
                                .Int("networkControlCount", &A::networkControlCount)
                                .Double("unitInstallationCost", &A::unitInstallationCost)
                                .Double("unitItemCost", &A::unitItemCost)
                                .Double("unitInstallationPrice", &A::unitInstallationPrice)
                                .Double("unitItemPrice", &A::unitItemPrice)
                                .Double("unitMaintenanceItemCost", &A::unitMaintenanceItemCost)
                                .Double("unitMaintenanceLaborCost", &A::unitMaintenanceLaborCost)
                                .Double("unitMaintenanceOtherCost", &A::unitMaintenanceOtherCost)
                                .Double("unitMaterialTax", &A::unitMaterialTax)
                                .Double("unitInstallationTax", &A::unitInstallationTax)
                                .Object("incentive", &A::incentive)
                                .String("selectedFundingSourceName", &A::selectedFundingSourceName)
                                .Double("estimatedUnitLifetimeYears", &A::estimatedUnitLifetimeYears)
                                .String("note", &A::note)
                                .ObjectList("targets", &A::targets);
    return map;
}

// filter and actionV1 are separate optional objects, so either may be null without the other.
// operation is free text, and the table does not restrict its values.
const JsonFieldMap<TransformationV1>& TransformationV1::Fields()
{
    static const auto map = JsonFieldMap<TransformationV1>()
                                .String("id", &TransformationV1::id)
                                .String("operation", &TransformationV1::operation)
                                .Object("filter", &TransformationV1::filter)
                                .Object("actionV1", &TransformationV1::actionV1)
                                .Double("optionalDeinstallationCost", &TransformationV1::optionalDeinstallationCost);
    return map;
}

// jsonObject is carried as a string here too, and count is a whole number held beside it, so the
// quantity can be read without parsing that text.
const JsonFieldMap<AutomaticAreaItemAccessory>& AutomaticAreaItemAccessory::Fields()
{
    static const auto map = JsonFieldMap<AutomaticAreaItemAccessory>()
                                .String("id", &AutomaticAreaItemAccessory::id)
                                .Int("count", &AutomaticAreaItemAccessory::count)
                                .String("jsonObject", &AutomaticAreaItemAccessory::jsonObject);
    return map;
}

// Shares the unit cost, lifetime and incentive keys with TransformationActionV1 but has none of
// its price, tax or maintenance keys. Code that turns a replacement into an action has to supply
// those figures itself.
const JsonFieldMap<AutomaticAreaItemReplacement>& AutomaticAreaItemReplacement::Fields()
{
    using R = AutomaticAreaItemReplacement;
    // arrayIndex is a stored number, independent of the element's position in a measure's
    // automaticAreaItems. Moving elements in that list does not renumber it.
    static const auto map = JsonFieldMap<R>()
                                .String("id", &R::id)
                                .Object("choiceConditionParseTree", &R::choiceConditionParseTree)
                                .String("jsonObject", &R::jsonObject)
                                .ObjectList("accessories", &R::accessories)
                                .Double("unitInstallationCost", &R::unitInstallationCost)
                                .Double("unitItemCost", &R::unitItemCost)
                                .Object("incentive", &R::incentive)
                                .Double("estimatedUnitLifetimeYears", &R::estimatedUnitLifetimeYears)
                                .Int("arrayIndex", &R::arrayIndex);
    return map;
}

// Each condition is held twice, as text and as a parse tree, for example under "preCondition" and
// "preConditionParseTree". Nothing here derives one from the other, so code that changes one form
// has to bring the other in line itself.
const JsonFieldMap<Measure>& Measure::Fields()
{
    // The key "scopeMeasureID" is singular although it holds a list of ids. Changing it to match
    // the member name would make the lists in stored measures unreadable.
    static const auto map = JsonFieldMap<Measure>()
                                .String("id", &Measure::id)
                                .String("templateMeasureID", &Measure::templateMeasureID)
                                .String("collectorMeasureID", &Measure::collectorMeasureID)
                                .String("programID", &Measure::programID)
                                .String("title", &Measure::title)
                                .String("description", &Measure::description)
                                .String("preCondition", &Measure::preCondition)
                                .String("postCondition", &Measure::postCondition)
                                .String("uniqueMeasureCode", &Measure::uniqueMeasureCode)
                                .String("userRemark", &Measure::userRemark)
                                .String("measureType", &Measure::measureType)
                                .Object("preConditionParseTree", &Measure::preConditionParseTree)
                                .Object("postConditionParseTree", &Measure::postConditionParseTree)
                                .String("preConditionScope", &Measure::preConditionScope)
                                .String("postConditionScope", &Measure::postConditionScope)
                                .Object("areaItemClassHandling", &Measure::areaItemClassHandling)
                                .Object("scopeHandling", &Measure::scopeHandling)
                                .String("controlPlacement", &Measure::controlPlacement)
                                .Bool("isSingleAreaMeasure", &Measure::isSingleAreaMeasure)
                                .String("singleAreaID", &Measure::singleAreaID)
                                .Bool("lockMeasureKeyAspects", &Measure::lockMeasureKeyAspects)
                                .StringList("scopeMeasureID", &Measure::scopeMeasureIDs)
                                .ObjectList("transformations", &Measure::transformations)
                                .ObjectList("manualIncentives", &Measure::manualIncentives)
                                .ObjectList("calculatedIncentives", &Measure::calculatedIncentives)
                                .Double("lifeTimeInYears", &Measure::lifeTimeInYears)
                                .ObjectList("automaticAreaItems", &Measure::automaticAreaItems)
                                .String("usage", &Measure::usage)
                                .ObjectList("preConditionDataRequirements", &Measure::preConditionDataRequirements);
    return map;
}

// Uses the same "items" key as Proposals and TransformationGroups, so the key does not reveal
// which document a text holds. The caller has to know the type from where the text came from.
const JsonFieldMap<TMeasures>& TMeasures::Fields()
{
    static const auto map = JsonFieldMap<TMeasures>().ObjectList("items", &TMeasures::items);
    return map;
}

// Null and zero mean different things here: incentive and applicability may be absent, while the
// prices and percentages are plain doubles, in which a 0 does not show whether a figure was ever
// given.
const JsonFieldMap<FundingSourceCost>& FundingSourceCost::Fields()
{
    using C = FundingSourceCost;
    // "BudgetTypeID" starts with a capital letter, unlike its neighbours. JSON keys are
    // case-sensitive, so the spelling has to stay as it is.
    static const auto map = JsonFieldMap<C>()
                                .String("id", &C::id)
                                .String("catalogItemID", &C::catalogItemID)
                                .String("productCode", &C::productCode)
                                .Double("materialPrice", &C::materialPrice)
                                .Double("materialTaxPercentage", &C::materialTaxPercentage)
                                .Double("installationPrice", &C::installationPrice)
                                .Double("installationTaxPercentage", &C::installationTaxPercentage)
                                .String("measureCode", &C::measureCode)
                                .String("measureTypeCode", &C::measureTypeCode)
                                .String("subProgramCode", &C::subProgramCode)
                                .String("measureReportGroup", &C::measureReportGroup)
                                .Double("measureMaxPrice", &C::measureMaxPrice)
                                .Double("measureMaxCost", &C::measureMaxCost)
                                .String("measureMaxCostUnit", &C::measureMaxCostUnit)
                                .Double("measureMaxCostUnitQty", &C::measureMaxCostUnitQty)
                                .String("measureClassification", &C::measureClassification)
                                .String("measureReimbursementCode", &C::measureReimbursementCode)
                                .Bool("measurePriority", &C::measurePriority)
                                .String("BudgetTypeID", &C::BudgetTypeID)
                                .String("measureUtilityRebate", &C::measureUtilityRebate)
                                .String("measurePreCondition", &C::measurePreCondition)
                                .String("measurePostCondition", &C::measurePostCondition)
                                .String("measureDeemedSavingsValue", &C::measureDeemedSavingsValue)
                                .String("measureDeemedSavingsUnits", &C::measureDeemedSavingsUnits)
                                .Object("incentive", &C::incentive)
                                .Object("applicability", &C::applicability);
    return map;
}

// Prices belong to the source that owns them: the same catalogItemID may occur under two sources
// with different prices, so a lookup needs the source's name as well as the item's id.
const JsonFieldMap<FundingSource>& FundingSource::Fields()
{
    static const auto map = JsonFieldMap<FundingSource>()
                                .String("name", &FundingSource::name)
                                .ObjectList("costItems", &FundingSource::costItems)
                                .Double("defaultIncentivePercentage", &FundingSource::defaultIncentivePercentage);
    return map;
}

// The array sits under "fundingSources" and not under "items" as in several other root objects, so
// a generic reader cannot assume one common list key.
const JsonFieldMap<TFundingSources>& TFundingSources::Fields()
{
    static const auto map
        = JsonFieldMap<TFundingSources>().ObjectList("fundingSources", &TFundingSources::fundingSources);
    return map;
}

// The elements have the same type as a measure's transformations, but the key is
// "transformationsV1" here and "transformations" there. Copying the text of such a list between
// the documents means changing the key.
const JsonFieldMap<TransformationGroup>& TransformationGroup::Fields()
{
    // The override is an object that holds a list, so one entry sits two levels down:
    // "controlEnergyReductionOverride" holds "overrides", which holds objects with "tag" and
    // "value".
    static const auto map
        = JsonFieldMap<TransformationGroup>()
              .String("id", &TransformationGroup::id)
              .String("name", &TransformationGroup::name)
              .String("description", &TransformationGroup::description)
              .Bool("chosen", &TransformationGroup::chosen)
              .ObjectList("transformationsV1", &TransformationGroup::transformationsV1)
              .Object("controlEnergyReductionOverride", &TransformationGroup::controlEnergyReductionOverride);
    return map;
}

// Several groups may have chosen set at the same time as far as this table goes; a rule of one
// chosen group has to be kept by the code that edits the list.
const JsonFieldMap<TransformationGroups>& TransformationGroups::Fields()
{
    static const auto map = JsonFieldMap<TransformationGroups>().ObjectList("items", &TransformationGroups::items);
    return map;
}

// The table passes content through as plain text. A reader has to decode the Base64 first and
// decompress the bytes afterwards, and a writer does the reverse. Base64 adds a third to the size,
// so 3,000 compressed bytes take 4,000 characters.
const JsonFieldMap<ProgramReport>& ProgramReport::Fields()
{
    static const auto map = JsonFieldMap<ProgramReport>()
                                .String("id", &ProgramReport::id)
                                .String("title", &ProgramReport::title)
                                .String("content", &ProgramReport::content);
    return map;
}

// The list key is "reports". Each entry carries its whole template, so reading this document to
// list only the titles still loads the contents.
const JsonFieldMap<ProgramReports>& ProgramReports::Fields()
{
    static const auto map = JsonFieldMap<ProgramReports>().ObjectList("reports", &ProgramReports::reports);
    return map;
}

// The two levels are separate flags, and nothing here makes the second depend on the first.
// measureID ties the outcome to a measure without owning it.
const JsonFieldMap<TMeasureQualificationResult>& TMeasureQualificationResult::Fields()
{
    static const auto map = JsonFieldMap<TMeasureQualificationResult>()
                                .Bool("level1Qualified", &TMeasureQualificationResult::level1Qualified)
                                .Bool("level2Qualified", &TMeasureQualificationResult::level2Qualified)
                                .String("measureID", &TMeasureQualificationResult::measureID);
    return map;
}
