/*
 * Turns a parsed JSON document into entity objects, guided by the descriptors of their classes.
 * FromJson opens a read, ReadEntity finds or obtains the instance and walks its JSON members, and
 * ReadMember converts each value, recursing through ReadList and ReadEntity, before Store writes
 * it. Instances come from FObjectMap or from the FOnFindObject handler, which must be set before a
 * new entity can be read. Document ids last for one read only, whereas FObjectMap and the deferred
 * items are kept, so that TryResolveReference can complete links later.
 */
#include "model/json/QuendraJSONDeserializer.h"

#include "model/ApplicationContext.h"
#include "model/BOAttributes.h"
#include "model/PerformanceMeter.h"
#include "model/json/OrmBase64.h"
#include "platform/Base64.h"
#include "platform/Log.h"
#include "platform/TextFormats.h"
#include "platform/orm/Mapping.h"
#include "platform/rtti/Reflection.h"

#include <QHash>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

using namespace qern::rtti;
using qern::json::Json;

namespace {

const std::string kIdKey = "ID";

// Installed on a lazy member read from a "$proxy" object: no proxy loader is
// configured anywhere, so loading such a member yields no object.
class TNoProxyLoader final : public ILazyLoader {
public:
    // Leaves the holder with a definite empty content: a list object stays in place but loses its
    // items, and a single link becomes null.
    void Load(TObject*, LazyHolderBase* holder) override
    {
        if (holder->IsList())
            holder->PeekList()->Clear();
        else
            holder->SetObject(nullptr);
    }
};

// One stateless loader serves the whole process, so the pointer given to a holder remains valid
// after the reader that set it is gone.
ILazyLoader* NoProxyLoader()
{
    static TNoProxyLoader loader;
    return &loader;
}

// Bounds the recursion, so that a deeply nested document ends in an exception and not in an
// exhausted stack. ReadEntity and ReadList each take a level: an entity in a list of another
// entity uses three. The check comes before the increment because a constructor that throws gets
// no destructor call, and the count would otherwise stay one too high.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : m_depth(depth)
    {
        if (m_depth >= TQuendraJsonDeserializer::kMaxNesting)
            throw EIncompatibleJsonValueType(
                QStringLiteral("Nesting deeper than %1 levels").arg(TQuendraJsonDeserializer::kMaxNesting));
        ++m_depth;
    }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

// Supplies the value WrongKind puts in place of unusable JSON. Each result has the representation
// its kind is stored in, such as qint64 for enumerations and double for dates. Class and list
// kinds share the null object at the end.
Value DefaultOf(TypeKind kind)
{
    switch (kind) {
    case TypeKind::String: return Value(QString());
    case TypeKind::Integer:
    case TypeKind::Int64:
    case TypeKind::Enumeration: return Value(qint64(0));
    case TypeKind::Double:
    case TypeKind::Currency:
    case TypeKind::DateTime:
    case TypeKind::Date:
    case TypeKind::Time: return Value(0.0);
    case TypeKind::Boolean: return Value(false);
    case TypeKind::Guid: return Value(QUuid());
    case TypeKind::Bytes: return Value(QByteArray());
    case TypeKind::Class:
    case TypeKind::List: break;
    }
    return Value(static_cast<TObject*>(nullptr));
}

// A float that holds a whole number in the 64-bit range, as an integer.
std::optional<qint64> IntegralValue(double d)
{
    // 2^63 itself is out of range; every double below it converts exactly.
    constexpr double kLimit = 9223372036854775808.0;
    // The range test must come before the cast, because converting an out-of-range double to
    // qint64 is undefined. 1E15 gives 1000000000000000, while 2.5 and 2^63 give no value.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -kLimit || d >= kLimit)
        return std::nullopt;
    return qint64(d);
}

// Objects, arrays and null all become an empty Value, since a proxy or blob key can only be a
// scalar.
Value ReadVariant(const Json& json)
{
    switch (JsonValueKind(json)) {
    case TJsonValueKind::String: return Value(qern::json::ToQString(json));
    case TJsonValueKind::Integer: return Value(json.get<qint64>());
    case TJsonValueKind::Float: return Value(json.get<double>());
    case TJsonValueKind::Boolean: return Value(json.get<bool>());
    default: return Value();
    }
}

} // namespace

// A JSON name resolved against a class: a field, else a property, else the
// same for "_" + name.
struct TQuendraJsonDeserializer::Member {
    // At most one of field and property is set; FindMember stops at the first match and tries the
    // field before the property.
    const FieldInfo* field = nullptr;
    const PropertyInfo* property = nullptr;
    TypeRef type; // declared type (nullable flag included)
    bool lazy = false; // held in a lazy holder
    const FieldInfo* backing = nullptr; // the field behind the member, when known
    // The text arrives as standard Base64 of UTF-8 and is decoded in ReadValue.
    bool uuencode = false;
    QString name;
    QString declaringClass;

