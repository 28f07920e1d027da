/*
 * Checks the JSON text of proposal results: which keys are written and in what order, what a new
 * result looks like, and how texts are read back. MakeResult builds a result with its members
 * filled, using MakeItem for the item projections and FillCost and FillFuels for the file totals.
 * The tests write such objects with WriteDocument, read them with ParseDocument or ReadDocument,
 * and compare texts, so key order and number format count as well as values. Special rules covered
 * are the blanked password, numbers given as strings, and infinite or undefined values.
 */
#include "DtoTestSupport.h"

#include "proposal_dto/MeasureResultDTOs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace qern::dto;
using qern::json::ParseJson;

namespace {

// Turns a space-separated key list into the form WrittenKeys returns. Empty parts are skipped, so
// extra spaces where string literals are joined do no harm.
QStringList Split(const char* keys) { return QString::fromLatin1(keys).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// The exact text of a fuel array in a new result: four fuels in fixed order, no spaces, and zero
// written without decimals.
const char* const kFourFuelsZero = "[{\"energyType\":\"Electricity\",\"value\":0},{\"energyType\":\"Gas\",\"value\":0},"
                                   "{\"energyType\":\"Oil\",\"value\":0},{\"energyType\":\"Water\",\"value\":0}]";

// These are the stored keys, not the member names. "savingsPerYearNonPeak", for instance, is held
// in the member energyCostSavingsPerYearNonPeak.
const char* const kFileArrayKeys[] = {"savingsPerYearNonPeak",
                                      "energyReductionPerYearNonPeak",
                                      "energySavingsOfControlsPerYearNonPeak",
                                      "energyCostSavingsOfControlsPerYearNonPeak",
                                      "savingsPerYearInPeak",
                                      "energyReductionPerYearInPeak",
                                      "energySavingsOfControlsPerYearInPeak",
                                      "energyCostSavingsOfControlsPerYearInPeak"};

// A base of 100 gives 100, 10 and about 110, so a mix-up of the three members changes the text.
// The base must not be 0, or the members would count as empty in the fixture check.
void FillCost(ProposalCostItem& c, double base)
{
    c.netCost = base;
    c.margin = base / 10;
    c.totalCost = base * 1.1;
}

// The arrays already hold their fuel entries, so only values are set here. The base grows before
// each use: starting from 1, the four fuels get 1.5, 2, 2.5 and 3, and swapped entries would show.
void FillFuels(TDtoList<ProposalResultProjectionToFileEnergyKeyValuePair>& fuels, double base)
{
    for (auto& f : fuels)
        f->value = base += 0.5;
}

// Members get a value that is not empty, zero or false, because a member left at its default would
// look the same whether or not the reader handled it.
std::unique_ptr<ProposalResultProjectionToUniqueItem> MakeItem()
{
    auto item = std::make_unique<ProposalResultProjectionToUniqueItem>();
    item->name = QStringLiteral("LED 9W");
    item->measureID = QStringLiteral("M1");
    item->classIdentifier = QStringLiteral("Lamp");
    item->count = 4;
    item->originalName = QStringLiteral("T8");
    item->originalMeasureID = QStringLiteral("M0");
    item->originalCount = 6;
    item->materialCost = 10.5;
    item->installationCost = 20.25;
    item->totalCost = 30.75;
    item->materialPrice = 12;
    item->installationPrice = 24;
    item->totalPrice = 36;
    item->taxMaterial = 0.84;
    item->taxInstallation = 1.2;
    // Entries are pushed here, one per fuel name, unlike the file projection's arrays, which come
    // with theirs.
    for (const QString& fuel : ResultFuelNames()) {
        auto e = std::make_unique<ProposalResultProjectionUniqueItemEnergySavings>();
        e->energyType = fuel;
        e->energySavingsPerYear = 240;
        e->energySavingsPerYearInPeak = 12;
        e->energyCostSavingsPerYear = 28.8;
        e->energyCostSavingsPerYearInPeak = 2.4;
        e->originalEnergyConsumptionPerYear = 360;
        e->originalEnergyConsumptionPerYearInPeak = 30;
        // One third has no exact decimal form, so the byte comparison in the round trip holds only
        // if enough digits are written to read the same double back.
        e->deemedSavingsPerYear = 1.0 / 3.0;
        item->energySavingsAndCostPerYear.push_back(std::move(e));
    }
    item->simplePaybackYears = 1.25;
    // The flags are set to true because false counts as an empty leaf. The chained assignment
    // gives the same value to the four of them.
    item->useDeemedSavings = item->hasExistingItem = item->hasRecommendedItem = item->isAssociatedItem = true;
    auto occurence = std::make_unique<ProposalResultProjectionToUniqueItemOccurence>();
    occurence->area = QStringLiteral("Hall");
    occurence->areaCompareId = QStringLiteral("{5F0A2C8E-0000-4000-8000-0000000000A1}");
    occurence->existingCount = 6;
    occurence->recommendedCount = 4;
    occurence->operatingSchedule = 4380;
    occurence->operatingScheduleInPeak = 1000;
    occurence->availableIndicator = 1;
    occurence->installationDateTime = QStringLiteral("2024-05-01 10:00");
    item->occurences.push_back(std::move(occurence));
    item->existingNote = QStringLiteral("flickers");
    auto photo = std::make_unique<ProposalResultProjectionToUniqueItemPhotoURI>();
    photo->text = QStringLiteral("ceiling");
    photo->uri = QStringLiteral("file://localhost/C:/QERN/Photos/p1.jpg");
    item->existingPhotos.push_back(std::move(photo));
    item->recommendedNote = QStringLiteral("use warm white");
    item->recommendedMeasureID = QStringLiteral("M1");
    item->recommendedTransformationID = QStringLiteral("T1");
    item->associatedMeasureID = QStringLiteral("M2");
    item->associatedTransformationID = QStringLiteral("T2");
    return item;
}

// A result with every member filled.
std::unique_ptr<ProposalResultProjections> MakeResult()
{
    // The constructor already creates the nested objects, which is why fileProjection, clientInfo,
    // buildingInfo and userData are dereferenced below without a check.
    auto r = std::make_unique<ProposalResultProjections>();
    r->proposalID = QStringLiteral("{5F0A2C8E-0000-4000-8000-0000000000D1}");
    r->proposalName = QStringLiteral("Option A");
    // The quotation marks inside the text make the round trip cover string escaping.
    r->proposalDescription = QStringLiteral("8 hours \"a\" day");
    r->uniqueItemProjections.push_back(MakeItem());
    // Never filled by the calculation, but a stored one must survive a round trip.
    r->areaProjections.push_back(MakeItem());

    auto& f = *r->fileProjection;
    FillCost(*f.totalItemCost, 100);
    FillCost(*f.totalInstallationCost, 200);
    FillCost(*f.incentiveAmount, 30);
    FillCost(*f.proposalIncentiveAmount, 40);
    FillCost(*f.proposalFundingSourceIncentiveAmount, 50);
    FillCost(*f.proposalTotalAdditonalCosts, 60);
    // Negative amounts are deliberate test values: they are as valid as positive ones, and only 0
    // counts as unfilled.
    f.savingsPerYear = -28.8;
    f.simplePaybackYears = -10;
    f.SIR = 0.5;
    f.NPV = -144;
    // Each array starts from its own base, so two arrays exchanged between keys give a different
    // text. The first gets 1.5 to 3, the second 2.5 to 4.
    FillFuels(f.energyCostSavingsPerYearNonPeak, 1);
    FillFuels(f.totalEnergyReductionPerYearNonPeak, 2);
    FillFuels(f.totalEnergySavingsOfControlsPerYearNonPeak, 3);
    FillFuels(f.energyCostSavingsOfControlsPerYearNonPeak, 4);
    FillFuels(f.energyCostSavingsPerYearInPeak, 5);
    FillFuels(f.totalEnergyReductionPerYearInPeak, 6);
    FillFuels(f.totalEnergySavingsOfControlsPerYearInPeak, 7);
    FillFuels(f.energyCostSavingsOfControlsPerYearInPeak, 8);

    r->usedButMissingUtilities = QStringList{QStringLiteral("Gas")};
    auto& c = *r->clientInfo;
    c.Company = QStringLiteral("ACME");
    c.FirstName = QStringLiteral("Ada");
    c.LastName = QStringLiteral("Lovelace");
    c.StreetAddress1 = QStringLiteral("1 Main St");
    c.StreetAddress2 = QStringLiteral("Rear");
    c.SuiteOrUnit = QStringLiteral("5");
    c.City = QStringLiteral("Springfield");
    c.State = QStringLiteral("IL");
    c.Zip = QStringLiteral("62701");
    r->buildingInfo->BuildingType = QStringLiteral("Office");
    r->buildingInfo->BuildingStatus = QStringLiteral("Occupied");
    r->fileID = QStringLiteral("F-1");
    auto cost = std::make_unique<ProposalResultCostItem>();
    cost->name = QStringLiteral("Lift");
    cost->value = 250;
    r->additionalCostItems.push_back(std::move(cost));
    auto saving = std::make_unique<ProposalResultCostItem>();
    saving->name = QStringLiteral("Bonus");
    saving->value = 100;
    r->additionalSavingsItems.push_back(std::move(saving));
    r->lastChanged = QStringLiteral("2024-05-01T10:00:00.000Z");
    r->lastChangedUserOID = QStringLiteral("U1");
    auto& u = *r->userData;
    // The user's texts are set through pointers to save repetition. The password is set apart from
    // them with a text of its own, so a test can search for it without hitting other members.
    for (QString* s :
         {&u.userName, &u.fullName, &u.address, &u.zip, &u.email, &u.phone1, &u.phone2, &u.fax, &u.organization,
          &u.city, &u.state, &u.organizationID, &u.role, &u.appContainer, &u.ExternalSystemUserID, &u.id})
        *s = QStringLiteral("u");
    u.ExternalSystemUserPWD = QStringLiteral("s3cret");
    return r;
}

} // namespace

// Compares names and order together, since WrittenKeys lists the keys as they stand in the text.
// Moving a field in a table fails here just as renaming one does. The odd spellings belong to the
// stored format and must stay, or existing documents would no longer match.
TEST(MeasureResultDTOs, WrittenKeysFollowTheResultTables)
{
    // The writer functions are kept as callables with one common type, so that different document
    // types can share a single table.
    const struct {
        const char* document;
        std::function<QStringList()> written;
        const char* expected;
    } cases[] = {
        {"ProposalResultProjections", dtotest::WrittenKeysOfNew<ProposalResultProjections>,
         "proposalID proposalName proposalDescription uniqueItemProjections areaProjections fileProjection "
         "usedButMissingUtilities clientInfo buildingInfo fileID additionalCostItems additionalSavingsItems "
         "lastChanged lastChangedUserOID userData"},
        {"ProposalResultProjectionToFile", dtotest::WrittenKeysOfNew<ProposalResultProjectionToFile>,
         "totalItemCost totalInstallationCost incentiveAmount proposalIncentiveAmount "
         "proposalFundingSourceIncentiveAmount proposalTotalAdditonalCosts savingsPerYear simplePaybackYears SIR NPV "
         "savingsPerYearNonPeak energyReductionPerYearNonPeak energySavingsOfControlsPerYearNonPeak "
         "energyCostSavingsOfControlsPerYearNonPeak savingsPerYearInPeak energyReductionPerYearInPeak "
         "energySavingsOfControlsPerYearInPeak energyCostSavingsOfControlsPerYearInPeak"},
        {"ProposalResultProjectionToUniqueItem", dtotest::WrittenKeysOfNew<ProposalResultProjectionToUniqueItem>,
         "name measureID classIdentifier count originalName originalMeasureID originalCount materialCost "
         "installationCost totalCost materialPrice installationPrice totalPrice taxMaterial taxInstallation "
         "energySavingsAndCostPerYear simplePaybackYears useDeemedSavings hasExistingItem hasRecommendedItem "
         "isAssociatedItem occurences existingNote existingPhotos recommenedNote recommendedMeasureID "
         "recommendedTransformationID associatedMeasureID associatedTransformationID"},
        {"ProposalResultProjectionUniqueItemEnergySavings",
         dtotest::WrittenKeysOfNew<ProposalResultProjectionUniqueItemEnergySavings>,
         "energyType energySavingsPerYear energySavingsPerYearInPeak energyCostSavingsPerYear "
         "energyCostSavingsPerYearInPeak originalEnergyConsumptionPerYear originalEnergyConsumptionPerYearInPeak "
         "deemedSavingsPerYear"},
        {"ProposalResultProjectionToUniqueItemOccurence",
         dtotest::WrittenKeysOfNew<ProposalResultProjectionToUniqueItemOccurence>,
         "area areaCompareId existingCount recommendedCount operatingSchedule operatingScheduleInPeak "
         "availableIndicator installationDateTime"},
        {"ProposalCostItem", dtotest::WrittenKeysOfNew<ProposalCostItem>, "netCost margin totalCost"},
        {"ProposalClientInfo", dtotest::WrittenKeysOfNew<ProposalClientInfo>,
         "Company FirstName LastName StreetAddress1 StreetAddress2 SuiteOrUnit City State Zip"},
        {"TQRXModel_User", dtotest::WrittenKeysOfNew<TQRXModel_User>,
         "userName fullName address zip email phone1 phone2 fax organization city state organizationID role "
         "appContainer ExternalSystemUserID ExternalSystemUserPWD id"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.written(), Split(c.expected)) << c.document;
}

// Default members are written out and not skipped: empty arrays appear as [], nested objects
// appear in full, and numbers appear as 0. Readers of the text can count on the keys being there.
TEST(MeasureResultDTOs, NewResultHasTheFullShape)
{
    const QString text = WriteDocument(ProposalResultProjections{});
    EXPECT_TRUE(
        text.contains(QLatin1String("\"uniqueItemProjections\":[],\"areaProjections\":[],\"fileProjection\":{")));
    // Each of the eight arrays must carry the four zero entries, so a fuel without savings is
    // still listed.
    for (const char* key : kFileArrayKeys)
        EXPECT_TRUE(text.contains(QStringLiteral("\"%1\":%2").arg(QLatin1String(key), QLatin1String(kFourFuelsZero))))
            << key;
    EXPECT_TRUE(text.contains(QLatin1String("\"totalItemCost\":{\"netCost\":0,\"margin\":0,\"totalCost\":0}")));
    EXPECT_TRUE(text.contains(QLatin1String("\"additionalCostItems\":[],\"additionalSavingsItems\":[]")));
    EXPECT_TRUE(text.contains(QLatin1String("\"clientInfo\":{\"Company\":\"\"")));
    // The two closing braces show that the user object is the last member of the result.
    EXPECT_TRUE(text.endsWith(QLatin1String("\"ExternalSystemUserPWD\":\"\",\"id\":\"\"}}")));
    EXPECT_EQ(WriteDocument(AllProposalResults{}), QStringLiteral("{\"items\":[]}"));
}

TEST(MeasureResultDTOs, StoredSpellingsAppearAndInternalNamesDoNot)
{
    const QString text = WriteDocument(*MakeResult());
    // The fragments include the start of each value, so a key with the wrong kind of content fails
    // too.
    for (const char* key :
         {"\"recommenedNote\":\"use warm white\"", "\"occurences\":[{", "\"areaCompareId\":\"{",
          "\"proposalTotalAdditonalCosts\":{", "\"SIR\":0.5", "\"NPV\":-144", "\"savingsPerYearNonPeak\":[",
          "\"energyReductionPerYearInPeak\":[", "\"energySavingsOfControlsPerYearNonPeak\":["})
        EXPECT_TRUE(text.contains(QLatin1String(key))) << key;
    // The last three names are searched without quotes and partly as prefixes.
    // "totalEnergyReduction" thus catches both the non-peak and the in-peak member name if either
    // leaks into the text.
    for (const char* internal : {"\"recommendedNote\"", "energyCostSavingsPerYearNonPeak", "totalEnergyReduction",
                                 "totalEnergySavingsOfControls"})
        EXPECT_FALSE(text.contains(QLatin1String(internal))) << internal;
}

TEST(MeasureResultDTOs, ExternalSystemPasswordNeverLeavesInResultText)
{
    // The key stays in the text with an empty value, so the shape of the user object does not
    // change; just the value is held back.
    auto r = MakeResult();
    const QString text = WriteDocument(*r);
    EXPECT_FALSE(text.contains(QLatin1String("s3cret")));
    EXPECT_TRUE(
        text.contains(QLatin1String("\"ExternalSystemUserID\":\"u\",\"ExternalSystemUserPWD\":\"\",\"id\":\"u\"")));
    EXPECT_EQ(r->userData->ExternalSystemUserPWD, QStringLiteral("s3cret")) << "writing leaves the object alone";

    // A stored result that still holds one does not bring it back, in a single result or in the set.
    const auto read = ParseDocument<ProposalResultProjections>(
        QStringLiteral("{\"userData\":{\"userName\":\"a\",\"ExternalSystemUserPWD\":\"old\"}}"));
    EXPECT_EQ(read->userData->userName, QStringLiteral("a"));
    EXPECT_EQ(read->userData->ExternalSystemUserPWD, QString());
    const auto all = ParseDocument<AllProposalResults>(
        QStringLiteral("{\"items\":[{\"userData\":{\"ExternalSystemUserPWD\":\"old\"}}]}"));
    EXPECT_FALSE(WriteDocument(*all).contains(QLatin1String("old")));

    // The server's own user object keeps every field for the exchange.
    EXPECT_TRUE(WriteDocument(*r->userData).contains(QLatin1String("\"ExternalSystemUserPWD\":\"s3cret\"")));
}

TEST(MeasureResultDTOs, EmptyTextsReadAsNewResults)
{
    // An absent key and an explicit null differ. With {} the nested objects made by the
    // constructor stay, so the text equals that of a new result; with null the pointer is reset,
    // and code using such a result has to check it first.
    const QString fresh = WriteDocument(ProposalResultProjections{});
    for (const char* text : {"", "null", "{}"})
        EXPECT_EQ(WriteDocument(*ParseDocument<ProposalResultProjections>(QString::fromLatin1(text))), fresh) << text;
    // Explicit nulls take the nested objects away, and they are written as null again.
    const auto r = ParseDocument<ProposalResultProjections>(
        QStringLiteral("{\"fileProjection\":null,\"clientInfo\":null,\"userData\":null}"));
    EXPECT_EQ(r->fileProjection, nullptr);
    EXPECT_TRUE(WriteDocument(*r).contains(QLatin1String("\"fileProjection\":null")));
    EXPECT_TRUE(WriteDocument(*r).endsWith(QLatin1String("\"userData\":null}")));
}

TEST(MeasureResultDTOs, NumericStringsReadAsNumbers)
{
    // Text that parses as a number is converted, exponents included: "-1e3" becomes -1000. Text
    // that does not, such as "n/a" or "x", gives 0 and does not fail the read. This applies to
    // doubles, to counts and to members nested in arrays.
    const auto r = ParseDocument<ProposalResultProjections>(
        QStringLiteral("{\"fileProjection\":{\"SIR\":\"0.5\",\"NPV\":\"-1e3\",\"savingsPerYear\":\"n/a\","
                       "\"savingsPerYearNonPeak\":[{\"energyType\":\"Gas\",\"value\":\"2.25\"}]},"
                       "\"uniqueItemProjections\":[{\"count\":\"3\",\"occurences\":[{\"existingCount\":\"x\"}]}]}"));
    EXPECT_DOUBLE_EQ(r->fileProjection->SIR, 0.5);
    EXPECT_DOUBLE_EQ(r->fileProjection->NPV, -1000);
    EXPECT_EQ(r->fileProjection->savingsPerYear, 0);
    // The array in the text replaces the four default fuels instead of merging with them, so
    // exactly one entry is left.
    ASSERT_EQ(r->fileProjection->energyCostSavingsPerYearNonPeak.size(), 1u);
    EXPECT_DOUBLE_EQ(r->fileProjection->energyCostSavingsPerYearNonPeak[0]->value, 2.25);
    EXPECT_EQ(r->uniqueItemProjections.at(0)->count, 3);
    EXPECT_EQ(r->uniqueItemProjections.at(0)->occurences.at(0)->existingCount, 0);
}

TEST(MeasureResultDTOs, WriteReadWriteIsByteIdentical)
{
    AllProposalResults all;
    // A filled result and a new one go in together, so the trip covers both real values and
    // defaults within one set.
    all.items.push_back(MakeResult());
    all.items.push_back(std::make_unique<ProposalResultProjections>());
    const QString first = WriteDocument(all);
    // The first item is the complete fixture; the second is a new result.
    EXPECT_EQ(dtotest::FirstEmptyLeaf(ParseJson(first)["items"][0]), QStringLiteral("/userData/ExternalSystemUserPWD"))
        << "every other member of the fixture is filled";
    AllProposalResults read;
    ReadDocument(read, first);
    // Equal texts show that reading loses nothing that writing puts out: a field missing from the
    // reader would come back as its default and change the second text.
    EXPECT_EQ(WriteDocument(read), first);
}

TEST(MeasureResultDTOs, NonFiniteNumbersInTheFormTheCallerChooses)
{
    ProposalResultProjections r;
    // Three cases are planted in places that can be told apart in the text: plus infinity in the
    // file totals, NaN in a fuel entry and minus infinity in an item.
    r.fileProjection->simplePaybackYears = std::numeric_limits<double>::infinity();
    // Index 3 is "Water", the last of the four default fuels.
    r.fileProjection->totalEnergyReductionPerYearNonPeak[3]->value = std::nan("");
    auto item = std::make_unique<ProposalResultProjectionToUniqueItem>();
    item->simplePaybackYears = -std::numeric_limits<double>::infinity();
    r.uniqueItemProjections.push_back(std::move(item));

    const QString asNull = WriteDocument(r, NonFiniteNumbers::Null);
    // Both objects have a simplePaybackYears, so the key that follows tells them apart:
    // useDeemedSavings comes next in an item, SIR in the file totals.
    EXPECT_TRUE(asNull.contains(QLatin1String("\"simplePaybackYears\":null,\"useDeemedSavings\"")));
    EXPECT_TRUE(asNull.contains(QLatin1String("\"simplePaybackYears\":null,\"SIR\"")));
    EXPECT_TRUE(asNull.contains(QLatin1String("{\"energyType\":\"Water\",\"value\":null}")));

    const QString asText = WriteDocument(r, NonFiniteNumbers::Text);
    // The text form writes bare words without quotes, which are not valid JSON, so this output is
    // not parsed back below.
    EXPECT_TRUE(asText.contains(QLatin1String("\"simplePaybackYears\":-INF,")));
    EXPECT_TRUE(asText.contains(QLatin1String("\"simplePaybackYears\":INF,")));
    EXPECT_TRUE(asText.contains(QLatin1String("\"value\":NAN}")));

    const QString asSentinel = WriteDocument(r, NonFiniteNumbers::Sentinel);
    // The sentinel keeps the sign of an infinity, -999999999 or 999999999, while NaN takes the
    // positive value. The colon in the searched text keeps the positive check from matching the
    // negative number.
    EXPECT_TRUE(asSentinel.contains(QLatin1String("\"simplePaybackYears\":-999999999,")));
    EXPECT_TRUE(asSentinel.contains(QLatin1String("\"simplePaybackYears\":999999999,")));
    EXPECT_TRUE(asSentinel.contains(QLatin1String("\"value\":999999999}")));
    EXPECT_TRUE(std::isinf(r.fileProjection->simplePaybackYears)) << "the object keeps its values";

    // Each form is the text of the result's tree, the sentinel form that of
    // the tree with its non-finite numbers replaced.
    EXPECT_EQ(asNull, qern::json::WriteJson(ProposalResultProjections::Fields().Write(r)));
    EXPECT_EQ(asText,
              qern::json::WriteJson(ProposalResultProjections::Fields().Write(r), {qern::json::NonFiniteForm::Text}));
    qern::json::Json tree = ProposalResultProjections::Fields().Write(r);
    // Replaces the values inside the tree, which is a separate copy of the data, so the result
    // object still holds its infinities.
    ReplaceNonFinite(tree);
    EXPECT_EQ(asSentinel, qern::json::WriteJson(tree));

    // The null and sentinel forms are JSON again; null reads as 0.
    const auto back = ParseDocument<ProposalResultProjections>(asNull);
    EXPECT_EQ(back->fileProjection->simplePaybackYears, 0);
    EXPECT_EQ(ParseDocument<ProposalResultProjections>(asSentinel)->fileProjection->simplePaybackYears, 999999999);
}

TEST(MeasureResultDTOs, TotalCostSavingsPerYearSumsNonPeakMoneyOnly)
{
    ProposalResultProjectionToUniqueItem item;
    // Without any fuel entries the sum is 0.
    EXPECT_EQ(item.GetTotalCostSavingsPerYear(), 0);
    for (double money : {28.8, -3.3}) {
        auto e = std::make_unique<ProposalResultProjectionUniqueItemEnergySavings>();
        e->energyCostSavingsPerYear = money;
        // The large in-peak amount is a tripwire: if it were added, the total would be off by
        // 2000.
        e->energyCostSavingsPerYearInPeak = 1000;
        item.energySavingsAndCostPerYear.push_back(std::move(e));
    }
    // 28.8 - 3.3 = 25.5, so a negative saving lowers the total and is not cut off at 0. The
    // comparison allows for rounding in the addition.
    EXPECT_DOUBLE_EQ(item.GetTotalCostSavingsPerYear(), 25.5);
}
