#include "model/json/QuendraJSONSerializer.h"

#include "model/BOAttributes.h"
#include "model/json/OrmBase64.h"
#include "platform/Base64.h"
#include "platform/DelphiText.h"

#include <limits>

using namespace qern::rtti;
using qern::json::Json;

namespace {

Json Str(const QString& s) { return Json(s.toStdString()); }

// An integer passes through a double (beyond 2^53 it is rounded to the nearest
// one) and is written with all the digits of that double: the 15-digit float
// form ("9.00719925474099E15") would lose more, and its reader took it for no
// integer at all. 2^63 itself is no 64-bit integer: the largest one stands for it.
Json IntegerJson(qint64 value)
{
    const double rounded = double(value);
    if (rounded >= 9223372036854775808.0)
        return Json(std::numeric_limits<qint64>::max());
    return Json(qint64(rounded));
}

// Appends a pair without the DOM's duplicate-key search: member names of one
// class are distinct, and the search would cost a scan per member.
void AddPair(Json& object, const std::string& key, Json value)
{
    auto& pairs = object.get_ref<Json::object_t&>();
    static_cast<std::vector<std::pair<const std::string, Json>>&>(pairs).emplace_back(key, std::move(value));
}

// Member name rule: a leading capital "F" is dropped ("FFile" -> "File", "ID" stays).
QString JsonMemberName(const QString& declared)
{
    return declared.startsWith(QLatin1Char('F')) ? declared.mid(1) : declared;
}

// Type name rule: a leading capital "T" is dropped; no unit part.
QString TypeNameOf(const ClassInfo& info)
{
    return info.name.startsWith(QLatin1Char('T')) ? info.name.mid(1) : info.name;
}

} // namespace

struct TQuendraJsonSerializer::MemberPlan {
    const FieldInfo* field = nullptr;
    std::string jsonName;
    bool skip = false; // excluded by name or MobileNoSync
    bool isId = false; // declared name exactly "ID": kept in identity-only objects
    bool oidOnly = false; // SyncOIDOnly: the referenced entity's identity only
    bool uuencode = false; // standard Base64 text
};

struct TQuendraJsonSerializer::ClassPlan {
    std::string typeName;
    std::vector<MemberPlan> members;
};

TQuendraJsonSerializer::TQuendraJsonSerializer(TJsonSettings settings)
    : uuencodePropertyNames{QStringLiteral("FFileMeasures"), QStringLiteral("FFileProposals"),
                            QStringLiteral("FMeasureLibrary")},
      FSettings(std::move(settings))
{ }

TQuendraJsonSerializer::~TQuendraJsonSerializer() = default;

void TQuendraJsonSerializer::StartDocument()
{
    FCurId = 0;
    FObjectMap.clear();
    // The name lists may have changed since the last document.
    m_plans.clear();
}

const TQuendraJsonSerializer::ClassPlan& TQuendraJsonSerializer::PlanOf(const ClassInfo& info)
{
    auto it = m_plans.find(&info);
    if (it != m_plans.end())
        return *it->second;
    auto plan = std::make_unique<ClassPlan>();
    plan->typeName = TypeNameOf(info).toStdString();
    for (const FieldInfo* f : info.AllFields()) {
        MemberPlan m;
        m.field = f;
        m.jsonName = JsonMemberName(f->name).toStdString();
        m.skip
            = excludedPropertyNames.contains(f->name, Qt::CaseInsensitive) || f->HasAttribute<MobileNoSyncAttribute>();
        m.isId = f->name == QLatin1String("ID");
        m.oidOnly = f->HasAttribute<SyncOIDOnlyAttribute>();
        m.uuencode = uuencodePropertyNames.contains(f->name, Qt::CaseInsensitive);
        plan->members.push_back(std::move(m));
    }
    return *m_plans.emplace(&info, std::move(plan)).first->second;
}

QString TQuendraJsonSerializer::ToJson(TObject* entity)
{
    StartDocument();
    return qern::json::WriteJson(WriteObjectOrList(entity, true));
}

QString TQuendraJsonSerializer::ToJson(TObjectListBase* list)
{
    StartDocument();
    if (!list)
        return QStringLiteral("null");
    return qern::json::WriteJson(WriteList(list));
}

QString TQuendraJsonSerializer::ToJson(const TJsonProxyInfo& info)
{
    Json o = Json::object();
    AddPair(o, FSettings.ProxyProperty,
            info.proxyType == TJsonProxyInfo::TProxyType::List ? FSettings.ProxyListIndicator
                                                               : FSettings.ProxySingleIndicator);
    AddPair(o, FSettings.ProxyKeyProperty, WriteVariant(info.key));
    AddPair(o, FSettings.ProxyClassProperty, Str(info.className));
    AddPair(o, FSettings.ProxyMemberProperty, Str(info.memberName));
    return qern::json::WriteJson(o);
}

QString TQuendraJsonSerializer::ToJson(const TJsonBlobInfo& info)
{
    Json o = Json::object();
    AddPair(o, FSettings.BlobProperty, true);
    AddPair(o, FSettings.BlobKeyProperty, WriteVariant(info.key));
    AddPair(o, FSettings.BlobClassProperty, Str(info.className));
    AddPair(o, FSettings.BlobMemberProperty, Str(info.memberName));
    return qern::json::WriteJson(o);
}

Json TQuendraJsonSerializer::WriteObjectOrList(TObject* obj, bool selfContained)
{
    return WriteEntity(obj, selfContained, false);
}

Json TQuendraJsonSerializer::WriteList(TObjectListBase* list)
{
    Json array = Json::array();
    auto& items = array.get_ref<Json::array_t&>();
    items.reserve(size_t(list->Count()));
    for (int i = 0; i < list->Count(); ++i)
        items.push_back(WriteObjectOrList(list->GetItem(i), false));
    return array;
}

