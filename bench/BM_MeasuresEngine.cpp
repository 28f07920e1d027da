#include "BenchSizes.h"
#include "FakeApplicationContext.h"
#include "model/ItemTransport.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "proposal/MeasuresEngine.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// A file of `areaCount` areas with 20 item groups each, the same 20 hashes in
// every area, and 10 proposal measures: each exchanges two hashes and adds one
// item in every area.
struct EngineWorkload {
    explicit EngineWorkload(int areaCount)
    {
        file.SetDefault_Operating_Schedule(3000);
        auto utility = std::make_unique<TIBF_Utility>();
        utility->SetFuelType(QStringLiteral("Electricity"));
        utility->SetCost(1200.0);
        utility->SetUsage(10000.0);
        file.Utilities().Add(utility.get());
        utilities.push_back(std::move(utility));
        QStringList areaIDs;
        for (int a = 0; a < areaCount; ++a) {
            auto area = std::make_unique<TIBF_Area>();
            area->SetName(QStringLiteral("Area %1").arg(a));
            area->SetCompareID(QUuid::createUuid());
            area->SetAreaCount(a % 3 + 1);
            area->SetFile(&file);
            areaIDs << qern::GuidToString(*area->CompareID());
            for (int i = 0; i < 20; ++i) {
                auto item = std::make_unique<TIBF_AreaItem>();
                item->SetName(QStringLiteral("Item %1").arg(i));
                item->SetClassIdentifier(QStringLiteral("Lighting"));
                item->SetAreaItemHashID(QStringLiteral("HASH-%1").arg(i));
                item->SetEnergyConsumptionRateElectricity(20.0 + i);
                item->SetItemCount(i % 5 + 1);
                item->SetOperating_Schedule(4000.0);
                item->SetOperating_ScheduleInPeak(1000.0);
                item->SetArea(area.get());
                area->AreaItems().Add(item.get());
                items.push_back(std::move(item));
            }
            file.Areas().Add(area.get());
            areas.push_back(std::move(area));
        }

        TIBF_AreaItem led;
        led.SetName(QStringLiteral("LED"));
        led.SetClassIdentifier(QStringLiteral("Lighting"));
        led.SetEnergyConsumptionRateElectricity(9.0);
        const QString ledText = SerializeAreaItemToString(&led);
        TMeasures measures;
        auto proposal = std::make_unique<Proposal>();
        proposal->id = QStringLiteral("P");
        for (int m = 0; m < 10; ++m) {
            auto measure = std::make_unique<Measure>();
            measure->id = QStringLiteral("M%1").arg(m);
            measure->usage = QStringLiteral("Proposal");
            auto incentive = std::make_unique<ManualIncentive>();
            incentive->amount = 10;
            measure->manualIncentives.push_back(std::move(incentive));
            for (int t = 0; t < 3; ++t) {
                auto transformation = std::make_unique<TransformationV1>();
                transformation->id = QStringLiteral("T%1-%2").arg(m).arg(t);
                transformation->operation = t < 2 ? QStringLiteral("exchange") : QStringLiteral("add");
                transformation->filter = std::make_unique<Filter>();
                if (t < 2) {
                    transformation->filter->filterMode = QStringLiteral("hash");
                    transformation->filter->filterHash = QStringLiteral("HASH-%1").arg(m * 2 + t);
                }
                transformation->actionV1 = std::make_unique<TransformationActionV1>();
                transformation->actionV1->jsonObject = ledText;
                transformation->actionV1->unitItemCost = 12;
                transformation->actionV1->unitItemPrice = 15;
                for (const QString& areaID : areaIDs) {
                    auto target = std::make_unique<AreaTarget>();
                    target->areaCompareID = areaID;
                    target->count = 2;
                    target->usedInProposal = true;
                    transformation->actionV1->targets.push_back(std::move(target));
                }
                measure->transformations.push_back(std::move(transformation));
            }
            proposal->measureIDs << measure->id;
            measures.items.push_back(std::move(measure));
        }
        Proposals proposals;
        proposals.items.push_back(std::move(proposal));
        file.SetFileMeasures(TMeasuresEngine::MeasuresToJSON(&measures));
        file.SetFileProposals(TMeasuresEngine::ProposalsToJSON(&proposals));
    }

    TIBF_File file;
    std::vector<std::unique_ptr<TIBF_Area>> areas;
    std::vector<std::unique_ptr<TIBF_AreaItem>> items;
    std::vector<std::unique_ptr<TIBF_Utility>> utilities;
};

} // namespace

// Every screen that edits recommendations binds an engine and writes its
// documents back (target: under 100 ms at 300 areas x 20 items, 10 measures).
static void BM_MeasuresEngineBindAndUpdate(benchmark::State& state)
{
    EngineWorkload workload(int(state.range(0)));
    for (auto _ : state) {
        TMeasuresEngine engine;
        engine.SetFile(&workload.file);
        engine.UpdateFile();
    }
}
BENCHMARK(BM_MeasuresEngineBindAndUpdate)->ArgsProduct({BenchSizes({30, 300})})->Unit(benchmark::kMillisecond);

// The proposals screen computes a proposal's view items and then its results
// (target for the results: under 200 ms at 300 areas x 20 items, 10 measures).
static void BM_MeasuresEngineCalculateSavingsAndCost(benchmark::State& state)
{
    EngineWorkload workload(int(state.range(0)));
    TMeasuresEngine engine;
    engine.SetFile(&workload.file);
    for (auto _ : state) {
        engine.CalculateViewItemDataForProposal(QStringLiteral("P"));
        engine.CalculateSavingsAndCost(QStringLiteral("P"));
        benchmark::DoNotOptimize(engine.ResultProjection().fileProjection->savingsPerYear);
    }
    // The file's figure is a reduction (new minus existing), negative when the
    // proposal saves; the added LEDs count in it as negated new consumption.
    // The items' own savings are positive for the lower-wattage exchanges and
    // negative for the added LEDs.
    const ProposalResultProjections& result = engine.ResultProjection();
    double itemSavings = 0;
    for (const auto& item : result.uniqueItemProjections)
        for (const auto& fuel : item->energySavingsAndCostPerYear)
            itemSavings += fuel->energyCostSavingsPerYear + fuel->energyCostSavingsPerYearInPeak;
    state.counters["file_savings_per_year"] = result.fileProjection->savingsPerYear;
    state.counters["item_savings_per_year"] = itemSavings;
}
BENCHMARK(BM_MeasuresEngineCalculateSavingsAndCost)
    ->ArgsProduct({BenchSizes({30, 300})})
    ->Unit(benchmark::kMillisecond);

// The inventory's file view of every item with its options, on a freshly
// bound engine as a screen has it (target: under 250 ms at 300 areas x 20
// items, 10 measures).
static void BM_CollectItemsAndReplacementOptionsForFile(benchmark::State& state)
{
    FakeApplicationContext app;
    EngineWorkload workload(int(state.range(0)));
    size_t kinds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<TMeasuresEngine>();
        engine->SetFile(&workload.file);
        state.ResumeTiming();
        auto view = engine->CollectItemsAndReplacementOptionsForFile(true, QStringLiteral("P"), false);
        kinds = view->itemsAndOptions.size();
        benchmark::DoNotOptimize(view.get());
        state.PauseTiming();
        view.reset();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["kinds"] = double(kinds);
}
BENCHMARK(BM_CollectItemsAndReplacementOptionsForFile)
    ->ArgsProduct({BenchSizes({30, 300})})
    ->Unit(benchmark::kMillisecond);
