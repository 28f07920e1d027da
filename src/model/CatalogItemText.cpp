/*
 * Looks up one item's line in a class's CSV file by the GUID in the first field and cuts the item
 * text out of it. FindCatalogItemText chooses the path by the first two bytes: UTF-16 files are
 * decoded line by line, others are compared as bytes. Both paths end in ItemTextOfMatchingLine,
 * which checks the field count before CatalogItemTextOfLine does the cutting. The first matching
 * line decides the result, even if it turns out to be broken.
 */
#include "model/CatalogItemText.h"

#include "platform/TextFormats.h"
#include "platform/TextLists.h"

#include <QFile>
#include <QTextStream>

std::optional<QString> CatalogItemTextOfLine(const QString& line)
{
    // Position of the fifth separator outside quotes.
    int separators = 0;
    bool quoted = false;
    qsizetype fifth = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A doubled quote inside a quoted field flips the state twice and so leaves it unchanged.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted && ++separators == 5) {
            fifth = i;
            break;
        }
    }
    // Needs at least one character after the separator, the opening quote. A line that ends right
    // at the fifth comma stops here; one that ends with a lone quote gives an empty text below.
    if (fifth < 0 || fifth + 2 > line.size())
        return std::nullopt;
    // For a,b,c,d,e,"{x}" the fifth comma is at index 9, so mid(11) gives {x}" and the chop leaves
    // {x}. The text is cut out raw: doubled quotes within it stay doubled.
    QString text = line.mid(fifth + 2);
    if (text.isEmpty())
        return std::nullopt;
    // Drops the last character whatever it is, so the line must arrive without its line ending.
    text.chop(1);
    return text;
}

namespace {

std::optional<QString> ItemTextOfMatchingLine(const QString& line)
{
    // Five fields are enough to pass here; the sixth is demanded by the search for the fifth
    // separator.
    if (qern::SplitCsvLineStrict(line).size() < 5)
        return std::nullopt;
    return CatalogItemTextOfLine(line);
}

// UTF-16 files (a byte-order mark says so): decode every line.
std::optional<QString> FindInDecodedText(QFile& file, const QString& key)
{
    QTextStream in(&file);
    in.setAutoDetectUnicode(true);
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList fields = qern::SplitCsvLineStrict(line);
        if (fields.isEmpty() || fields.first().toUpper() != key)
            continue;
        return ItemTextOfMatchingLine(line);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> FindCatalogItemText(const QString& classFilePath, const QUuid& itemId)
{
    QFile file(classFilePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString key = qern::GuidToString(itemId);
    // peek leaves the position at the start, so the text stream still sees the byte-order mark and
    // can detect the encoding.
    const QByteArray head = file.peek(2);
    if (head == QByteArray("\xFF\xFE", 2) || head == QByteArray("\xFE\xFF", 2))
        return FindInDecodedText(file, key);

    // UTF-8: compare the first field as bytes and decode only the matching
    // line (a class file holds thousands of lines of several KB each).
    const QByteArray keyBytes = key.toLatin1();
    bool first = true;
    while (!file.atEnd()) {
        QByteArray raw = file.readLine();
        // Left in place, the mark would become part of the first field, and an item on the first
        // line would never match.
        if (first && raw.startsWith("\xEF\xBB\xBF"))
            raw.remove(0, 3);
        first = false;
        // Removes "\n" and "\r\n" alike; a leftover character would be chopped in place of the
        // closing quote.
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        if (raw.isEmpty())
            continue;
        if (raw.startsWith('"')) {
            // A quoted first field: split it properly.
            const QString line = QString::fromUtf8(raw);
            const QStringList fields = qern::SplitCsvLineStrict(line);
            if (!fields.isEmpty() && fields.first().toUpper() == key)
                return ItemTextOfMatchingLine(line);
            continue;
        }
        const qsizetype comma = raw.indexOf(',');
        const QByteArray field = comma < 0 ? raw : raw.left(comma);
        // The size test comes first, so most other fields are dismissed without making an
        // upper-case copy. The field is not trimmed: a space before the comma prevents a match.
        if (field.size() != keyBytes.size() || field.toUpper() != keyBytes)
            continue;
        return ItemTextOfMatchingLine(QString::fromUtf8(raw));
    }
    return std::nullopt;
}
