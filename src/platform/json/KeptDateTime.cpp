/*
 * Reads dates from a stored document, given as Json or as a JsonView, and writes them back. Both
 * readers split on whether the value is a string and meet in the same two helpers, which decide
 * whether the stored form is kept beside the value. Both writers put that form out while the value
 * still equals the one read from it, and the program's own form otherwise.
 */
#include "platform/json/KeptDateTime.h"

#include "platform/TextFormats.h"
#include "platform/json/JsonView.h"

namespace qern::json {

namespace {

// "yyyy-mm-ddThh:nn:ss.zzzZ": the form FormatDateTimeISO writes. A date in
// it that reads is written back the same, so nothing needs keeping.
bool IsWrittenForm(QStringView text)
{
    // The length is settled first, so the indexes below stay within the text.
    if (text.size() != 24 || text[23] != QLatin1Char('Z'))
        return false;
    for (qsizetype i = 0; i < 23; ++i) {
        const QChar c = text[i];
        // 0 marks a digit's place. In "2024-01-05T08:30:00.000Z" the separators stand at 4, 7, 10,
        // 13, 16 and 19. Ranges such as month 13 are not looked at here: FromString has parsed the
        // text by then.
        const char separator = i == 4 || i == 7 ? '-' : i == 10 ? 'T' : i == 13 || i == 16 ? ':' : i == 19 ? '.' : 0;
        if (separator ? c != QLatin1Char(separator) : !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return false;
    }
    return true;
}

TKeptDateTime FromString(const QString& text)
{
    const std::optional<double> value = ParseDateTimeISO(text);
    if (!value)
        throw EJsonParseError(QStringLiteral("\"%1\" is not a date").arg(text));
    TKeptDateTime date{TDateTime{*value}};
    if (!IsWrittenForm(text)) {
        date.stored = FromQString(text);
        date.storedValue = *value;
    }
    return date;
}

TKeptDateTime FromOtherKind(Json stored)
{
    TKeptDateTime date;
    // storedValue keeps its 0, the value such a date reads as, so the null or number is written
    // back until another date is set.
    date.stored = std::move(stored);
    return date;
}

} // namespace

TKeptDateTime ReadKeptDateTime(const Json& v)
{
    if (!v.is_string())
        return FromOtherKind(v);
    return FromString(ToQString(v));
}

TKeptDateTime ReadKeptDateTime(const JsonView& v)
{
    if (!v.is_string())
        return FromOtherKind(v.ToJson());
    const std::string_view text = v.Utf8();
    return FromString(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

Json WriteKeptDateTime(const TKeptDateTime& date)
{
    if (date.stored && date.value == date.storedValue)
        return *date.stored;
    return FromQString(FormatDateTimeISO(date.value));
}

void WriteKeptDateTime(TextWriter& out, const TKeptDateTime& date)
{
    if (date.stored && date.value == date.storedValue)
        out.Value(*date.stored);
    else
        out.String(FormatDateTimeISO(date.value));
}

} // namespace qern::json