    bool Found() const { return field || property; }
};

// These names are compared without regard to case when a member is first looked up. The answer is
// cached with the member, so changing the list later does not affect members already resolved.
TQuendraJsonDeserializer::TQuendraJsonDeserializer(TJsonSettings settings)
    : uuencodePropertyNames{QStringLiteral("FileMeasures"), QStringLiteral("FileProposals"),
                            QStringLiteral("MeasureLibrary")},
      FSettings(std::move(settings))
{ }

// Defaulted here and not in the class, because the member cache holds unique_ptrs to Member, which
// is a complete type only in this file.
TQuendraJsonDeserializer::~TQuendraJsonDeserializer() = default;

// The reader takes ownership and returns a plain pointer. Growth of the vector moves the
// unique_ptrs but not the objects, so earlier pointers stay valid.
TObject* TQuendraJsonDeserializer::Adopt(std::unique_ptr<TObject> object)
{
    m_owned.push_back(std::move(object));
    return m_owned.back().get();
}

// After this call the caller owns the objects, but FObjectMap still holds plain pointers to them.
// Keep them alive for as long as this reader goes on reading or resolving references.
std::vector<std::unique_ptr<TObject>> TQuendraJsonDeserializer::TakeOwnedObjects() { return std::move(m_owned); }

// A ready-made handler that creates an instance instead of searching for one. It ignores the ID
// text; repeated IDs still lead to one object, because ReadEntity asks FObjectMap first. For a
// class that is null or has no create function it answers null, and ReadEntity then leaves the
// entry out.
TQuendraJsonDeserializer::TFindObjectEvent TQuendraJsonDeserializer::FreshInstances()
{
    return [](TQuendraJsonDeserializer& sender, const ClassInfo* objectClass, const QString&, TObject*& resolved) {
        resolved = objectClass && objectClass->create ? sender.Adopt(objectClass->CreateInstance()) : nullptr;
    };
}

// ---- One read: the application-wide "deserializing" state and the timing
// bracket it, and the id scopes live only as long as it.
namespace {
class ReadBracket {
public:
    ReadBracket() : m_app(AppContext())
    {
        m_app->BeginDeserializing();
        PerformanceMeter().Start(QStringLiteral("JsonDeserializer"));
    }
    ~ReadBracket()
    {
        // The destructor may run while another exception is unwinding, and a second one leaving it
        // would terminate the program. Swallowing it here also makes sure EndDeserializing() is
        // reached, so the application does not stay in the deserializing state.
        try {
            PerformanceMeter().Stop(QStringLiteral("JsonDeserializer"));
        } catch (...) { }
        m_app->EndDeserializing();
    }
    ReadBracket(const ReadBracket&) = delete;
    ReadBracket& operator=(const ReadBracket&) = delete;

private:
    IApplicationContext* m_app; // the one told at the start is told at the end
};
} // namespace

// Reads a single entity; a value that is not a JSON object yields null.
TObject* TQuendraJsonDeserializer::FromJson(const Json& value)
{
    ReadBracket bracket;
    // Starts with one fresh scope. This also discards scopes left by an earlier read that ended in
    // an exception, since the clear() further down is skipped in that case.
    m_scopes.assign(1, Scope());
    m_depth = 0;
    TObject* result = value.is_object() ? ReadEntity(value) : nullptr;
    m_scopes.clear();
    return result;
}

bool TQuendraJsonDeserializer::FromJson(const Json& value, TObjectListBase& list)
{
    ReadBracket bracket;
    // This test comes before the list is touched, so a false result leaves its content as it was.
    // A true result only says that an array was read; entries may still have been left out.
    if (!value.is_array())
        return false;
    m_scopes.assign(1, Scope());
    m_depth = 0;
    ReadList(list, value);
    m_scopes.clear();
    return true;
}

// Puts back the leading T that type names lack in the document, on the last segment only:
// "DurodaRO.QuendraFramework.IQZ_Organization" becomes
// "DurodaRO.QuendraFramework.TIQZ_Organization". A name that already starts with T is unchanged.
// split() returns at least one segment even for empty text, so last() is always valid.
QString TQuendraJsonDeserializer::RestoreTypeName(const QString& text)
{
    QStringList segments = text.split(QLatin1Char('.'));
    QString& last = segments.last();
    if (last.startsWith(QLatin1Char('I')) || last.startsWith(QLatin1Char('i')))
        last.prepend(QLatin1Char('T'));
    return segments.join(QLatin1Char('.'));
}

