#pragma once

// Numbers a user types into the screens. The stored files also hold "NAN",
// "INF" and "-INF" (TryStrToFloat reads them); a typed value is a finite
// number or no number at all.

#include <QString>

namespace qern {

// A finite number ('.' decimal, blanks around allowed); false, and value
// unchanged, for anything else: no text, "NAN", "INF", "-INF", a number too
// large for a double.
bool TryStrToFiniteFloat(const QString& text, double& value);

} // namespace qern
