/*
 * Runs the validation of a LAMP item's Watts property against rules supplied as a program's module
 * permissions. SetRule writes a rule into the permissions JSON and hands the parsed permissions to
 * the fake application, where the validation finds them without being passed them. The tests then
 * compare the answers and the collected result records. Since the rules are constant, the outcome
 * turns on the rule, the existing and recommended flags, and whether the program allows the class.
 */
#include "shell/detailview/ValidationEngine.h"

#include "LampMappingFixture.h"
#include "proposal_dto/ProposalDTOs.h"
#include "services/AreaItemPermissions.h"
#include "services/ExpressionEngine.h"

#include <gtest/gtest.h>

namespace {

QString L(const char* text) { return QString::fromUtf8(text); }

// Rules over two literals, so the answer does not depend on the item.
const char* const kFalse = R"({"_operator":">","_operand1":{"_type":"literal","_literal":"1"},)"
                           R"("_operand2":{"_type":"literal","_literal":"2"}})";
const char* const kTrue = R"({"_operator":"<","_operand1":{"_type":"literal","_literal":"1"},)"
                          R"("_operand2":{"_type":"literal","_literal":"2"}})";
// Gives 3, a result that is neither true nor false.
const char* const kNumber = R"({"_operator":"+","_operand1":{"_type":"literal","_literal":"1"},)"
                            R"("_operand2":{"_type":"literal","_literal":"2"}})";
// Evaluating this makes the engine throw.
const char* const kDivideByZero = R"({"_operator":"/","_operand1":{"_type":"literal","_literal":"1"},)"
                                  R"("_operand2":{"_type":"literal","_literal":"0"}})";

// Adds permissions to the mapped LAMP item. The application keeps only their address, so they are
// a member and not a local of SetRule.
class ValidationFixture : public LampMappingFixture {
protected:
    // The program's rule for LAMP.Watts, for existing and/or recommended items.
    void SetRule(const char* rule, bool onExisting, bool onRecommended)
    {
        TIBF_Program program;
        // LAMP has to be listed here, or the class is not allowed and its rule is never run.
        program.SetClassIdentifiers(L(R"({"items":["LAMP"]})"));
        // The rule goes in unquoted as a nested JSON object. The three-argument arg replaces all
        // markers in one pass, so a percent sign inside the rule text would not be taken for a
        // marker.
        program.SetModulePermissions(
            QStringLiteral(R"({"areaItemProperties":[{"typeName":"LAMP","propertyName":"Watts","validator":)"
                           R"({"validateOnExisting":%1,"validateOnRecommended":%2,"validator":%3}}]})")
                .arg(onExisting ? "true" : "false", onRecommended ? "true" : "false", L(rule)));
        permissions.SetPermissionsForProgram(&program);
        app.permissions = &permissions;
    }
    const TAreaItemPropertyMappingAccessor* Watts() const
    {
        return TAreaItemClassMappingAccessor(&item).GetPropertyAccessorByString(L("Watts"));
    }

    TAreaItemPermissions permissions;
};

} // namespace

