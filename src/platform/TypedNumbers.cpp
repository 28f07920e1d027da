/*
 * Reads into a local first, so the caller's value changes only once the number proves finite.
 */
#include "platform/TypedNumbers.h"

#include "platform/TextFormats.h"

#include <cmath>

namespace qern {

bool TryStrToFiniteFloat(const QString& text, double& value)
{
    double read = 0;
    if (!TryStrToFloat(text, read) || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

} // namespace qern
