#include "model/ContentHash.h"

#include "model/BOAttributes.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/DelphiText.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/rtti/Reflection.h"

#include <QCryptographicHash>
#include <QHash>
#include <algorithm>
#include <mutex>

using namespace qern::rtti;

namespace {

bool IsHashableType(const TypeRef& type)
{
    if (type.lazy || IsGenericList(type))
        return false;
    switch (type.kind) {
    case TypeKind::Integer:
    case TypeKind::Double:
    case TypeKind::Currency: return true; // with or without the nullable wrapper
    case TypeKind::String:
    case TypeKind::Boolean:
    case TypeKind::Enumeration:
    case TypeKind::DateTime: return !type.nullable;
    // Nor do nullable texts, flags and date-times (above).
    case TypeKind::Int64:
    case TypeKind::Date:
    case TypeKind::Time:
    case TypeKind::Guid:
    case TypeKind::Bytes:
    case TypeKind::Class:
    case TypeKind::List: return false;
    }
    return false;
}

bool Contributes(const PropertyInfo& property)
{
    return HasPropertyAttribute<VisibleInDetailViewAttribute>(property) && IsHashableType(property.type)
        && property.IsWritable() && !HasPropertyAttribute<ExcludeFromHashAttribute>(property);
}

// One byte per UTF-16 code unit; anything outside 7-bit ASCII becomes '?'.
void AppendPiece(QByteArray& input, const QString& piece)
{
    const qsizetype start = input.size();
    input.resize(start + piece.size());
    char* out = input.data() + start;
    for (const QChar c : piece) {
        const char16_t unit = c.unicode();
        *out++ = unit < 128 ? char(unit) : '?';
    }
}

} // namespace

const std::vector<const PropertyInfo*>& HashProperties(const ClassInfo& type)
{
    static std::mutex mutex;
    static QHash<const ClassInfo*, std::vector<const PropertyInfo*>> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(&type);
    if (it == cache.end()) {
        std::vector<const PropertyInfo*> list;
        for (const PropertyInfo* p : type.AllProperties())
            if (Contributes(*p))
                list.push_back(p);
        it = cache.insert(&type, std::move(list));
    }
    // Entries are never removed, so the reference outlives the lock.
    return *it;
}

QString FormatHashValue(const PropertyInfo& property, const Value& value)
{
    const TypeRef& type = property.type;
    if (type.nullable && value.IsNull())
        return QString();
    switch (type.kind) {
    case TypeKind::String: return value.ToString();
    case TypeKind::Integer:
    case TypeKind::Int64: return QString::number(value.ToInt());
    case TypeKind::Double: return qern::FloatToStr(value.ToDouble());
    case TypeKind::Currency: return qern::CurrToStr(value.ToDouble());
    case TypeKind::DateTime: return qern::FormatDateTimeFull(value.ToDouble());
    case TypeKind::Boolean: return value.ToBool() ? QStringLiteral("1") : QStringLiteral("0");
    case TypeKind::Enumeration: return QString::number(value.ToInt());
    case TypeKind::Date:
    case TypeKind::Time:
    case TypeKind::Guid:
    case TypeKind::Bytes:
    case TypeKind::Class:
    case TypeKind::List: return value.ToString();
    }
    return value.ToString();
}

QString ComputeContentHash(const TBOBaseObject* obj)
{
    if (!obj)
        throw qern::Exception(QStringLiteral("Cannot compute the content hash of nil"));

    QByteArray input;
    input.reserve(256);

    if (auto* area = dynamic_cast<const TIBF_Area*>(obj)) {
        // Item hashes and counts, sorted together, so the order of the items does
        // not matter. They are upper-case hex and decimal digits, for which a
        // case-insensitive ordinal comparison orders as the locale-aware one does.
        QStringList parts;
        for (TIBF_AreaItem* item : area->AreaItems()) {
            if (!item)
                continue;
            parts << item->AreaItemHashID() << QString::number(item->ItemCount().value_or(0));
        }
        std::sort(parts.begin(), parts.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        for (const QString& part : parts)
            AppendPiece(input, part);
    }

    for (const PropertyInfo* property : HashProperties(obj->ClassType()))
        AppendPiece(input, FormatHashValue(*property, property->get(obj)));

    const QString hash
        = QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Md5).toHex().toUpper());
    LogDebugFmt(QStringLiteral("Hash Content (%s, %s)= %s"), obj->ClassName(), hash, QString::fromLatin1(input));
    return hash;
}