// Only entity classes can be named: downloaded text never makes the reader
// ask for any other class.
const ClassInfo* TQuendraJsonDeserializer::ResolveTypeName(const QString& text)
{
    // Failed lookups are cached as null too, so an unknown name costs a single search, however
    // often it occurs.
    if (auto it = m_typeCache.constFind(text); it != m_typeCache.constEnd())
        return it.value();
    const QString restored = RestoreTypeName(text);
    const ClassInfo* found = nullptr;
    if (restored.contains(QLatin1Char('.'))) {
        for (const ClassInfo* c : ClassRegistry::Instance().All())
            if (c->QualifiedName() == restored) {
                found = c;
                break;
            }
    }
    // A qualified name that matches no class falls back to its last segment, so a different unit
    // prefix does not prevent a match.
    if (!found)
        found = FindTypeByName(restored.section(QLatin1Char('.'), -1));
    // Has to come before the insert below, or the cache would hand out a class that is not an
    // entity on the next call.
    if (found && !HasClassAttribute<qern::orm::Entity>(*found))
        found = nullptr;
    m_typeCache.insert(text, found);
    return found;
}

namespace {

struct TNamedMember {
    const FieldInfo* field = nullptr;
    const PropertyInfo* property = nullptr; // looked for only when there is no such field
};

// The field, or else the property, a class has by the name in any case. The
// lookups walk every member of the class and its bases (an area item has
// thousands of generic columns) and every reader asks for the same names
// again; a class's descriptor does not change once built, so each answer is
// kept for the process.
TNamedMember NamedMember(const ClassInfo& info, const QString& name)
{
    static std::mutex mutex;
    static QHash<std::pair<const ClassInfo*, QString>, TNamedMember> known;
    // The key holds the descriptor's address, so the answers are right only as long as the
    // ClassInfo objects stay where they are.
    const std::pair<const ClassInfo*, QString> key(&info, name);
    {
        const std::lock_guard lock(mutex);
        if (auto found = known.constFind(key); found != known.constEnd())
            return *found;
    }
    TNamedMember member;
    member.field = info.FindFieldCI(name);
    if (!member.field)
        member.property = info.FindPropertyCI(name);
    // The lock is not held during the slow lookup. Two threads may therefore search for the same
    // name at once, but both reach the same answer, so the second insert changes nothing.
    const std::lock_guard lock(mutex);
    known.insert(key, member);
    return member;
}

} // namespace

// With TQXSettings, "FPortalURL" finds the field itself, while "PortalURL" finds the property and
// takes FPortalURL as its backing field. The plain name is tried completely, as field and as
// property, before the form with the underscore.
TQuendraJsonDeserializer::Member TQuendraJsonDeserializer::FindMember(const ClassInfo& info, const QString& name) const
{
    Member m;
    for (const QString& candidate : {name, QLatin1Char('_') + name}) {
        const TNamedMember named = NamedMember(info, candidate);
        // The assignments inside these conditions are intended: each round overwrites the result
        // of the one before, so nothing is carried over from a failed candidate.
        if ((m.field = named.field))
            break;
        if ((m.property = named.property))
            break;
    }
    if (m.field) {
        m.type = m.field->type;
        m.backing = m.field;
        m.name = m.field->name;
        m.declaringClass = m.field->owner ? m.field->owner->name : QString();
    } else if (m.property) {
        m.type = m.property->type;
        m.backing = m.property->field;
        m.name = m.property->name;
        m.declaringClass = m.property->owner ? m.property->owner->name : QString();
    }
    // Decided by the backing field, so a property over a lazy field is treated as lazy as well.
    m.lazy = m.backing && m.backing->holder;
    m.type.lazy = m.lazy;
    // Compares the declared name of the member found, not the spelling used in the document.
    m.uuencode = m.Found() && uuencodePropertyNames.contains(m.name, Qt::CaseInsensitive);
    return m;
}

// Members are stored behind unique_ptr because callers keep the returned reference while they read
// nested entities. Those reads can add entries and make the map rehash, which must not move a
// Member in use.
const TQuendraJsonDeserializer::Member& TQuendraJsonDeserializer::MemberOf(const ClassInfo& info,
                                                                           const std::string& jsonName)
{
    auto& byName = m_members[&info];
    auto it = byName.find(jsonName);
    if (it == byName.end())
        it = byName.emplace(jsonName, std::make_unique<Member>(FindMember(info, QString::fromStdString(jsonName))))
                 .first;
    return *it->second;
}

// Accepts JSON integers only: 12 is fine, but "12" or 12.0 raises the format error.
qint64 TQuendraJsonDeserializer::DocumentId(const Json& json) const
{
    if (JsonValueKind(json) != TJsonValueKind::Integer)
        throw EIncompatibleJsonValueType(QStringLiteral("Invalid value type"));
    return json.get<qint64>();
}

