/*
 * Rewrites non-finite numbers in a tree in place, and turns the caller's choice of their written
 * form into writer options.
 */
#include "proposal_dto/DocumentText.h"

#include <cmath>

namespace qern::dto {

void ReplaceNonFinite(json::Json& value)
{
    if (value.is_number_float()) {
        const double v = value.get<double>();
        if (!std::isfinite(v))
            value = (std::isinf(v) && v < 0) ? -kNonFiniteSentinel : kNonFiniteSentinel;
        return;
    }
    // Objects and arrays are both walked by value, so object keys stay as they are.
    if (value.is_structured())
        for (auto& item : value)
            ReplaceNonFinite(item);
}

json::WriteOptions WriteOptionsFor(NonFiniteNumbers form)
{
    json::WriteOptions options;
    switch (form) {
    case NonFiniteNumbers::Null: options.nonFinite = json::NonFiniteForm::Null; break;
    case NonFiniteNumbers::Text: options.nonFinite = json::NonFiniteForm::Text; break;
    case NonFiniteNumbers::Sentinel: options.nonFinite = json::NonFiniteForm::Sentinel; break;
    }
    // A form outside the three cases leaves the options' own default.
    return options;
}

} // namespace qern::dto
