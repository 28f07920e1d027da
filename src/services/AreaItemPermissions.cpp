/*
 * Turns a program's two stored documents, its class identifiers and its module permissions, into
 * lists and answers permission questions from them. SetPermissionsForProgram empties the set,
 * reads the class identifiers, then the module permissions, and decides allowAllItems last. The
 * class and property queries consult that flag first, then the class list, then the entry of the
 * class; the validator lookup goes straight to the entries. Validators are raw pointers into the
 * module permissions document kept beside them, so they last only until the next rebuild.
 */
#include "services/AreaItemPermissions.h"

#include "model/ApplicationContext.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Log.h"
#include "platform/TextLists.h"
#include "platform/json/JsonText.h"
#include "services/ProgramPermissionDocuments.h"

namespace {

QString Lower(const QString& text) { return qern::FullLower(text); }

// Shown to the user when an application context exists, otherwise written to the log, so the
// notice is not lost in a run without one.
void ReportDuplicate(const QString& typeName, const QString& propertyName)
{
    const QString text = FormatLogText(
        QStringLiteral(
            "Skipped Program ModulePermissions - duplicates not allowed  for classidentifier %s and property %s"),
        {typeName, propertyName});
    if (IApplicationContext* context = AppContext())
        context->ShowMessage(text);
    else
        LogWarning(text);
}

} // namespace

TAreaItemPermissions::TAreaItemPermissions() = default;
TAreaItemPermissions::~TAreaItemPermissions() = default;

void TAreaItemPermissions::Clear()
{
    allowedAreaItemClassIdentifiers.clear();
    areaItemPermissions.clear();
    // Released only after the entries above are gone, because their validators point into this
    // document.
    m_modulePermissions.reset();
    allowAllItems = true;
}

// Compares exactly, so the queries lower-case the class name before they call this.
TAreaItemPermission* TAreaItemPermissions::FindPermission(const QString& className) const
{
    for (const auto& permission : areaItemPermissions)
        if (permission->className == className)
            return permission.get();
    return nullptr;
}

// The returned reference survives later additions: the vector holds pointers, so growing it does
// not move the entries themselves.
TAreaItemPermission& TAreaItemPermissions::EnsurePermission(const QString& className)
{
    if (TAreaItemPermission* found = FindPermission(className))
        return *found;
    areaItemPermissions.push_back(std::make_unique<TAreaItemPermission>(className));
    return *areaItemPermissions.back();
}