TObject* TQuendraJsonDeserializer::ReadEntity(const Json& json)
{
    if (!json.is_object())
        return nullptr;
    DepthGuard depth(m_depth);
    // Searches the innermost scope only. An id not recorded yet gives null, so an object's "$id"
    // has to be read before a "$ref" to it.
    if (auto it = json.find(FSettings.RefProperty); it != json.end())
        return m_scopes.back().value(DocumentId(*it), nullptr);
    if (json.contains(kReferenceKey))
        return ReadReferenceMarker(json);

    const auto typeIt = json.find(FSettings.TypeProperty);
    if (typeIt == json.end())
        return nullptr;
    const QString typeName = JsonValueText(*typeIt);
    const ClassInfo* cls = ResolveTypeName(typeName);
    if (!cls)
        return nullptr;

    // A "$selfcontained" object sees only the document ids recorded within it.
    const bool selfContained = json.contains(kSelfContainedKey);
    // Opened before anything inside is read, so the object's own "$id" goes into the new scope too
    // and cannot be referred to from outside.
    if (selfContained)
        m_scopes.emplace_back();
    // Pops the scope on every way out, including the early returns for a missing ID or instance
    // and exceptions from nested reads.
    struct ScopeExit {
        std::vector<Scope>& scopes;
        bool active;
        ~ScopeExit()
        {
            if (active)
                scopes.pop_back();
        }
    } scopeExit{m_scopes, selfContained};

    const auto idIt = json.find(kIdKey);
    if (idIt == json.end()) {
        // No key to ask for an instance by: nothing to fill.
        LogWarning(QStringLiteral("Left out of the data read: an entry of kind \"%1\" without an ID")
                       .arg(ClassDisplayName(*cls)));
        return nullptr;
    }
    const QString idText = JsonValueText(*idIt);
    // For type "IQZ_Organization" and ID 7 the key is "TIQZ_Organization.7". The ID text is used
    // as written, so one GUID with braces and the same one without them would count as two
    // objects.
    const QString key = RestoreTypeName(typeName) + QLatin1Char('.') + idText;
    // An object already known is filled again in place, so a later entry with the same key updates
    // it and creates no second instance.
    TObject* obj = FObjectMap.value(key, nullptr);
    if (!obj) {
        if (!FOnFindObject)
            throw EIncompatibleJsonValueType(QStringLiteral("OnFindObject not assigned"));
        FOnFindObject(*this, cls, idText, obj);
        if (!obj) {
            LogWarning(
                QStringLiteral("Left out of the data read: the entry %1 of kind \"%2\", a kind the device cannot "
                               "make")
                    .arg(idText, ClassDisplayName(*cls)));
            return nullptr;
        }
        // Registered before its members are read, so a nested entry with the same type and ID
        // finds this instance and does not ask the handler for another.
        FObjectMap.insert(key, obj);
    }

    // Members are looked up on the instance's own class: its descriptor is
    // the one whose accessors fit the object.
    const ClassInfo& objClass = obj->ClassType();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& name = it.key();
        if (name == FSettings.TypeProperty || name == FSettings.RefProperty || name == kSelfContainedKey)
            continue;
        if (name == FSettings.RefIdProperty) {
            const qint64 documentId = DocumentId(it.value());
            Scope& scope = m_scopes.back();
            // Ids must be unique within one scope; a "$selfcontained" object may reuse numbers
            // from outside, because it has a scope of its own.
            if (scope.contains(documentId))
                throw qern::Exception(QStringLiteral("Duplicates not allowed"));
            scope.insert(documentId, obj);
            continue;
        }
        const Member& member = MemberOf(objClass, name);
        if (!member.Found()) {
            if (qern::HasTraceSink()) // the value's text is only worth making for a reader of the trace
                LogTraceFmt(QStringLiteral("Json Property not found:  %s: %s"), QString::fromStdString(name),
                            qern::json::WriteJson(it.value()));
            continue;
        }
        ReadMember(obj, member, it.value());
    }
    // The handler sees the object with its members already read. Nested entities finish first, so
    // children are reported and appended to FEntities before the object that contains them.
    if (FOnEntityCreated)
        FOnEntityCreated(*this, obj);
    FEntities.append(obj);
    return obj;
}

