/*
 * Splits and joins texts that hold lists, and changes letter case. Both splitters walk the text
 * with one index and hand it to ExtractQuoted at an opening quote, which moves it past the closing
 * one. They differ in what ends an unquoted item: a blank or comma in comma text, only a comma in
 * CSV. JoinCommaText quotes whatever SplitCommaText would otherwise cut, so a joined list splits
 * back into the same items.
 */
#include "platform/TextLists.h"

namespace qern {

namespace {

// NUL is not a blank, so skipping blanks stops at it and SplitCommaText ends there.
bool IsBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= ' '; }

// Reads a quoted item starting at text[pos] == '"'; leaves pos after the
// closing quote (or at the end when the quote is never closed).
QString ExtractQuoted(const QString& text, qsizetype& pos)
{
    QString out;
    ++pos;
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (c == QLatin1Char('"')) {
            // Tested before the closing quote: "a""b" in quotes reads as a"b, not as an item
            // ending after a.
            if (pos + 1 < text.size() && text[pos + 1] == QLatin1Char('"')) {
                out += QLatin1Char('"');
                pos += 2;
                continue;
            }
            ++pos;
            return out;
        }
        out += c;
        ++pos;
    }
    return out;
}

} // namespace

QStringList SplitCommaText(const QString& text)
{
    QStringList items;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n && IsBlank(text[pos]))
        ++pos;
    while (pos < n && text[pos] != QChar(0)) {
        if (text[pos] == QLatin1Char('"')) {
            items << ExtractQuoted(text, pos);
        } else {
            const qsizetype start = pos;
            while (pos < n && text[pos].unicode() > ' ' && text[pos] != QLatin1Char(','))
                ++pos;
            items << text.mid(start, pos - start);
        }
        while (pos < n && IsBlank(text[pos]))
            ++pos;
        if (pos < n && text[pos] == QLatin1Char(',')) {
            // The loop ends with the text, so the empty item after a final comma is added here:
            // "a," gives "a" and "".
            if (pos + 1 == n)
                items << QString();
            do {
                ++pos;
            } while (pos < n && IsBlank(text[pos]));
        }
    }
    return items;
}

QString JoinCommaText(const QStringList& items)
{
    // A plain join would give an empty text, which splits into no items at all.
    if (items.size() == 1 && items.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList parts;
    parts.reserve(items.size());
    for (const QString& item : items) {
        bool quote = false;
        for (QChar c : item) {
            if (c.unicode() <= ' ' || c == QLatin1Char('"') || c == QLatin1Char(',')) {
                quote = true;
                break;
            }
        }
        if (quote) {
            QString doubled = item;
            doubled.replace(QLatin1String("\""), QLatin1String("\"\""));
            parts << QLatin1Char('"') + doubled + QLatin1Char('"');
        } else {
            parts << item;
        }
    }
    return parts.join(QLatin1Char(','));
}

QStringList SplitCsvLineStrict(const QString& line)
{
    QStringList fields;
    qsizetype pos = 0;
    const qsizetype n = line.size();
    while (pos < n) {
        QString field;
        if (line[pos] == QLatin1Char('"'))
            field = ExtractQuoted(line, pos);
        // Also runs after a quoted part, so "x,y"z,w gives the fields x,yz and w. Blanks are kept,
        // and a quote after a blank is ordinary text.
        const qsizetype start = pos;
        while (pos < n && line[pos] != QLatin1Char(','))
            ++pos;
        field += line.mid(start, pos - start);
        fields << field;
        if (pos < n) { // at a comma
            ++pos;
            if (pos == n)
                fields << QString();
        }
    }
    return fields;
}

QString AsciiLower(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

QString AsciiUpper(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 32);
    return out;
}

QString FullLower(const QString& text) { return text.toLower(); }

} // namespace qern
