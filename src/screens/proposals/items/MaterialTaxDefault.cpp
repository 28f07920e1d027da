#include "screens/proposals/items/MaterialTaxDefault.h"

#include "model/entities/BuildingFoundation.h"
#include "platform/json/JsonText.h"
#include "proposal_dto/DocumentText.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/proposals/page/ProposalNumbers.h"
#include "services/ExpressionEngine.h"

#include <exception>
#include <optional>

namespace {

std::optional<double> EvaluateTaxExpression(TIBF_File* file, const QString& text)
{
    if (qern::json::IsEmptyDocumentText(text))
        return std::nullopt;
    try {
        const auto expression = qern::dto::ParseDocument<Expression>(text);
        TExpressionEngine engine;
        engine.SetupFileData(file);
        const TResult result = engine.CalculateExpression(expression.get(), nullptr, nullptr);
        double value = 0;
        if (result.dataType != TResultDatatype::rdtError
            && TryReadNumber(TExpressionEngine::ResultToString(result), value))
            return value;
    } catch (const std::exception&) {
        // Unreadable text, or an arithmetic fault (division by zero, overflow)
        // while evaluating: the plain material tax applies.
    }
    return std::nullopt;
}

} // namespace

double DefaultMaterialTax(TIBF_File* file, const TIBF_Program* program)
{
    if (!program)
        return 0;
    const QString expression = program->TaxMaterialExpression().value_or(QString());
    if (!expression.isEmpty())
        if (const std::optional<double> value = EvaluateTaxExpression(file, expression))
            return *value;
    return program->TaxMaterial().value_or(0);
}
