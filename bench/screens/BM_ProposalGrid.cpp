#include "BenchSizes.h"
#include "ProposalFileFixture.h"
#include "ScreenTestContext.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "screens/proposals/items/ProposedItemRows.h"
#include "screens/proposals/items/ProposedItemsModel.h"
#include "screens/proposals/page/ProposalDTOs.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int kClasses = 10;
constexpr int kVisibleRows = 40;

// N rows in groups of three options, their classes cycling through ten.
TProposalDTOs GridRows(int rowCount)
{
    TProposedItemCostGroups groups;
    for (int r = 0; r < rowCount; ++r) {
        if (r % 3 == 0)
            groups.push_back(std::make_unique<TProposedItemCostOptionsDTO>());
        auto row = std::make_unique<TProposalItemCostDTO>();
        row->proposedItemName = QStringLiteral("Item %1").arg(r);
        row->classIdentifier = QStringLiteral("Class %1").arg(r % kClasses);
        row->quantity = r;
        row->priceMaterial = r * 1.5;
        row->costMaterial = r;
        row->hasOptions = true;
        row->isFirstOption = r % 3 == 0;
        groups.back()->options.push_back(std::move(row));
    }
    TProposalDTOs dtos;
    dtos.SetProposedItemGroups(std::move(groups));
    return dtos;
}

// One paint of the proposed-item grid: 40 visible rows x 10 columns, each
// cell asking the model for its text and fill, under a filter of 5 classes
// (argument: rows before the filter). The visible rows move each paint, as
// while scrolling. Target: under 1 ms at 2,000 rows.
void BM_ProposalGridLookup(benchmark::State& state)
{
    const TProposalDTOs dtos = GridRows(int(state.range(0)));
    const QStringList filter = {"class 0", "CLASS 2", "Class 4", "Class 6", "Class 8"};
    TProposedItemsModel model(QIcon(), nullptr);
    model.SetRowSource([&](int row) { return dtos.GetProposalItemCostDTOByRow(row, filter); });
    const int shown = dtos.GetTotalItemCostOptionsCount(filter);
    model.SetRowCount(shown);
    int top = 0;
    for (auto _ : state) {
        for (int row = top; row < top + kVisibleRows && row < shown; ++row)
            for (int column = 0; column < kProposedItemColumnCount; ++column) {
                const QModelIndex index = model.index(row, column);
                benchmark::DoNotOptimize(model.data(index, Qt::DisplayRole));
                benchmark::DoNotOptimize(model.data(index, Qt::BackgroundRole));
                benchmark::DoNotOptimize(model.data(index, Qt::DecorationRole));
            }
        top = (top + 7) % std::max(1, shown - kVisibleRows);
    }
    state.counters["shownRows"] = shown;
}
BENCHMARK(BM_ProposalGridLookup)->ArgsProduct({BenchSizes({2000, 20000})})->Unit(benchmark::kMicrosecond);

// Building the proposed-item rows of a proposal: the engine's file-wide view
// of the items with options, then the row groups, on a file of N areas x 20
// items with three options each (argument: N). Target: under 300 ms at 300
// areas.
void BM_BuildProposedItemRows(benchmark::State& state)
{
    TScreenTestContext ctx;
    const TProposalFileFixture file
        = MakeProposalFileFixture({.areas = int(state.range(0)), .itemsPerArea = 20, .proposals = 1}, ctx.application);
    TMeasuresEngine engine;
    engine.SetFile(file.file);
    const QString proposalID = file.proposalIDs.front();
    TProposalDTOs dtos;
    std::unique_ptr<TFileItemsAndOptionsForProposal> items;
    // The share of the rows themselves, beside the engine's collection.
    QElapsedTimer timer;
    qint64 groupNanoseconds = 0;
    for (auto _ : state) {
        auto collected = engine.CollectItemsAndReplacementOptionsForFile(true, proposalID, true);
        timer.start();
        dtos.SetProposedItemGroups(BuildProposedItemGroups(*collected));
        groupNanoseconds += timer.nsecsElapsed();
        items = std::move(collected);
    }
    state.counters["rows"] = dtos.GetTotalItemCostOptionsCount({});
    state.counters["groupsMs"] = double(groupNanoseconds) / 1e6 / double(state.iterations());
}
BENCHMARK(BM_BuildProposedItemRows)->ArgsProduct({BenchSizes({30, 300})})->Unit(benchmark::kMillisecond);

} // namespace
