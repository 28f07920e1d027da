/*
 * Sorts a JSON value into the reader's own kind codes and gives its text form, which the reader
 * uses for type names, keys and diagnostics.
 */
#include "model/json/EntityJsonSettings.h"

#include <limits>

using qern::json::Json;

TJsonValueKind JsonValueKind(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::string: return TJsonValueKind::String;
    case Json::value_t::number_integer: return TJsonValueKind::Integer;
    // For example, 9223372036854775807 is still an Integer, while 9223372036854775808 becomes a
    // Float and is then read as a double.
    case Json::value_t::number_unsigned:
        // Integer only while the text is a valid 64-bit signed integer.
        return value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max()) ? TJsonValueKind::Integer
                                                                                               : TJsonValueKind::Float;
    case Json::value_t::number_float: return TJsonValueKind::Float;
    case Json::value_t::object: return TJsonValueKind::Object;
    case Json::value_t::array: return TJsonValueKind::Array;
    case Json::value_t::boolean: return TJsonValueKind::Boolean;
    default: return TJsonValueKind::Null;
    }
}

QString JsonValueText(const Json& value)
{
    if (value.is_string())
        return qern::json::ToQString(value);
    // A string comes back without quotes, so an ID written as 12 and one written as "12" give the
    // same text and the same object key.
    return qern::json::WriteJson(value);
}
