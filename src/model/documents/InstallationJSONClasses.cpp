/*
 * Maps the small installation documents to JSON and looks up, changes and removes entries of the
 * lost material and check state lists. Each Fields() returns a table built on its first call; a
 * container's table only names its list, since the entries are described by their own class. The
 * list operations go by name, with a case-sensitive search in list order. The writing operations
 * look for the name before they append, so they add no second entry for it; a duplicate already in
 * a loaded document stays, and the search stops at the first.
 */
#include "model/documents/InstallationJSONClasses.h"

#include "platform/Clock.h"
#include "platform/TextFormats.h"

#include <algorithm>

using qern::json::JsonFieldMap;

const JsonFieldMap<JSONModel_InstallerID>& JSONModel_InstallerID::Fields()
{
    using C = JSONModel_InstallerID;
    static const auto map
        = JsonFieldMap<C>().String("fullName", &C::FullName).String("name", &C::Name).String("id", &C::ID);
    return map;
}

const JsonFieldMap<JSONModel_InstallerIDs>& JSONModel_InstallerIDs::Fields()
{
    static const auto map = JsonFieldMap<JSONModel_InstallerIDs>().ObjectList("items", &JSONModel_InstallerIDs::Items);
    return map;
}

const JsonFieldMap<JSONModel_AdditionalMaterial>& JSONModel_AdditionalMaterial::Fields()
{
    using C = JSONModel_AdditionalMaterial;
    static const auto map = JsonFieldMap<C>()
                                .String("name", &C::Name)
                                .Double("quantity", &C::Quantity)
                                .String("unit", &C::Unit)
                                .String("binLocation", &C::BinLocation)
                                .String("sku", &C::Sku)
                                .String("location", &C::Location);
    return map;
}

const JsonFieldMap<JSONModel_AdditionalMaterials>& JSONModel_AdditionalMaterials::Fields()
{
    static const auto map
        = JsonFieldMap<JSONModel_AdditionalMaterials>().ObjectList("items", &JSONModel_AdditionalMaterials::Items);
    return map;
}

const JsonFieldMap<JSONModel_LostMaterial>& JSONModel_LostMaterial::Fields()
{
    using C = JSONModel_LostMaterial;
    static const auto map = JsonFieldMap<C>()
                                .String("id", &C::ID)
                                .String("name", &C::Name)
                                .Double("quantity", &C::Quantity)
                                .String("reason", &C::Reason);
    return map;
}

const JsonFieldMap<JSONModel_LostMaterials>& JSONModel_LostMaterials::Fields()
{
    static const auto map
        = JsonFieldMap<JSONModel_LostMaterials>().ObjectList("items", &JSONModel_LostMaterials::Items);
    return map;
}

JSONModel_LostMaterial* JSONModel_LostMaterials::GetLostMaterial(const QString& name) const
{
    // The entry stays owned by Items, so the pointer is good until that entry is deleted.
    // Appending others may move the list's storage, but not the object behind the pointer.
    for (const auto& item : Items)
        if (item->Name == name)
            return item.get();
    return nullptr;
}

void JSONModel_LostMaterials::SetOrAddMaterial(const QString& name, double qty, const QString& reason)
{
    // An existing entry keeps its ID and its place. The quantity replaces the old one and is not
    // added to it: setting 2 and then 3 leaves 3.
    if (JSONModel_LostMaterial* item = GetLostMaterial(name)) {
        item->Quantity = qty;
        item->Reason = reason;
        return;
    }
    auto item = std::make_unique<JSONModel_LostMaterial>();
    item->ID = qern::GuidToString(qern::NewGuid());
    item->Name = name;
    item->Quantity = qty;
    item->Reason = reason;
    Items.push_back(std::move(item));
}

void JSONModel_LostMaterials::DeleteMaterial(const QString& name)
{
    // With duplicates only the first goes, and the next one of that name becomes the entry
    // GetLostMaterial finds.
    const auto it = std::find_if(Items.begin(), Items.end(), [&](const auto& item) { return item->Name == name; });
    if (it != Items.end())
        Items.erase(it);
}

const JsonFieldMap<TMaterialCheckState>& TMaterialCheckState::Fields()
{
    using C = TMaterialCheckState;
    static const auto map = JsonFieldMap<C>().Bool("isChecked", &C::IsChecked).String("materialName", &C::MaterialName);
    return map;
}

const JsonFieldMap<TMaterialCheckStates>& TMaterialCheckStates::Fields()
{
    static const auto map = JsonFieldMap<TMaterialCheckStates>().ObjectList("items", &TMaterialCheckStates::Items);
    return map;
}

bool TMaterialCheckStates::GetOrAddState(const QString& name)
{
    for (const auto& item : Items)
        if (item->MaterialName == name)
            return item->IsChecked;
    // Asking about an unlisted name changes the document, so a caller that only displays the state
    // can still leave it with something new to store.
    SetOrAddState(name, false);
    return false;
}

void TMaterialCheckStates::SetOrAddState(const QString& name, bool isChecked)
{
    // Only the flag of a listed material changes; the return keeps the loop from running on into
    // the append below.
    for (const auto& item : Items) {
        if (item->MaterialName == name) {
            item->IsChecked = isChecked;
            return;
        }
    }
    auto item = std::make_unique<TMaterialCheckState>();
    item->MaterialName = name;
    item->IsChecked = isChecked;
    Items.push_back(std::move(item));
}

const JsonFieldMap<JSONModel_AdditionalNote>& JSONModel_AdditionalNote::Fields()
{
    using C = JSONModel_AdditionalNote;
    static const auto map = JsonFieldMap<C>()
                                .String("name", &C::Name)
                                .String("originalItem", &C::OriginalItem)
                                .String("originalNote", &C::OriginalNote);
    return map;
}
