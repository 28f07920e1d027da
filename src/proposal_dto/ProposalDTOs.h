/*
 * Models the documents as trees of structs. The longest chain runs from a measure through its
 * transformations, each with a filter and an action, to the action's area targets and their
 * control targets, which carry filters again. Expression trees recur where a condition or an
 * amount is computed instead of stored as a number. Small root structs wrap one array each, so
 * that a document is a JSON object at its top. References between documents are id strings and not
 * pointers, so the code that uses them has to look the ids up.
 */
#pragma once

// The measure, proposal and program documents kept as JSON text in string
// columns of files and programs. Plain data: every field is public, every
// object owns the objects and arrays of objects it holds, and a new object is
// empty (empty strings, zeros, false, absent objects, empty arrays).
//
// Each class states its JSON fields once, in document order, in Fields().
// The key equals the field name except for a few that the stored format
// spells differently (noted beside the field).

#include "proposal_dto/DocumentText.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Operand owns an Expression before that struct is defined. A std::unique_ptr member can be
// declared with the name alone, which is what lets the two types nest in each other.
struct Expression;
// Stays incomplete in this header, so code that reads the overrides of a group has to include
// OverrideEnergyReductionDTOs.h itself.
struct OverrideEnergyReductions;

// One operand of a program expression: a variable, a literal or a nested expression.
struct Operand {
    QString _type;
    QString _variable;
    QString _literal;
    std::unique_ptr<Expression> _expression;

    Operand();
    // Declaring a destructor suppresses the implicit move operations, and the std::unique_ptr
    // member rules out copying. An Operand can therefore be neither copied nor moved, and is
    // handed over through the pointer that owns it.
    ~Operand();
    static const qern::json::JsonFieldMap<Operand>& Fields();
};

// A program expression: an operator with up to three operands (absent when unused).
struct Expression {
    QString _operator;
    std::unique_ptr<Operand> _operand1;
    std::unique_ptr<Operand> _operand2;
    std::unique_ptr<Operand> _operand3;
    QString resultStoragePropertyName;

    Expression();
    ~Expression();
    static const qern::json::JsonFieldMap<Expression>& Fields();
};

// The expression set of one item column (SExpressions1..10).
struct Expressions {
    bool importBasicFileData = false;
    bool importCompleteFileData = false;
    bool isJSONResult = false;
    bool isStoreResultInItem = false;
    QString jsonResultPropertyName;
    bool evaluateOnAddToArea = false;
    bool evaluateOnItemInfoButton = false;
    QString evaluateOnItemInfoButtonText;
    bool evaluateOnItemInfoClose = false;
    bool evaluateOnProposalCalculation = false;
    bool evaluateOnItemInfoPropertyChange = false;
    TDtoList<Expression> _expressions;

    static const qern::json::JsonFieldMap<Expressions>& Fields();
};

// An extra cost on a proposal, outside the costs of its measures.
struct AdditionalCostItem {
    QString id;
    QString title;
    double cost = 0;
    double marginPercent = 0;

    static const qern::json::JsonFieldMap<AdditionalCostItem>& Fields();
};

// An incentive whose amount is entered as a number; proposals and measures both hold lists of it.
struct ManualIncentive {
    QString id;
    QString title;
    QString comment;
    double amount = 0;
    bool lockKeyAspects = false;

    static const qern::json::JsonFieldMap<ManualIncentive>& Fields();
};

struct CalculatedIncentive {
    QString id;
    QString title;
    QString comment;
    // Null until an expression is set, which is not the same as an amount of 0.
    std::unique_ptr<Expression> amountExpression;
    bool lockKeyAspects = false;

    static const qern::json::JsonFieldMap<CalculatedIncentive>& Fields();
};

// Selects measures by id and adds its own costs and incentives to them; the computed figures are
// kept apart, in ProposalResultProjections.
struct Proposal {
    QString id;
    QString title;
    QString assumptions;
    TDtoList<AdditionalCostItem> additionalCosts;
    TDtoList<ManualIncentive> additionalProposalIncentives;
    QString selectedFundingSourceName;
    double fundingSourceIncentivePercentage = 0;
    QStringList measureIDs;
    QString classIdentifierFilter;
    QString lastChanged;
    QString lastChangedUserOID;

    static const qern::json::JsonFieldMap<Proposal>& Fields();
};

struct Proposals {
    // The order matters beyond this document: AllProposalResults holds one result per proposal in
    // this same order, so reordering here without recomputing breaks the match by position.
    TDtoList<Proposal> items;

    static const qern::json::JsonFieldMap<Proposals>& Fields();
};

