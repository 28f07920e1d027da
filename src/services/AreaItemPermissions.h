#pragma once

// What the current program lets an assessor record: the allowed item classes,
// the allowed properties of each class and the rules some properties must
// pass. Built from the program's class identifiers and module permissions;
// names are compared lower-cased.

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TIBF_Program;
struct Expression;
struct AreaItemPropertyValidator;
struct TQRXModel_ProgramPermissions;

// The permissions of one item class.
class TAreaItemPermission {
public:
    explicit TAreaItemPermission(const QString& className) : className(className) { }

    QString className;
    bool allowAllProperties = true;
    QStringList allowedProperties; // lower-case, in document order
    // Lower-case property name -> its validator (owned by the permission set).
    QHash<QString, const AreaItemPropertyValidator*> validators;
};

class TAreaItemPermissions {
public:
    TAreaItemPermissions();
    ~TAreaItemPermissions();
    TAreaItemPermissions(const TAreaItemPermissions&) = delete;
    TAreaItemPermissions& operator=(const TAreaItemPermissions&) = delete;

    // Rebuilds the set for the program (null: everything allowed). A document
    // that is not a JSON object raises its parse error; the set then allows
    // only what was read before it.
    void SetPermissionsForProgram(const TIBF_Program* selectedProgram);

    bool IsAllowedAreaItemClass(const QString& className) const;
    bool IsAllowedAreaItemProperty(const QString& className, const QString& propertyName) const;
    // The class's allowed property names; empty when its properties are not restricted.
    QStringList GetProgramPermissionProperties(const QString& className) const;
    bool HasProgramPropertyPermissions(const QString& className) const;
    // The rule for the property, or null (owned by the set, valid until the next rebuild).
    const Expression* GetAreaItemPropertyValidator(const QString& className, const QString& propertyName,
                                                   bool isForExistingItem, bool isForRecommendedItem) const;

    QStringList allowedAreaItemClassIdentifiers; // lower-case
    std::vector<std::unique_ptr<TAreaItemPermission>> areaItemPermissions;
    bool allowAllItems = true;

private:
    TAreaItemPermission* FindPermission(const QString& className) const;
    TAreaItemPermission& EnsurePermission(const QString& className);
    void Clear();

    // The read module permissions; the validators point into it.
    std::unique_ptr<TQRXModel_ProgramPermissions> m_modulePermissions;
};
