/*
 * Ties the members of the measure results to the JSON keys they are written and read under. Each
 * Fields() returns one table that serves both directions, so a key or its position is changed in
 * one place. The top-level result nests the file totals, items, client, building and user through
 * object and list entries. Constructors fill the owned sub-objects and the per-fuel lists, so a
 * new result has them before anything is read. The user goes through its own pair of functions,
 * which keep the password out.
 */
#include "proposal_dto/MeasureResultDTOs.h"

using qern::json::Json;
using qern::json::JsonFieldMap;

const QStringList& ResultFuelNames()
{
    // Built once on the first call and kept for the rest of the run, so the returned reference
    // stays valid. The order is that of the per-fuel energy arrays: index 1 is Gas here and there.
    static const QStringList names{QStringLiteral("Electricity"), QStringLiteral("Gas"), QStringLiteral("Oil"),
                                   QStringLiteral("Water")};
    return names;
}

// Gives one entry per fuel in the order of ResultFuelNames(), so entry 3 is Water. Only energyType
// is set; value keeps its class's default. Separate calls share no entries, so each list can be
// changed on its own.
TDtoList<ProposalResultProjectionToFileEnergyKeyValuePair> NewFileEnergyArray()
{
    TDtoList<ProposalResultProjectionToFileEnergyKeyValuePair> entries;
    for (const QString& fuel : ResultFuelNames()) {
        auto entry = std::make_unique<ProposalResultProjectionToFileEnergyKeyValuePair>();
        entry->energyType = fuel;
        entries.push_back(std::move(entry));
    }
    return entries;
}

const JsonFieldMap<ProposalCostItem>& ProposalCostItem::Fields()
{
    // A function-local static is initialised on the first call, once even if threads race for it,
    // and later calls return the same table. The chained calls add the keys in the order in which
    // they are written.
    static const auto map = JsonFieldMap<ProposalCostItem>()
                                .Double("netCost", &ProposalCostItem::netCost)
                                .Double("margin", &ProposalCostItem::margin)
                                .Double("totalCost", &ProposalCostItem::totalCost);
    return map;
}

const JsonFieldMap<ProposalResultProjectionToFileEnergyKeyValuePair>&
ProposalResultProjectionToFileEnergyKeyValuePair::Fields()
{
    using P = ProposalResultProjectionToFileEnergyKeyValuePair;
    // The fuel travels by name with its value, so a stored entry can be recognised without its
    // position.
    static const auto map = JsonFieldMap<P>().String("energyType", &P::energyType).Double("value", &P::value);
    return map;
}

// Creates the six cost items and calls NewFileEnergyArray() once for each of the eight lists, four
// non-peak and four in-peak. A fresh projection thus has 8 x 4 = 32 fuel entries and no null cost
// item.
ProposalResultProjectionToFile::ProposalResultProjectionToFile()
    : totalItemCost(std::make_unique<ProposalCostItem>()), totalInstallationCost(std::make_unique<ProposalCostItem>()),
      incentiveAmount(std::make_unique<ProposalCostItem>()),
      proposalIncentiveAmount(std::make_unique<ProposalCostItem>()),
      proposalFundingSourceIncentiveAmount(std::make_unique<ProposalCostItem>()),
      proposalTotalAdditonalCosts(std::make_unique<ProposalCostItem>()),
      energyCostSavingsPerYearNonPeak(NewFileEnergyArray()), totalEnergyReductionPerYearNonPeak(NewFileEnergyArray()),
      totalEnergySavingsOfControlsPerYearNonPeak(NewFileEnergyArray()),
      energyCostSavingsOfControlsPerYearNonPeak(NewFileEnergyArray()),
      energyCostSavingsPerYearInPeak(NewFileEnergyArray()), totalEnergyReductionPerYearInPeak(NewFileEnergyArray()),
      totalEnergySavingsOfControlsPerYearInPeak(NewFileEnergyArray()),
      energyCostSavingsOfControlsPerYearInPeak(NewFileEnergyArray())
{ }

