#pragma once

// Lists of texts kept in one text: comma text and strictly separated CSV lines.

#include <QString>
#include <QStringList>

namespace qern {

// Comma text: items separated by commas and, outside double quotes, by blanks
// (any character up to ' '); a doubled quote inside quotes stands for one.
QStringList SplitCommaText(const QString& text);
// Joins items as comma text: an item holding a blank, control character, comma
// or double quote is quoted with inner quotes doubled. One empty item gives "".
QString JoinCommaText(const QStringList& items);

// Strict CSV: the comma is the only separator; a field that starts with a
// double quote runs to its closing quote (doubled quotes stand for one), and
// any text after the closing quote up to the next comma is kept.
QStringList SplitCsvLineStrict(const QString& line);

// Lower-casing of A-Z only, whatever the locale: identifiers and keys compare so.
QString AsciiLower(const QString& text);
// Full Unicode lower-casing (the user's-locale lower-casing of names).
QString FullLower(const QString& text);
QString AsciiUpper(const QString& text);

} // namespace qern
