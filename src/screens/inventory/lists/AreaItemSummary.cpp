/*
 * Gets an item's name, class and content hash out of its Base64 text in two attempts. ReadTopLevel
 * decodes the text, parses the JSON and takes the three members from the top object. Whenever it
 * declines, ReadAreaItemSummary hands the same text to TryDecodeItem, and only when that fails too
 * is the result empty.
 */
#include "screens/inventory/lists/AreaItemSummary.h"

#include "model/entities/BuildingFoundation.h"
#include "platform/Base64.h"
#include "platform/json/JsonText.h"
#include "proposal/EngineItems.h"

namespace {

// A member that is text or null (null reads as empty text); false for anything else.
bool TextMember(const qern::json::Json& object, const char* name, QString& value)
{
    const auto it = object.find(name);
    // Unlike a null member, a missing one fails the direct read, so the full reader decides what
    // such an item holds.
    if (it == object.end())
        return false;
    if (it->is_null()) {
        value.clear();
        return true;
    }
    if (!it->is_string())
        return false;
    value = QString::fromStdString(it->get<std::string>());
    return true;
}

std::optional<TAreaItemSummary> ReadTopLevel(const QString& itemJSON)
{
    qern::json::Json json;
    try {
        json = qern::json::ParseJson(QString::fromUtf8(qern::Base64ToBytes(itemJSON.toLatin1())));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!json.is_object())
        return std::nullopt;
    const auto type = json.find("$typename");
    // Checked before the members, because another type could carry members of the same names with
    // another meaning.
    if (type == json.end() || !type->is_string() || type->get<std::string>() != "IBF_AreaItem")
        return std::nullopt;
    TAreaItemSummary summary;
    if (!TextMember(json, "Name", summary.Name) || !TextMember(json, "ClassIdentifier", summary.ClassIdentifier)
        || !TextMember(json, "AreaItemHashID", summary.AreaItemHashID))
        return std::nullopt;
    return summary;
}

} // namespace

std::optional<TAreaItemSummary> ReadAreaItemSummary(const QString& itemJSON)
{
    if (std::optional<TAreaItemSummary> summary = ReadTopLevel(itemJSON))
        return summary;
    const TDecodedItem item = TryDecodeItem(itemJSON);
    if (!item)
        return std::nullopt;
    return TAreaItemSummary{item->Name(), item->ClassIdentifier(), item->AreaItemHashID()};
}
