#include "model/CatalogItemText.h"

#include "platform/DelphiText.h"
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
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted && ++separators == 5) {
            fifth = i;
            break;
        }
    }
    if (fifth < 0 || fifth + 2 > line.size())
        return std::nullopt;
    QString text = line.mid(fifth + 2);
    if (text.isEmpty())
        return std::nullopt;
    text.chop(1);
    return text;
}

std::optional<QString> FindCatalogItemText(const QString& classFilePath, const QUuid& itemId)
{
    QFile file(classFilePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString key = qern::GuidToString(itemId);
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    in.setAutoDetectUnicode(true);
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList fields = qern::SplitCsvLineStrict(line);
        if (fields.isEmpty())
            continue;
        if (fields.first().toUpper() != key)
            continue;
        if (fields.size() < 5)
            return std::nullopt;
        return CatalogItemTextOfLine(line);
    }
    return std::nullopt;
}
