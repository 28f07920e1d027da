/*
 * Judges an object's properties by rule expressions that the application's permissions supply for
 * its class and property name. TValidation owns the expression engine and lends it to its
 * validator, which looks up a rule and evaluates it on the object. TValidation then records a
 * broken rule as a result entry, or sums up over the allowed properties. One flag travels through
 * all these calls and selects which kind of rule is looked up. Where no rule can be found, the
 * property counts as valid.
 */
#include "shell/detailview/ValidationEngine.h"

#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "services/AreaItemPermissions.h"
#include "services/ClassMappingHelpers.h"
#include "services/ExpressionEngine.h"

namespace {

const TAreaItemPermissions* Permissions()
{
    const IApplicationContext* context = AppContext();
    return context ? context->Permissions() : nullptr;
}

const Expression* ValidatorOf(const TBOBaseObject* bo, const TAreaItemPropertyMappingAccessor* aProperty,
                              bool isForRecommendedItem)
{
    const TAreaItemPermissions* permissions = Permissions();
    if (!bo || !aProperty || !permissions)
        return nullptr;
    // The flag goes in twice, once negated, so exactly one of the two kinds is requested.
    return permissions->GetAreaItemPropertyValidator(bo->GetClassIdentifier(), aProperty->Name(), !isForRecommendedItem,
                                                     isForRecommendedItem);
}

// The mapped properties of the object that the program allows, in mapping order.
template <typename Visit>
bool AnyAllowedProperty(const TBOBaseObject* bo, Visit visit)
{
    const TAreaItemClassMappingAccessor mapping(bo);
    if (!mapping.IsValidMapping())
        return false;
    const TAreaItemPermissions* permissions = Permissions();
    for (int i = 0; i < mapping.PropertyCount(); ++i) {
        const TAreaItemPropertyMappingAccessor* property = mapping.GetPropertyAccessor(i);
        // Without permissions no property is filtered out and every mapped one is visited.
        if (permissions && !permissions->IsAllowedAreaItemProperty(bo->GetClassIdentifier(), property->Name()))
            continue;
        // The first true ends the walk: with five properties and a hit on the second, the last
        // three are never visited.
        if (visit(property))
            return true;
    }
    return false;
}

} // namespace

bool TValidator::IsRequired(const TBOBaseObject* boInstance, const TAreaItemPropertyMappingAccessor* aProperty,
                            bool isForRecommendedItem) const
{
    return ValidatorOf(boInstance, aProperty, isForRecommendedItem) != nullptr;
}

bool TValidator::IsRuleBrokenForProperty(TBOBaseObject* boInstance, const TAreaItemPropertyMappingAccessor* aProperty,
                                         QString& MessageHeadline, QString& MessageBody, TRuleResultType& level,
                                         bool isForRecommendedItem) const
{
    MessageHeadline.clear();
    MessageBody.clear();
    const Expression* ex = ValidatorOf(boInstance, aProperty, isForRecommendedItem);
    if (!ex || !expressionEngine)
        return false;
    // The cast yields null for an object that is not a TIBF_AreaItem, and the engine is then
    // called with that null.
    const TResult result
        = expressionEngine->CalculateExpressionLocalData(ex, nullptr, dynamic_cast<TIBF_AreaItem*>(boInstance));
    // The texts and level are filled in even when the rule holds, so only the return value tells
    // whether it is broken.
    MessageHeadline = aProperty->Name() + QStringLiteral(" is required");
    MessageBody = QStringLiteral("Failed: ") + TExpressionEngine::ExpressionToString(ex);
    level = TRuleResultType::rrtError;
    // Only a boolean false breaks the rule; a result of another type counts as passed.
    return result.dataType == TResultDatatype::rdtBoolean && !result.valueBoolean;
}

TValidation::TValidation() : m_expressionEngine(std::make_unique<TExpressionEngine>())
{
    // The validator merely borrows the engine, and without this pointer it would report no rule as
    // broken.
    m_validator.expressionEngine = m_expressionEngine.get();
}

TValidation::~TValidation() = default;

bool TValidation::IsPropertyRequired(const TBOBaseObject* bo, const TAreaItemPropertyMappingAccessor* aProperty,
                                     bool isForRecommendedItem) const
{
    return m_validator.IsRequired(bo, aProperty, isForRecommendedItem);
}

bool TValidation::IsValidProperty(TBOBaseObject* bo, const TAreaItemPropertyMappingAccessor* aProperty,
                                  std::vector<TValidationResultObject>& results, bool isForRecommendedItem) const
{
    QString headline, body;
    TRuleResultType level = TRuleResultType::rrtError;
    if (!m_validator.IsRuleBrokenForProperty(bo, aProperty, headline, body, level, isForRecommendedItem))
        return true;
    // Entries are appended and earlier ones kept, so one vector can gather the findings of several
    // properties.
    results.push_back({bo, nullptr, headline, body, level});
    return level != TRuleResultType::rrtError;
}

bool TValidation::IsValidProperties(TBOBaseObject* bo, bool isForRecommendedItem) const
{
    if (!bo)
        return true;
    std::vector<TValidationResultObject> results;
    const bool anyBroken = AnyAllowedProperty(bo, [&](const TAreaItemPropertyMappingAccessor* property) {
        // Negated so that the walk stops at the first invalid property; the collected results are
        // dropped, as only the yes or no is returned.
        return !IsValidProperty(bo, property, results, isForRecommendedItem);
    });
    return !anyBroken;
}

bool TValidation::ContainsAnyValidators(const TBOBaseObject* bo, bool isForRecommendedItem) const
{
    if (!bo)
        return false;
    return AnyAllowedProperty(bo, [&](const TAreaItemPropertyMappingAccessor* property) {
        // Asks only whether a rule exists and evaluates nothing, so the object's values play no
        // part here.
        return m_validator.IsRequired(bo, property, isForRecommendedItem);
    });
}
