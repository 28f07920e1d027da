#pragma once

// The entity JSON writer: whole graphs of persisted entities as one compact
// JSON document. Every object gets a document id when first met; a later
// occurrence of the same instance becomes {"$ref": n}. Members come from the
// class descriptors in declaration order (own members first, then the base
// classes'), so the text is deterministic.

#include "model/json/EntityJsonSettings.h"
#include "platform/rtti/TypeInfo.h"

#include <QHash>
#include <QStringList>
#include <unordered_map>

class TQuendraJsonSerializer {
public:
    explicit TQuendraJsonSerializer(TJsonSettings settings = {});
    ~TQuendraJsonSerializer();
    TQuendraJsonSerializer(const TQuendraJsonSerializer&) = delete;
    TQuendraJsonSerializer& operator=(const TQuendraJsonSerializer&) = delete;

    // The document of one entity, its top object marked "$selfcontained";
    // no object gives "null". Unloaded lazy members are loaded on the way.
    QString ToJson(TObject* entity);
    // The same document as UTF-8 bytes, for callers that write it to a file
    // or send it: no conversion to a QString and back.
    QByteArray ToJsonUtf8(TObject* entity);
    // An array of the list's items (none marked "$selfcontained").
    QString ToJson(qern::rtti::TObjectListBase* list);
    // The lazy reference object or the lazy-blob object alone.
    QString ToJson(const TJsonProxyInfo& info);
    QString ToJson(const TJsonBlobInfo& info);

    // String members written as standard Base64 with CR LF every 76
    // characters (declared field names, any case).
    QStringList uuencodePropertyNames;
    // Declared field names (with their "F") left out of every object; they
    // stay in force for later documents.
    QStringList excludedPropertyNames;

private:
    struct MemberPlan;
    struct ClassPlan;

    void StartDocument();
    const ClassPlan& PlanOf(const qern::rtti::ClassInfo& info);
    void WriteList(qern::json::TextWriter& out, qern::rtti::TObjectListBase* list);
    void WriteEntity(qern::json::TextWriter& out, TObject* obj, bool selfContained, bool identityOnly);
    void WriteMember(qern::json::TextWriter& out, TObject* owner, const MemberPlan& member);
    void WriteOidOnlyMember(qern::json::TextWriter& out, TObject* owner, const MemberPlan& member);
    void WriteValue(qern::json::TextWriter& out, const MemberPlan& member, const qern::rtti::Value& value);
    void WriteVariant(qern::json::TextWriter& out, const qern::rtti::Value& value) const;

    TJsonSettings FSettings;
    QHash<const TObject*, int> FObjectMap;
    int FCurId = 0;
    // The settings' keys in their written form.
    std::string m_typeKey, m_refIdKey, m_refKey, m_selfContainedKey;
    std::unordered_map<const qern::rtti::ClassInfo*, std::unique_ptr<ClassPlan>> m_plans;
};
