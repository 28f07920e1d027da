#pragma once

// Finding one catalog item's entity JSON in its class's CSV file.

#include <QString>
#include <QUuid>
#include <optional>

// The item text of one catalog line: everything after the fifth separator
// (a comma outside double quotes) and the opening quote of the sixth field,
// less the closing quote at the end of the line. nullopt when the line has
// fewer than six fields.
std::optional<QString> CatalogItemTextOfLine(const QString& line);

// Reads the class file line by line (UTF-8 unless a byte-order mark says
// otherwise) and returns the item text of the first line whose first field,
// upper-cased, equals the braced upper-case GUID of itemId. nullopt when the
// file is missing or unreadable, no line matches, or the matching line is broken.
std::optional<QString> FindCatalogItemText(const QString& classFilePath, const QUuid& itemId);
