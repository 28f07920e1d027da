/*
 * Runs the proposal engine on small files whose results can be worked out by hand, and checks
 * prices, savings, payback, SIR and NPV. A shared fixture builds one area with a lamp group and a
 * pending exchange; a test may alter that exchange, stores it as a measure, adds utilities and
 * then calculates. Storing moves the exchange into the file, so edits to it come first. The
 * calculation builds the view rows and derives the savings from them. In the exchange tests an
 * item's saving is positive, while the file totals are new minus existing consumption and so
 * negative.
 */
#include "EngineCalculationFixture.h"
#include "TempDocuments.h"
#include "model/DataFolders.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/entities/QERNSettings.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// One area holding one group of lamps exchanged for LEDs by measure "m" of proposal "P".
struct ExchangeFile {
    // The hours are a yearly total that includes hoursInPeak, so 4000 and 1000 leave 3000 hours
    // outside the peak. The lamp count is that of a single area and areaCount multiplies it later,
    // which is why the exchange is given the plain lamp count. It finds its target through the
    // hash H1, so both calls must use the same one.
    ExchangeFile(int areaCount, int lamps, double lampWatts, double hours, double hoursInPeak, double ledWatts)
    {
        area = f.AddArea("Hall", kAreaA, areaCount);
        f.AddItem(area, "Lamp", "H1", lampWatts, lamps, hours, hoursInPeak);
        exchange = Exchange("x", "H1", ItemText("LED", ledWatts), {{kAreaA, lamps}});
    }
    // Empties the exchange member, so costs and notes have to be set, or the exchange replaced,
    // before this call. With no proposal argument a null pointer is passed on, and the tests still
    // calculate under the ID P.
    void Store(std::unique_ptr<Proposal> proposal = nullptr, std::vector<double> manualIncentives = {})
    {
        std::vector<std::unique_ptr<Measure>> measures;
        measures.push_back(NewMeasure("m", Transformations(std::move(exchange))));
        for (double amount : manualIncentives) {
            auto incentive = std::make_unique<ManualIncentive>();
            incentive->amount = amount;
            measures[0]->manualIncentives.push_back(std::move(incentive));
        }
        // Ownership of the measures leaves this function here, so the incentives have to be
        // attached beforehand.
        StoreMeasures(f, std::move(measures), std::move(proposal));
    }
    // The three engine calls depend on each other: the file supplies the data, the view rows are
    // built from it, and the savings are summed from those rows. The result comes back by
    // reference, so a test reads it while the fixture exists and before it calculates again.
    const ProposalResultProjections& Calculate(const QString& proposalID = "P")
    {
        engine.SetFile(&f.file);
        engine.CalculateViewItemDataForProposal(proposalID);
        engine.CalculateSavingsAndCost(proposalID);
        return engine.ResultProjection();
    }

    // Being the first member, the context is constructed before the file and the engine and
    // destroyed after them.
    FakeApplicationContext app;
    EngineFile f;
    TIBF_Area* area = nullptr;
    std::unique_ptr<TransformationV1> exchange;
    std::vector<std::unique_ptr<TIBF_Utility>> utilities;
    // Declared last so that it is destroyed first, while the file it was given by pointer and the
    // utilities still exist.
    TMeasuresEngine engine;
};

// Looks the entry up by position, not by fuel name. These tests read index 0, which holds the
// electricity figures.
double Fuel(const TDtoList<ProposalResultProjectionToFileEnergyKeyValuePair>& array, int index)
{
    return array.at(index)->value;
}

} // namespace

