/*
 * Converts numbers, Booleans, date-times and GUIDs to text and back. The Try and Parse functions
 * report bad text through their result, while StrToFloat, StringToGuid and the date encoders raise
 * EConvertError. Date-times travel as doubles: a parser fills DateTimeParts and encodes them, and
 * a formatter decodes the double into parts first. The short date and long time follow the default
 * locale; the other forms are fixed.
 */
#include "platform/TextFormats.h"
#include "platform/FloatChars.h"

#include "platform/Exception.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qern {

namespace {

constexpr qint64 kMsecsPerDay = 86400000;
// Subtracted from a date's Julian day to get its day count, and added to get back: 1900-01-01 is
// day 2.
const qint64 kJulianDayOfZero = QDate(1899, 12, 30).toJulianDay();
// 0001-01-01 and 9999-12-31 as day counts: the years a date-time can hold.
constexpr double kFirstDay = -693593;
constexpr double kLastDay = 2958465;

// Fills with zeros on the left: 7 in width 3 is "007". A longer number is not cut.
QString Pad(int value, int width) { return QString::number(value).rightJustified(width, QLatin1Char('0')); }

} // namespace

QString FloatToStr(double value)
{
    char buffer[kFloatToCharsSize];
    return QString::fromLatin1(buffer, qsizetype(FloatToChars(value, buffer)));
}

QString ExactFloatText(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return FloatToStr(value); // "-0" shows as 0
    // The fixed form of the largest double has 309 digits, the smallest 1074 decimals.
    char buffer[1100];
    // Without a precision, to_chars writes the fewest digits that read back as the same double.
    // The buffer holds the longest such text, so the error code is not checked.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, qsizetype(written.ptr - buffer));
}

// Writes no terminating NUL and returns the length; FloatToStr builds its string from that count.
// The caller's buffer must hold kFloatToCharsSize characters.
std::size_t FloatToChars(double value, char* out)
{
    const auto put = [out](const char* text) {
        const std::size_t n = std::strlen(text);
        std::memcpy(out, text, n);
        return n;
    };
    if (std::isnan(value))
        return put("NAN");
    if (std::isinf(value))
        return put(value > 0 ? "INF" : "-INF");
    // Also catches negative zero, which compares equal to 0.0, so no minus sign is written for it.
    if (value == 0.0)
        return put("0");

    // 15 significant digits, rounded as printf's "%.14e" rounds (to_chars
    // with a precision is defined to give printf's text): d.dddddddddddddde±XX.
    char scientific[32];
    // The sign is dropped here and written back below. 1234.5 becomes 1.23450000000000e+03, one
    // digit and 14 decimals, which is why digits needs room for 15.
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                       std::chars_format::scientific, 14);
    const char* p = scientific;
    char digits[16];
    int count = 0;
    digits[count++] = *p++;
    if (*p == '.')
        for (++p; *p != 'e'; ++p)
            digits[count++] = *p;
    ++p; // 'e'
    const bool negativeExponent = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // The exponent is read after rounding, so a carry counts: 999999999999999.9 rounds to
    // 1.00000000000000e+15 and comes out as "1E15", not as 15 nines.
    int exponent = 0;
    for (; p < written.ptr; ++p)
        exponent = exponent * 10 + (*p - '0');
    if (negativeExponent)
        exponent = -exponent;
    // Keeps at least the leading digit. 1500 is left with the digits 15 and the exponent 3, and
    // the layouts below put back the zeros that belong to the whole part.
    while (count > 1 && digits[count - 1] == '0')
        --count;

    char* o = out;
    if (value < 0)
        *o++ = '-';
    if (exponent < -5 || exponent >= 15) {
        *o++ = digits[0];
        if (count > 1) {
            *o++ = '.';
            o = std::copy(digits + 1, digits + count, o);
        }
        *o++ = 'E';
        o = std::to_chars(o, out + kFloatToCharsSize, exponent).ptr;
    } else if (exponent < 0) {
        *o++ = '0';
        *o++ = '.';
        // 0.00012 has the digits 12 and the exponent -4: three zeros after the point, then the
        // digits.
        o = std::fill_n(o, -exponent - 1, '0');
        o = std::copy(digits, digits + count, o);
    } else if (count <= exponent + 1) {
        // 1500 has the digits 15 and the exponent 3: two zeros fill up the four places of the
        // whole part, and no point is written.
        o = std::copy(digits, digits + count, o);
        o = std::fill_n(o, exponent + 1 - count, '0');
    } else {
        // 1234.5 has the digits 12345 and the exponent 3: four digits go before the point, one
        // after it.
        o = std::copy(digits, digits + exponent + 1, o);
        *o++ = '.';
        o = std::copy(digits + exponent + 1, digits + count, o);
    }
    return std::size_t(o - out);
}

