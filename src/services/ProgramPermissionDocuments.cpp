/*
 * Maps the members of the program permission documents to their JSON keys, one table per type. The
 * tables nest as the types do: permissions hold a list of properties, a property holds a
 * validator, and that holds the expression.
 */
#include "services/ProgramPermissionDocuments.h"

using qern::json::JsonFieldMap;

const JsonFieldMap<TQRXModel_ClassIdentifiers>& TQRXModel_ClassIdentifiers::Fields()
{
    // Built on the first call and shared by later ones; the static keeps the returned reference
    // valid.
    static const auto map
        = JsonFieldMap<TQRXModel_ClassIdentifiers>().StringList("items", &TQRXModel_ClassIdentifiers::items);
    return map;
}

const JsonFieldMap<AreaItemPropertyValidator>& AreaItemPropertyValidator::Fields()
{
    static const auto map = JsonFieldMap<AreaItemPropertyValidator>()
                                .Bool("validateOnExisting", &AreaItemPropertyValidator::validateOnExisting)
                                .Bool("validateOnRecommended", &AreaItemPropertyValidator::validateOnRecommended)
                                .Object("validator", &AreaItemPropertyValidator::validator);
    return map;
}

const JsonFieldMap<TQRXModel_ProgramAreaItemProperty>& TQRXModel_ProgramAreaItemProperty::Fields()
{
    // This validator is the wrapper with the two flags; the expression sits one level deeper, at
    // areaItemProperties[i].validator.validator in the JSON.
    static const auto map = JsonFieldMap<TQRXModel_ProgramAreaItemProperty>()
                                .String("typeName", &TQRXModel_ProgramAreaItemProperty::typeName)
                                .String("propertyName", &TQRXModel_ProgramAreaItemProperty::propertyName)
                                .Object("validator", &TQRXModel_ProgramAreaItemProperty::validator);
    return map;
}

const JsonFieldMap<TQRXModel_ProgramPermissions>& TQRXModel_ProgramPermissions::Fields()
{
    static const auto map = JsonFieldMap<TQRXModel_ProgramPermissions>()
                                .StringList("moduleNames", &TQRXModel_ProgramPermissions::moduleNames)
                                .StringList("areaItemTypes", &TQRXModel_ProgramPermissions::areaItemTypes)
                                .ObjectList("areaItemProperties", &TQRXModel_ProgramPermissions::areaItemProperties);
    return map;
}
