/*
 * Walks an entity graph depth first and writes it as one JSON text. The entity and list entry
 * points call StartDocument and lead to WriteEntity, which hands members to WriteMember or
 * WriteOidOnlyMember; these come back to WriteEntity for referenced objects, so the call stack
 * grows with the depth of the graph. The id counter, the map of objects met and the class plans
 * are shared by the whole walk, so one serializer writes one document at a time. The proxy and
 * blob overloads write a flat object and leave that state alone.
 */
#include "model/json/QuendraJSONSerializer.h"

#include "model/BOAttributes.h"
#include "model/json/OrmBase64.h"
#include "platform/Base64.h"
#include "platform/TextFormats.h"

#include <limits>

using namespace qern::rtti;

namespace {

using qern::json::TextWriter;

// Where a document's text starts; it grows from there as needed.
constexpr std::size_t kDocumentReserve = 64 * 1024;

// Every digit of the integer: a 64-bit value reads back exactly over its
// whole range (a double would round it beyond 2^53).
void WriteInteger(TextWriter& out, qint64 value) { out.Integer(value); }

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

// Name comparisons and attribute lookups are settled here once per class and document, so writing
// an entity just tests flags.
struct TQuendraJsonSerializer::MemberPlan {
    const FieldInfo* field = nullptr;
    std::string keyText; // the member name as written, with quotes and colon
    bool skip = false; // excluded by name or MobileNoSync
    bool isId = false; // declared name exactly "ID": kept in identity-only objects
    bool oidOnly = false; // SyncOIDOnly: the referenced entity's identity only
    bool uuencode = false; // standard Base64 text
};

struct TQuendraJsonSerializer::ClassPlan {
    std::string typeName;
    std::vector<MemberPlan> members;
};

// The keys are built from FSettings, not from the parameter, which has been moved from by then.
// This relies on FSettings being declared before the key members in the class.
TQuendraJsonSerializer::TQuendraJsonSerializer(TJsonSettings settings)
    : uuencodePropertyNames{QStringLiteral("FFileMeasures"), QStringLiteral("FFileProposals"),
                            QStringLiteral("FMeasureLibrary")},
      FSettings(std::move(settings)), m_typeKey(TextWriter::KeyText(FSettings.TypeProperty)),
      m_refIdKey(TextWriter::KeyText(FSettings.RefIdProperty)), m_refKey(TextWriter::KeyText(FSettings.RefProperty)),
      m_selfContainedKey(TextWriter::KeyText(kSelfContainedKey))
{ }

// Defined here because destroying m_plans needs the complete ClassPlan, which the header just
// declares.
TQuendraJsonSerializer::~TQuendraJsonSerializer() = default;

void TQuendraJsonSerializer::StartDocument()
{
    // WriteEntity increments before use, so each document's first object gets id 1.
    FCurId = 0;
    // The keys are bare addresses: an entry left from an earlier document could match a new object
    // at the same address and turn it into a false back reference.
    FObjectMap.clear();
    // The name lists may have changed since the last document.
    m_plans.clear();
}

// Builds the plan at the first object of a class and finds it again afterwards. WriteEntity keeps
// the returned reference while nested objects add plans of their own; it stays valid because each
// plan has its own heap block, which a rehash of the map does not move.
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
        m.keyText = TextWriter::KeyText(JsonMemberName(f->name).toStdString());
        // Both name lists are matched against the declared name, so an entry must read "FFile",
        // not the written "File".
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
    TextWriter out({}, kDocumentReserve);
    // A null entity needs no check here, since WriteEntity writes null for it. The flags mark the
    // top object as self-contained and ask for its full members.
    WriteEntity(out, entity, true, false);
    return out.ToQString();
}

QByteArray TQuendraJsonSerializer::ToJsonUtf8(TObject* entity)
{
    StartDocument();
    TextWriter out({}, kDocumentReserve);
    WriteEntity(out, entity, true, false);
    return out.TakeUtf8();
}

QString TQuendraJsonSerializer::ToJson(TObjectListBase* list)
{
    StartDocument();
    // Checked here because WriteList dereferences the list.
    if (!list)
        return QStringLiteral("null");
    TextWriter out({}, kDocumentReserve);
    WriteList(out, list);
    return out.ToQString();
}

