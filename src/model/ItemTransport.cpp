/*
 * Converts entities to Base64 text over UTF-8 JSON and reads an area item back as a graph that
 * owns its parts. Reading has a fixed order: parse, collect the item's owned parts, divide the
 * reader's objects into root, parts and the rest, then cut the links to the rest before it is
 * freed. Both directions use the same encoding, so text written here has the outer form the reader
 * expects.
 */
#include "model/ItemTransport.h"

#include "model/entities/BuildingFoundation.h"
#include "model/json/QuendraJSONDeserializer.h"
#include "model/json/QuendraJSONSerializer.h"
#include "platform/Base64.h"
#include "platform/Exception.h"
#include "platform/json/JsonText.h"

#include <unordered_set>

using namespace qern::rtti;

QString SerializeAreaItemToString(TIBF_AreaItem* item)
{
    TQuendraJsonSerializer writer;
    // These names are withheld from the JSON for area items only; SerializeObjectToString sets no
    // exclusions.
    writer.excludedPropertyNames << QStringLiteral("FControlledItems") << QStringLiteral("FArea")
                                 << QStringLiteral("FOrganization");
    return QString::fromLatin1(qern::BytesToBase64(writer.ToJson(item).toUtf8()));
}

QString SerializeObjectToString(TObject* entity)
{
    TQuendraJsonSerializer writer;
    return QString::fromLatin1(qern::BytesToBase64(writer.ToJson(entity).toUtf8()));
}

namespace {
// Clears every link and list entry of obj that points into freed.
void DetachFrom(TObject* obj, const std::unordered_set<const TObject*>& freed)
{
    for (const FieldInfo* f : obj->ClassType().AllFields()) {
        if (f->type.kind == TypeKind::Class) {
            // A link kept in a holder is read through the holder's PeekObject, a plain one through
            // the field's getter.
            TObject* linked = f->holder ? f->holder(obj)->PeekObject() : f->get(obj).ToObject();
            // An empty Value resets the link. A field without a setter is left as it is.
            if (linked && freed.count(linked) && f->set)
                f->set(obj, Value());
        } else if (f->type.kind == TypeKind::List && f->list) {
            TObjectListBase* list = f->list(obj);
            // Runs backwards because Delete moves the later entries down: with entries 1 and 2 of
            // three to go, deleting 2 first leaves 1 in its place, while a forward loop would skip
            // one.
            for (int i = list->Count() - 1; i >= 0; --i)
                if (freed.count(list->GetItem(i)))
                    list->Delete(i);
        }
    }
}
} // namespace

qern::orm::TOwnedGraph<TIBF_AreaItem> TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(const QString& text)
{
    const QByteArray utf8 = qern::Base64ToBytes(text.toLatin1());
    const qern::json::Json json = qern::json::ParseJson(QString::fromUtf8(utf8));
    TQuendraJsonDeserializer reader;
    reader.SetOnFindObject(TQuendraJsonDeserializer::FreshInstances());
    TObject* read = reader.FromJson(json);
    auto* item = dynamic_cast<TIBF_AreaItem*>(read);
    // Also catches a null result, since dynamic_cast of null gives null.
    if (!item)
        throw qern::Exception(QStringLiteral("The text does not hold an area item"));

    // The parts are worked out while the item's links are still complete; they decide below which
    // objects live on with the root.
    const std::vector<TObject*> partList = qern::orm::CollectOwnedParts(item);
    const std::unordered_set<const TObject*> kept(partList.begin(), partList.end());
    std::unique_ptr<TIBF_AreaItem> root;
    std::vector<std::unique_ptr<TObject>> parts;
    std::unordered_set<const TObject*> others;
    auto owned = reader.TakeOwnedObjects();
    // Say the reader made an item, one owned part and two further objects: the item moves to root,
    // the part to parts, and the two stay in owned, with only their addresses noted in others.
    for (auto& o : owned) {
        if (o.get() == item)
            root.reset(static_cast<TIBF_AreaItem*>(o.release()));
        else if (kept.count(o.get()))
            parts.push_back(std::move(o));
        else
            others.insert(o.get());
    }
    // Reached when the item is not among the objects taken over from the reader; without ownership
    // no graph can be returned.
    if (!root)
        throw qern::Exception(QStringLiteral("The text does not hold an area item"));
    // Has to happen before the function returns, because owned then destroys the remaining objects
    // and a link or list entry still naming one would dangle. The parts need the same treatment as
    // the root, as they can refer to those objects too.
    DetachFrom(root.get(), others);
    for (const auto& part : parts)
        DetachFrom(part.get(), others);
    return qern::orm::TOwnedGraph<TIBF_AreaItem>(std::move(root), std::move(parts));
    // the other objects are freed with `owned`
}