// On failure value keeps what it held, so a caller can set a default beforehand.
bool TryStrToFloat(const QString& text, double& value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // '.' decimal, no group separators ("1,000" is not a number here).
    static const QLocale c = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        return l;
    }();
    bool ok = false;
    const double v = c.toDouble(t, &ok);
    if (!ok) {
        // Forms the C locale refuses but the stored files use ("INF", "NAN").
        const QString upper = t.toUpper();
        if (upper == QLatin1String("NAN")) {
            value = std::nan("");
            return true;
        }
        if (upper == QLatin1String("INF")) {
            value = INFINITY;
            return true;
        }
        if (upper == QLatin1String("-INF")) {
            value = -INFINITY;
            return true;
        }
        return false;
    }
    value = v;
    return true;
}

double StrToFloat(const QString& text)
{
    double v = 0;
    if (!TryStrToFloat(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

// Reads base 10 after trimming. Text beyond the range of qint64 fails like any other bad text and
// leaves value as it was.
bool TryStrToInt(const QString& text, qint64& value)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok)
        value = v;
    return ok;
}

// Rounds to four decimals, then cuts what is not needed: 12.34567 gives "12.3457", and 5 goes from
// "5.0000" over "5." to "5".
QString CurrToStr(double value)
{
    QString text = QString::number(std::round(value * 10000.0) / 10000.0, 'f', 4);
    // The point stops this loop, so the zeros of the whole part in "100.0000" survive.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative amount such as -0.00001 can round to a negative zero, whose sign must not
    // show.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString BoolToStr(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }
QString BoolToText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

bool TryStrToBool(const QString& text, bool& value)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    double number = 0;
    // NaN is refused because it would compare unequal to 0 and so read as true. Other numbers
    // count by value: "-1" and "0.5" are true, "0" is false.
    if (TryStrToFloat(t, number) && !std::isnan(number)) {
        value = number != 0;
        return true;
    }
    return false;
}

double EncodeDateTime(const DateTimeParts& p)
{
    const QDate date(p.year, p.month, p.day);
    if (!date.isValid())
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    if (p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59 || p.msec < 0
        || p.msec > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    const double days = double(date.toJulianDay() - kJulianDayOfZero);
    // The sum stays below 86400000 and fits an int. 12:30 is 45000000 ms, about 0.520833 of a day.
    const double time = double(((p.hour * 60 + p.minute) * 60 + p.second) * 1000 + p.msec) / kMsecsPerDay;
    // The fraction's size is the time since midnight even when the day count is negative, so it is
    // subtracted there: 1899-12-29 06:00 is -1.25, not -0.75.
    return days >= 0 ? days + time : days - time;
}

double EncodeDate(int year, int month, int day)
{
    DateTimeParts p;
    p.year = year;
    p.month = month;
    p.day = day;
    return EncodeDateTime(p);
}

std::optional<DateTimeParts> TryDecodeDateTime(double value)
{
    // Checked before any conversion: NaN, infinities and huge day counts
    // (a damaged or foreign database) have no date and no integer form.
    if (!std::isfinite(value) || value <= kFirstDay - 1.0 || value >= kLastDay + 1.0)
        return std::nullopt;
    // trunc, not floor, to match EncodeDateTime: -1.25 must split into day -1 and the fraction
    // 0.25, which is 06:00.
    double days = std::trunc(value);
    qint64 ms = std::llround(std::fabs(value - days) * kMsecsPerDay);
    if (ms >= kMsecsPerDay) {
        ms -= kMsecsPerDay;
        days += value < 0 ? -1 : 1;
    }
    // Checked again because rounding can carry into the next day: a value just under 2958466
    // passes the first test but lands after 9999-12-31.
    if (days < kFirstDay || days > kLastDay)
        return std::nullopt;
    const QDate date = QDate::fromJulianDay(kJulianDayOfZero + qint64(days));
    DateTimeParts p;
    p.year = date.year();
    p.month = date.month();
    p.day = date.day();
    p.hour = int(ms / 3600000);
    p.minute = int(ms / 60000 % 60);
    p.second = int(ms / 1000 % 60);
    p.msec = int(ms % 1000);
    return p;
}

bool IsValidDateTime(double value) { return TryDecodeDateTime(value).has_value(); }

DateTimeParts DecodeDateTime(double value) { return TryDecodeDateTime(value).value_or(DateTimeParts{}); }

// An invalid date or time has parts that EncodeDateTime refuses, so it raises EConvertError here.
double DateTimeFromQDateTime(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    DateTimeParts p;
    p.year = d.year();
    p.month = d.month();
    p.day = d.day();
    p.hour = t.hour();
    p.minute = t.minute();
    p.second = t.second();
    p.msec = t.msec();
    return EncodeDateTime(p);
}

QDateTime QDateTimeFromDateTime(double value)
{
    const DateTimeParts p = DecodeDateTime(value);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.msec));
}

