/*
 * Converts editor text, box numbers and picked dates into the value to write to the business
 * object, and stored values back into text or a combo box entry. Nothing here touches a widget or
 * writes to an object: edits come back as a TEditWrite that the caller carries out, while the
 * value-list and schedule conversions return a bare Value. A null Value stands for "no value"
 * throughout. The schedule lookups take the first match in list order.
 */
#include "shell/detailview/DetailViewValueParsers.h"

#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "platform/TypedNumbers.h"
#include "platform/rtti/TypeInfo.h"

#include <cmath>
#include <limits>

using qern::rtti::Value;

TIntegerRange IntegerRangeOf(const qern::rtti::TypeRef& type)
{
    if (type.kind == qern::rtti::TypeKind::Int64)
        return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    return kInt32Range;
}

namespace {

// Sets value only on success; text that does not parse and numbers outside the range fail alike,
// so 3000000000 is refused for a 32-bit property.
bool TryInteger(const QString& text, const TIntegerRange& range, qint64& value)
{
    qint64 parsed = 0;
    if (!qern::TryStrToInt(text, parsed) || !range.Contains(parsed))
        return false;
    value = parsed;
    return true;
}

} // namespace

TEditWrite NullableIntegerTextWrite(const QString& text, const TIntegerRange& range)
{
    if (text.isEmpty())
        return TEditWrite::Of(Value());
    // Must come before the parse, or the first keystroke of a negative number would be answered
    // with a message.
    if (text == QLatin1String("-"))
        return TEditWrite::Nothing();
    qint64 value = 0;
    if (TryInteger(text, range, value))
        return TEditWrite::Of(Value(value));
    return TEditWrite::Refused(text + QStringLiteral(" is not a valid integer number"));
}

TEditWrite NullableDoubleTextWrite(const QString& text)
{
    if (text.isEmpty())
        return TEditWrite::Of(Value());
    if (text == QLatin1String("-"))
        return TEditWrite::Nothing();
    double value = 0;
    if (qern::TryStrToFiniteFloat(text, value))
        return TEditWrite::Of(Value(value));
    return TEditWrite::Refused(text + QStringLiteral(" is not a valid floating point number"));
}

TEditWrite IntegerBoxWrite(double typed, const TIntegerRange& range)
{
    // NaN has to go here: it compares false with both limits below and would reach the cast to
    // qint64.
    if (!std::isfinite(typed))
        return TEditWrite::Nothing();
    // 2.5 becomes 2 and 3.5 becomes 4. The range is tested after rounding, so 2147483647.4 still
    // fits the default range and 2147483647.5 does not.
    const double rounded = std::nearbyint(typed); // the default rounding mode: ties to even
    if (rounded < double(range.minimum) || rounded > double(range.maximum))
        return TEditWrite::Nothing();
    return TEditWrite::Of(Value(qint64(rounded)));
}

TEditWrite DoubleBoxWrite(double typed) { return TEditWrite::Of(Value(typed)); }

TEditWrite DateWrite(const std::optional<double>& stored, double picked)
{
    constexpr double kSecond = 1.0 / 86400.0;
    if (!stored || std::abs(picked - *stored) <= 2 * kSecond)
        return TEditWrite::Nothing();
    // The added second keeps the written value within the 2-second tolerance of the pick, so the
    // same pick compared with it again writes nothing.
    return TEditWrite::Of(Value(picked + kSecond));
}

Value IntegerValueListValue(const QString& text, const TIntegerRange& range)
{
    qint64 value = 0;
    return Value(TryInteger(text, range, value) ? value : qint64(0));
}

Value DoubleValueListValue(const QString& text)
{
    double value = 0;
    return Value(qern::TryStrToFloat(text, value) ? value : 0.0);
}

Value NullableIntegerValueListValue(const QString& text, const TIntegerRange& range)
{
    qint64 value = 0;
    return TryInteger(text, range, value) ? Value(value) : Value();
}

Value NullableDoubleValueListValue(const QString& text)
{
    double value = 0;
    return qern::TryStrToFloat(text, value) ? Value(value) : Value();
}

QString IntegerValueText(const Value& value) { return value.IsNull() ? QString() : QString::number(value.ToInt()); }

QString FloatValueText(const Value& value)
{
    return value.IsNull() ? QString() : qern::ExactFloatText(value.ToDouble());
}

std::optional<QString> FindScheduleNameByHours(const std::vector<TIBF_OperatingSchedule*>& schedules, double hours)
{
    // Null entries and schedules without hours are skipped. The hours are compared exactly,
    // without tolerance.
    for (TIBF_OperatingSchedule* schedule : schedules)
        if (schedule && schedule->HoursPerYear() && *schedule->HoursPerYear() == hours)
            return schedule->Name();
    return std::nullopt;
}

std::optional<double> FindScheduleHoursByName(const std::vector<TIBF_OperatingSchedule*>& schedules,
                                              const QString& name)
{
    for (TIBF_OperatingSchedule* schedule : schedules)
        if (schedule && schedule->Name() == name)
            return schedule->HoursPerYear() ? std::optional<double>(*schedule->HoursPerYear()) : std::nullopt;
    return std::nullopt;
}

Value ScheduleHoursValue(const QString& text)
{
    double value = 0;
    return qern::TryStrToFiniteFloat(text, value) ? Value(value) : Value();
}

QString ScheduleEntryForHours(const std::vector<TIBF_OperatingSchedule*>& schedules, const Value& hours)
{
    if (hours.IsNull())
        return kManualEntry;
    return FindScheduleNameByHours(schedules, hours.ToDouble()).value_or(kManualEntry);
}