const JsonFieldMap<ProposalResultProjectionToFile>& ProposalResultProjectionToFile::Fields()
{
    using F = ProposalResultProjectionToFile;
    // Several keys are shorter than their members: savingsPerYearNonPeak holds the cost savings
    // list and energyReductionPerYearNonPeak the total energy reduction. savingsPerYear, by
    // contrast, is a single number. Stored texts carry the keys, so a member can be renamed
    // without touching them but a key cannot.
    static const auto map
        = JsonFieldMap<F>()
              .Object("totalItemCost", &F::totalItemCost)
              .Object("totalInstallationCost", &F::totalInstallationCost)
              .Object("incentiveAmount", &F::incentiveAmount)
              .Object("proposalIncentiveAmount", &F::proposalIncentiveAmount)
              .Object("proposalFundingSourceIncentiveAmount", &F::proposalFundingSourceIncentiveAmount)
              .Object("proposalTotalAdditonalCosts", &F::proposalTotalAdditonalCosts)
              .Double("savingsPerYear", &F::savingsPerYear)
              .Double("simplePaybackYears", &F::simplePaybackYears)
              .Double("SIR", &F::SIR)
              .Double("NPV", &F::NPV)
              .ObjectList("savingsPerYearNonPeak", &F::energyCostSavingsPerYearNonPeak)
              .ObjectList("energyReductionPerYearNonPeak", &F::totalEnergyReductionPerYearNonPeak)
              .ObjectList("energySavingsOfControlsPerYearNonPeak", &F::totalEnergySavingsOfControlsPerYearNonPeak)
              .ObjectList("energyCostSavingsOfControlsPerYearNonPeak", &F::energyCostSavingsOfControlsPerYearNonPeak)
              .ObjectList("savingsPerYearInPeak", &F::energyCostSavingsPerYearInPeak)
              .ObjectList("energyReductionPerYearInPeak", &F::totalEnergyReductionPerYearInPeak)
              .ObjectList("energySavingsOfControlsPerYearInPeak", &F::totalEnergySavingsOfControlsPerYearInPeak)
              .ObjectList("energyCostSavingsOfControlsPerYearInPeak", &F::energyCostSavingsOfControlsPerYearInPeak);
    return map;
}

const JsonFieldMap<ProposalResultProjectionUniqueItemEnergySavings>&
ProposalResultProjectionUniqueItemEnergySavings::Fields()
{
    using E = ProposalResultProjectionUniqueItemEnergySavings;
    static const auto map
        = JsonFieldMap<E>()
              .String("energyType", &E::energyType)
              .Double("energySavingsPerYear", &E::energySavingsPerYear)
              .Double("energySavingsPerYearInPeak", &E::energySavingsPerYearInPeak)
              .Double("energyCostSavingsPerYear", &E::energyCostSavingsPerYear)
              .Double("energyCostSavingsPerYearInPeak", &E::energyCostSavingsPerYearInPeak)
              .Double("originalEnergyConsumptionPerYear", &E::originalEnergyConsumptionPerYear)
              .Double("originalEnergyConsumptionPerYearInPeak", &E::originalEnergyConsumptionPerYearInPeak)
              .Double("deemedSavingsPerYear", &E::deemedSavingsPerYear);
    return map;
}

const JsonFieldMap<ProposalResultProjectionToUniqueItemOccurence>&
ProposalResultProjectionToUniqueItemOccurence::Fields()
{
    using O = ProposalResultProjectionToUniqueItemOccurence;
    // The two counts are mapped as 64-bit because unit totals can pass an int; availableIndicator
    // is mapped as a plain int.
    static const auto map = JsonFieldMap<O>()
                                .String("area", &O::area)
                                .String("areaCompareId", &O::areaCompareId)
                                .Int64("existingCount", &O::existingCount)
                                .Int64("recommendedCount", &O::recommendedCount)
                                .Double("operatingSchedule", &O::operatingSchedule)
                                .Double("operatingScheduleInPeak", &O::operatingScheduleInPeak)
                                .Int("availableIndicator", &O::availableIndicator)
                                .String("installationDateTime", &O::installationDateTime);
    return map;
}

