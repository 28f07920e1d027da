/*
 * Converts single JSON values to and from member types by testing the value's kind. Text that does
 * not parse as a number or date also gives 0, so callers cannot tell it from a stored 0.
 */
#include "platform/json/JsonFieldMap.h"

namespace qern::json {

QString ReadString(const Json& v)
{
    if (v.is_string())
        return ToQString(v);
    // Tested before is_number, which is true for floats too and would cut 2.5 to 2.
    if (v.is_number_float())
        return FloatToStr(v.get<double>());
    if (v.is_number())
        return QString::number(v.get<std::int64_t>());
    if (v.is_boolean())
        return BoolToText(v.get<bool>());
    return QString();
}

bool ReadBool(const Json& v)
{
    if (v.is_boolean())
        return v.get<bool>();
    return false;
}

double ReadDouble(const Json& v)
{
    if (v.is_number())
        return v.get<double>();
    if (v.is_string()) {
        double d = 0;
        if (TryStrToFloat(ToQString(v), d))
            return d;
    }
    return 0;
}

qint64 ReadInt(const Json& v)
{
    if (v.is_number_integer())
        return v.get<std::int64_t>();
    if (v.is_number_unsigned())
        return qint64(v.get<std::uint64_t>());
    if (v.is_number_float()) {
        // Converting a double outside qint64's range is undefined: such a value reads as 0.
        const double d = v.get<double>();
        // Written as a negated range so that NaN, which fails every comparison, also gives 0.
        if (!(d > -9.2e18 && d < 9.2e18))
            return 0;
        // The fraction is dropped towards zero: 2.9 gives 2 and -2.9 gives -2.
        return qint64(d);
    }
    if (v.is_string()) {
        qint64 i = 0;
        if (TryStrToInt(ToQString(v), i))
            return i;
    }
    return 0;
}

double ReadDateTime(const Json& v)
{
    if (!v.is_string())
        return 0;
    return ParseDateTimeISO(ToQString(v)).value_or(0);
}

Json WriteDateTime(double value) { return FromQString(FormatDateTimeISO(value)); }

} // namespace qern::json
