#pragma once

// Text forms of optional numbers in the editors ('.' decimal separator, no
// group separators).

#include <QString>
#include <optional>

// The number when the text converts, else no value.
std::optional<double> StrToNullableDouble(const QString& text);
// Empty text for no value, else the text that reads back as exactly the
// number (qern::ExactFloatText): showing a stored number never changes it.
QString NullableDoubleToStr(const std::optional<double>& value);
