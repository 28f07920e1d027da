/*
 * Pairs the JSON keys of the file, photo and activity objects with the struct members that hold
 * them. Each Fields() builds its map on the first call and hands out the same one afterwards, so
 * reading and writing share a single description. Nested objects are registered with Object or
 * ObjectList, which lets one TQRXModel_FileDescriptor cover a whole tree. A new struct field stays
 * out of the JSON until it is added to its map here.
 */
#include "sync/QRXFileModels.h"

using qern::json::Json;
using qern::json::JsonFieldMap;

const JsonFieldMap<TQRXModel_UserAssignment>& TQRXModel_UserAssignment::Fields()
{
    // A function-local static is initialised once, even if two threads arrive together, and lives
    // until the program ends, so the returned reference stays valid for callers that keep it.
    static const auto map
        = JsonFieldMap<TQRXModel_UserAssignment>().String("userID", &TQRXModel_UserAssignment::userID);
    return map;
}

// Keys are case-sensitive and their spelling is not uniform: "fileId" here is "fileID" in
// TQRXModel_ActivityDto. Evening them out would break the match with the JSON. lastUpdated is
// registered as plain text, so no date conversion happens on it.
const JsonFieldMap<TQRXModel_FileInfo>& TQRXModel_FileInfo::Fields()
{
    using T = TQRXModel_FileInfo;
    static const auto map = JsonFieldMap<T>()
                                .String("fileId", &T::fileId)
                                .String("fileType", &T::fileType)
                                .String("fileState", &T::fileState)
                                .String("lastUpdated", &T::lastUpdated)
                                .Object("owner", &T::owner)
                                .ObjectList("AssignedTo", &T::AssignedTo)
                                .ObjectList("VisibleTo", &T::VisibleTo);
    return map;
}

// The zip is text like the rest, which keeps leading zeros: "02134" read as a number would become
// 2134.
const JsonFieldMap<TQRXModel_FileClientInfo>& TQRXModel_FileClientInfo::Fields()
{
    using T = TQRXModel_FileClientInfo;
    static const auto map = JsonFieldMap<T>()
                                .String("company", &T::company)
                                .String("street", &T::street)
                                .String("state", &T::state)
                                .String("city", &T::city)
                                .String("zip", &T::zip);
    return map;
}

// The counts go through Int and the usages through Double, so a usage of 12.5 keeps its fraction.
const JsonFieldMap<TQRXModel_FileStatistics>& TQRXModel_FileStatistics::Fields()
{
    using T = TQRXModel_FileStatistics;
    static const auto map = JsonFieldMap<T>()
                                .Int("areaCount", &T::areaCount)
                                .Int("areaItemCount", &T::areaItemCount)
                                .Double("AuditEnergyUsageElectricity", &T::AuditEnergyUsageElectricity)
                                .Double("AuditEnergyUsageOil", &T::AuditEnergyUsageOil)
                                .Double("AuditEnergyUsageGas", &T::AuditEnergyUsageGas)
                                .Double("AuditEnergyUsageWater", &T::AuditEnergyUsageWater);
    return map;
}

const JsonFieldMap<TQRXModel_PowerDensity>& TQRXModel_PowerDensity::Fields()
{
    using T = TQRXModel_PowerDensity;
    static const auto map = JsonFieldMap<T>().String("Tag", &T::Tag).Double("Value", &T::Value);
    return map;
}

// Both density lists have the same element type, so only the key tells them apart. Swapping the
// two member pointers would still compile and would exchange proposed and real values unnoticed.
const JsonFieldMap<TQRXModel_BuildingInfo>& TQRXModel_BuildingInfo::Fields()
{
    using T = TQRXModel_BuildingInfo;
    static const auto map = JsonFieldMap<T>()
                                .String("BuildingType", &T::BuildingType)
                                .String("FacilityLabel", &T::FacilityLabel)
                                .Double("TotalArea", &T::TotalArea)
                                .Int("YearBuilt", &T::YearBuilt)
                                .String("BuildingStatus", &T::BuildingStatus)
                                .ObjectList("ProposedPowerDensities", &T::ProposedPowerDensities)
                                .ObjectList("RealPowerDensities", &T::RealPowerDensities);
    return map;
}