namespace {
// The locale's long time format less its time-zone field.
QString LongTimeFormat(const QLocale& locale)
{
    // Takes the blanks and brackets around the zone field along with it: "HH:mm:ss t" becomes
    // "HH:mm:ss".
    static const QRegularExpression zone(QStringLiteral(R"(\s*\(?\bt+\b\)?)"));
    return locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
}
} // namespace

QString FormatShortDate(double value)
{
    const DateTimeParts p = DecodeDateTime(value);
    return QLocale().toString(QDate(p.year, p.month, p.day), QLocale::ShortFormat);
}

QString FormatLongTime(double value)
{
    const DateTimeParts p = DecodeDateTime(value);
    const QLocale locale;
    return locale.toString(QTime(p.hour, p.minute, p.second, p.msec), LongTimeFormat(locale));
}

QString FormatDateTimeC(double value)
{
    const DateTimeParts p = DecodeDateTime(value);
    // Tests the decoded parts, not the fraction, so a value less than half a millisecond after
    // midnight also shows as a date alone.
    if (p.hour == 0 && p.minute == 0 && p.second == 0 && p.msec == 0)
        return FormatShortDate(value);
    return FormatShortDate(value) + QLatin1Char(' ') + FormatLongTime(value);
}

namespace {
QString DatePart(const DateTimeParts& p)
{
    return Pad(p.year, 4) + QLatin1Char('-') + Pad(p.month, 2) + QLatin1Char('-') + Pad(p.day, 2);
}
QString TimePart(const DateTimeParts& p)
{
    return Pad(p.hour, 2) + QLatin1Char(':') + Pad(p.minute, 2) + QLatin1Char(':') + Pad(p.second, 2) + QLatin1Char('.')
        + Pad(p.msec, 3);
}
} // namespace

QString FormatDateTimeFull(double value)
{
    const DateTimeParts p = DecodeDateTime(value);
    return DatePart(p) + QLatin1Char(' ') + TimePart(p);
}

QString FormatDateTimeISO(double value)
{
    const DateTimeParts p = DecodeDateTime(value);
    return DatePart(p) + QLatin1Char('T') + TimePart(p) + QLatin1Char('Z');
}