const JsonFieldMap<ProposalResultProjectionToUniqueItemPhotoURI>& ProposalResultProjectionToUniqueItemPhotoURI::Fields()
{
    using P = ProposalResultProjectionToUniqueItemPhotoURI;
    static const auto map = JsonFieldMap<P>().String("text", &P::text).String("uri", &P::uri);
    return map;
}

// Adds up the yearly cost savings of the item's fuel entries on demand. Null entries are skipped
// and an empty list gives 0; entries of 120 and 30.5 give 150.5. The in-peak cost savings are a
// separate figure and do not enter, and a non-finite entry makes the sum non-finite too.
double ProposalResultProjectionToUniqueItem::GetTotalCostSavingsPerYear() const
{
    double total = 0;
    for (const auto& entry : energySavingsAndCostPerYear)
        if (entry)
            total += entry->energyCostSavingsPerYear;
    return total;
}

const JsonFieldMap<ProposalResultProjectionToUniqueItem>& ProposalResultProjectionToUniqueItem::Fields()
{
    using U = ProposalResultProjectionToUniqueItem;
    // The key recommenedNote is spelled differently from its member recommendedNote; documents are
    // written with that spelling, so changing it would separate them from their notes. The sum
    // from GetTotalCostSavingsPerYear() has no key, so a reader of the text must add up the
    // entries again.
    static const auto map = JsonFieldMap<U>()
                                .String("name", &U::name)
                                .String("measureID", &U::measureID)
                                .String("classIdentifier", &U::classIdentifier)
                                .Int64("count", &U::count)
                                .String("originalName", &U::originalName)
                                .String("originalMeasureID", &U::originalMeasureID)
                                .Int64("originalCount", &U::originalCount)
                                .Double("materialCost", &U::materialCost)
                                .Double("installationCost", &U::installationCost)
                                .Double("totalCost", &U::totalCost)
                                .Double("materialPrice", &U::materialPrice)
                                .Double("installationPrice", &U::installationPrice)
                                .Double("totalPrice", &U::totalPrice)
                                .Double("taxMaterial", &U::taxMaterial)
                                .Double("taxInstallation", &U::taxInstallation)
                                .ObjectList("energySavingsAndCostPerYear", &U::energySavingsAndCostPerYear)
                                .Double("simplePaybackYears", &U::simplePaybackYears)
                                .Bool("useDeemedSavings", &U::useDeemedSavings)
                                .Bool("hasExistingItem", &U::hasExistingItem)
                                .Bool("hasRecommendedItem", &U::hasRecommendedItem)
                                .Bool("isAssociatedItem", &U::isAssociatedItem)
                                .ObjectList("occurences", &U::occurences)
                                .String("existingNote", &U::existingNote)
                                .ObjectList("existingPhotos", &U::existingPhotos)
                                .String("recommenedNote", &U::recommendedNote)
                                .String("recommendedMeasureID", &U::recommendedMeasureID)
                                .String("recommendedTransformationID", &U::recommendedTransformationID)
                                .String("associatedMeasureID", &U::associatedMeasureID)
                                .String("associatedTransformationID", &U::associatedTransformationID);
    return map;
}

const JsonFieldMap<ProposalResultCostItem>& ProposalResultCostItem::Fields()
{
    static const auto map = JsonFieldMap<ProposalResultCostItem>()
                                .String("name", &ProposalResultCostItem::name)
                                .Double("value", &ProposalResultCostItem::value);
    return map;
}

const JsonFieldMap<ProposalClientInfo>& ProposalClientInfo::Fields()
{
    using C = ProposalClientInfo;
    // These keys begin with a capital, unlike those of the item tables, and JSON treats keys that
    // differ in case as different.
    static const auto map = JsonFieldMap<C>()
                                .String("Company", &C::Company)
                                .String("FirstName", &C::FirstName)
                                .String("LastName", &C::LastName)
                                .String("StreetAddress1", &C::StreetAddress1)
                                .String("StreetAddress2", &C::StreetAddress2)
                                .String("SuiteOrUnit", &C::SuiteOrUnit)
                                .String("City", &C::City)
                                .String("State", &C::State)
                                .String("Zip", &C::Zip);
    return map;
}

