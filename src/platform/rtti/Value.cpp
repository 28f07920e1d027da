/*
 * Converts a stored value to the type a caller asks for. Each conversion tests the variant's
 * alternatives in turn, its own kind first, and falls back to an empty result instead of throwing
 * when no listed kind matches.
 */
#include "platform/rtti/Value.h"

#include "platform/TextFormats.h"
#include "platform/rtti/TypeInfo.h"

namespace qern::rtti {

bool Value::ToBool() const
{
    if (auto* b = std::get_if<bool>(&m_v))
        return *b;
    if (auto* i = std::get_if<qint64>(&m_v))
        return *i != 0;
    if (auto* d = std::get_if<double>(&m_v))
        return *d != 0;
    return false;
}

// A double is cut towards zero: 2.7 gives 2 and -2.7 gives -2. Texts are not parsed, so "5" gives
// 0.
qint64 Value::ToInt() const
{
    if (auto* i = std::get_if<qint64>(&m_v))
        return *i;
    if (auto* b = std::get_if<bool>(&m_v))
        return *b ? 1 : 0;
    if (auto* d = std::get_if<double>(&m_v))
        return qint64(*d);
    return 0;
}

double Value::ToDouble() const
{
    if (auto* d = std::get_if<double>(&m_v))
        return *d;
    if (auto* i = std::get_if<qint64>(&m_v))
        return double(*i);
    if (auto* b = std::get_if<bool>(&m_v))
        return *b ? 1 : 0;
    return 0;
}

QString Value::ToString() const
{
    if (auto* s = std::get_if<QString>(&m_v))
        return *s;
    if (auto* i = std::get_if<qint64>(&m_v))
        return QString::number(*i);
    if (auto* d = std::get_if<double>(&m_v))
        return FloatToStr(*d);
    if (auto* b = std::get_if<bool>(&m_v))
        return BoolToText(*b);
    if (auto* g = std::get_if<QUuid>(&m_v))
        return GuidToString(*g);
    return QString();
}

// Texts are parsed here; one that is not a GUID gives the null QUuid, the same result as a null
// value.
QUuid Value::ToGuid() const
{
    if (auto* g = std::get_if<QUuid>(&m_v))
        return *g;
    if (auto* s = std::get_if<QString>(&m_v))
        return TryStringToGuid(*s).value_or(QUuid());
    return QUuid();
}

QByteArray Value::ToBytes() const
{
    if (auto* b = std::get_if<QByteArray>(&m_v))
        return *b;
    return QByteArray();
}

TObject* Value::ToObject() const
{
    if (auto* o = std::get_if<TObject*>(&m_v))
        return *o;
    return nullptr;
}

} // namespace qern::rtti

// ClassType is virtual, so this names the object's actual class even through a base pointer.
QString TObject::ClassName() const { return ClassType().name; }
