#pragma once

// The entity JSON reader: turns a document of the entity JSON format back
// into entities. It never picks an instance itself: for every object with a
// type and an "ID" it asks OnFindObject for the instance to fill, remembers it
// by type and ID for as long as the reader lives, resolves back references
// within a document and records references it cannot resolve as deferred
// items.

#include "model/json/EntityJsonSettings.h"
#include "platform/rtti/TypeInfo.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// A reference by type and key that could not be resolved while reading.
struct TDeferredLoadItem {
    QString className; // owner's type name, "T" restored
    QString classMemberName; // owner's member that should refer to the item
    QString classKeyName; // owner's ID text
    bool isListMember = false;
    QString itemType; // item's type name, "T" restored
    QString itemKey; // item's ID text
};

class TQuendraJsonDeserializer {
public:
    // Supplies the instance for a class and ID text (the class is null only
    // for a "$reference" whose type is unknown). Leaving resolvedObject null
    // means there is no object to fill.
    using TFindObjectEvent
        = std::function<void(TQuendraJsonDeserializer& sender, const qern::rtti::ClassInfo* objectClass,
                             const QString& objectID, TObject*& resolvedObject)>;
    using TObjectCreatedEvent = std::function<void(TQuendraJsonDeserializer& sender, TObject* object)>;

    // Deeper documents are rejected with EIncompatibleJsonValueType.
    static constexpr int kMaxNesting = 256;

    explicit TQuendraJsonDeserializer(TJsonSettings settings = {});
    ~TQuendraJsonDeserializer();
    TQuendraJsonDeserializer(const TQuendraJsonDeserializer&) = delete;
    TQuendraJsonDeserializer& operator=(const TQuendraJsonDeserializer&) = delete;

    // Reads one document whose top value is an entity object; the result is
    // the object read, whatever class its "$typename" names (callers check).
    // Any other JSON gives null. The JSON stays the caller's.
    TObject* FromJson(const qern::json::Json& value);
    // Reads a document whose top value is an array into list (cleared
    // first); false, list untouched, when the document is not an array.
    bool FromJson(const qern::json::Json& value, qern::rtti::TObjectListBase& list);
    TJsonProxyInfo ProxyInfoFromJson(const qern::json::Json& value) const;
    TJsonBlobInfo BlobInfoFromJson(const qern::json::Json& value) const;

    void SetOnFindObject(TFindObjectEvent handler) { FOnFindObject = std::move(handler); }
    void SetOnEntityCreated(TObjectCreatedEvent handler) { FOnEntityCreated = std::move(handler); }

    // Ownership of objects made for this reader: a callback that creates an
    // instance hands it over with Adopt; the reader frees adopted objects
    // unless the caller takes them with TakeOwnedObjects.
    TObject* Adopt(std::unique_ptr<TObject> object);
    std::vector<std::unique_ptr<TObject>> TakeOwnedObjects();
    // A callback that makes a fresh, adopted instance of the class for every
    // new type and ID.
    static TFindObjectEvent FreshInstances();

    // Every object read in full, inner objects before those containing them.
    const QList<TObject*>& Entities() const { return FEntities; }

    int DeferredLoadListCount() const { return int(FDeferredLoadItems.size()); }
    // Raises on an index outside the list.
    TDeferredLoadItem* DeferredLoadListGet(int index) const;
    void DeferredLoadListRemoveItem(TDeferredLoadItem* item);
    // Attaches the item's object to its owner when both have been read.
    bool TryResolveReference(const TDeferredLoadItem& item);

    // The three Base64 string members (property names, any case).
    QStringList uuencodePropertyNames;

    // "IBF_File" -> "TIBF_File": "T" goes back only before a last segment
    // beginning with "I" or "i".
    static QString RestoreTypeName(const QString& text);

private:
    struct Member;
    using Scope = QHash<qint64, TObject*>;

    const qern::rtti::ClassInfo* ResolveTypeName(const QString& text);
    const Member& MemberOf(const qern::rtti::ClassInfo& info, const std::string& jsonName);
    Member FindMember(const qern::rtti::ClassInfo& info, const QString& name) const;

    TObject* ReadEntity(const qern::json::Json& json);
    TObject* ReadReferenceMarker(const qern::json::Json& json);
    void ReadList(qern::rtti::TObjectListBase& list, const qern::json::Json& array);
    void ReadMember(TObject* obj, const Member& member, const qern::json::Json& json);
    void ReadLazyMember(TObject* obj, const Member& member, const qern::json::Json& json);
    qern::rtti::Value ReadValue(TObject* obj, const Member& member, const qern::json::Json& json);
    qern::rtti::Value Revert(const Member& member, qern::rtti::TypeKind kind, const qern::json::Json& json) const;
    qern::rtti::Value WrongKind(const Member& member, const qern::json::Json& json) const;
    void Store(TObject* obj, const Member& member, const qern::rtti::Value& value) const;
    qern::rtti::TObjectListBase* CurrentList(TObject* obj, const Member& member, bool load) const;
    qint64 DocumentId(const qern::json::Json& json) const;

    TJsonSettings FSettings;
    QHash<QString, TObject*> FObjectMap; // "TIBF_File.{...}" -> object; not owned
    TObjectCreatedEvent FOnEntityCreated;
    QList<TObject*> FEntities;
    std::vector<std::unique_ptr<TDeferredLoadItem>> FDeferredLoadItems;
    TFindObjectEvent FOnFindObject;

    std::vector<std::unique_ptr<TObject>> m_owned;
    std::vector<Scope> m_scopes;
    int m_depth = 0;
    QHash<QString, const qern::rtti::ClassInfo*> m_typeCache;
    std::unordered_map<const qern::rtti::ClassInfo*, std::unordered_map<std::string, std::unique_ptr<Member>>>
        m_members;
};