std::optional<double> ParseDateTimeISO(const QString& text)
{
    // Groups 1 to 3 are the date, 4 to 7 the time and its fraction, 8 the zone. The pattern checks
    // digits and layout; whether such a day exists is left to EncodeDateTime.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?)?\s*(Z|[+-]\d{2}:?\d{2})?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    DateTimeParts p;
    p.year = m.captured(1).toInt();
    p.month = m.captured(2).toInt();
    p.day = m.captured(3).toInt();
    // A group that took no part in the match is empty and converts to 0, so a bare date means
    // midnight and missing seconds are 0.
    p.hour = m.captured(4).toInt();
    p.minute = m.captured(5).toInt();
    p.second = m.captured(6).toInt();
    const QString frac = m.captured(7);
    // Pads or cuts the fraction to three digits: "5" becomes 500 ms and "123456" becomes 123 ms,
    // without rounding.
    if (!frac.isEmpty())
        p.msec = (frac + QStringLiteral("00")).left(3).toInt();
    // An offset is not taken into the fields, but one no clock has
    // ("+99:99") makes the text no date.
    const QString zone = m.captured(8);
    // The size test lets "Z" and a missing zone pass. Counting hours from the front and minutes
    // from the back reads "+05:30" and "+0530" alike.
    if (zone.size() > 1 && (zone.mid(1, 2).toInt() > 23 || zone.right(2).toInt() > 59))
        return std::nullopt;
    // Turns a date that does not exist, such as 2023-02-30, or an hour of 24 into nullopt, so
    // callers need not catch anything.
    try {
        return EncodeDateTime(p);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

QString FormatDateTimeRule(double value)
{
    if (value == 0.0 || !IsValidDateTime(value))
        return QString();
    const DateTimeParts p = DecodeDateTime(value);
    const double whole = std::trunc(value);
    // An exact comparison: a value with any fraction at all goes on to a form with a time, even if
    // that time then prints as 00:00:00.000.
    if (value == whole)
        return DatePart(p);
    // Day 0 stands for no date: 0.25 gives "06:00:00.000", which ParseDateTimeRule reads back as
    // 0.25.
    if (whole == 0.0)
        return TimePart(p);
    return DatePart(p) + QLatin1Char(' ') + TimePart(p);
}

std::optional<double> ParseDateTimeRule(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    static const QRegularExpression dateRe(QStringLiteral(R"(^(\d{1,4})-(\d{1,2})-(\d{1,2})(.*)$)"));
    static const QRegularExpression timeRe(
        QStringLiteral(R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3}))?)?\s*(AM|PM|am|pm)?$)"));
    DateTimeParts p;
    QString rest = t;
    bool hasDate = false;
    if (const auto m = dateRe.match(t); m.hasMatch()) {
        p.year = m.captured(1).toInt();
        p.month = m.captured(2).toInt();
        p.day = m.captured(3).toInt();
        rest = m.captured(4);
        hasDate = true;
        // After a date comes either nothing or a blank, so "2024-01-05T10:00" is refused here
        // although ParseDateTimeISO takes it.
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(' ')))
            return std::nullopt;
        rest = rest.trimmed();
    }
    // Text without a date arrives here whole and must be a time; after a date, what is left may be
    // empty and then means midnight.
    if (!rest.isEmpty()) {
        const auto m = timeRe.match(rest);
        if (!m.hasMatch())
            return std::nullopt;
        p.hour = m.captured(1).toInt();
        p.minute = m.captured(2).toInt();
        p.second = m.captured(3).toInt();
        if (!m.captured(4).isEmpty())
            p.msec = (m.captured(4) + QStringLiteral("00")).left(3).toInt();
        const QString marker = m.captured(5).toUpper();
        if (!marker.isEmpty()) {
            // With a marker the hour is on a 12-hour clock, so 0 and 13 are refused. 12 AM becomes
            // 0, 12 PM stays 12 and 1 PM becomes 13. Without one, EncodeDateTime checks the range
            // 0 to 23.
            if (p.hour < 1 || p.hour > 12)
                return std::nullopt;
            if (marker == QLatin1String("AM") && p.hour == 12)
                p.hour = 0;
            else if (marker == QLatin1String("PM") && p.hour != 12)
                p.hour += 12;
        }
    }
    try {
        // A time alone is placed on 1899-12-30, day 0, so the result is just the fraction: "18:00"
        // gives 0.75.
        if (!hasDate) {
            DateTimeParts time = p;
            time.year = 1899;
            time.month = 12;
            time.day = 30;
            return EncodeDateTime(time);
        }
        return EncodeDateTime(p);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

// QUuid writes its hex digits in lower case, hence the change to upper case.
QString GuidToString(const QUuid& guid) { return guid.toString(QUuid::WithBraces).toUpper(); }

std::optional<QUuid> TryStringToGuid(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}?$)"));
    const QString t = text.trimmed();
    // The pattern makes each brace optional by itself, so text with one brace but not the other
    // has to be refused here.
    if (!re.match(t).hasMatch() || (t.startsWith(QLatin1Char('{')) != t.endsWith(QLatin1Char('}'))))
        return std::nullopt;
    return QUuid::fromString(t);
}

QUuid StringToGuid(const QString& text)
{
    if (auto g = TryStringToGuid(text))
        return *g;
    throw EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(text));
}

} // namespace qern
