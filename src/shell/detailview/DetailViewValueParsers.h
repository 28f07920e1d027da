#pragma once

// How the generated editors turn what the user typed or picked into the value
// written to the business object, and back into editor text. '.' is the
// decimal separator throughout.

#include "platform/rtti/Value.h"

#include <QString>
#include <optional>
#include <vector>

class TIBF_OperatingSchedule;
namespace qern::rtti {
struct TypeRef;
}

// The outcome of one edit: nothing to write, or a value (the null value is a
// nullable without value), and a message to show the user.
struct TEditWrite {
    bool write = false;
    qern::rtti::Value value;
    QString message;

    static TEditWrite Nothing() { return {}; }
    static TEditWrite Of(const qern::rtti::Value& value) { return {true, value, {}}; }
    static TEditWrite Refused(const QString& message) { return {false, {}, message}; }
};

// The whole numbers a property can hold (a 32-bit Integer unless it is an Int64).
struct TIntegerRange {
    qint64 minimum;
    qint64 maximum;
    bool Contains(qint64 value) const { return value >= minimum && value <= maximum; }
};
TIntegerRange IntegerRangeOf(const qern::rtti::TypeRef& type);
inline constexpr TIntegerRange kInt32Range{-2147483647LL - 1, 2147483647LL};

// Nullable text editors: empty text clears, "-" writes nothing (a number is
// being started), a number writes it, other text writes nothing and names
// the text " is not a valid integer number" / " is not a valid floating point number".
TEditWrite NullableIntegerTextWrite(const QString& text, const TIntegerRange& range = kInt32Range);
TEditWrite NullableDoubleTextWrite(const QString& text);

// Number boxes: the typed number; the integer box rounds ties to even and
// writes nothing outside the property's range; the double box writes the
// full double.
TEditWrite IntegerBoxWrite(double typed, const TIntegerRange& range = kInt32Range);
TEditWrite DoubleBoxWrite(double typed);

// A picked date is written only when the stored date-time is known and lies
// more than 2 seconds away; the picked date plus 1 second is written.
TEditWrite DateWrite(const std::optional<double>& stored, double picked);

// Value lists: text that is no number gives 0 (plain kinds) or no value (nullable kinds).
qern::rtti::Value IntegerValueListValue(const QString& text, const TIntegerRange& range = kInt32Range);
qern::rtti::Value DoubleValueListValue(const QString& text);
qern::rtti::Value NullableIntegerValueListValue(const QString& text, const TIntegerRange& range = kInt32Range);
qern::rtti::Value NullableDoubleValueListValue(const QString& text);

// Editor text of a value: empty for no value, decimal integer text, or the
// exact float text (ExactFloatText), which reads back as the stored number.
QString IntegerValueText(const qern::rtti::Value& value);
QString FloatValueText(const qern::rtti::Value& value);

// ---- Operating schedules

inline const QString kManualEntry = QStringLiteral("Manual Entry");

// The first schedule whose hours equal exactly these hours, and the hours of
// the first schedule named exactly so.
std::optional<QString> FindScheduleNameByHours(const std::vector<TIBF_OperatingSchedule*>& schedules, double hours);
std::optional<double> FindScheduleHoursByName(const std::vector<TIBF_OperatingSchedule*>& schedules,
                                              const QString& name);
// The hours typed into the schedule editor: the number, or no value.
qern::rtti::Value ScheduleHoursValue(const QString& text);
// The combo box entry for the hours: the schedule with exactly these hours,
// else "Manual Entry" (also without hours).
QString ScheduleEntryForHours(const std::vector<TIBF_OperatingSchedule*>& schedules, const qern::rtti::Value& hours);