const JsonFieldMap<ProposalBuildingInfo>& ProposalBuildingInfo::Fields()
{
    static const auto map = JsonFieldMap<ProposalBuildingInfo>()
                                .String("BuildingType", &ProposalBuildingInfo::BuildingType)
                                .String("BuildingStatus", &ProposalBuildingInfo::BuildingStatus);
    return map;
}

// Makes the four nested objects at once, so code filling a new result can write through them
// without a null check. That holds for a fresh object only: reading a userData that is not an
// object leaves the pointer null.
ProposalResultProjections::ProposalResultProjections()
    : fileProjection(std::make_unique<ProposalResultProjectionToFile>()),
      clientInfo(std::make_unique<ProposalClientInfo>()), buildingInfo(std::make_unique<ProposalBuildingInfo>()),
      userData(std::make_unique<TQRXModel_User>())
{ }

namespace {

// The user data of a result goes to the report page and to the server with
// the file; the external-system password has no business in either, so the
// key keeps its place with an empty value and a stored one is dropped.
const char* const kPasswordKey = "ExternalSystemUserPWD";

Json WriteResultUser(const ProposalResultProjections& r)
{
    // A missing user is written as null, which ReadResultUser turns back into no user.
    if (!r.userData)
        return Json(nullptr);
    Json user = TQRXModel_User::Fields().Write(*r.userData);
    // Has to come after Write(), which fills the tree from the user's fields, password included.
    // The change is made in the tree alone; r.userData keeps its own value.
    user[kPasswordKey] = Json(std::string());
    return user;
}

void ReadResultUser(ProposalResultProjections& r, const Json& v)
{
    // Null, text, a number or an array all count as no user, and the one made by the constructor
    // is dropped too.
    if (!v.is_object()) {
        r.userData.reset();
        return;
    }
    // Reading into a new object keeps fields of the previous user from surviving where the
    // document lacks a key, and if Read() throws, r.userData is still the old one.
    auto user = std::make_unique<TQRXModel_User>();
    TQRXModel_User::Fields().Read(*user, v);
    // Read() may have filled the password from the document, so the clearing follows it and
    // precedes the hand-over to r.
    user->ExternalSystemUserPWD.clear();
    r.userData = std::move(user);
}

} // namespace

const JsonFieldMap<ProposalResultProjections>& ProposalResultProjections::Fields()
{
    using R = ProposalResultProjections;
    // userData is the one entry with functions of its own, since a plain Object entry would carry
    // the password both ways.
    static const auto map = JsonFieldMap<R>()
                                .String("proposalID", &R::proposalID)
                                .String("proposalName", &R::proposalName)
                                .String("proposalDescription", &R::proposalDescription)
                                .ObjectList("uniqueItemProjections", &R::uniqueItemProjections)
                                .ObjectList("areaProjections", &R::areaProjections)
                                .Object("fileProjection", &R::fileProjection)
                                .StringList("usedButMissingUtilities", &R::usedButMissingUtilities)
                                .Object("clientInfo", &R::clientInfo)
                                .Object("buildingInfo", &R::buildingInfo)
                                .String("fileID", &R::fileID)
                                .ObjectList("additionalCostItems", &R::additionalCostItems)
                                .ObjectList("additionalSavingsItems", &R::additionalSavingsItems)
                                .String("lastChanged", &R::lastChanged)
                                .String("lastChangedUserOID", &R::lastChangedUserOID)
                                .Custom("userData", WriteResultUser, ReadResultUser);
    return map;
}

const JsonFieldMap<AllProposalResults>& AllProposalResults::Fields()
{
    // The results sit under one key because a document's top level must be an object; a bare array
    // would be refused on reading.
    static const auto map = JsonFieldMap<AllProposalResults>().ObjectList("items", &AllProposalResults::items);
    return map;
}