QString TQuendraJsonSerializer::ToJson(const TJsonProxyInfo& info)
{
    TextWriter out;
    out.BeginObject();
    out.Key(FSettings.ProxyProperty);
    out.String(info.proxyType == TJsonProxyInfo::TProxyType::List ? FSettings.ProxyListIndicator
                                                                  : FSettings.ProxySingleIndicator);
    out.Key(FSettings.ProxyKeyProperty);
    // The key has no field descriptor, so its form follows from the value it holds; a byte array
    // or object as key throws.
    WriteVariant(out, info.key);
    out.Key(FSettings.ProxyClassProperty);
    out.String(info.className);
    out.Key(FSettings.ProxyMemberProperty);
    out.String(info.memberName);
    out.EndObject();
    return out.ToQString();
}

QString TQuendraJsonSerializer::ToJson(const TJsonBlobInfo& info)
{
    TextWriter out;
    out.BeginObject();
    out.Key(FSettings.BlobProperty);
    out.Bool(true);
    out.Key(FSettings.BlobKeyProperty);
    WriteVariant(out, info.key);
    out.Key(FSettings.BlobClassProperty);
    out.String(info.className);
    out.Key(FSettings.BlobMemberProperty);
    out.String(info.memberName);
    out.EndObject();
    return out.ToQString();
}

// Needs a non-null list. The list itself gets no id: met a second time it is written as an array
// again, with its items now back references.
void TQuendraJsonSerializer::WriteList(TextWriter& out, TObjectListBase* list)
{
    out.BeginArray();
    for (int i = 0; i < list->Count(); ++i)
        WriteEntity(out, list->GetItem(i), false, false);
    out.EndArray();
}

// Writes null, a back reference or the object itself. For A whose child B points back to A: A gets
// id 1, B gets id 2, and B's member becomes a reference to 1. The map does not record whether an
// object was written in full or by identity, so the form met first is the one the document holds.
void TQuendraJsonSerializer::WriteEntity(TextWriter& out, TObject* obj, bool selfContained, bool identityOnly)
{
    if (!obj) {
        out.Null();
        return;
    }
    if (auto it = FObjectMap.constFind(obj); it != FObjectMap.constEnd()) {
        out.BeginObject();
        out.RawKey(m_refKey);
        out.Integer(it.value());
        out.EndObject();
        return;
    }
    // Recorded before any member is written, so members leading back to obj
    // become back references.
    const int id = ++FCurId;
    FObjectMap.insert(obj, id);

    const ClassPlan& plan = PlanOf(obj->ClassType());
    out.BeginObject();
    out.RawKey(m_typeKey);
    out.String(plan.typeName);
    out.RawKey(m_refIdKey);
    out.Integer(id);
    if (selfContained) {
        out.RawKey(m_selfContainedKey);
        out.Bool(true);
    }
    for (const MemberPlan& m : plan.members) {
        // Exclusion comes first: an excluded "ID" is missing from identity-only objects too,
        // leaving them the type and document id.
        if (m.skip || (identityOnly && !m.isId))
            continue;
        out.RawKey(m.keyText);
        if (m.oidOnly)
            WriteOidOnlyMember(out, obj, m);
        else
            WriteMember(out, obj, m);
    }
    out.EndObject();
}

void TQuendraJsonSerializer::WriteMember(TextWriter& out, TObject* owner, const MemberPlan& m)
{
    const FieldInfo& f = *m.field;
    if (f.holder) {
        // Lazy members are loaded on the way, so the whole graph is written.
        LazyHolderBase* holder = f.holder(owner);
        // Load comes before the Peek calls, whose results are written as they are. A list holder
        // must then have a list, as WriteList does not test for null; a single holder may be empty
        // and gives null.
        holder->Load(owner);
        if (holder->IsList())
            WriteList(out, holder->PeekList());
        else
            WriteEntity(out, holder->PeekObject(), false, false);
        return;
    }
    if (f.type.kind == TypeKind::List) {
        TObjectListBase* list = f.list ? f.list(owner) : nullptr;
        if (list)
            WriteList(out, list);
        else
            out.Null();
        return;
    }
    const Value value = f.get(owner);
    // Null is tested for nullable types alone; other values go on to WriteValue and are converted
    // by their declared kind.
    if (f.type.nullable && value.IsNull())
        out.Null();
    else
        WriteValue(out, m, value);
}