Json TQuendraJsonSerializer::WriteEntity(TObject* obj, bool selfContained, bool identityOnly)
{
    if (!obj)
        return nullptr;
    if (auto it = FObjectMap.constFind(obj); it != FObjectMap.constEnd()) {
        Json ref = Json::object();
        AddPair(ref, FSettings.RefProperty, it.value());
        return ref;
    }
    // Recorded before any member is written, so members leading back to obj
    // become back references.
    const int id = ++FCurId;
    FObjectMap.insert(obj, id);

    const ClassPlan& plan = PlanOf(obj->ClassType());
    Json o = Json::object();
    o.get_ref<Json::object_t&>().reserve(plan.members.size() + 3);
    AddPair(o, FSettings.TypeProperty, plan.typeName);
    AddPair(o, FSettings.RefIdProperty, id);
    if (selfContained)
        AddPair(o, kSelfContainedKey, true);
    for (const MemberPlan& m : plan.members) {
        if (m.skip || (identityOnly && !m.isId))
            continue;
        AddPair(o, m.jsonName, m.oidOnly ? WriteOidOnlyMember(obj, m) : WriteMember(obj, m));
    }
    return o;
}

Json TQuendraJsonSerializer::WriteMember(TObject* owner, const MemberPlan& m)
{
    const FieldInfo& f = *m.field;
    if (f.holder) {
        // Lazy members are loaded on the way, so the whole graph is written.
        LazyHolderBase* holder = f.holder(owner);
        holder->Load(owner);
        if (holder->IsList())
            return WriteList(holder->PeekList());
        return WriteObjectOrList(holder->PeekObject(), false);
    }
    if (f.type.kind == TypeKind::List) {
        TObjectListBase* list = f.list ? f.list(owner) : nullptr;
        return list ? WriteList(list) : Json(nullptr);
    }
    const Value value = f.get(owner);
    if (f.type.nullable && value.IsNull())
        return nullptr;
    return WriteValue(m, value);
}

Json TQuendraJsonSerializer::WriteOidOnlyMember(TObject* owner, const MemberPlan& m)
{
    const FieldInfo& f = *m.field;
    if (f.holder) {
        LazyHolderBase* holder = f.holder(owner);
        holder->Load(owner);
        if (holder->IsList()) {
            Json array = Json::array();
            TObjectListBase* list = holder->PeekList();
            for (int i = 0; i < list->Count(); ++i)
                array.push_back(WriteEntity(list->GetItem(i), false, true));
            return array;
        }
        return WriteEntity(holder->PeekObject(), false, true);
    }
    return WriteEntity(f.get(owner).ToObject(), false, true);
}

Json TQuendraJsonSerializer::WriteValue(const MemberPlan& m, const Value& value)
{
    const TypeRef& t = m.field->type;
    switch (t.kind) {
    case TypeKind::String: {
        const QString text = value.ToString();
        if (m.uuencode)
            return Json(qern::BytesToBase64(text.toUtf8()).toStdString());
        return Str(text);
    }
    case TypeKind::Integer:
    case TypeKind::Int64: return IntegerJson(value.ToInt());
    case TypeKind::Double:
    case TypeKind::Currency: return Json(value.ToDouble());
    case TypeKind::Boolean: return Json(value.ToBool());
    case TypeKind::Enumeration: {
        const qint64 ordinal = value.ToInt();
        if (FSettings.EnumMode == TJsonSettings::TEnumMode::Text && t.enumInfo && ordinal >= 0
            && ordinal < t.enumInfo->names.size())
            return Str(t.enumInfo->names.at(ordinal));
        return Json(double(ordinal));
    }
    case TypeKind::DateTime:
    case TypeKind::Date:
    case TypeKind::Time: {
        // A day count outside the years 1..9999 has no date text the reader
        // would take back: it is written as null, which reads as no date.
        const double days = value.ToDouble();
        if (!qern::IsValidDateTime(days))
            return nullptr;
        return Str(qern::FormatDateTimeRule(days));
    }
    case TypeKind::Guid: {
        const QUuid guid = value.ToGuid();
        if (guid.isNull())
            return nullptr;
        return Str(qern::GuidToString(guid));
    }
    case TypeKind::Bytes: {
        const QByteArray bytes = value.ToBytes();
        if (bytes.isEmpty())
            return nullptr;
        return Str(OrmBase64Encode(bytes));
    }
    case TypeKind::Class: return WriteObjectOrList(value.ToObject(), false);
    case TypeKind::List: break; // handled by WriteMember
    }
    throw EMemberTypeNotSupported(m.field->owner ? m.field->owner->name : QString(), m.field->name, t.Name());
}

Json TQuendraJsonSerializer::WriteVariant(const Value& value) const
{
    const auto& raw = value.Raw();
    if (std::holds_alternative<std::monostate>(raw))
        return nullptr;
    if (const bool* b = std::get_if<bool>(&raw))
        return Json(*b);
    if (const qint64* i = std::get_if<qint64>(&raw))
        return IntegerJson(*i);
    if (const double* d = std::get_if<double>(&raw))
        return Json(*d);
    if (const QString* s = std::get_if<QString>(&raw))
        return Str(*s);
    if (const QUuid* g = std::get_if<QUuid>(&raw))
        return Str(qern::GuidToString(*g));
    // Byte arrays and objects have no variant form here (varArray | varByte, varUnknown).
    throw EVariantTypeNotSupported(std::holds_alternative<QByteArray>(raw) ? 0x2011 : 13);
}