const JsonFieldMap<TQRXModel_UtilityInfo>& TQRXModel_UtilityInfo::Fields()
{
    using T = TQRXModel_UtilityInfo;
    static const auto map = JsonFieldMap<T>()
                                .String("name", &T::name)
                                .String("fuelType", &T::fuelType)
                                .Double("cost", &T::cost)
                                .Double("usage", &T::usage);
    return map;
}

// The four amounts are doubles, so the compiler cannot catch a key paired with the wrong member;
// check peak against non-peak by eye when editing.
const JsonFieldMap<TQRXModel_EnergyInfo>& TQRXModel_EnergyInfo::Fields()
{
    using T = TQRXModel_EnergyInfo;
    static const auto map = JsonFieldMap<T>()
                                .String("fuelType", &T::fuelType)
                                .Double("costSavingsInPeak", &T::costSavingsInPeak)
                                .Double("usageReductionInPeak", &T::usageReductionInPeak)
                                .Double("costSavingsNonPeak", &T::costSavingsNonPeak)
                                .Double("usageReductionNonPeak", &T::usageReductionNonPeak);
    return map;
}

// Each proposal owns its energySavings list, which puts those entries two lists below the file
// descriptor.
const JsonFieldMap<TQRXModel_FileProposals>& TQRXModel_FileProposals::Fields()
{
    using T = TQRXModel_FileProposals;
    static const auto map = JsonFieldMap<T>()
                                .String("proposalID", &T::proposalID)
                                .String("title", &T::title)
                                .String("description", &T::description)
                                .ObjectList("energySavings", &T::energySavings);
    return map;
}

// The pages are bare strings, hence StringList rather than ObjectList. numberOfPages is read from
// its own key and not derived from the length of pages, so the two can differ.
const JsonFieldMap<TQRXModel_FileDocument>& TQRXModel_FileDocument::Fields()
{
    using T = TQRXModel_FileDocument;
    static const auto map = JsonFieldMap<T>()
                                .String("name", &T::name)
                                .StringList("pages", &T::pages)
                                .Bool("isSigned", &T::isSigned)
                                .Int("numberOfPages", &T::numberOfPages);
    return map;
}

// The root of the tree: four single objects and three lists hang from it. A power density, for
// instance, is reached through buildingInfo, then RealPowerDensities, then Value.
const JsonFieldMap<TQRXModel_FileDescriptor>& TQRXModel_FileDescriptor::Fields()
{
    using T = TQRXModel_FileDescriptor;
    static const auto map = JsonFieldMap<T>()
                                .String("id", &T::id)
                                .Object("fileInfo", &T::fileInfo)
                                .String("programID", &T::programID)
                                .Object("clientInfo", &T::clientInfo)
                                .Object("fileStatistics", &T::fileStatistics)
                                .Object("buildingInfo", &T::buildingInfo)
                                .ObjectList("utilities", &T::utilities)
                                .ObjectList("proposals", &T::proposals)
                                .ObjectList("documents", &T::documents);
    return map;
}

// The data member is carried as text; no decoding takes place in this map.
const JsonFieldMap<TQRXModel_Photo>& TQRXModel_Photo::Fields()
{
    using T = TQRXModel_Photo;
    static const auto map = JsonFieldMap<T>().String("name", &T::name).String("data", &T::data);
    return map;
}

const JsonFieldMap<TQRXModel_ActivityDto>& TQRXModel_ActivityDto::Fields()
{
    using T = TQRXModel_ActivityDto;
    // The date needs Custom because the member is a double while the JSON holds date text. The
    // first function converts on writing and the second on reading; registering it with Double
    // would put a bare number into the body that PutActivity sends.
    static const auto map
        = JsonFieldMap<T>()
              .String("ID", &T::ID)
              .String("userID", &T::userID)
              .String("fileID", &T::fileID)
              .Custom(
                  "ActivityDateTime", [](const T& d) { return qern::json::WriteDateTime(d.ActivityDateTime); },
                  [](T& d, const Json& v) { d.ActivityDateTime = qern::json::ReadDateTime(v); })
              .Int("activity", &T::activity)
              .String("fileType", &T::fileType);
    return map;
}