// Handles a "$reference" object, which names an owner, its member and the item wanted there. A
// known item is returned at once; otherwise the details are queued for TryResolveReference. The
// six keys asked for are mandatory, and a missing one throws.
TObject* TQuendraJsonDeserializer::ReadReferenceMarker(const Json& json)
{
    auto required = [&json](const std::string& key, const char* missing) -> const Json& {
        const auto it = json.find(key);
        if (it == json.end())
            throw EIncompatibleJsonValueType(QString::fromLatin1(missing));
        return *it;
    };
    const QString indicator = JsonValueText(required(kReferenceKey, "Missing $reference"));
    bool isList = false;
    if (indicator == QLatin1String("list"))
        isList = true;
    else if (indicator != QLatin1String("single"))
        throw EIncompatibleJsonValueType(QStringLiteral("Invalid $reference indicator"));
    const QString ownerClass = JsonValueText(required(FSettings.ProxyClassProperty, "Missing proxy class"));
    const QString ownerMember = JsonValueText(required(FSettings.ProxyMemberProperty, "Missing proxy member"));
    // In a marker "$id" carries the owner's ID, not a document id, so nothing is recorded in the
    // scopes.
    const QString ownerKey = JsonValueText(required(FSettings.RefIdProperty, "Missing ID"));
    const QString itemType = JsonValueText(required(FSettings.TypeProperty, "Missing $type"));
    const QString itemKey = JsonValueText(required(FSettings.ProxyKeyProperty, "Missing key"));

    TObject* obj = FObjectMap.value(RestoreTypeName(itemType) + QLatin1Char('.') + itemKey, nullptr);
    if (!obj && FOnFindObject)
        FOnFindObject(*this, ResolveTypeName(itemType), itemKey, obj);
    if (obj)
        return obj;

    // Type names are restored here, once, so that TryResolveReference can join them with the IDs
    // and get exactly the keys used in FObjectMap.
    auto item = std::make_unique<TDeferredLoadItem>();
    item->className = RestoreTypeName(ownerClass);
    item->classMemberName = ownerMember;
    item->classKeyName = ownerKey;
    item->isListMember = isList;
    item->itemType = RestoreTypeName(itemType);
    item->itemKey = itemKey;
    LogTraceFmt(QStringLiteral("Deserializer added deferred item: class %s, member %s, class key %s, item type %s, "
                               "item key %s"),
                item->className, item->classMemberName, item->classKeyName, item->itemType, item->itemKey);
    FDeferredLoadItems.push_back(std::move(item));
    // With null a single link stays empty and a list skips the entry until the item is resolved.
    return nullptr;
}

// Replaces the content of the list. Elements that give no object are passed over, so three
// elements, one of them of an unknown type, leave two entries. An exception part way through
// leaves the entries added so far.
void TQuendraJsonDeserializer::ReadList(TObjectListBase& list, const Json& array)
{
    DepthGuard depth(m_depth);
    list.Clear();
    for (const Json& element : array) {
        TObject* obj = ReadEntity(element);
        if (!obj)
            continue;
        // A list holds only its item class; anything else would be a wrong cast later.
        if (!obj->ClassType().InheritsFrom(list.ItemClass())) {
            LogWarning(QStringLiteral("Left out of the data read: an entry of kind \"%1\" in a list of \"%2\" entries")
                           .arg(ClassDisplayName(obj->ClassType()), ClassDisplayName(list.ItemClass())));
            continue;
        }
        list.AddObject(obj);
    }
}

void TQuendraJsonDeserializer::ReadMember(TObject* obj, const Member& m, const Json& json)
{
    // Nullable members come first because only they can store JSON null as an empty value. For
    // other members null is handled by kind: a date becomes 0.0, a Boolean throws.
    if (m.type.nullable) {
        Store(obj, m, json.is_null() ? Value() : ReadValue(obj, m, json));
        return;
    }
    switch (m.type.kind) {
    case TypeKind::Boolean:
    case TypeKind::DateTime:
    case TypeKind::Date:
    case TypeKind::Time:
    case TypeKind::Guid: Store(obj, m, Revert(m, m.type.kind, json)); return;
    case TypeKind::String:
    case TypeKind::Integer:
    case TypeKind::Int64:
    case TypeKind::Double:
    case TypeKind::Currency:
    case TypeKind::Enumeration:
    case TypeKind::Bytes:
    case TypeKind::Class:
    case TypeKind::List: break;
    }
    // Must come before ReadValue, which would load a lazy list from its source only for ReadList
    // to clear it again.
    if (m.lazy) {
        ReadLazyMember(obj, m, json);
        return;
    }
    const Value value = ReadValue(obj, m, json);
    if (m.type.kind != TypeKind::List) // lists are refilled in place
        Store(obj, m, value);
}

void TQuendraJsonDeserializer::ReadLazyMember(TObject* obj, const Member& m, const Json& json)
{
    const bool isList = m.type.kind == TypeKind::List;
    if (json.is_object() && json.contains(FSettings.ProxyProperty)) {
        // The result is not used; the call is there for its checks, as it throws when the class or
        // member name is absent.
        ProxyInfoFromJson(json);
        m.backing->holder(obj)->SetLoader(NoProxyLoader());
        return;
    }
    if (json.is_array() && isList) {
        // Passing false marks the list as loaded without fetching it, so a later access does not
        // load over what the document supplied.
        if (TObjectListBase* list = CurrentList(obj, m, false))
            ReadList(*list, json);
        return;
    }
    if (json.is_object() || json.is_array() || json.is_null()) {
        // A single link gets the object read (or none); a list given anything
        // but an array ends up empty.
        if (isList) {
            if (TObjectListBase* list = CurrentList(obj, m, false))
                list->Clear();
            return;
        }
        Store(obj, m, Value(json.is_object() ? ReadEntity(json) : nullptr));
        return;
    }
    // Only scalars get here, for example 5 or "x" where a link or list is expected.
    throw EIncompatibleJsonValueType(QStringLiteral("(Proxy): Expected JSON Object, Array or Null"));
}

