#include "BenchSizes.h"
#include "FakeApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/json/JsonText.h"
#include "proposal/MeasuresEngine.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// `measureCount` program measures scoped to the item's class, each with a
// pre-condition and one conditional automatic replacement, on a file of
// `itemCount` items in areas of 50.
struct QualificationWorkload {
    QualificationWorkload(int measureCount, int itemCount)
    {
        program.SetMeasureLibrary(QStringLiteral("{}"));
        file.SetProgram(&program);
        for (int i = 0; i < itemCount; ++i) {
            if (i % 50 == 0) {
                auto area = std::make_unique<TIBF_Area>();
                area->SetName(QStringLiteral("Area %1").arg(i / 50));
                area->SetCompareID(QUuid::createUuid());
                area->SetFile(&file);
                file.Areas().Add(area.get());
                areas.push_back(std::move(area));
            }
            auto item = std::make_unique<TIBF_AreaItem>();
            item->SetName(QStringLiteral("Item %1").arg(i));
            item->SetClassIdentifier(i % 2 ? QStringLiteral("Lighting") : QStringLiteral("Pumps"));
            item->SetAreaItemHashID(QStringLiteral("HASH-%1").arg(i % 40));
            item->SetArea(areas.back().get());
            areas.back()->AreaItems().Add(item.get());
            items.push_back(std::move(item));
        }
        // Area.Name == <name>: true in "Area 0" for the qualification, never for the offer.
        const auto areaIs = [](const QString& name) {
            return qern::json::ParseJsonObject(
                QStringLiteral(R"({"_operator":"==","_operand1":{"_type":"variable","_variable":"Area.Name"},)"
                               R"("_operand2":{"_type":"literal","_literal":"%1"}})")
                    .arg(name));
        };
        auto library = std::make_shared<TMeasures>();
        for (int m = 0; m < measureCount; ++m) {
            auto measure = std::make_unique<Measure>();
            measure->id = QStringLiteral("M%1").arg(m);
            measure->preConditionScope = QStringLiteral("Lighting");
            measure->preConditionParseTree = std::make_unique<Expression>();
            Expression::Fields().Read(*measure->preConditionParseTree, areaIs(QStringLiteral("Area 0")));
            auto entry = std::make_unique<AutomaticAreaItemReplacement>();
            entry->choiceConditionParseTree = std::make_unique<Expression>();
            Expression::Fields().Read(*entry->choiceConditionParseTree, areaIs(QStringLiteral("No such area")));
            measure->automaticAreaItems.push_back(std::move(entry));
            library->items.push_back(std::move(measure));
        }
        app.measures.insert(program.ID(), library);
        engine.SetFile(&file);
    }

    FakeApplicationContext app;
    TIBF_Program program;
    TIBF_File file;
    std::vector<std::unique_ptr<TIBF_Area>> areas;
    std::vector<std::unique_ptr<TIBF_AreaItem>> items;
    TMeasuresEngine engine;
};

} // namespace

// The inventory asks this after every added item (target: under 150 ms per
// call with 300 conditional measures on a 5,000-item file). Every measure
// qualifies and none offers an item, so all of them are evaluated.
static void BM_CheckProgramHasAutomaticReplacementItems(benchmark::State& state)
{
    QualificationWorkload workload(300, int(state.range(0)));
    TIBF_AreaItem* item = workload.items[1].get();
    for (auto _ : state)
        benchmark::DoNotOptimize(workload.engine.CheckProgramHasAutomaticReplacementItemsForAreaItem(item));
}
BENCHMARK(BM_CheckProgramHasAutomaticReplacementItems)
    ->ArgsProduct({BenchSizes({500, 5000})})
    ->Unit(benchmark::kMillisecond);
