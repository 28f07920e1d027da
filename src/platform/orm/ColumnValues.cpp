/*
 * Carries column values between Value, SQLite statements and change-list text, choosing by the
 * mapped TypeKind. The kinds fall into families: whole numbers as qint64, fractions, dates and
 * times as double, and Guid, Class and List as an id in SQLite. Binding and reading have to agree
 * on these families, or a value would come back in another form than it was written. Null is
 * settled before the kind is looked at, and it stays null unless a NOT NULL column is read.
 */
#include "platform/orm/ColumnValues.h"

#include "platform/TextFormats.h"

namespace qern::orm {

Value EmptyColumnValue(TypeKind kind)
{
    switch (kind) {
    case TypeKind::String: return Value(QString());
    case TypeKind::Integer:
    case TypeKind::Int64:
    case TypeKind::Enumeration: return Value(qint64(0));
    case TypeKind::Boolean: return Value(false);
    case TypeKind::Guid: return Value(QUuid());
    case TypeKind::Bytes: return Value(QByteArray());
    case TypeKind::Class:
    // A reference or list has no empty form, so even a NOT NULL column of these kinds reads a NULL
    // as null.
    case TypeKind::List: return Value();
    case TypeKind::Double:
    case TypeKind::Currency:
    case TypeKind::DateTime:
    case TypeKind::Date:
    case TypeKind::Time: return Value(0.0);
    }
    return Value();
}

Value CanonicalColumnValue(const Value& v, TypeKind kind)
{
    if (v.IsNull())
        return v;
    switch (kind) {
    // A value already held in the kind's type is handed back unchanged and others are converted:
    // an integer 3 in a Double column becomes 3.0.
    case TypeKind::String: return v.Is<QString>() ? v : Value(v.ToString());
    case TypeKind::Integer:
    case TypeKind::Int64:
    case TypeKind::Enumeration: return v.Is<qint64>() ? v : Value(v.ToInt());
    case TypeKind::Boolean: return v.Is<bool>() ? v : Value(v.ToBool());
    case TypeKind::Guid: return v.Is<QUuid>() ? v : Value(v.ToGuid());
    case TypeKind::Bytes: return v.Is<QByteArray>() ? v : Value(v.ToBytes());
    case TypeKind::Class:
    // Passed through as it came, whereas BindColumnValue takes the id out of such a value.
    case TypeKind::List: return v;
    case TypeKind::Double:
    case TypeKind::Currency:
    case TypeKind::DateTime:
    case TypeKind::Date:
    case TypeKind::Time: return v.Is<double>() ? v : Value(v.ToDouble());
    }
    return v;
}

QString GuidColumnText(const QUuid& id) { return GuidToString(id); }

void BindColumnValue(TSqliteStatement& st, int index, const Value& v, TypeKind kind)
{
    if (v.IsNull()) {
        st.BindNull(index);
        return;
    }
    switch (kind) {
    case TypeKind::String: st.BindText(index, v.ToString()); return;
    case TypeKind::Integer:
    case TypeKind::Int64:
    case TypeKind::Enumeration: st.BindInt64(index, v.ToInt()); return;
    // Stored as 1 or 0; the read takes any other number than 0 as true.
    case TypeKind::Boolean: st.BindInt64(index, v.ToBool() ? 1 : 0); return;
    case TypeKind::Guid:
    case TypeKind::Class:
    case TypeKind::List: st.BindGuid(index, v.ToGuid()); return;
    case TypeKind::Bytes: st.BindBlob(index, v.ToBytes()); return;
    case TypeKind::Double:
    case TypeKind::Currency:
    case TypeKind::DateTime:
    case TypeKind::Date:
    case TypeKind::Time: st.BindDouble(index, v.ToDouble()); return;
    }
}

QUuid ReadGuidColumn(const TSqliteStatement& st, int column)
{
    const QByteArrayView bytes = st.ColumnUtf8(column);
    // Ids are plain ASCII, so the bytes can be parsed as Latin-1 without building a QString first.
    // Text that is no GUID gives the null QUuid.
    return QUuid::fromString(QLatin1StringView(bytes.data(), bytes.size()));
}

Value ReadColumnValue(const TSqliteStatement& st, int column, TypeKind kind, bool notNull)
{
    if (st.IsNull(column))
        return notNull ? EmptyColumnValue(kind) : Value();
    return ReadPresentColumnValue(st, column, kind);
}

// Does not look for NULL itself. The caller has to rule it out first, as ReadColumnValue does, or
// a NULL could pass for a real 0 or empty text.
Value ReadPresentColumnValue(const TSqliteStatement& st, int column, TypeKind kind)
{
    switch (kind) {
    case TypeKind::String: return Value(st.ColumnText(column));
    case TypeKind::Integer:
    case TypeKind::Int64:
    case TypeKind::Enumeration: return Value(st.ColumnInt64(column));
    case TypeKind::Boolean: return Value(st.ColumnInt64(column) != 0);
    case TypeKind::Guid:
    case TypeKind::Class:
    case TypeKind::List: return Value(ReadGuidColumn(st, column));
    case TypeKind::Bytes: return Value(st.ColumnBlob(column));
    case TypeKind::Double:
    case TypeKind::Currency:
    case TypeKind::DateTime:
    case TypeKind::Date:
    case TypeKind::Time: return Value(st.ColumnDouble(column));
    }
    return Value();
}

QString ColumnValueText(const Value& v, TypeKind kind)
{
    // A null and an empty string give the same empty text in a change list.
    if (v.IsNull())
        return QString();
    switch (kind) {
    case TypeKind::Boolean: return v.ToBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TypeKind::Double:
    case TypeKind::Currency: return FloatToStr(v.ToDouble());
    case TypeKind::DateTime:
    case TypeKind::Date:
    case TypeKind::Time: return FormatDateTimeFull(v.ToDouble());
    case TypeKind::Guid: return GuidColumnText(v.ToGuid());
    // Base64 keeps arbitrary bytes printable, and its letters are all ASCII.
    case TypeKind::Bytes: return QString::fromLatin1(v.ToBytes().toBase64());
    case TypeKind::String:
    case TypeKind::Integer:
    case TypeKind::Int64:
    case TypeKind::Enumeration:
    case TypeKind::Class:
    case TypeKind::List: return v.ToString();
    }
    return v.ToString();
}

} // namespace qern::orm
