/*
 * Checks JSON members by kind in two ways. The two readers look a member up, treat absent and null
 * alike, and raise through one shared helper at the first value of the wrong kind; the comparison
 * against a form document raises nothing and hands its finding back as text.
 */
#include "reportservice/DtoMembers.h"

namespace qern::reportservice {

namespace {

[[noreturn]] void RaiseWrongKind(const char* key, const char* expected)
{
    throw json::EJsonParseError(
        QStringLiteral("Member \"%1\" is not %2").arg(QString::fromLatin1(key), QString::fromLatin1(expected)));
}

// What a JSON kind is called in a message.
const char* KindName(const json::Json& v)
{
    if (v.is_string())
        return "a text";
    if (v.is_number())
        return "a number";
    if (v.is_boolean())
        return "true or false";
    if (v.is_array())
        return "a list";
    // Null would also end up here, but the caller skips null form members before asking for a
    // name.
    return "an object";
}

} // namespace

QString WrongMemberKind(const json::Json& body, const json::Json& form)
{
    if (!body.is_object() || !form.is_object())
        return {};
    for (auto it = body.begin(); it != body.end(); ++it) {
        const auto expected = form.find(it.key());
        if (expected == form.end() || expected->is_null() || it->is_null())
            continue;
        // Whole and fractional numbers have different JSON types, so comparing types alone would
        // refuse 5 where the form holds 5.5. Any number fits a number.
        const bool fits = expected->is_number() ? it->is_number() : it->type() == expected->type();
        if (!fits)
            return QStringLiteral("Member \"%1\" is not %2")
                .arg(QString::fromStdString(it.key()), QString::fromLatin1(KindName(*expected)));
    }
    return {};
}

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
        // One wrong item refuses the whole list, and null counts as wrong here: ["a", null]
        // raises, while [] gives an empty list.
        if (!item.is_string())
            RaiseWrongKind(key, "a list of texts");
        texts << json::ToQString(item);
    }
    return texts;
}

} // namespace qern::reportservice
