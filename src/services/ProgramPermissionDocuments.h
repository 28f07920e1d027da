#pragma once

// The two program documents that decide which item classes and properties an
// assessor may use: the allowed class identifiers and the module permissions
// with their property validators (JSON text in TIBF_Program columns).

#include "proposal_dto/ProposalDTOs.h"

#include <QStringList>
#include <memory>

// "items": the allowed class identifiers.
struct TQRXModel_ClassIdentifiers {
    QStringList items;

    static const qern::json::JsonFieldMap<TQRXModel_ClassIdentifiers>& Fields();
};

// The rule a property must pass, and for which item kinds it holds.
struct AreaItemPropertyValidator {
    bool validateOnExisting = false;
    bool validateOnRecommended = false;
    std::unique_ptr<Expression> validator;

    static const qern::json::JsonFieldMap<AreaItemPropertyValidator>& Fields();
};

// One allowed property of one item class.
struct TQRXModel_ProgramAreaItemProperty {
    QString typeName;
    QString propertyName;
    std::unique_ptr<AreaItemPropertyValidator> validator;

    static const qern::json::JsonFieldMap<TQRXModel_ProgramAreaItemProperty>& Fields();
};

struct TQRXModel_ProgramPermissions {
    QStringList moduleNames;
    QStringList areaItemTypes;
    TDtoList<TQRXModel_ProgramAreaItemProperty> areaItemProperties;

    static const qern::json::JsonFieldMap<TQRXModel_ProgramPermissions>& Fields();
};
