#pragma once

// Shared pieces of the entity JSON writer and reader: key names, errors, the
// descriptions of lazy references and blobs that travel as JSON, and the
// kind codes the reader's diagnostics print.

#include "platform/Exception.h"
#include "platform/json/JsonText.h"
#include "platform/rtti/Value.h"

#include <string>

// Key names of the format. Only the defaults are used by the system; the
// writer and reader take them from here rather than spelling them twice.
struct TJsonSettings {
    enum class TEnumMode { Text, Ordinal };

    std::string TypeProperty = "$typename";
    std::string RefIdProperty = "$id";
    std::string RefProperty = "$ref";
    std::string ProxyProperty = "$proxy";
    std::string ProxyKeyProperty = "key";
    std::string ProxyClassProperty = "class";
    std::string ProxyMemberProperty = "member";
    std::string ProxyListIndicator = "list";
    std::string ProxySingleIndicator = "single";
    std::string BlobProperty = "$lazyblob";
    std::string BlobKeyProperty = "key";
    std::string BlobClassProperty = "class";
    std::string BlobMemberProperty = "member";
    TEnumMode EnumMode = TEnumMode::Text;
};

// Fixed keys of the writer and reader (not settings).
inline const std::string kSelfContainedKey = "$selfcontained";
inline const std::string kReferenceKey = "$reference";

// Every format error the reader detects itself.
class EIncompatibleJsonValueType : public qern::Exception {
public:
    explicit EIncompatibleJsonValueType(const QString& detail)
        : Exception(QStringLiteral("Incompatible json value. Cannot serialize to the proper type.\r\n") + detail)
    { }
};

// A member whose type neither the writer nor the reader handles.
class EMemberTypeNotSupported : public qern::Exception {
public:
    EMemberTypeNotSupported(const QString& declaringType, const QString& memberName, const QString& typeName)
        : Exception(QStringLiteral("Cannot serialize/deserialize member \"%1.%2\". Unsupported type: %3")
                        .arg(declaringType, memberName, typeName))
    { }
};

// A variant value (proxy or blob key) of a kind JSON cannot carry.
class EVariantTypeNotSupported : public qern::Exception {
public:
    explicit EVariantTypeNotSupported(int variantType)
        : Exception(QStringLiteral("Could not convert variant of type %1 to a Json value").arg(variantType))
    { }
};

// What a "$proxy" object says: a lazy reference that was not loaded.
struct TJsonProxyInfo {
    enum class TProxyType { Single, List };
    TProxyType proxyType = TProxyType::Single;
    QString className;
    QString memberName;
    qern::rtti::Value key;
};

// What a "$lazyblob" object says: a blob whose content was not loaded.
struct TJsonBlobInfo {
    QString className;
    QString memberName;
    qern::rtti::Value key;
};

// Kind codes of a JSON value as the reader's diagnostics print them.
enum class TJsonValueKind { String = 0, Integer = 1, Float = 2, Object = 3, Array = 4, Boolean = 5, Null = 6 };

TJsonValueKind JsonValueKind(const qern::json::Json& value);
// The text of a value: a string's own text, otherwise its JSON text.
QString JsonValueText(const qern::json::Json& value);
