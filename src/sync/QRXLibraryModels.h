#pragma once

// Data objects of the library routes (definitions, value lists, catalog,
// programs). The JSON key of each field is the field's name. Program members
// that the device stores as JSON text are kept as the reply gave them.

#include "platform/Exception.h"
#include "platform/json/JsonFieldMap.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct TQRXModel_ValueListMapping {
    QString ClassIdentifier;
    QString ColumnName;
    QString DataType;
    static const qern::json::JsonFieldMap<TQRXModel_ValueListMapping>& Fields();
};

struct TQRXModel_ValueListItem {
    QString ClassIdentifier;
    QString organizationID;
    QString id;
    QString StringValue;
    std::optional<double> FloatValue;
    std::optional<int> IntegerValue;
    static const qern::json::JsonFieldMap<TQRXModel_ValueListItem>& Fields();
};

struct TQRXModel_MappingProperty {
    QString Name;
    QString ColumnName;
    QString DataType;
    QString DisplayGroup;
    QString ValueListClassType;
    bool AllowManualVLEntries = false;
    bool IsReadOnly = false;
    static const qern::json::JsonFieldMap<TQRXModel_MappingProperty>& Fields();
};

struct TQRXModel_AreaItemClassMapping {
    QString TargetType;
    QString ClassIdentifier;
    QString DisplayGroups;
    bool IsControl = false;
    std::vector<std::unique_ptr<TQRXModel_MappingProperty>> Properties;
    static const qern::json::JsonFieldMap<TQRXModel_AreaItemClassMapping>& Fields();
};

struct TQRXModel_AreaItemClassMappingModule {
    QString MappingModule;
    std::vector<std::unique_ptr<TQRXModel_AreaItemClassMapping>> ClassMappings;
    static const qern::json::JsonFieldMap<TQRXModel_AreaItemClassMappingModule>& Fields();
};

struct TQRXModel_AreaItemTypeDescriptorWithCount {
    QString typeName;
    QString name;
    QString tag;
    QString navigationItem;
    int count = 0;
    static const qern::json::JsonFieldMap<TQRXModel_AreaItemTypeDescriptorWithCount>& Fields();
};

struct TQRXModel_HashID {
    QString hash;
    static const qern::json::JsonFieldMap<TQRXModel_HashID>& Fields();
};

struct TQRXModel_ProgramDescriptor {
    QString id;
    QString title;
    QString description;
    static const qern::json::JsonFieldMap<TQRXModel_ProgramDescriptor>& Fields();
};

// A program as the server sends it. The nested documents (permissions, value
// lists, measures, funding sources, reports, class identifiers, signable
// documents, logos) are kept as the reply's JSON members: the device stores
// them as JSON text and reads them with the documents' own readers.
struct TQRXModel_Program {
    QString title;
    QString description;
    qern::json::Json permissions;
    qern::json::Json valueListValues;
    qern::json::Json valueListOverrideManualEntries;
    qern::json::Json measures;
    bool isMultiFamily = false;
    qern::json::Json fundingSources;
    qern::json::Json reports;
    qern::json::Json classIdentifiers;
    qern::json::Json signableDocuments;
    bool useFundingSourceFilteringForExistingItems = false;
    bool UsesRecommendations = false;
    QString BuildingInfoClassIDForNewFiles;
    QString ClientInfoClassIDForNewFiles;
    QString FilterColumn;
    double TaxInstallation = 0;
    double TaxMaterial = 0;
    QString TaxInstallationExpression;
    QString TaxMaterialExpression;
    QString BuildingInfoFlags;
    QString ProgramLookupTables;
    bool IsHideOperatingScheduleFunctionality = false;
    // {"items":[{"utilityName":..,"logoFilename":..}]}
    qern::json::Json Logos;
    static const qern::json::JsonFieldMap<TQRXModel_Program>& Fields();
};

// The compact JSON text of a kept member ("" for an absent one).
QString JsonMemberText(const qern::json::Json& member);

// An element of a reply whose value the device cannot hold (a whole number
// beyond the int range): that element is refused, the others are read.
class ERefusedReplyElement : public qern::EConvertError {
public:
    using EConvertError::EConvertError;
};

// Writes the log line of a refused element.
void LogRefusedReplyElement(const QString& reason, const qern::json::Json& element);

// Reads each element of a reply array into a new object appended to list.
// An element that is not an object raises EConvertError; a refused element
// is logged and left out.
template <typename T>
void ReadObjectArray(const qern::json::Json& array, std::vector<std::unique_ptr<T>>& list)
{
    for (const auto& element : array) {
        if (!element.is_object())
            throw qern::EConvertError(QStringLiteral("Reply element is not an object"));
        auto item = std::make_unique<T>();
        try {
            T::Fields().Read(*item, element);
        } catch (const ERefusedReplyElement& e) {
            LogRefusedReplyElement(e.Message(), element);
            continue;
        }
        list.push_back(std::move(item));
    }
}
