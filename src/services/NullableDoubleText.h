#pragma once

// Text forms of optional numbers in the editors ('.' decimal separator, no
// group separators).

#include <QString>
#include <optional>

// The number when the text converts, else no value.
std::optional<double> StrToNullableDouble(const QString& text);
// Empty text for no value, else the shortest general form.
QString NullableDoubleToStr(const std::optional<double>& value);