struct MeasureScopeHandling {
    bool allowExistingItems = false;
    bool allowItemsFromMultipleMeasures = false;

    static const qern::json::JsonFieldMap<MeasureScopeHandling>& Fields();
};

struct MeasureAreaItemClassHandling {
    bool allowAreaItems = false;
    bool allowControls = false;

    static const qern::json::JsonFieldMap<MeasureAreaItemClassHandling>& Fields();
};

// Bounds are kept as text, so one range type serves numeric and other values alike.
struct FilterPropertyItemRange {
    QString from;
    QString _to; // key "to"

    static const qern::json::JsonFieldMap<FilterPropertyItemRange>& Fields();
};

struct FilterPropertyItem {
    QString matchOperator;
    bool invert = false;
    QString name;
    QString _type; // key "type"
    QStringList regexes;
    TDtoList<FilterPropertyItemRange> ranges;

    static const qern::json::JsonFieldMap<FilterPropertyItem>& Fields();
};

// Joins its items with one combineOperator, so mixed and nested combinations cannot be expressed
// in a single object.
struct FilterPropertiesV1 {
    QString combineOperator;
    TDtoList<FilterPropertyItem> items;

    static const qern::json::JsonFieldMap<FilterPropertiesV1>& Fields();
};

// Used both for a whole transformation and for a single control target inside its action.
struct Filter {
    QString classIdentifier; // key "areaItemType"
    QString filterMode;
    QString filterHash;
    QString transformationID;
    std::unique_ptr<FilterPropertiesV1> propertiesV1;

    static const qern::json::JsonFieldMap<Filter>& Fields();
};

struct ControlTarget {
    double controlSavingsPercentage = 0;
    QString areaCompareID;
    std::unique_ptr<Filter> filter;

    static const qern::json::JsonFieldMap<ControlTarget>& Fields();
};

struct AreaTarget {
    QString areaCompareID;
    // An int for one area. Totals over areas use qint64 in the result types, so widen before
    // multiplying: 50,000 units times 50,000 areas is 2,500,000,000, above the int limit of
    // 2,147,483,647.
    int count = 0;
    bool usedInProposal = false;
    TDtoList<ControlTarget> controlTargets;
    int availableIndicator = 0;
    QString installationDateTime;
    // Kept as a flag because 0 is the default of both schedule values below, so a 0 alone cannot
    // show whether a new schedule was set.
    bool isOperatingScheduleChanged = false;
    double newOperatingSchedule = 0;
    double newOperatingScheduleInPeak = 0;

    static const qern::json::JsonFieldMap<AreaTarget>& Fields();
};

struct TransformationActionV1 {
    QString jsonObject;
    bool isControl = false;
    // Separate from isControl, so the struct permits all four combinations of the two flags.
    bool isNetworkControl = false;
    QString networkControlLocation;
    int networkControlCount = 0;
    double unitInstallationCost = 0;
    double unitItemCost = 0;
    double unitInstallationPrice = 0;
    double unitItemPrice = 0;
    double unitMaintenanceItemCost = 0;
    double unitMaintenanceLaborCost = 0;
    double unitMaintenanceOtherCost = 0;
    double unitMaterialTax = 0;
    double unitInstallationTax = 0;
    std::unique_ptr<Expression> incentive;
    QString selectedFundingSourceName;
    double estimatedUnitLifetimeYears = 0;
    QString note;
    TDtoList<AreaTarget> targets;

    static const qern::json::JsonFieldMap<TransformationActionV1>& Fields();
};

// Pairs what is matched with what is done to it; both parts are optional pointers and need a null
// check.
struct TransformationV1 {
    QString id;
    QString operation;
    std::unique_ptr<Filter> filter;
    std::unique_ptr<TransformationActionV1> actionV1;
    double optionalDeinstallationCost = 0;

    static const qern::json::JsonFieldMap<TransformationV1>& Fields();
};

struct AutomaticAreaItemAccessory {
    QString id;
    int count = 0;
    QString jsonObject;

    static const qern::json::JsonFieldMap<AutomaticAreaItemAccessory>& Fields();
};

// One candidate item, with an optional condition tree for choosing it and the accessories that
// come with it.
struct AutomaticAreaItemReplacement {
    QString id;
    std::unique_ptr<Expression> choiceConditionParseTree;
    QString jsonObject;
    TDtoList<AutomaticAreaItemAccessory> accessories;
    double unitInstallationCost = 0;
    double unitItemCost = 0;
    std::unique_ptr<Expression> incentive;
    double estimatedUnitLifetimeYears = 0;
    int arrayIndex = 0;

    static const qern::json::JsonFieldMap<AutomaticAreaItemReplacement>& Fields();
};

