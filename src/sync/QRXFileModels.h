/*
 * Declares plain structs that each carry a static Fields() map, through which the JSON code reads
 * and writes them. TQRXModel_FileDescriptor is the root: it owns the info, client, statistics and
 * building objects and the lists of utilities, proposals and documents. Ownership runs through
 * unique_ptr, so a struct with such members can be moved but not copied.
 */
#pragma once

// Data objects of the file, photo and activity routes. The JSON key of each
// field is the field's name.

#include "platform/json/JsonFieldMap.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The vector holds pointers, so an object keeps its address when the list grows or the vector is
// moved.
template <typename T>
using TQRXList = std::vector<std::unique_ptr<T>>;

struct TQRXModel_UserAssignment {
    QString userID;
    static const qern::json::JsonFieldMap<TQRXModel_UserAssignment>& Fields();
};

struct TQRXModel_FileInfo {
    QString fileId;
    QString fileType;
    QString fileState;
    QString lastUpdated;
    // Null until it is assigned, whereas the two lists below merely start empty; test it before
    // following it.
    std::unique_ptr<TQRXModel_UserAssignment> owner;
    TQRXList<TQRXModel_UserAssignment> AssignedTo;
    TQRXList<TQRXModel_UserAssignment> VisibleTo;
    static const qern::json::JsonFieldMap<TQRXModel_FileInfo>& Fields();
};

struct TQRXModel_FileClientInfo {
    QString company;
    QString street;
    QString state;
    QString city;
    QString zip;
    static const qern::json::JsonFieldMap<TQRXModel_FileClientInfo>& Fields();
};

struct TQRXModel_FileStatistics {
    // The initialisers matter: without them a local object of this type would start with
    // indeterminate numbers. A 0 therefore does not show whether a value was ever assigned.
    int areaCount = 0;
    int areaItemCount = 0;
    double AuditEnergyUsageElectricity = 0;
    double AuditEnergyUsageOil = 0;
    double AuditEnergyUsageGas = 0;
    double AuditEnergyUsageWater = 0;
    static const qern::json::JsonFieldMap<TQRXModel_FileStatistics>& Fields();
};

struct TQRXModel_PowerDensity {
    QString Tag;
    double Value = 0;
    static const qern::json::JsonFieldMap<TQRXModel_PowerDensity>& Fields();
};

struct TQRXModel_BuildingInfo {
    QString BuildingType;
    QString FacilityLabel;
    double TotalArea = 0;
    int YearBuilt = 0;
    QString BuildingStatus;
    TQRXList<TQRXModel_PowerDensity> ProposedPowerDensities;
    TQRXList<TQRXModel_PowerDensity> RealPowerDensities;
    static const qern::json::JsonFieldMap<TQRXModel_BuildingInfo>& Fields();
};

struct TQRXModel_UtilityInfo {
    QString name;
    QString fuelType;
    double cost = 0;
    double usage = 0;
    static const qern::json::JsonFieldMap<TQRXModel_UtilityInfo>& Fields();
};

struct TQRXModel_EnergyInfo {
    QString fuelType;
    double costSavingsInPeak = 0;
    double usageReductionInPeak = 0;
    double costSavingsNonPeak = 0;
    double usageReductionNonPeak = 0;
    static const qern::json::JsonFieldMap<TQRXModel_EnergyInfo>& Fields();
};

struct TQRXModel_FileProposals {
    QString proposalID;
    QString title;
    QString description;
    TQRXList<TQRXModel_EnergyInfo> energySavings;
    static const qern::json::JsonFieldMap<TQRXModel_FileProposals>& Fields();
};

struct TQRXModel_FileDocument {
    QString name;
    QStringList pages;
    bool isSigned = false;
    int numberOfPages = 0;
    static const qern::json::JsonFieldMap<TQRXModel_FileDocument>& Fields();
};

struct TQRXModel_FileDescriptor {
    QString id;
    // A new descriptor owns none of its four sub-objects, so code that reads fileInfo->fileId must
    // check the pointer first.
    std::unique_ptr<TQRXModel_FileInfo> fileInfo;
    QString programID;
    std::unique_ptr<TQRXModel_FileClientInfo> clientInfo;
    std::unique_ptr<TQRXModel_FileStatistics> fileStatistics;
    std::unique_ptr<TQRXModel_BuildingInfo> buildingInfo;
    TQRXList<TQRXModel_UtilityInfo> utilities;
    TQRXList<TQRXModel_FileProposals> proposals;
    TQRXList<TQRXModel_FileDocument> documents;
    static const qern::json::JsonFieldMap<TQRXModel_FileDescriptor>& Fields();
};

struct TQRXModel_Photo {
    QString name;
    QString data;
    static const qern::json::JsonFieldMap<TQRXModel_Photo>& Fields();
};

struct TQRXModel_ActivityDto {
    // PutActivity leaves this empty and fills in the other fields.
    QString ID;
    QString userID;
    QString fileID;
    // UTC, written as ISO 8601 with milliseconds and "Z".
    double ActivityDateTime = 0;
    // The default 0 is itself a meaningful code, a download, so a writer has to set this field
    // deliberately.
    int activity = 0;
    QString fileType;
    static const qern::json::JsonFieldMap<TQRXModel_ActivityDto>& Fields();
};