TEST(EngineSavings, GoldenExchangeProposal)
{
    // Existing use is 0.06 kW x 3000 h x 10 = 1800 kWh outside the peak and 600 in it; the LEDs
    // need 0.025 x 3000 x 10 = 750 and 250.
    ExchangeFile x(1, 10, 60, 4000, 1000, 25);
    TransformationActionV1& action = *x.exchange->actionV1;
    action.unitItemCost = 20;
    action.unitInstallationCost = 5;
    action.unitItemPrice = 30;
    action.unitInstallationPrice = 10;
    action.unitMaterialTax = 1.5;
    action.note = "Use warm white";
    auto proposal = std::make_unique<Proposal>();
    // Has to match the default ID in Calculate, or the title, additional costs and funding
    // percentage would not be found.
    proposal->id = "P";
    proposal->title = "Lighting";
    proposal->assumptions = "As seen";
    // Taken as a percentage of the item price: 20% of 30 x 10 = 300 gives the 60 expected below.
    proposal->fundingSourceIncentivePercentage = 20;
    proposal->lastChanged = "2026-01-02";
    auto extra = std::make_unique<AdditionalCostItem>();
    extra->title = "Lift";
    extra->cost = 100;
    extra->marginPercent = 10;
    proposal->additionalCosts.push_back(std::move(extra));
    x.Store(std::move(proposal), {50});
    // Yearly cost and usage come first, then the same pair for the peak: 1200 / 10000 = 0.12 per
    // kWh and 400 / 2000 = 0.2 in peak.
    AddUtility(x.f, x.utilities, "Electricity", 1200, 10000, 400, 2000);

    const ProposalResultProjections& r = x.Calculate();
    EXPECT_EQ(r.proposalID, "P");
    EXPECT_EQ(r.proposalName, "Lighting");
    EXPECT_EQ(r.proposalDescription, "As seen");
    EXPECT_EQ(r.lastChanged, "2026-01-02");
    EXPECT_TRUE(r.usedButMissingUtilities.isEmpty());
    ASSERT_EQ(r.additionalCostItems.size(), 1u);
    EXPECT_EQ(r.additionalCostItems[0]->name, "Lift");

    ASSERT_EQ(r.uniqueItemProjections.size(), 1u);
    const ProposalResultProjectionToUniqueItem& item = *r.uniqueItemProjections[0];
    EXPECT_EQ(item.name, "LED");
    EXPECT_EQ(item.originalName, "Lamp");
    EXPECT_EQ(item.count, 10);
    EXPECT_EQ(item.originalCount, 10);
    EXPECT_TRUE(item.hasExistingItem);
    EXPECT_TRUE(item.hasRecommendedItem);
    EXPECT_EQ(item.recommendedNote, "Use warm white");
    EXPECT_EQ(item.recommendedTransformationID, "x");
    const std::vector<std::pair<const char*, double>> money = {{"materialCost", item.materialCost},
                                                               {"installationCost", item.installationCost},
                                                               {"totalCost", item.totalCost},
                                                               {"materialPrice", item.materialPrice},
                                                               {"installationPrice", item.installationPrice},
                                                               {"totalPrice", item.totalPrice},
                                                               {"taxMaterial", item.taxMaterial}};
    // Each figure is the unit value times 10 lamps, in the order of the list above. The tax of 1.5
    // x 10 = 15 is reported separately and is not part of the total price of 300 + 100 = 400.
    const std::vector<double> expectedMoney = {200, 50, 250, 300, 100, 400, 15};
    for (size_t i = 0; i < money.size(); ++i)
        EXPECT_DOUBLE_EQ(money[i].second, expectedMoney[i]) << money[i].first;
    // The list has a slot for further energy types even though only electricity is used here;
    // electricity comes first.
    ASSERT_EQ(item.energySavingsAndCostPerYear.size(), 4u);
    const ProposalResultProjectionUniqueItemEnergySavings& e = *item.energySavingsAndCostPerYear[0];
    EXPECT_EQ(e.energyType, "Electricity");
    EXPECT_DOUBLE_EQ(e.originalEnergyConsumptionPerYear, 1800);
    EXPECT_DOUBLE_EQ(e.originalEnergyConsumptionPerYearInPeak, 600);
    EXPECT_DOUBLE_EQ(e.energySavingsPerYear, 1800 - 750);
    EXPECT_DOUBLE_EQ(e.energySavingsPerYearInPeak, 600 - 250);
    EXPECT_DOUBLE_EQ(e.energyCostSavingsPerYear, 1050 * 0.12); // the non-peak saving alone
    EXPECT_DOUBLE_EQ(e.energyCostSavingsPerYearInPeak, 350 * 0.2);
    // An item's payback divides its total price by the non-peak cost saving of 1050 x 0.12 = 126;
    // the 70 saved in peak is left out. The file's payback further down uses both periods.
    EXPECT_DOUBLE_EQ(item.simplePaybackYears, 400 / 126.0);
    ASSERT_EQ(item.occurences.size(), 1u);
    EXPECT_EQ(item.occurences[0]->area, "Hall");
    EXPECT_EQ(item.occurences[0]->operatingSchedule, 4000);
    EXPECT_EQ(item.occurences[0]->existingCount, 10);
    EXPECT_EQ(item.occurences[0]->recommendedCount, 10);

    const ProposalResultProjectionToFile& f = *r.fileProjection;
    EXPECT_DOUBLE_EQ(f.totalItemCost->netCost, 200);
    // Margin is price minus cost: 300 - 200.
    EXPECT_DOUBLE_EQ(f.totalItemCost->margin, 100);
    EXPECT_DOUBLE_EQ(f.totalInstallationCost->totalCost, 100);
    EXPECT_DOUBLE_EQ(f.incentiveAmount->totalCost, 50);
    // The extra cost of 100 plus its margin of 10 percent.
    EXPECT_DOUBLE_EQ(f.proposalTotalAdditonalCosts->totalCost, 110);
    EXPECT_DOUBLE_EQ(f.proposalFundingSourceIncentiveAmount->totalCost, 60);
    EXPECT_DOUBLE_EQ(f.proposalFundingSourceIncentiveAmount->netCost, 0);
    EXPECT_DOUBLE_EQ(Fuel(f.totalEnergyReductionPerYearNonPeak, 0), 750 - 1800);
    EXPECT_DOUBLE_EQ(Fuel(f.totalEnergyReductionPerYearInPeak, 0), 250 - 600);
    EXPECT_DOUBLE_EQ(Fuel(f.energyCostSavingsPerYearNonPeak, 0), -126);
    EXPECT_DOUBLE_EQ(Fuel(f.energyCostSavingsPerYearInPeak, 0), -70);
    // Sum of both periods, -126 and -70. The sign carries over into the file's payback, whereas
    // SIR and NPV are expected with the saving counted as positive.
    EXPECT_DOUBLE_EQ(f.savingsPerYear, -196);
    // Items, installation and additional costs make 510. Payback subtracts only the manual
    // incentive of 50, giving 460 / -196; the funding source amount of 60 is not deducted. SIR and
    // NPV use the full 510 against five years of savings, 980, so NPV is 470.
    const double total = 300 + 100 + 110;
    EXPECT_DOUBLE_EQ(f.simplePaybackYears, (total - 50) / -196.0);
    EXPECT_DOUBLE_EQ(f.SIR, 196.0 * 5 / total);
    EXPECT_DOUBLE_EQ(f.NPV, 196.0 * 5 - total);
}

