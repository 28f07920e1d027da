/*
 * Works out the material tax to offer from a program and a file. The program's stored expression
 * is parsed and evaluated on the file, and each failure on the way leads to the plain tax value
 * instead of an error for the caller.
 */
#include "screens/proposals/items/MaterialTaxDefault.h"

#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Log.h"
#include "platform/json/JsonText.h"
#include "proposal_dto/DocumentText.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/proposals/page/ProposalNumbers.h"
#include "services/ExpressionEngine.h"

#include <exception>
#include <optional>

namespace {

// No value means that the expression gave nothing usable, which keeps a failure apart from a
// computed 0.
std::optional<double> EvaluateTaxExpression(TIBF_File* file, const TIBF_Program& program, const QString& text)
{
    if (qern::json::IsEmptyDocumentText(text))
        return std::nullopt;
    try {
        const auto expression
            = qern::model::ReadStoredDocument(program, QStringLiteral("TaxMaterialExpression"), text,
                                              [](const QString& t) { return qern::dto::ParseDocument<Expression>(t); });
        TExpressionEngine engine;
        engine.SetupFileData(file);
        const TResult result = engine.CalculateExpression(expression.get(), nullptr, nullptr);
        double value = 0;
        // The result is read back from its text, so a text result that reads as a number counts as
        // well.
        if (result.dataType != TResultDatatype::rdtError
            && TryReadNumber(TExpressionEngine::ResultToString(result), value))
            return value;
    } catch (const qern::model::EUnreadableDocument& e) {
        // The program's fault: the plain material tax applies until the next
        // synchronization brings the program again.
        LogWarning(e.Message());
    } catch (const std::exception&) {
        // An arithmetic fault (division by zero, overflow) while evaluating:
        // the plain material tax applies.
    }
    return std::nullopt;
}

} // namespace

double DefaultMaterialTax(TIBF_File* file, const TIBF_Program* program)
{
    if (!program)
        return 0;
    const QString expression = program->TaxMaterialExpression().value_or(QString());
    // The test is for presence, not for a value other than zero: an expression that yields 0 gives
    // 0 even when the plain tax is 7.
    if (!expression.isEmpty())
        if (const std::optional<double> value = EvaluateTaxExpression(file, *program, expression))
            return *value;
    return program->TaxMaterial().value_or(0);
}
