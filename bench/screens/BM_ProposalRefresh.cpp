#include "BenchSizes.h"
#include "ProposalFileFixture.h"
#include "ProposalScreenFakes.h"
#include "ScreenTestContext.h"
#include "screens/proposals/page/ControllerProposalNew.h"

#include <benchmark/benchmark.h>

namespace {

// The proposals screen's refresh after a change of the shown proposal
// (recalculation, publication of the report model, the bar) on a file of
// N areas x 20 items with three options each and 10 proposals (argument: N).
// Target: under 600 ms at 300 areas.
void BM_ProposalRefresh(benchmark::State& state)
{
    TScreenTestContext ctx;
    const TProposalFileFixture file
        = MakeProposalFileFixture({.areas = int(state.range(0)), .itemsPerArea = 20, .proposals = 10}, ctx.application);
    ctx.selection.file = file.file;
    QStringList log;
    TFakeProposalView view(log);
    TFakeProposalScreenContext proposals(log, ctx.application);
    TControllerProposalNew controller(view, ctx.Context(), ctx.application, proposals, 0);
    controller.PrepareView();
    controller.BeforeEnterView();
    controller.AfterEnterView();
    for (auto _ : state) {
        controller.RefreshProposal();
        log.clear();
    }
    controller.BeforeLeaveView();
    controller.AfterLeaveView();
}
BENCHMARK(BM_ProposalRefresh)->ArgsProduct({BenchSizes({30, 300})})->Unit(benchmark::kMillisecond);

} // namespace