// The strict conversions: a value of the wrong JSON kind throws here, whereas ReadValue answers
// many other mismatches with a warning and a default.
Value TQuendraJsonDeserializer::Revert(const Member& m, TypeKind kind, const Json& json) const
{
    switch (kind) {
    case TypeKind::Boolean:
        if (!json.is_boolean())
            throw EIncompatibleJsonValueType(m.name + QStringLiteral(": (Boolean): Not a JSON boolean"));
        return Value(json.get<bool>());
    case TypeKind::DateTime:
    case TypeKind::Date:
    case TypeKind::Time: {
        if (json.is_null())
            return Value(0.0);
        if (!json.is_string())
            throw EIncompatibleJsonValueType(QStringLiteral("(TDateTime): Not a JSON String"));
        const QString text = qern::json::ToQString(json);
        const auto parsed = qern::ParseDateTimeRule(text);
        if (!parsed)
            throw qern::EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
        return Value(*parsed);
    }
    case TypeKind::Guid: {
        if (json.is_null())
            return Value(QUuid());
        if (!json.is_string())
            throw EIncompatibleJsonValueType(QStringLiteral("(TGUID): Not a JSON String or NULL"));
        QString text = qern::json::ToQString(json);
        // GUID text may come with or without braces. The opening brace decides: if it is absent
        // both are added, otherwise the text is passed on unchanged.
        if (!text.startsWith(QLatin1Char('{')))
            text = QLatin1Char('{') + text + QLatin1Char('}');
        return Value(qern::StringToGuid(text));
    }
    case TypeKind::String:
    case TypeKind::Integer:
    case TypeKind::Int64:
    case TypeKind::Double:
    case TypeKind::Currency:
    case TypeKind::Enumeration:
    case TypeKind::Bytes:
    case TypeKind::Class:
    case TypeKind::List: break; // read by ReadValue
    }
    return Value();
}

// Reports the mismatch and returns the default of the member's kind, which the caller then stores.
// An array given for an integer logs kind 4 and writes 0, replacing the old value; a nullable
// integer also gets 0, not null.
Value TQuendraJsonDeserializer::WrongKind(const Member& m, const Json& json) const
{
    LogWarning(QStringLiteral("invalid value type: ") + QString::number(int(JsonValueKind(json)))
               + QStringLiteral(" in ") + m.declaringClass + QLatin1Char('.') + m.name);
    return DefaultOf(m.type.kind);
}

