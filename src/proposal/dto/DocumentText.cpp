/*
 * Parses text into a tree whose root must be an object, and replaces non-finite numbers in a tree
 * in place.
 */
#include "proposal/dto/DocumentText.h"

#include <cmath>

namespace qern::dto {

void ReplaceNonFinite(json::Json& value)
{
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // Not-a-number takes the positive sentinel, as positive infinity does.
        if (!std::isfinite(v))
            value = (std::isinf(v) && v < 0) ? -kNonFiniteSentinel : kNonFiniteSentinel;
        return;
    }
    if (value.is_structured())
        for (auto& item : value)
            ReplaceNonFinite(item);
}

json::Json ParseDocumentObject(const QString& text)
{
    json::Json tree = json::ParseJson(text);
    if (!tree.is_object())
        throw json::EJsonParseError(QStringLiteral("Invalid JSON: the document is not an object"));
    return tree;
}

} // namespace qern::dto
