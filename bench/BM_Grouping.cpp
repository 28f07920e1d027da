#include "BenchSizes.h"
#include "FakeApplicationContext.h"
#include "services/FileFixture.h"
#include "services/FileStates.h"
#include "services/UniqueAreas.h"

#include <benchmark/benchmark.h>

// The inventory and the proposal engine regroup the open file and recount
// its progress after edits, so both must stay well below a screen refresh
// for a large file (6,000 items: target under 10 ms for the grouping, under
// 50 ms for the progress counts). The file lives in memory: the figures
// measure the grouping, not the database.
namespace {

constexpr int kItemsPerArea = 15;
constexpr int kStage = 3;

std::unique_ptr<FileFixture> MakeFile(int itemCount)
{
    using S = JSONModel_AreaItemHistoryItemState;
    auto f = std::make_unique<FileFixture>(TEnumFileType::InstallationDataNoTransformations, kStage);
    TIBF_Area* area = nullptr;
    for (int i = 0; i < itemCount; ++i) {
        if (i % kItemsPerArea == 0) {
            area = f->AddArea(i % 4 == 0 ? 2 : Nullable<int>(), {}, 45000 + i % 17);
            InitializeNewAreaHistory(area, kStage);
        }
        TIBF_AreaItem* item = f->AddItem(area,
                                         {QStringLiteral("%1").arg(i % 300, 32, 16, QLatin1Char('0')), i % 5,
                                          i % 7 == 0 ? 2000.0 : 3000.0, 45000.0 + i % 29, 0.0});
        // Two stages, as an installation file has after the assessment.
        JSONModel_AreaItemHistoryItems history;
        history.GetEnsuredStage(1)->State = S::hisAssessed;
        history.GetEnsuredStage(kStage)->State = i % 3 == 0 ? S::hisInstalled : S::hisNotInstalled;
        item->SetHistory(history.ToString());
    }
    return f;
}

} // namespace

static void BM_Grouping(benchmark::State& state)
{
    FakeApplicationContext context;
    const auto f = MakeFile(int(state.range(0)));
    for (auto _ : state) {
        TUniqueFileItems fileItems(f->file.get(), false);
        TUniqueAreas areas(f->file.get());
        benchmark::DoNotOptimize(fileItems.Items.size() + areas.Items.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Grouping)->ArgsProduct({BenchSizes({1500, 6000})})->Unit(benchmark::kMillisecond);

static void BM_FileProgressCounts(benchmark::State& state)
{
    FakeApplicationContext context;
    const auto f = MakeFile(int(state.range(0)));
    context.currentFile = f->file.get();
    context.currentFileType = TEnumFileType::InstallationDataNoTransformations;
    context.lastFileStageID = kStage;
    for (auto _ : state) {
        qint64 handled = 0;
        qint64 total = 0;
        GetFileProgressCounts(f->file.get(), handled, total);
        benchmark::DoNotOptimize(handled + total);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FileProgressCounts)->ArgsProduct({BenchSizes({1500, 6000})})->Unit(benchmark::kMillisecond);
