#include "reportservice/DtoMembers.h"

namespace qern::reportservice {

namespace {

[[noreturn]] void RaiseWrongKind(const char* key, const char* expected)
{
    throw json::EJsonParseError(
        QStringLiteral("Member \"%1\" is not %2").arg(QString::fromLatin1(key), QString::fromLatin1(expected)));
}

} // namespace

QString TextMember(const json::Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (!it->is_string())
        RaiseWrongKind(key, "a text");
    return json::ToQString(*it);
}

QStringList TextListMember(const json::Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (!it->is_array())
        RaiseWrongKind(key, "a list of texts");
    QStringList texts;
    texts.reserve(qsizetype(it->size()));
    for (const json::Json& item : *it) {
        if (!item.is_string())
            RaiseWrongKind(key, "a list of texts");
        texts << json::ToQString(item);
    }
    return texts;
}

} // namespace qern::reportservice
