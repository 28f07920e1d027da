#include "model/ContentHash.h"

#include "model/BOAttributes.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "platform/FloatChars.h"
#include "platform/Log.h"
#include "platform/TextFormats.h"
#include "platform/rtti/Reflection.h"

#include <QCryptographicHash>
#include <QHash>
#include <algorithm>
#include <charconv>
#include <mutex>
#include <string>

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
void AppendPiece(std::string& input, const QString& piece)
{
    const std::size_t start = input.size();
    input.resize(start + std::size_t(piece.size()));
    char* out = input.data() + start;
    for (const QChar c : piece) {
        const char16_t unit = c.unicode();
        *out++ = unit < 128 ? char(unit) : '?';
    }
}

// Upper-case hex of the digest, straight into the result text.
QString UpperHex(QByteArrayView digest)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QString hex(digest.size() * 2, Qt::Uninitialized);
    QChar* out = hex.data();
    for (const char byte : digest) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = QLatin1Char(kDigits[b >> 4]);
        *out++ = QLatin1Char(kDigits[b & 0x0F]);
    }
    return hex;
}

QString Md5UpperHex(const std::string& input)
{
    // One hasher per thread, reset per use: building one allocates its state.
    thread_local QCryptographicHash md5(QCryptographicHash::Md5);
    md5.reset();
    md5.addData(QByteArrayView(input.data(), qsizetype(input.size())));
    return UpperHex(md5.resultView());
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

void AppendHashValue(std::string& input, const PropertyInfo& property, const Value& value)
{
    // The common kinds are written without building a QString; each gives
    // exactly FormatHashValue's text, and the rest take that text itself.
    const TypeRef& type = property.type;
    if (type.nullable && value.IsNull())
        return;
    switch (type.kind) {
    case TypeKind::String:
        if (const auto* text = std::get_if<QString>(&value.Raw())) {
            AppendPiece(input, *text);
            return;
        }
        break;
    case TypeKind::Integer:
    case TypeKind::Int64:
    case TypeKind::Enumeration: {
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, value.ToInt());
        input.append(digits, written.ptr);
        return;
    }
    case TypeKind::Double: {
        char digits[qern::kFloatToCharsSize];
        input.append(digits, qern::FloatToChars(value.ToDouble(), digits));
        return;
    }
    case TypeKind::Boolean: input.push_back(value.ToBool() ? '1' : '0'); return;
    case TypeKind::Currency:
    case TypeKind::DateTime:
    case TypeKind::Date:
    case TypeKind::Time:
    case TypeKind::Guid:
    case TypeKind::Bytes:
    case TypeKind::Class:
    case TypeKind::List: break;
    }
    AppendPiece(input, FormatHashValue(property, value));
}

QString ComputeContentHash(const TBOBaseObject* obj)
{
    if (!obj)
        throw qern::Exception(QStringLiteral("Cannot compute the content hash of nil"));

    std::string input;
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
        AppendHashValue(input, *property, property->get(obj));

    const QString hash = Md5UpperHex(input);
    if (qern::HasTraceSink()) // the input text is only built for a listener
        LogTraceFmt(QStringLiteral("Hash Content (%s, %s)= %s"), obj->ClassName(), hash,
                    QString::fromLatin1(input.data(), qsizetype(input.size())));
    return hash;
}