TEST_F(ValidationFixture, PropertyRules)
{
    struct Case {
        const char* name;
        const char* rule; // null: no rule
        bool onExisting, onRecommended;
        bool forRecommended;
        bool valid;
    };
    // The recommended-only pair uses the same failing rule twice: on an existing item it is not
    // run and the property is valid, on a recommended one it fails.
    const Case cases[] = {
        {"rule answers False", kFalse, true, true, false, false},
        {"rule answers True", kTrue, true, true, false, true},
        {"no rule", nullptr, false, false, false, true},
        {"recommended-only rule on an existing item", kFalse, false, true, false, true},
        {"recommended-only rule on a recommended item", kFalse, false, true, true, false},
        {"a number is no Boolean: valid", kNumber, true, true, false, true},
    };
    for (const Case& c : cases) {
        // The application is shared by all cases, so a case without a rule must take the
        // permissions of the case before it away.
        if (c.rule)
            SetRule(c.rule, c.onExisting, c.onRecommended);
        else
            app.permissions = nullptr;
        TValidation validation;
        std::vector<TValidationResultObject> results;
        EXPECT_EQ(validation.IsValidProperty(&item, Watts(), results, c.forRecommended), c.valid) << c.name;
        // Watts is the only property with a rule, so the check of the whole item has to agree with
        // the check of the property.
        EXPECT_EQ(validation.IsValidProperties(&item, c.forRecommended), c.valid) << c.name;
        if (c.valid) {
            EXPECT_TRUE(results.empty()) << c.name;
            continue;
        }
        // An assertion, because the lines below read the first record.
        ASSERT_EQ(results.size(), 1u) << c.name;
        EXPECT_EQ(results[0].bo, &item);
        // The record names the property only in its headline; this pointer stays null.
        EXPECT_EQ(results[0].validatedProperty, nullptr);
        EXPECT_EQ(results[0].MessageHeadline, L("Watts is required"));
        // The expected text is built from the same rule, so the test does not fix the wording of
        // expressions. The check for a non-empty text keeps two empty strings from passing as
        // equal.
        const auto rule = qern::dto::ParseDocument<Expression>(L(c.rule));
        EXPECT_EQ(results[0].MessageBody, L("Failed: ") + TExpressionEngine::ExpressionToString(rule.get()));
        EXPECT_FALSE(TExpressionEngine::ExpressionToString(rule.get()).isEmpty());
        EXPECT_EQ(results[0].level, TRuleResultType::rrtError);
        // The same array collects further records.
        validation.IsValidProperty(&item, Watts(), results, c.forRecommended);
        EXPECT_EQ(results.size(), 2u);
    }
}

TEST_F(ValidationFixture, ObjectsAndRequiredProperties)
{
    TValidation validation;
    EXPECT_TRUE(validation.IsValidProperties(nullptr, false));
    EXPECT_FALSE(validation.ContainsAnyValidators(nullptr, false));
    EXPECT_FALSE(validation.ContainsAnyValidators(&item, false));

    // A recommended-only rule, so each question below gets opposite answers for the two kinds of
    // item.
    SetRule(kFalse, false, true);
    EXPECT_FALSE(validation.ContainsAnyValidators(&item, false));
    EXPECT_TRUE(validation.ContainsAnyValidators(&item, true));
    EXPECT_TRUE(validation.IsPropertyRequired(&item, Watts(), true));
    EXPECT_FALSE(validation.IsPropertyRequired(&item, Watts(), false));

    // An unmapped object and a property the program does not allow count as valid.
    TIBF_AreaItem unmapped;
    // The fixture maps LAMP only.
    unmapped.SetClassIdentifier(L("BOILER"));
    EXPECT_TRUE(validation.IsValidProperties(&unmapped, true));
    // Module permissions without class identifiers allow no class: its rule is not run.
    TIBF_Program restricted;
    restricted.SetModulePermissions(
        QStringLiteral(R"({"areaItemProperties":[{"typeName":"LAMP","propertyName":"Watts","validator":)"
                       R"({"validateOnRecommended":true,"validator":%1}}]})")
            .arg(L(kFalse)));
    permissions.SetPermissionsForProgram(&restricted);
    std::vector<TValidationResultObject> results;
    // Asked about the property itself, the answer is not valid; the check of the whole item passes
    // over a property that is not allowed.
    EXPECT_FALSE(validation.IsValidProperty(&item, Watts(), results, true));
    EXPECT_TRUE(validation.IsValidProperties(&item, true));
    EXPECT_FALSE(validation.ContainsAnyValidators(&item, true));
}

TEST_F(ValidationFixture, EngineFaultsReachTheCaller)
{
    SetRule(kDivideByZero, true, true);
    TValidation validation;
    std::vector<TValidationResultObject> results;
    // The exception is not turned into a failed rule, and no half-made record is left behind.
    EXPECT_ANY_THROW(validation.IsValidProperty(&item, Watts(), results, false));
    EXPECT_TRUE(results.empty());
}