// Follows WriteMember's holder path but passes identityOnly, so the walk goes no deeper than each
// referenced object's "ID". Without a holder the value is taken as a single object.
void TQuendraJsonSerializer::WriteOidOnlyMember(TextWriter& out, TObject* owner, const MemberPlan& m)
{
    const FieldInfo& f = *m.field;
    if (f.holder) {
        LazyHolderBase* holder = f.holder(owner);
        holder->Load(owner);
        if (holder->IsList()) {
            out.BeginArray();
            TObjectListBase* list = holder->PeekList();
            for (int i = 0; i < list->Count(); ++i)
                WriteEntity(out, list->GetItem(i), false, true);
            out.EndArray();
            return;
        }
        WriteEntity(out, holder->PeekObject(), false, true);
        return;
    }
    WriteEntity(out, f.get(owner).ToObject(), false, true);
}

void TQuendraJsonSerializer::WriteValue(TextWriter& out, const MemberPlan& m, const Value& value)
{
    const TypeRef& t = m.field->type;
    switch (t.kind) {
    case TypeKind::String: {
        const QString text = value.ToString();
        // The text is encoded from its UTF-8 bytes, so a reader must decode the Base64 and then
        // the UTF-8.
        if (m.uuencode)
            out.String(qern::BytesToBase64(text.toUtf8()).toStdString());
        else
            out.String(text);
        return;
    }
    case TypeKind::Integer:
    case TypeKind::Int64: WriteInteger(out, value.ToInt()); return;
    case TypeKind::Double:
    case TypeKind::Currency: out.Double(value.ToDouble()); return;
    case TypeKind::Boolean: out.Bool(value.ToBool()); return;
    case TypeKind::Enumeration: {
        const qint64 ordinal = value.ToInt();
        // The name is used when the ordinal has one; otherwise the number is written, even in Text
        // mode. With three names, 0 to 2 give text, while -1 and 3 give numbers.
        if (FSettings.EnumMode == TJsonSettings::TEnumMode::Text && t.enumInfo && ordinal >= 0
            && ordinal < t.enumInfo->names.size())
            out.String(t.enumInfo->names.at(ordinal));
        else
            out.Double(double(ordinal));
        return;
    }
    case TypeKind::DateTime:
    case TypeKind::Date:
    case TypeKind::Time: {
        // A day count outside the years 1..9999 has no date text the reader
        // would take back: it is written as null, which reads as no date.
        const double days = value.ToDouble();
        if (qern::IsValidDateTime(days))
            out.String(qern::FormatDateTimeRule(days));
        else
            out.Null();
        return;
    }
    case TypeKind::Guid: {
        const QUuid guid = value.ToGuid();
        if (guid.isNull())
            out.Null();
        else
            out.String(qern::GuidToString(guid));
        return;
    }
    case TypeKind::Bytes: {
        const QByteArray bytes = value.ToBytes();
        // Empty and absent byte arrays look the same in the document.
        if (bytes.isEmpty())
            out.Null();
        else
            out.String(OrmBase64Encode(bytes));
        return;
    }
    case TypeKind::Class: WriteEntity(out, value.ToObject(), false, false); return;
    case TypeKind::List: break; // handled by WriteMember
    }
    // Reached by List, which breaks out of the switch, and by a kind without a case. A field
    // without an owner is reported with an empty class name.
    throw EMemberTypeNotSupported(m.field->owner ? m.field->owner->name : QString(), m.field->name, t.Name());
}

// Chooses the form by the type actually held, with no declared type to consult. Unlike in
// WriteValue, a null GUID is written as text here.
void TQuendraJsonSerializer::WriteVariant(TextWriter& out, const Value& value) const
{
    const auto& raw = value.Raw();
    if (std::holds_alternative<std::monostate>(raw))
        out.Null();
    else if (const bool* b = std::get_if<bool>(&raw))
        out.Bool(*b);
    else if (const qint64* i = std::get_if<qint64>(&raw))
        WriteInteger(out, *i);
    else if (const double* d = std::get_if<double>(&raw))
        out.Double(*d);
    else if (const QString* s = std::get_if<QString>(&raw))
        out.String(*s);
    else if (const QUuid* g = std::get_if<QUuid>(&raw))
        out.String(qern::GuidToString(*g));
    else
        // Byte arrays and objects have no variant form here (varArray | varByte, varUnknown).
        throw EVariantTypeNotSupported(std::holds_alternative<QByteArray>(raw) ? 0x2011 : 13);
}
