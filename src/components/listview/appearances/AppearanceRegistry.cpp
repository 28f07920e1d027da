/*
 * Keeps one process-wide list of row-appearance classes and answers lookups by scanning it from
 * the front, so the earliest matching registration wins. The functions reach the list through
 * Entries, which has the presets register on the first access. Classes are compared by the address
 * of their record, not by name.
 */
#include "components/listview/appearances/AppearanceRegistry.h"

#include "components/listview/appearances/PresetAppearances.h"

// Walks the Parent chain starting at the class itself, so a class inherits from itself and a null
// argument gives false.
bool TQXAppearanceClass::InheritsFrom(const TQXAppearanceClass* other) const
{
    for (const TQXAppearanceClass* c = this; c; c = c->Parent)
        if (c == other)
            return true;
    return false;
}

namespace {

std::vector<TRegisteredAppearance>& Entries()
{
    static std::vector<TRegisteredAppearance> entries;
    static bool initialized = false;
    if (!initialized) {
        // Set before the presets register, because RegisterAppearance calls Entries again and
        // would otherwise recurse without end.
        initialized = true;
        RegisterPresetAppearances();
    }
    return entries;
}

constexpr TRegisterAppearanceOptions DefaultOptions
    = RegisterDefaultFooter | RegisterDefaultHeader | RegisterDefaultItem | RegisterDefaultItemEdit;

} // namespace

namespace QXAppearanceRegistry {

void RegisterAppearance(TItemAppearanceObjectsClass factory, const QString& displayName,
                        TRegisterAppearanceOptions options, const QString& unitName)
{
    auto& entries = Entries();
    // Registering a default takes it from its former holder. With options 68 (RegisterItem and
    // RegisterDefaultItem) defaults is 64, so another entry holding 68 drops to 4 and still serves
    // as an item.
    if (const TRegisterAppearanceOptions defaults = options & DefaultOptions)
        for (TRegisteredAppearance& entry : entries)
            entry.Options &= static_cast<TRegisterAppearanceOptions>(~defaults);
    for (TRegisteredAppearance& entry : entries)
        if (entry.Value == factory) {
            // Overwriting in place keeps the entry's position, on which the first-match lookups
            // depend.
            entry = {displayName, factory, unitName, options};
            return;
        }
    entries.push_back({displayName, factory, unitName, options});
}

void RegisterAppearances(const std::vector<TItemAppearanceObjectsClass>& factories,
                         const std::vector<QString>& displayNames, TRegisterAppearanceOptions options,
                         const QString& unitName)
{
    for (size_t i = 0; i < factories.size() && i < displayNames.size(); ++i)
        RegisterAppearance(factories[i], displayNames[i], options, unitName);
}

void UnregisterAppearance(TItemAppearanceObjectsClass factory)
{
    auto& entries = Entries();
    std::erase_if(entries, [factory](const TRegisteredAppearance& entry) { return entry.Value == factory; });
}

void UnregisterAppearances(const std::vector<TItemAppearanceObjectsClass>& factories)
{
    for (TItemAppearanceObjectsClass factory : factories)
        UnregisterAppearance(factory);
}

std::vector<TRegisteredAppearance> GetRegisteredAppearances(TRegisterAppearanceOptions filter)
{
    std::vector<TRegisteredAppearance> result;
    // Entries are copied, so a caller may register or unregister while walking the result.
    for (const TRegisteredAppearance& entry : Entries())
        if (filter == 0 || (entry.Options & filter) != 0)
            result.push_back(entry);
    return result;
}

TItemAppearanceObjectsClass FindByDisplayName(const QString& name)
{
    for (const TRegisteredAppearance& entry : Entries())
        if (entry.Name.compare(name, Qt::CaseInsensitive) == 0)
            return entry.Value;
    return nullptr;
}

TItemAppearanceObjectsClass FindByClassName(const QString& name)
{
    for (const TRegisteredAppearance& entry : Entries())
        if (entry.Value->Name().compare(name, Qt::CaseInsensitive) == 0)
            return entry.Value;
    return nullptr;
}

TItemAppearanceObjectsClass FindByOption(TRegisterAppearanceOption option)
{
    for (const TRegisteredAppearance& entry : Entries())
        if (entry.Options & option)
            return entry.Value;
    return nullptr;
}

const TRegisteredAppearance* Find(TItemAppearanceObjectsClass factory)
{
    // The pointer leads into the vector, so use it before the next registration or removal, which
    // can move or erase the entry.
    for (const TRegisteredAppearance& entry : Entries())
        if (entry.Value == factory)
            return &entry;
    return nullptr;
}

} // namespace QXAppearanceRegistry