Value TQuendraJsonDeserializer::ReadValue(TObject* obj, const Member& m, const Json& json)
{
    const TJsonValueKind kind = JsonValueKind(json);
    switch (m.type.kind) {
    case TypeKind::Boolean:
    case TypeKind::DateTime:
    case TypeKind::Date:
    case TypeKind::Time:
    case TypeKind::Guid: return Revert(m, m.type.kind, json);
    case TypeKind::Integer:
    case TypeKind::Int64: {
        const bool is32 = m.type.kind == TypeKind::Integer;
        if (kind == TJsonValueKind::String) {
            const QString text = qern::json::ToQString(json);
            qint64 v = 0;
            // Text is held to the range of the member: "2147483648" for a 32-bit integer throws,
            // whereas the same value as a JSON number is cut below.
            if (!qern::TryStrToInt(text, v)
                || (is32 && (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())))
                throw qern::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
            return Value(v);
        }
        std::optional<qint64> v;
        if (kind == TJsonValueKind::Integer)
            v = json.get<qint64>();
        else if (kind == TJsonValueKind::Float)
            v = IntegralValue(json.get<double>()); // "1E15": the float form of a large integer
        if (v)
            return Value(is32 ? qint64(qint32(quint32(quint64(*v)))) : *v); // cut to 32 bits
        return WrongKind(m, json);
    }
    case TypeKind::Enumeration: {
        const int count = m.type.enumInfo ? int(m.type.enumInfo->names.size()) : 0;
        if (kind == TJsonValueKind::String && m.type.enumInfo) {
            const int ordinal = m.type.enumInfo->OrdinalOf(qern::json::ToQString(json));
            if (ordinal >= 0)
                return Value(qint64(ordinal));
        } else if (kind == TJsonValueKind::Integer) {
            const qint64 ordinal = json.get<qint64>();
            // With three names, ordinals 0 to 2 are accepted; 3 or -1 goes to WrongKind and ends
            // up as 0. Without enumInfo the count is 0, so no ordinal passes.
            if (ordinal >= 0 && ordinal < count)
                return Value(ordinal);
        }
        // An unknown name or ordinal would leave the member out of its range.
        return WrongKind(m, json);
    }
    case TypeKind::Double:
    case TypeKind::Currency:
        if (kind == TJsonValueKind::String) {
            const QString text = qern::json::ToQString(json);
            double v = 0;
            // A number written as text is accepted, but text that does not parse throws and is not
            // replaced by a default.
            if (!qern::TryStrToFloat(text, v))
                throw qern::EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
            return Value(v);
        }
        if (kind == TJsonValueKind::Integer)
            return Value(double(json.get<qint64>()));
        if (kind == TJsonValueKind::Float)
            return Value(json.get<double>());
        return WrongKind(m, json);
    case TypeKind::String:
        switch (kind) {
        case TJsonValueKind::String: {
            const QString text = qern::json::ToQString(json);
            if (!m.uuencode)
                return Value(text);
            // Has to be tested before decoding: the four letters are also valid Base64 and would
            // otherwise turn into three stray bytes.
            if (text == QLatin1String("null"))
                return Value(QString());
            return Value(QString::fromUtf8(qern::Base64ToBytes(text.toLatin1())));
        }
        case TJsonValueKind::Integer: return Value(QString::number(json.get<qint64>()));
        case TJsonValueKind::Float: return Value(qern::FloatToStr(json.get<double>()));
        case TJsonValueKind::Boolean: return Value(json.get<bool>() ? QStringLiteral("true") : QStringLiteral("false"));
        default: return WrongKind(m, json);
        }
    case TypeKind::Bytes:
        // Byte arrays use the ORM alphabet, which starts with the digits, and not the standard one
        // used for the encoded strings above. Swapping the two decoders would give wrong bytes
        // without an error.
        if (kind == TJsonValueKind::String)
            return Value(OrmBase64Decode(qern::json::ToQString(json)));
        if (kind == TJsonValueKind::Null)
            return Value(QByteArray());
        return WrongKind(m, json);
    case TypeKind::Class: return Value(json.is_object() ? ReadEntity(json) : nullptr);
    case TypeKind::List:
        // The list is filled in place and the empty Value returned carries nothing. Anything other
        // than an array, null included, empties the list.
        if (TObjectListBase* list = CurrentList(obj, m, true)) {
            if (json.is_array())
                ReadList(*list, json);
            else
                list->Clear();
        }
        return Value();
    }
    throw EMemberTypeNotSupported(m.declaringClass, m.name, m.type.Name());
}

void TQuendraJsonDeserializer::Store(TObject* obj, const Member& m, const Value& value) const
{
    // A value the member refuses (a link of another class, a failing setter)
    // leaves the member as it was.
    try {
        // A member found as a field is written directly, without going through a property setter.
        // Fields without a set function and read-only properties are skipped silently.
        if (m.field) {
            if (m.field->set)
                m.field->set(obj, value);
        } else if (m.property->IsWritable()) {
            m.property->set(obj, value);
        }
    } catch (const std::exception&) { }
}

// The list object behind a list member. A lazy list that the document
// replaces counts as loaded without a database read (load false).
TObjectListBase* TQuendraJsonDeserializer::CurrentList(TObject* obj, const Member& m, bool load) const
{
    // The holder is asked first, so a property over a lazy field and the field itself lead to the
    // same list object.
    if (m.backing && m.backing->holder) {
        LazyHolderBase* holder = m.backing->holder(obj);
        if (load)
            holder->Load(obj);
        else
            holder->MarkLoaded();
        return holder->PeekList();
    }
    if (m.field && m.field->list)
        return m.field->list(obj);
    if (m.property && m.property->list)
        return m.property->list(obj);
    // No list is available behind the member; callers have to test for null.
    return nullptr;
}

TJsonProxyInfo TQuendraJsonDeserializer::ProxyInfoFromJson(const Json& json) const
{
    if (!json.is_object())
        throw EIncompatibleJsonValueType(QStringLiteral("(ProxyInfo): Expected JSON Object"));
    const auto proxy = json.find(FSettings.ProxyProperty);
    if (proxy == json.end())
        throw EIncompatibleJsonValueType(QStringLiteral("(ProxyInfo): Proxy property not found"));
    const auto cls = json.find(FSettings.ProxyClassProperty);
    if (cls == json.end())
        throw EIncompatibleJsonValueType(QStringLiteral("(ProxyInfo): ProxyClass property not found"));
    const auto member = json.find(FSettings.ProxyMemberProperty);
    if (member == json.end())
        throw EIncompatibleJsonValueType(QStringLiteral("(ProxyInfo): ProxyMember property not found"));
    TJsonProxyInfo info;
    // Case does not matter here, and any indicator other than "list" counts as Single. The
    // "$reference" marker is stricter: it wants the exact lower-case words.
    info.proxyType
        = JsonValueText(*proxy).compare(QString::fromStdString(FSettings.ProxyListIndicator), Qt::CaseInsensitive) == 0
        ? TJsonProxyInfo::TProxyType::List
        : TJsonProxyInfo::TProxyType::Single;
    info.className = JsonValueText(*cls);
    info.memberName = JsonValueText(*member);
    // The key is optional: without it info.key stays an empty Value and no error is raised.
    if (const auto key = json.find(FSettings.ProxyKeyProperty); key != json.end())
        info.key = ReadVariant(*key);
    return info;
}

