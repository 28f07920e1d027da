#pragma once

// A small reader of INI text for the one-time "config.xml": sections in
// brackets, "name=value" lines, ';' and '#' comment lines. Section and key
// names compare ignoring case; a value is kept exactly as written after the
// first '=' (commas, semicolons, quotes and backslashes included), so
// passwords survive. UTF-8, with or without a byte-order mark.

#include <QByteArray>
#include <QHash>
#include <QString>

class TIniText {
public:
    explicit TIniText(const QByteArray& bytes);
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;

private:
    // "section\nkey", both lower-cased -> value; the first occurrence wins.
    QHash<QString, QString> m_values;
};
