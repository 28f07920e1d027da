#pragma once

// How the proposals screen shows and reads money and percentages.

#include <QString>

// Money in the locale's currency form ("$1,234.50" in the United States).
QString FormatMoney(double value);

// The number in text ('.' as the decimal separator, whatever the locale);
// 0 when the text is no number or no finite one ("NAN", "INF", "1e999", a
// long digit string), so a stray entry never reaches prices or the file.
double NumberOrZero(const QString& text);

// Reads text as a finite number ('.' as the decimal separator); false, and
// value unchanged, for anything else.
bool TryReadNumber(const QString& text, double& value);
