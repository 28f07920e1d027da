/*
 * Parses INI text once into a flat hash that ReadString queries; lines that are neither section
 * headers nor contain "=" are skipped.
 */
#include "shell/app/ConfigFile.h"

#include <QStringList>

TIniText::TIniText(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed().toLower();
            continue;
        }
        // Searched in the untrimmed line, so blanks around the value survive.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // A line break cannot occur in either name after the split, so it separates them
        // unambiguously: "Host=x" under "[Mail]" is stored as "mail\nhost".
        const QString key = section + QLatin1Char('\n') + line.left(eq).trimmed().toLower();
        if (!m_values.contains(key))
            m_values.insert(key, line.mid(eq + 1));
    }
}

QString TIniText::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return m_values.value(section.toLower() + QLatin1Char('\n') + key.toLower(), defaultValue);
}