// The root of the deepest tree in this header. Destroying a measure frees its transformations,
// incentives and expressions with it, so a raw pointer into any of them must not outlive it.
struct Measure {
    QString id;
    QString templateMeasureID;
    QString collectorMeasureID;
    QString programID;
    QString title;
    QString description;
    QString preCondition;
    QString postCondition;
    QString uniqueMeasureCode;
    QString userRemark;
    QString measureType;
    std::unique_ptr<Expression> preConditionParseTree;
    std::unique_ptr<Expression> postConditionParseTree;
    QString preConditionScope;
    QString postConditionScope;
    std::unique_ptr<MeasureAreaItemClassHandling> areaItemClassHandling;
    std::unique_ptr<MeasureScopeHandling> scopeHandling;
    QString controlPlacement;
    bool isSingleAreaMeasure = false;
    // Goes with isSingleAreaMeasure; the struct does not clear it when the flag is false, so test
    // the flag first.
    QString singleAreaID;
    bool lockMeasureKeyAspects = false;
    QStringList scopeMeasureIDs; // key "scopeMeasureID"
    TDtoList<TransformationV1> transformations;
    TDtoList<ManualIncentive> manualIncentives;
    TDtoList<CalculatedIncentive> calculatedIncentives;
    double lifeTimeInYears = 0;
    TDtoList<AutomaticAreaItemReplacement> automaticAreaItems;
    QString usage;
    TDtoList<Expression> preConditionDataRequirements;

    static const qern::json::JsonFieldMap<Measure>& Fields();
};

struct TMeasures {
    TDtoList<Measure> items;

    static const qern::json::JsonFieldMap<TMeasures>& Fields();
};

// One priced catalog item of a funding source.
struct FundingSourceCost {
    QString id;
    QString catalogItemID;
    QString productCode;
    double materialPrice = 0;
    double materialTaxPercentage = 0;
    double installationPrice = 0;
    double installationTaxPercentage = 0;
    QString measureCode;
    QString measureTypeCode;
    QString subProgramCode;
    QString measureReportGroup;
    double measureMaxPrice = 0;
    double measureMaxCost = 0;
    QString measureMaxCostUnit;
    double measureMaxCostUnitQty = 0;
    QString measureClassification;
    QString measureReimbursementCode;
    bool measurePriority = false;
    QString BudgetTypeID;
    QString measureUtilityRebate;
    QString measurePreCondition;
    QString measurePostCondition;
    // Text, unlike the prices above, so it has to be converted, and a failed conversion handled,
    // before it enters a sum.
    QString measureDeemedSavingsValue;
    QString measureDeemedSavingsUnits;
    std::unique_ptr<Expression> incentive;
    std::unique_ptr<Expression> applicability;

    static const qern::json::JsonFieldMap<FundingSourceCost>& Fields();
};

// Proposals and actions refer to a source through selectedFundingSourceName, so changing name
// breaks those references.
struct FundingSource {
    QString name;
    TDtoList<FundingSourceCost> costItems;
    double defaultIncentivePercentage = 0;

    static const qern::json::JsonFieldMap<FundingSource>& Fields();
};

struct TFundingSources {
    TDtoList<FundingSource> fundingSources;

    static const qern::json::JsonFieldMap<TFundingSources>& Fields();
};

// Owns its own transformations, separate from those of a measure, so an edit in one is not seen in
// the other.
struct TransformationGroup {
    QString id;
    QString name;
    QString description;
    bool chosen = false;
    TDtoList<TransformationV1> transformationsV1;
    // Null when the group has no override object, which differs from an object whose list is
    // empty.
    std::unique_ptr<OverrideEnergyReductions> controlEnergyReductionOverride;

    TransformationGroup();
    ~TransformationGroup();
    static const qern::json::JsonFieldMap<TransformationGroup>& Fields();
};

struct TransformationGroups {
    TDtoList<TransformationGroup> items;

    static const qern::json::JsonFieldMap<TransformationGroups>& Fields();
};

struct ProgramReport {
    QString id;
    QString title;
    QString content; // zlib-compressed, Base64-encoded HTML template

    static const qern::json::JsonFieldMap<ProgramReport>& Fields();
};

struct ProgramReports {
    TDtoList<ProgramReport> reports;

    static const qern::json::JsonFieldMap<ProgramReports>& Fields();
};

// Filled by measure qualification; never stored.
struct TMeasureQualificationResult {
    bool level1Qualified = false;
    bool level2Qualified = false;
    QString measureID;

    static const qern::json::JsonFieldMap<TMeasureQualificationResult>& Fields();
};
