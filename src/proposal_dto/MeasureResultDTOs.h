#pragma once

// The computed result of one proposal and the stored set of all of a file's
// results. Plain data with public fields; every object owns what it holds.
// Fields() states the keys in document order; a few keys keep the stored
// format's own spelling (noted beside the field).

#include "proposal_dto/DocumentText.h"
#include "proposal_dto/QRXModelUser.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct ProposalCostItem {
    double netCost = 0;
    double margin = 0;
    double totalCost = 0;

    static const qern::json::JsonFieldMap<ProposalCostItem>& Fields();
};

struct ProposalResultProjectionToFileEnergyKeyValuePair {
    QString energyType;
    double value = 0;

    static const qern::json::JsonFieldMap<ProposalResultProjectionToFileEnergyKeyValuePair>& Fields();
};

// The fuels of every per-fuel array, in array order.
const QStringList& ResultFuelNames();
// Four entries "Electricity", "Gas", "Oil", "Water" with value 0.
TDtoList<ProposalResultProjectionToFileEnergyKeyValuePair> NewFileEnergyArray();

// File totals. A new one already has its six cost items and eight per-fuel
// arrays, so even an empty result has the full shape.
struct ProposalResultProjectionToFile {
    std::unique_ptr<ProposalCostItem> totalItemCost;
    std::unique_ptr<ProposalCostItem> totalInstallationCost;
    std::unique_ptr<ProposalCostItem> incentiveAmount;
    std::unique_ptr<ProposalCostItem> proposalIncentiveAmount;
    std::unique_ptr<ProposalCostItem> proposalFundingSourceIncentiveAmount;
    std::unique_ptr<ProposalCostItem> proposalTotalAdditonalCosts; // misspelt in the stored format
    double savingsPerYear = 0;
    double simplePaybackYears = 0;
    double SIR = 0;
    double NPV = 0;
    TDtoList<ProposalResultProjectionToFileEnergyKeyValuePair>
        energyCostSavingsPerYearNonPeak; // "savingsPerYearNonPeak"
    TDtoList<ProposalResultProjectionToFileEnergyKeyValuePair>
        totalEnergyReductionPerYearNonPeak; // "energyReductionPerYearNonPeak"
    TDtoList<ProposalResultProjectionToFileEnergyKeyValuePair>
        totalEnergySavingsOfControlsPerYearNonPeak; // "energySavingsOfControlsPerYearNonPeak"
    TDtoList<ProposalResultProjectionToFileEnergyKeyValuePair> energyCostSavingsOfControlsPerYearNonPeak;
    TDtoList<ProposalResultProjectionToFileEnergyKeyValuePair> energyCostSavingsPerYearInPeak; // "savingsPerYearInPeak"
    TDtoList<ProposalResultProjectionToFileEnergyKeyValuePair>
        totalEnergyReductionPerYearInPeak; // "energyReductionPerYearInPeak"
    TDtoList<ProposalResultProjectionToFileEnergyKeyValuePair>
        totalEnergySavingsOfControlsPerYearInPeak; // "energySavingsOfControlsPerYearInPeak"
    TDtoList<ProposalResultProjectionToFileEnergyKeyValuePair> energyCostSavingsOfControlsPerYearInPeak;

    ProposalResultProjectionToFile();
    static const qern::json::JsonFieldMap<ProposalResultProjectionToFile>& Fields();
};

struct ProposalResultProjectionUniqueItemEnergySavings {
    QString energyType;
    double energySavingsPerYear = 0;
    double energySavingsPerYearInPeak = 0;
    double energyCostSavingsPerYear = 0;
    double energyCostSavingsPerYearInPeak = 0;
    double originalEnergyConsumptionPerYear = 0;
    double originalEnergyConsumptionPerYearInPeak = 0;
    double deemedSavingsPerYear = 0;

    static const qern::json::JsonFieldMap<ProposalResultProjectionUniqueItemEnergySavings>& Fields();
};

