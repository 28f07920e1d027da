#pragma once

// The program's property rules on a business object: each mapped property
// may carry a Boolean rule (a validator of the program's permissions) for
// existing items, recommended items or both. A property whose rule answers
// False is reported as broken; missing rules, unmapped objects and
// properties the program does not allow count as valid.

#include "model/QuendraMobileTypes.h"

#include <QString>
#include <memory>
#include <vector>

class TBOBaseObject;
class TAreaItemPropertyMappingAccessor;
class TExpressionEngine;
namespace qern::rtti {
struct PropertyInfo;
}

// One broken rule.
struct TValidationResultObject {
    TBOBaseObject* bo = nullptr;
    const qern::rtti::PropertyInfo* validatedProperty = nullptr; // always null
    QString MessageHeadline;
    QString MessageBody;
    TRuleResultType level = TRuleResultType::rrtError;
};

class TValidator {
public:
    // Whether the program has a rule for the property.
    bool IsRequired(const TBOBaseObject* boInstance, const TAreaItemPropertyMappingAccessor* aProperty,
                    bool isForRecommendedItem) const;
    // Evaluates the property's rule; true when it answers False (headline,
    // body and level then describe it). A rule that answers no Boolean
    // counts as kept. Exceptions of the engine reach the caller.
    bool IsRuleBrokenForProperty(TBOBaseObject* boInstance, const TAreaItemPropertyMappingAccessor* aProperty,
                                 QString& MessageHeadline, QString& MessageBody, TRuleResultType& level,
                                 bool isForRecommendedItem) const;
    // Object-level rules do not exist.
    bool IsRuleBrokenForBO(TBOBaseObject*, QString&, QString&, TRuleResultType&) const { return false; }

    TExpressionEngine* expressionEngine = nullptr; // not owned
};

// One validation pass (one group, one status update, one screen decision):
// nothing is cached between calls.
class TValidation {
public:
    TValidation();
    ~TValidation();
    TValidation(const TValidation&) = delete;
    TValidation& operator=(const TValidation&) = delete;

    bool IsPropertyRequired(const TBOBaseObject* bo, const TAreaItemPropertyMappingAccessor* aProperty,
                            bool isForRecommendedItem) const;
    // Appends a record for a broken rule to results; false when one was broken.
    bool IsValidProperty(TBOBaseObject* bo, const TAreaItemPropertyMappingAccessor* aProperty,
                         std::vector<TValidationResultObject>& results, bool isForRecommendedItem) const;
    // Every mapped property the program allows, in mapping order; stops at the first broken one.
    bool IsValidProperties(TBOBaseObject* bo, bool isForRecommendedItem) const;
    bool ContainsAnyValidators(const TBOBaseObject* bo, bool isForRecommendedItem) const;

private:
    std::unique_ptr<TExpressionEngine> m_expressionEngine;
    TValidator m_validator;
};