TEST(EngineSavings, PricesPerPeriod)
{
    struct Case {
        const char* name;
        std::vector<std::array<std::optional<double>, 4>> utilities; // cost, usage, costPeak, usagePeak
        double price;
        double pricePeak;
    };
    // A missing or zero peak usage falls back to the annual price. In the third case the first
    // utility is passed over because its usage is 0, the second gives 300 / 1000 = 0.3 for both
    // periods, and the last, at 1 per unit, must not be reached. With no electricity utility the
    // price is 0.
    const std::vector<Case> cases = {
        {"annual only", {{1200, 10000, std::nullopt, std::nullopt}}, 0.12, 0.12},
        {"with peak", {{1200, 10000, 400, 2000}}, 0.12, 0.2},
        {"first with usage wins", {{500, 0, std::nullopt, std::nullopt}, {300, 1000, 0, 0}, {1, 1, 1, 1}}, 0.3, 0.3},
        {"none", {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExchangeFile x(1, 1, 60, 1000, 0, 25);
        x.Store();
        for (const auto& u : c.utilities)
            AddUtility(x.f, x.utilities, "Electricity", *u[0], *u[1], u[2], u[3]);
        // Has a price of 99, so a lookup that ignored the energy type would show up, most clearly
        // in the case without electricity.
        AddUtility(x.f, x.utilities, "Gas", 99, 1);
        // The price getters need only the file and its utilities, so no proposal is calculated
        // here.
        x.engine.SetFile(&x.f.file);
        EXPECT_DOUBLE_EQ(x.engine.GetCostPerEnergyUnit("Electricity"), c.price);
        EXPECT_DOUBLE_EQ(x.engine.GetCostPerEnergyUnitInPeak("Electricity"), c.pricePeak);
    }
}

TEST(EngineSavings, MultiplicityTwoExchangeWithPaybackSirAndNpv)
{
    // 0.06 kW -> 0.04 kW, 3000 h, 2 per area, areas counted twice; total cost 72 x 4 = 288.
    ExchangeFile x(2, 2, 60, 3000, 0, 40);
    x.exchange->actionV1->unitItemCost = 72;
    // Price equals cost, so there is no margin and the 288 serves as both total cost and total
    // price.
    x.exchange->actionV1->unitItemPrice = 72;
    x.Store();
    AddUtility(x.f, x.utilities, "Electricity", 1200, 10000);
    const ProposalResultProjections& r = x.Calculate();

    const ProposalResultProjectionToFile& f = *r.fileProjection;
    // 0.02 kW x 3000 h x 4 lamps = 240 kWh, which at 0.12 is worth 28.8 a year.
    EXPECT_DOUBLE_EQ(Fuel(f.totalEnergyReductionPerYearNonPeak, 0), -240);
    EXPECT_DOUBLE_EQ(Fuel(f.energyCostSavingsPerYearNonPeak, 0), -28.8);
    EXPECT_DOUBLE_EQ(f.totalItemCost->totalCost, 288);
    EXPECT_DOUBLE_EQ(f.savingsPerYear, -28.8);
    // 288 / -28.8. Five years of savings come to 144, half of the 288 spent, hence an SIR of 0.5
    // and an NPV of 144 - 288 = -144.
    EXPECT_DOUBLE_EQ(f.simplePaybackYears, -10);
    EXPECT_DOUBLE_EQ(f.SIR, 0.5);
    EXPECT_DOUBLE_EQ(f.NPV, -144);

    const ProposalResultProjectionUniqueItemEnergySavings& e
        = *r.uniqueItemProjections.at(0)->energySavingsAndCostPerYear[0];
    EXPECT_DOUBLE_EQ(e.energySavingsPerYear, 240);
    EXPECT_DOUBLE_EQ(e.energyCostSavingsPerYear, 28.8);
    EXPECT_EQ(r.uniqueItemProjections[0]->count, 4);
}

// The benchmark's exchange, small enough to work out by hand: two 20 W items
// running 4000 h a year, 1000 h of them in peak, exchanged for 9 W ones, at
// 0.12 a kWh. Each item saves 2 x 0.011 kW x 3000 h = 66 kWh outside the peak
// and 22 kWh in it, worth 7.92 + 2.64; the file's reduction is the new figure
// minus the existing one, so the file's savings carry the opposite sign.
TEST(EngineSavings, LowerWattageExchangeSavesByHand)
{
    ExchangeFile x(1, 2, 20, 4000, 1000, 9);
    x.exchange->actionV1->unitItemCost = 12;
    x.exchange->actionV1->unitItemPrice = 12;
    x.Store();
    AddUtility(x.f, x.utilities, "Electricity", 1200, 10000);
    const ProposalResultProjections& r = x.Calculate();

    const ProposalResultProjectionUniqueItemEnergySavings& e
        = *r.uniqueItemProjections.at(0)->energySavingsAndCostPerYear.at(0);
    // Wattages such as 0.011 kW have no exact binary form, so these results are compared with a
    // tolerance.
    EXPECT_NEAR(e.energySavingsPerYear, 66, 1e-9);
    EXPECT_NEAR(e.energySavingsPerYearInPeak, 22, 1e-9);
    EXPECT_NEAR(e.energyCostSavingsPerYear, 7.92, 1e-9);
    EXPECT_NEAR(e.energyCostSavingsPerYearInPeak, 2.64, 1e-9);

    const ProposalResultProjectionToFile& f = *r.fileProjection;
    EXPECT_NEAR(Fuel(f.totalEnergyReductionPerYearNonPeak, 0), -66, 1e-9);
    EXPECT_NEAR(Fuel(f.totalEnergyReductionPerYearInPeak, 0), -22, 1e-9);
    EXPECT_NEAR(f.savingsPerYear, -10.56, 1e-9);
    // Costs of 24 repaid over five years: the ratio and the value are positive.
    EXPECT_NEAR(f.SIR, 10.56 * 5 / 24, 1e-9);
    // 52.8 saved against 24 spent leaves 28.8.
    EXPECT_NEAR(f.NPV, 10.56 * 5 - 24, 1e-9);
}

TEST(EngineSavings, MissingUtilitiesAndUnknownProposal)
{
    ExchangeFile x(1, 1, 60, 1000, 0, 25);
    TIBF_AreaItem gasItem;
    gasItem.SetName("Gas heater");
    gasItem.SetEnergyConsumptionRateGas(2);
    // The old heater uses 3 units of gas and no electricity, and its replacement uses 2, so the
    // proposal needs a gas price as well as an electricity price.
    x.f.AddItem(x.area, "Old heater", "H9", 0, 1, 1000, 0)->SetEnergyConsumptionRateGas(3);
    auto heater = Exchange("g", "H9", SerializeAreaItemToString(&gasItem), {{kAreaA, 1}});
    x.Store();
    {
        // The measures are already stored as JSON, so adding a second transformation means reading
        // them back, appending to the first measure and writing the whole set again.
        auto measures = TMeasuresEngine::MeasuresFromJSON(x.f.file.FileMeasures().value());
        measures->items[0]->transformations.push_back(std::move(heater));
        x.f.file.SetFileMeasures(TMeasuresEngine::MeasuresToJSON(measures.get()));
    }
    // The gas utility exists and has usage, but a cost of 0 gives it no price, so gas is still
    // reported as missing. Electricity at 10 / 100 is not.
    AddUtility(x.f, x.utilities, "Gas", 0, 500);
    AddUtility(x.f, x.utilities, "Electricity", 10, 100);
    const ProposalResultProjections& r = x.Calculate();
    EXPECT_EQ(r.usedButMissingUtilities, QStringList{"Gas"});

    // Only the savings step runs again, without rebuilding the view rows. The two rows left from
    // the previous call are therefore still projected, while everything read from the proposal
    // itself is blank or zero.
    x.engine.CalculateSavingsAndCost("unknown");
    const ProposalResultProjections& unknown = x.engine.ResultProjection();
    EXPECT_TRUE(unknown.proposalID.isEmpty());
    EXPECT_TRUE(unknown.additionalCostItems.empty());
    EXPECT_EQ(unknown.uniqueItemProjections.size(), 2u); // the rows present in the engine
    EXPECT_EQ(unknown.fileProjection->proposalFundingSourceIncentiveAmount->totalCost, 0);
    ASSERT_TRUE(unknown.clientInfo && unknown.buildingInfo && unknown.userData);
    EXPECT_TRUE(unknown.fileID.isEmpty()); // no client information
}

TEST(EngineSavings, UntouchedAndAddedRows)
{
    ExchangeFile x(1, 1, 60, 1000, 0, 25);
    x.f.AddItem(x.area, "Fan", "H2", 90, 3, 1000, 0);
    // Replaces the fixture's exchange before it is stored, so the lamp with hash H1 is left alone
    // and only the new item changes anything.
    x.exchange = Add("a", ItemText("Extra", 30), {{kAreaA, 2}});
    // An added item has no existing schedule to take over, so its running hours come from this
    // default.
    x.f.file.SetDefault_Operating_Schedule(1000);
    x.Store();
    AddUtility(x.f, x.utilities, "Electricity", 1200, 10000);
    const ProposalResultProjections& r = x.Calculate();
    ASSERT_EQ(r.uniqueItemProjections.size(), 3u);

    // The added row is projected ahead of the two untouched ones, although the lamp and the fan
    // come from the existing file.
    const ProposalResultProjectionToUniqueItem& added = *r.uniqueItemProjections[0];
    EXPECT_EQ(added.count, 2);
    EXPECT_FALSE(added.hasExistingItem);
    const ProposalResultProjectionUniqueItemEnergySavings& e = *added.energySavingsAndCostPerYear[0];
    // An added item only consumes: 0.03 kW x 1000 h x 2 = 60 kWh, shown as a negative saving.
    EXPECT_DOUBLE_EQ(e.energySavingsPerYear, -(0.03 * 1000 * 2));
    // A zero negated stays +0 and is written "0".
    EXPECT_EQ(e.energySavingsPerYearInPeak, 0);
    // Needed besides the equality check above, because -0.0 compares equal to 0.
    EXPECT_FALSE(std::signbit(e.energySavingsPerYearInPeak));
    EXPECT_FALSE(std::signbit(Fuel(r.fileProjection->totalEnergyReductionPerYearInPeak, 0)));
    const QString text = qern::dto::WriteDocument(r);
    EXPECT_FALSE(text.contains(QStringLiteral(":-0,"))) << text.toStdString();
    EXPECT_DOUBLE_EQ(Fuel(r.fileProjection->totalEnergyReductionPerYearNonPeak, 0), -60);

    // Untouched rows carry no prices and no energy entries, so their payback has nothing to divide
    // and is NaN. It has to be tested with isnan, since NaN is unequal even to itself.
    for (int i : {1, 2}) {
        const ProposalResultProjectionToUniqueItem& untouched = *r.uniqueItemProjections[i];
        EXPECT_EQ(untouched.count, 0);
        EXPECT_EQ(untouched.totalPrice, 0);
        EXPECT_EQ(untouched.materialCost, 0);
        EXPECT_TRUE(untouched.energySavingsAndCostPerYear.empty());
        EXPECT_TRUE(std::isnan(untouched.simplePaybackYears));
    }
    EXPECT_EQ(r.uniqueItemProjections[2]->originalCount, 3);
}

TEST(EngineSavings, PhotoUrisNotesAndUserDataWithoutPassword)
{
    TempDocuments documents;
    ExchangeFile x(1, 1, 60, 1000, 0, 25);
    x.Store();
    TAreaItemNoteHelper notes;
    notes.AddTextNote("H1", "Behind the door");
    notes.AddPhotoNote("H1", "pic1.jpg", "front");
    // The stored path has backslashes and parent folders; only its last part, pic2.jpg, may reach
    // the URI, placed in the photos folder.
    notes.AddPhotoNote("H1", "..\\..\\secret\\pic2.jpg", "back");
    x.f.file.SetAreaItemNotes(notes.ToJson());

    TQXSettings settings;
    settings.SetUsername("assessor");
    TQXUserData user;
    user.SetFullName("A. Assessor");
    user.SetexternalSystemUserID(QStringLiteral("ext-1"));
    user.SetexternalSystemUserPWD(QStringLiteral("s3cret"));
    settings.SetUserData(&user);
    x.app.settings = &settings;

    const ProposalResultProjections& r = x.Calculate();
    const ProposalResultProjectionToUniqueItem& item = *r.uniqueItemProjections.at(0);
    EXPECT_EQ(item.existingNote, "Behind the door");
    ASSERT_EQ(item.existingPhotos.size(), 2u);
    // The expected URIs use forward slashes, so the folder is converted before it is compared.
    const QString folder = QDir::fromNativeSeparators(GetPhotosFolder());
    EXPECT_EQ(item.existingPhotos[0]->text, "front");
    EXPECT_EQ(item.existingPhotos[0]->uri, "file://localhost" + folder + "/pic1.jpg");
    EXPECT_EQ(item.existingPhotos[1]->uri, "file://localhost" + folder + "/pic2.jpg");
    EXPECT_FALSE(item.existingPhotos[0]->uri.contains("localhost//"));

    EXPECT_EQ(r.userData->userName, "assessor");
    EXPECT_EQ(r.userData->fullName, "A. Assessor");
    EXPECT_EQ(r.userData->ExternalSystemUserID, "ext-1");
    // The password is set on the user above, yet the field stays empty in the result. The next
    // check covers the whole written document, in case it got in through another field.
    EXPECT_TRUE(r.userData->ExternalSystemUserPWD.isEmpty());
    EXPECT_FALSE(qern::dto::WriteDocument(r).contains("s3cret"));
    // The settings hold a pointer to the local user, which is destroyed before them, so the
    // pointer is cleared first.
    settings.SetUserData(nullptr);
}