// Checks and reads a blob description in the same way as ProxyInfoFromJson. Only the presence of
// "$lazyblob" matters; its value is not looked at.
TJsonBlobInfo TQuendraJsonDeserializer::BlobInfoFromJson(const Json& json) const
{
    if (!json.is_object())
        throw EIncompatibleJsonValueType(QStringLiteral("(BlobInfo): Not a JSON object"));
    const auto cls = json.find(FSettings.BlobClassProperty);
    if (cls == json.end())
        throw EIncompatibleJsonValueType(QStringLiteral("(BlobInfo): ProxyClass property not found"));
    const auto member = json.find(FSettings.BlobMemberProperty);
    if (member == json.end())
        throw EIncompatibleJsonValueType(QStringLiteral("(BlobInfo): ProxyMember property not found"));
    if (!json.contains(FSettings.BlobProperty))
        throw EIncompatibleJsonValueType(QStringLiteral("(BlobInfo): Blob property not found"));
    TJsonBlobInfo info;
    info.className = JsonValueText(*cls);
    info.memberName = JsonValueText(*member);
    if (const auto key = json.find(FSettings.BlobKeyProperty); key != json.end())
        info.key = ReadVariant(*key);
    return info;
}

// The item stays owned by the reader, so the pointer is good only until that item is removed.
TDeferredLoadItem* TQuendraJsonDeserializer::DeferredLoadListGet(int index) const
{
    if (index < 0 || index >= int(FDeferredLoadItems.size()))
        throw qern::Exception(QStringLiteral("Argument out of range"));
    return FDeferredLoadItems[size_t(index)].get();
}

void TQuendraJsonDeserializer::DeferredLoadListRemoveItem(TDeferredLoadItem* item)
{
    for (auto it = FDeferredLoadItems.begin(); it != FDeferredLoadItems.end(); ++it)
        if (it->get() == item) {
            // Destroys the item, so the caller's pointer is dead afterwards. Later items move down
            // by one: after removing index 2, the former index 3 is found at 2. A pointer that is
            // not in the list is ignored.
            FDeferredLoadItems.erase(it);
            return;
        }
}

// Tries to complete one queued link. False for an unknown target means it can be tried again after
// more data was read. The item is not taken off the queue here; that is left to
// DeferredLoadListRemoveItem.
bool TQuendraJsonDeserializer::TryResolveReference(const TDeferredLoadItem& item)
{
    TObject* target = FObjectMap.value(item.itemType + QLatin1Char('.') + item.itemKey, nullptr);
    if (!target)
        return false;
    // Unlike an unknown target, an unknown owner is an error, because there is no object to put
    // the link into.
    TObject* owner = FObjectMap.value(item.className + QLatin1Char('.') + item.classKeyName, nullptr);
    if (!owner)
        throw EIncompatibleJsonValueType(QStringLiteral("Member not found"));
    const ClassInfo& ownerClass = owner->ClassType();
    if (item.isListMember) {
        const Member& m = MemberOf(ownerClass, item.classMemberName.toStdString());
        if (!m.Found())
            return false;
        // Passing true loads a lazy list first, so the target joins the existing entries. Marking
        // it loaded without a fetch, as reading an array does, would lose them.
        TObjectListBase* list = m.type.kind == TypeKind::List ? CurrentList(owner, m, true) : nullptr;
        if (!list)
            throw EIncompatibleJsonValueType(QStringLiteral("Invalid value type"));
        list->AddObject(target);
        return true;
    }
    // A single link is named exactly.
    Member m;
    // This lookup respects case and tries no underscore form, unlike MemberOf, which serves the
    // list branch.
    m.field = ownerClass.FindField(item.classMemberName);
    if (!m.field)
        m.property = ownerClass.FindProperty(item.classMemberName);
    if (!m.Found())
        throw qern::Exception(
            QStringLiteral("Member \"%1\" not found in class %2").arg(item.classMemberName, ownerClass.name));
    // The setters are called without the catch that Store has, so a refused value reaches the
    // caller as an exception.
    if (m.field) {
        if (m.field->set)
            m.field->set(owner, Value(target));
    } else if (m.property->IsWritable())
        m.property->set(owner, Value(target));
    return true;
}
