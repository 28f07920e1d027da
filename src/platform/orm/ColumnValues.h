#pragma once

// Column values between memory and SQLite: the one in-memory form of each
// value kind, binding and reading statement values, and the text of a value
// in a change list.

#include "platform/orm/SqliteConnection.h"
#include "platform/rtti/TypeInfo.h"
#include "platform/rtti/Value.h"

namespace qern::orm {

using rtti::TypeKind;
using rtti::Value;

// The empty value of a NOT NULL column of the kind ('' , 0, false, the null GUID, ...).
Value EmptyColumnValue(TypeKind kind);
// The one form a column value takes in memory, whatever a setter stored
// (a family member set with an integer where a Double is mapped, ...).
Value CanonicalColumnValue(const Value& v, TypeKind kind);
// Ids as stored: braced upper-case text.
QString GuidColumnText(const QUuid& id);
void BindColumnValue(TSqliteStatement& st, int index, const Value& v, TypeKind kind);
QUuid ReadGuidColumn(const TSqliteStatement& st, int column);
// A NULL reads as the empty value when notNull, as null otherwise.
Value ReadColumnValue(const TSqliteStatement& st, int column, TypeKind kind, bool notNull);
// The text of a column value in a change list.
QString ColumnValueText(const Value& v, TypeKind kind);

} // namespace qern::orm
