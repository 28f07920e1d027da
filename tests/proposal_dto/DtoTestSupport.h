#pragma once

// Small helpers shared by the document tests.

#include "proposal_dto/DocumentText.h"

#include <QStringList>
#include <ostream>

// Readable failure messages for texts and key lists.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QLatin1Char(' ')).toStdString() << ']';
}

namespace dtotest {

// The top-level keys of a document's text, in written order.
inline QStringList WrittenKeys(const QString& text)
{
    QStringList keys;
    const auto tree = qern::json::ParseJson(text);
    for (auto it = tree.begin(); it != tree.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

template <typename D>
QStringList WrittenKeysOfNew()
{
    return WrittenKeys(qern::dto::WriteDocument(D{}));
}

// Path of the first member that still holds an empty value ("", 0, false,
// null, []), or "" when every member is filled. Keeps the round-trip
// fixtures honest: a field the fixture forgets would hide a field the reader
// forgets. An expression tree ends in operands without a nested expression,
// so "_expression" may be null.
inline QString FirstEmptyLeaf(const qern::json::Json& v, const QString& path = QString())
{
    if (v.is_null() && path.endsWith(QLatin1String("/_expression")))
        return QString();
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty()) || (v.is_boolean() && !v.get<bool>())
        || (v.is_number() && v.get<double>() == 0) || (v.is_array() && v.empty()))
        return path.isEmpty() ? QStringLiteral("/") : path;
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            const QString p = FirstEmptyLeaf(it.value(), path + QLatin1Char('/') + QString::fromStdString(it.key()));
            if (!p.isEmpty())
                return p;
        }
    } else if (v.is_array()) {
        int i = 0;
        for (const auto& item : v) {
            const QString p = FirstEmptyLeaf(item, path + QLatin1Char('/') + QString::number(i++));
            if (!p.isEmpty())
                return p;
        }
    }
    return QString();
}

} // namespace dtotest