void TAreaItemPermissions::SetPermissionsForProgram(const TIBF_Program* selectedProgram)
{
    Clear();
    // Without a program the set stays as Clear left it, with everything allowed.
    if (!selectedProgram)
        return;
    try {
        if (!qern::json::IsEmptyDocumentText(selectedProgram->ClassIdentifiers())) {
            TQRXModel_ClassIdentifiers identifiers;
            qern::model::ReadStoredDocument(*selectedProgram, QStringLiteral("ClassIdentifiers"),
                                            selectedProgram->ClassIdentifiers(),
                                            [&](const QString& text) { qern::dto::ReadDocument(identifiers, text); });
            for (const QString& item : identifiers.items)
                allowedAreaItemClassIdentifiers << Lower(item);
            // These two classes are added whenever the program lists identifiers. A document
            // naming only "Lighting" therefore allows three classes: "lighting" and these two.
            allowedAreaItemClassIdentifiers << QStringLiteral("defaultclientinfomapping")
                                            << QStringLiteral("defaultbuildinginfomapping");
        }
        if (!qern::json::IsEmptyDocumentText(selectedProgram->ModulePermissions())) {
            // Read into the member rather than a local, since the validators stored below must
            // outlive this method.
            m_modulePermissions = std::make_unique<TQRXModel_ProgramPermissions>();
            qern::model::ReadStoredDocument(
                *selectedProgram, QStringLiteral("ModulePermissions"), selectedProgram->ModulePermissions(),
                [&](const QString& text) { qern::dto::ReadDocument(*m_modulePermissions, text); });
            const TQRXModel_ProgramPermissions& permissions = *m_modulePermissions;
            // An entry made here restricts no properties by itself, because allowAllProperties
            // starts out true.
            for (const QString& type : permissions.areaItemTypes)
                EnsurePermission(type);
            for (const auto& property : permissions.areaItemProperties) {
                const QString typeName = Lower(property->typeName);
                const QString propertyName = Lower(property->propertyName);
                TAreaItemPermission& permission = EnsurePermission(typeName);
                // The first property listed for a class switches it from all properties to the
                // listed ones only.
                permission.allowAllProperties = false;
                permission.allowedProperties << propertyName;
                // The first entry for a property supplies its validator. A second one is reported
                // and its validator ignored, though its name has already gone into
                // allowedProperties, so two entries for one property leave two names and one
                // validator.
                if (permission.validators.contains(propertyName)) {
                    ReportDuplicate(typeName, propertyName);
                    continue;
                }
                permission.validators.insert(propertyName, property->validator.get());
            }
        }
    } catch (...) {
        // A program whose documents cannot be read restricts to what was read
        // before the error instead of allowing every class.
        allowAllItems = false;
        throw;
    }
    // Either document alone is enough to end the unrestricted state. This runs after both reads,
    // so an error on the way leaves the decision to the handler above.
    allowAllItems = areaItemPermissions.empty() && allowedAreaItemClassIdentifiers.isEmpty();
}

bool TAreaItemPermissions::IsAllowedAreaItemClass(const QString& className) const
{
    return allowAllItems || allowedAreaItemClassIdentifiers.contains(Lower(className));
}

// The class check comes before the property check, so a property of a refused class is refused
// whatever its own entry says.
bool TAreaItemPermissions::IsAllowedAreaItemProperty(const QString& className, const QString& propertyName) const
{
    if (allowAllItems)
        return true;
    if (!IsAllowedAreaItemClass(className))
        return false;
    if (areaItemPermissions.empty())
        return true;
    const TAreaItemPermission* permission = FindPermission(Lower(className));
    // A class without an entry, or with one that names no property, is not restricted at the
    // property level.
    if (!permission || permission->allowAllProperties || permission->allowedProperties.isEmpty())
        return true;
    return permission->allowedProperties.contains(Lower(propertyName));
}

// An empty answer has more than one meaning: the properties are unrestricted, or the class itself
// is not allowed. Callers that need to tell these apart must also ask IsAllowedAreaItemClass.
QStringList TAreaItemPermissions::GetProgramPermissionProperties(const QString& className) const
{
    if (allowAllItems || !IsAllowedAreaItemClass(className) || areaItemPermissions.empty())
        return {};
    const TAreaItemPermission* permission = FindPermission(Lower(className));
    if (!permission || permission->allowAllProperties)
        return {};
    return permission->allowedProperties;
}

bool TAreaItemPermissions::HasProgramPropertyPermissions(const QString& className) const
{
    return !GetProgramPermissionProperties(className).isEmpty();
}

const Expression* TAreaItemPermissions::GetAreaItemPropertyValidator(const QString& className,
                                                                     const QString& propertyName,
                                                                     bool isForExistingItem,
                                                                     bool isForRecommendedItem) const
{
    const QString lowerClass = Lower(className);
    const QString lowerProperty = Lower(propertyName);
    for (const auto& permission : areaItemPermissions) {
        if (permission->className != lowerClass)
            continue;
        const AreaItemPropertyValidator* validator = permission->validators.value(lowerProperty, nullptr);
        // Covers both a property without an entry in the table and one stored with a null
        // validator.
        if (!validator)
            continue;
        if (validator->validateOnExisting == isForExistingItem
            || validator->validateOnRecommended == isForRecommendedItem)
            return validator->validator.get();
    }
    return nullptr;
}
