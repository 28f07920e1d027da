#pragma once

// Row-appearance classes and the process-wide appearance registry: each class
// is known by a class record (name, base, factory), and registered under a
// display name with the row purposes it serves. The registry keeps the order
// of registration; the preset appearances register on first use.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TQXItemAppearanceObjects;

// One row-appearance class: its name, its base class and how to make one.
struct TQXAppearanceClass {
    const char* ClassName;
    const TQXAppearanceClass* Parent;
    // Makes an instance, fully constructed (nullptr for an abstract class).
    std::function<std::unique_ptr<TQXItemAppearanceObjects>()> Create;

    QString Name() const { return QString::fromLatin1(ClassName); }
    bool InheritsFrom(const TQXAppearanceClass* other) const;
};
using TItemAppearanceObjectsClass = const TQXAppearanceClass*;

// The options, as the bits of one byte.
enum TRegisterAppearanceOption : unsigned {
    RegisterFooter = 1,
    RegisterHeader = 2,
    RegisterItem = 4,
    RegisterItemEdit = 8,
    RegisterDefaultFooter = 16,
    RegisterDefaultHeader = 32,
    RegisterDefaultItem = 64,
    RegisterDefaultItemEdit = 128,
};
using TRegisterAppearanceOptions = unsigned char;

struct TRegisteredAppearance {
    QString Name;
    TItemAppearanceObjectsClass Value = nullptr;
    QString UnitName;
    TRegisterAppearanceOptions Options = 0;
};

namespace QXAppearanceRegistry {
// Adds or replaces the class's entry; Default options it holds are taken from every other entry.
void RegisterAppearance(TItemAppearanceObjectsClass factory, const QString& displayName,
                        TRegisterAppearanceOptions options, const QString& unitName = {});
// One entry per class that has a display name at the same position; the rest are skipped.
void RegisterAppearances(const std::vector<TItemAppearanceObjectsClass>& factories,
                         const std::vector<QString>& displayNames, TRegisterAppearanceOptions options,
                         const QString& unitName = {});
void UnregisterAppearance(TItemAppearanceObjectsClass factory);
void UnregisterAppearances(const std::vector<TItemAppearanceObjectsClass>& factories);
// Entries sharing an option with Filter (every entry for an empty filter), in registration order.
std::vector<TRegisteredAppearance> GetRegisteredAppearances(TRegisterAppearanceOptions filter = 0);

// Lookups of the appearance slots.
TItemAppearanceObjectsClass FindByDisplayName(const QString& name); // ignoring case
TItemAppearanceObjectsClass FindByClassName(const QString& name); // ignoring case
TItemAppearanceObjectsClass FindByOption(TRegisterAppearanceOption option);
// The entry of a class, nullptr when it is not registered.
const TRegisteredAppearance* Find(TItemAppearanceObjectsClass factory);
} // namespace QXAppearanceRegistry

// Declares the class record of a row-appearance class (in its body).
#define QX_APPEARANCE_CLASS                         \
public:                                             \
    static const TQXAppearanceClass& StaticClass(); \
    const TQXAppearanceClass* ClassType() const override { return &StaticClass(); }

// Defines the class record (in a source file); Base is the base class's name.
#define QX_DEFINE_APPEARANCE_CLASS(Name, Base)                                             \
    const TQXAppearanceClass& Name::StaticClass()                                          \
    {                                                                                      \
        static const TQXAppearanceClass info{#Name, &Base::StaticClass(),                  \
                                             [] { return NewAppearanceObjects<Name>(); }}; \
        return info;                                                                       \
    }
