#include "BenchSizes.h"
#include "InventoryBench.h"
#include "MemoryUsage.h"
#include "proposal/MeasuresEngine.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

// One visit of the inventory screen on a file of N areas x 20 items with 600
// transformations (150 collector ones, copied into 3 proposals): entering
// binds the engine and the funding sources, parses the configuration and
// groups the file's items; leaving brings the proposals in step, writes the
// engine back, stamps the file and saves. Targets at 300 areas: enter under
// 300 ms, leave under 1 s; the first visit of the file, whose documents no
// visit has read yet, enter under 500 ms and leave under 1 s. Counters:
// first_enter_ms and first_leave_ms of that first visit, enter_ms and
// leave_ms the mean of all visits; the measures document's size, the
// engine's writing and reading of it, and the raw limits measured in the same
// run: nlohmann's plain dump of the same document and its parse of the same
// text (the fastest of a few rounds each). Memory, anonymous resident:
// rss_before_MB before the first visit, rss_peak_MB the most during the
// visits, rss_after_leave_MB after them and a visit of a small file. Targets:
// after leaving at most 64 MB above before; the peak above before at most 8
// times the measures document's size.

namespace {

double FastestMs(int rounds, const std::function<void()>& run)
{
    double best = 1e12;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        timer.start();
        run();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

double MB(std::size_t bytes) { return double(bytes) / 1e6; }

void MeasureDocumentCounters(benchmark::State& state, TIBF_File* file)
{
    const QString text = file->FileMeasures().value_or(QString());
    const std::string utf8 = text.toStdString();
    const nlohmann::ordered_json dom = nlohmann::ordered_json::parse(utf8);
    const std::unique_ptr<TMeasures> measures = TMeasuresEngine::MeasuresFromJSON(text);
    state.counters["measures_MB"] = double(utf8.size()) / 1e6;
    const double rawDump = FastestMs(3, [&] { benchmark::DoNotOptimize(dom.dump()); });
    const double rawParse = FastestMs(3, [&] { benchmark::DoNotOptimize(nlohmann::ordered_json::parse(utf8)); });
    const double write
        = FastestMs(3, [&] { benchmark::DoNotOptimize(TMeasuresEngine::MeasuresToJSON(measures.get())); });
    const double read = FastestMs(3, [&] { benchmark::DoNotOptimize(TMeasuresEngine::MeasuresFromJSON(text)); });
    state.counters["raw_dump_ms"] = rawDump;
    state.counters["raw_parse_ms"] = rawParse;
    state.counters["measures_write_ms"] = write;
    state.counters["measures_read_ms"] = read;
    // Target: writing within 1.2x of the dump, reading well under the parse.
    state.counters["write_ratio_to_raw"] = write / rawDump;
    state.counters["read_ratio_to_raw"] = read / rawParse;
}

void BM_InventoryEnterLeave(benchmark::State& state)
{
    const TInventoryWorkloadSizes sizes = InventoryVisitSizes(int(state.range(0)));
    InventoryBench bench(sizes);
    // The small file worked on after the large one, in the same database.
    TInventoryWorkloadNames smallNames;
    smallNames.fileID = QStringLiteral("GEN-SMALL");
    const TInventoryWorkload small = GenerateInventoryWorkload(InventoryVisitSizes(5), bench.application, smallNames);
    const auto visit = [&](TIBF_File* file) {
        bench.selection.file = file;
        bench.application.currentFile = file;
        bench.controller->BeforeEnterView();
        bench.controller->AfterEnterView();
        bench.controller->BeforeLeaveView();
        bench.controller->AfterLeaveView();
    };
    const double before = MB(AnonResidentBytes());
    ResetResidentPeak();
    double enterMs = 0, leaveMs = 0;
    double firstEnterMs = -1, firstLeaveMs = -1;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        bench.controller->BeforeEnterView();
        bench.controller->AfterEnterView();
        const double enter = double(timer.nsecsElapsed()) / 1e6;
        timer.start();
        bench.controller->BeforeLeaveView();
        bench.controller->AfterLeaveView();
        const double leave = double(timer.nsecsElapsed()) / 1e6;
        if (firstEnterMs < 0) {
            firstEnterMs = enter;
            firstLeaveMs = leave;
        }
        enterMs += enter;
        leaveMs += leave;
    }
    const double peak = MB(AnonResidentPeakBytes());
    visit(small.file);
    const double after = MB(AnonResidentBytes());
    bench.selection.file = bench.made.file;
    bench.application.currentFile = bench.made.file;
    state.counters["rss_before_MB"] = before;
    state.counters["rss_peak_MB"] = peak;
    state.counters["rss_after_leave_MB"] = after;
    const double visits = double(state.iterations());
    state.counters["first_enter_ms"] = firstEnterMs;
    state.counters["first_leave_ms"] = firstLeaveMs;
    state.counters["enter_ms"] = enterMs / visits;
    state.counters["leave_ms"] = leaveMs / visits;
    state.counters["areas"] = double(state.range(0));
    MeasureDocumentCounters(state, bench.made.file);
    // Target: at most 8.
    state.counters["peak_over_before_per_measures_byte"] = (peak - before) / state.counters["measures_MB"].value;
}

} // namespace

// Three visits: the first reads the generated file's documents and its leave
// writes the document the engine made of them; the later ones take the
// documents the visit before left and write what they hold.
BENCHMARK(BM_InventoryEnterLeave)->ArgsProduct({BenchSizes({75, 300})})->Iterations(3)->Unit(benchmark::kMillisecond);
