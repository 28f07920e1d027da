/*
 * Converts optional numbers to and from text, turning text that fails to convert into no value.
 */
#include "services/NullableDoubleText.h"

#include "platform/TextFormats.h"

std::optional<double> StrToNullableDouble(const QString& text)
{
    double value = 0;
    if (qern::TryStrToFloat(text, value))
        return value;
    return std::nullopt;
}

QString NullableDoubleToStr(const std::optional<double>& value)
{
    return value ? qern::ExactFloatText(*value) : QString();
}
