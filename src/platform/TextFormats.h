#pragma once

// Text forms of numbers, Booleans, dates and GUIDs as the stored files and the
// server expect them. '.' is always the decimal separator, whatever the locale.

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

namespace qern {

// General float format: shortest round-trip form with at most 15 significant
// digits, no trailing zeros, no point for whole numbers, exponent form
// ("1E20", "1.5E-7") when the decimal exponent is below -5 or at least 15.
QString FloatToStr(double value);
// The shortest text that reads back as exactly this number, in plain decimal
// form (no exponent: "0.000001", "1000000000000000", "123.12345678901235"):
// what a number box shows of a stored number, so that showing it never
// changes it. NaN and the infinities as FloatToStr writes them.
QString ExactFloatText(double value);
// Parses a number with '.' as decimal separator (leading/trailing blanks allowed).
bool TryStrToFloat(const QString& text, double& value);
double StrToFloat(const QString& text); // raises EConvertError
bool TryStrToInt(const QString& text, qint64& value);

// Currency general format: shortest decimal form with at most four decimals.
QString CurrToStr(double value);

// Booleans: "-1"/"0" (the ordinal text of the stored form) and "true"/"false".
QString BoolToStr(bool value);
QString BoolToText(bool value);
// Accepts "-1"/"0", any non-zero number, and "true"/"false" in any case.
bool TryStrToBool(const QString& text, bool& value);

// ---- Dates: a date-time is a double of days since 1899-12-30, time as fraction.
struct DateTimeParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

double EncodeDateTime(const DateTimeParts& parts);
double EncodeDate(int year, int month, int day);
// The parts of a day count in the years 1..9999; nullopt for any other value
// (NaN, infinities, day counts before 0001-01-01 or after 9999-12-31).
std::optional<DateTimeParts> TryDecodeDateTime(double value);
bool IsValidDateTime(double value);
// As TryDecodeDateTime; a value outside the years 1..9999 decodes as 0 (1899-12-30 00:00).
DateTimeParts DecodeDateTime(double value);
double DateTimeFromQDateTime(const QDateTime& dt); // local wall-clock fields, no zone conversion
QDateTime QDateTimeFromDateTime(double value); // fields as local time

// What the screens show of a date and time, in the default locale (the
// system's unless the program set another): its short date, its long time
// without a time zone (values are wall-clock times), and the two together,
// leaving out a time of precisely midnight. A value outside the years
// 1..9999 shows as 0 does.
QString FormatShortDate(double value);
QString FormatLongTime(double value);
QString FormatDateTimeC(double value);

// "yyyy-mm-dd hh:nn:ss.zzz" (the form of 0 for a value outside the years 1..9999)
QString FormatDateTimeFull(double value);
// "yyyy-mm-ddThh:nn:ss.zzzZ" (the documents' wire form; the stored value unchanged)
QString FormatDateTimeISO(double value);
// Reads "yyyy-mm-ddThh:nn:ss[.zzz][Z|+hh:mm]" or "yyyy-mm-dd"; fields taken as
// they stand, an offset (hours 00-23, minutes 00-59) not taken into them.
std::optional<double> ParseDateTimeISO(const QString& text);
// The entity JSON date rule: 0 -> "", whole -> "yyyy-mm-dd", no day part ->
// "hh:nn:ss.zzz", otherwise "yyyy-mm-dd hh:nn:ss.zzz"; a value outside the
// years 1..9999 gives "" as 0 does (the reader takes it back as 0).
QString FormatDateTimeRule(double value);
// Reverse of the date rule: a date, a time, or both separated by a blank; "" -> 0.
std::optional<double> ParseDateTimeRule(const QString& text);

// ---- GUIDs: braced upper case "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
QString GuidToString(const QUuid& guid);
// Accepts braced or unbraced, any case; nullopt for anything else.
std::optional<QUuid> TryStringToGuid(const QString& text);
QUuid StringToGuid(const QString& text); // raises EConvertError
inline bool IsEmptyGuid(const QUuid& guid) { return guid.isNull(); }

} // namespace qern