struct ProposalResultProjectionToUniqueItemOccurence {
    QString area;
    QString areaCompareId;
    // Units, beyond an int: written as whole JSON numbers.
    qint64 existingCount = 0;
    qint64 recommendedCount = 0;
    double operatingSchedule = 0;
    double operatingScheduleInPeak = 0;
    int availableIndicator = 0;
    QString installationDateTime;

    static const qern::json::JsonFieldMap<ProposalResultProjectionToUniqueItemOccurence>& Fields();
};

struct ProposalResultProjectionToUniqueItemPhotoURI {
    QString text;
    QString uri;

    static const qern::json::JsonFieldMap<ProposalResultProjectionToUniqueItemPhotoURI>& Fields();
};

struct ProposalResultProjectionToUniqueItem {
    QString name;
    QString measureID;
    QString classIdentifier;
    // Units over every area: counts times area counts, beyond an int.
    qint64 count = 0;
    QString originalName;
    QString originalMeasureID;
    qint64 originalCount = 0;
    double materialCost = 0;
    double installationCost = 0;
    double totalCost = 0;
    double materialPrice = 0;
    double installationPrice = 0;
    double totalPrice = 0;
    double taxMaterial = 0;
    double taxInstallation = 0;
    TDtoList<ProposalResultProjectionUniqueItemEnergySavings> energySavingsAndCostPerYear;
    double simplePaybackYears = 0;
    bool useDeemedSavings = false;
    bool hasExistingItem = false;
    bool hasRecommendedItem = false;
    bool isAssociatedItem = false;
    TDtoList<ProposalResultProjectionToUniqueItemOccurence> occurences; // spelt so in the stored format
    QString existingNote;
    TDtoList<ProposalResultProjectionToUniqueItemPhotoURI> existingPhotos;
    QString recommendedNote; // "recommenedNote"
    QString recommendedMeasureID;
    QString recommendedTransformationID;
    QString associatedMeasureID;
    QString associatedTransformationID;

    // Sum of the non-peak money over the fuels (in-peak money not included); 0 without entries.
    double GetTotalCostSavingsPerYear() const;

    static const qern::json::JsonFieldMap<ProposalResultProjectionToUniqueItem>& Fields();
};

struct ProposalResultCostItem {
    QString name;
    double value = 0;

    static const qern::json::JsonFieldMap<ProposalResultCostItem>& Fields();
};

struct ProposalClientInfo {
    QString Company;
    QString FirstName;
    QString LastName;
    QString StreetAddress1;
    QString StreetAddress2;
    QString SuiteOrUnit;
    QString City;
    QString State;
    QString Zip;

    static const qern::json::JsonFieldMap<ProposalClientInfo>& Fields();
};

struct ProposalBuildingInfo {
    QString BuildingType;
    QString BuildingStatus;

    static const qern::json::JsonFieldMap<ProposalBuildingInfo>& Fields();
};

// The result of one proposal. A new one holds an empty file projection and
// empty client, building and user objects, the shape every computed result has.
// Its user data never carries the external-system password into text: the
// key is written with an empty value and a stored one is not read back.
struct ProposalResultProjections {
    QString proposalID;
    QString proposalName;
    QString proposalDescription;
    TDtoList<ProposalResultProjectionToUniqueItem> uniqueItemProjections;
    TDtoList<ProposalResultProjectionToUniqueItem> areaProjections; // never filled
    std::unique_ptr<ProposalResultProjectionToFile> fileProjection;
    QStringList usedButMissingUtilities;
    std::unique_ptr<ProposalClientInfo> clientInfo;
    std::unique_ptr<ProposalBuildingInfo> buildingInfo;
    QString fileID;
    TDtoList<ProposalResultCostItem> additionalCostItems;
    TDtoList<ProposalResultCostItem> additionalSavingsItems;
    QString lastChanged;
    QString lastChangedUserOID;
    std::unique_ptr<TQRXModel_User> userData;

    ProposalResultProjections();
    static const qern::json::JsonFieldMap<ProposalResultProjections>& Fields();
};

// A file's stored results, one per proposal in the order of the file's proposals.
struct AllProposalResults {
    TDtoList<ProposalResultProjections> items;

    static const qern::json::JsonFieldMap<AllProposalResults>& Fields();
};
