#include "BenchSizes.h"
#include "InventoryBench.h"
#include "MemoryUsage.h"
#include "proposal/MeasuresEngine.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <sys/resource.h>

// Visits of the inventory screen on a file of N areas x 20 items with 600
// transformations (150 collector ones, copied into 3 proposals), in from a
// start screen and back through the presentation controller as the program
// goes, its end of large work at every leave included: entering binds the
// engine and the funding sources, parses the configuration and groups the
// file's items; leaving brings the proposals in step, writes the engine
// back, stamps the file and saves. Targets at 300 areas: enter under 300 ms,
// leave under 1 s; the first visit of the file, whose documents no visit has
// read yet, enter under 500 ms and leave under 1 s. Counters:
// first_enter_ms and first_leave_ms of that first visit; enter_ms, leave_ms,
// visit_ms and faults (page faults, minor and major) the mean of the
// repeated visits; raw_visit_ms and raw_faults the same repeated visit with
// no end of large work (the screen's hooks called in the same order), in the
// same run, with their ratios (targets: both at most 1.2); small_visit_ms a
// small file's visit after the large one. The measures document's size, the
// engine's writing and reading of it, and the raw limits measured in the same
// run: nlohmann's plain dump of the same document and its parse of the same
// text (the fastest of a few rounds each). Memory, anonymous resident:
// rss_before_MB before the first visit (the set-up's free memory handed
// back), rss_peak_MB the most during the visits, rss_after_leave_MB after
// them and the small file's visit, kept_MB the difference (unclamped), of
// which in_use_growth_MB is the heap in use (the documents the visits read
// stay with their file). Targets: kept at most 64 MB; the peak above before
// at most 8 times the measures document's size.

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

// The screen the visits start from and go back to; it has nothing to do.
class TStartScreen : public TViewControllerBaseImpl { };

// Page faults of this process so far (minor and major).
long PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

struct TVisitFigures {
    double enterMs = 0;
    double leaveMs = 0;
    long faults = 0;
    double VisitMs() const { return enterMs + leaveMs; }
};

// Times enter and leave, and counts the visit's page faults.
TVisitFigures MeasureVisit(const std::function<void()>& enter, const std::function<void()>& leave)
{
    TVisitFigures figures;
    const long faultsBefore = PageFaults();
    QElapsedTimer timer;
    timer.start();
    enter();
    figures.enterMs = double(timer.nsecsElapsed()) / 1e6;
    timer.start();
    leave();
    figures.leaveMs = double(timer.nsecsElapsed()) / 1e6;
    figures.faults = PageFaults() - faultsBefore;
    return figures;
}

void BM_InventoryEnterLeave(benchmark::State& state)
{
    const TInventoryWorkloadSizes sizes = InventoryVisitSizes(int(state.range(0)));
    InventoryBench bench(sizes);
    // The small file worked on after the large one, in the same database.
    TInventoryWorkloadNames smallNames;
    smallNames.fileID = QStringLiteral("GEN-SMALL");
    const TInventoryWorkload small = GenerateInventoryWorkload(InventoryVisitSizes(5), bench.application, smallNames);
    const auto showFile = [&](TIBF_File* file) {
        bench.selection.file = file;
        bench.application.currentFile = file;
    };
    // The program's visit: in from the start screen and back through the
    // presentation controller, whose every leave ends a piece of large work.
    TStartScreen start;
    TPresentationController& presentation = bench.presentation;
    presentation.RegisterViewController(TViewEnum::Home, &start);
    presentation.RegisterViewController(TViewEnum::ListViewDisplay, bench.controller.get());
    bool switched = presentation.PresentView(TViewEnum::Home);
    const auto enter = [&] { switched = presentation.PresentView(TViewEnum::ListViewDisplay) && switched; };
    const auto leave = [&] { switched = presentation.Back() && switched; };
    // The raw baseline: the same hooks in the same order with no end of
    // large work, so the heap's free memory is never handed back.
    TControllerListViewDisplay& controller = *bench.controller;
    const auto rawEnter = [&] {
        start.BeforeLeaveView();
        controller.BeforeEnterView();
        start.AfterLeaveView();
        controller.AfterEnterView();
    };
    const auto rawLeave = [&] {
        controller.BeforeLeaveView();
        start.BeforeEnterView();
        controller.AfterLeaveView();
        start.AfterEnterView();
    };

    // What the set-up left free is not the visits' to keep.
    HandBackAllFreeMemory();
    const double before = MB(AnonResidentBytes());
    const double inUseBefore = MB(HeapInUse());
    ResetResidentPeak();
    TVisitFigures first;
    TVisitFigures repeated;
    int repeatedVisits = 0;
    bool firstVisit = true;
    for (auto _ : state) {
        const TVisitFigures visit = MeasureVisit(enter, leave);
        if (firstVisit) {
            first = visit;
            firstVisit = false;
            continue;
        }
        repeated.enterMs += visit.enterMs;
        repeated.leaveMs += visit.leaveMs;
        repeated.faults += visit.faults;
        ++repeatedVisits;
    }
    const double peak = MB(AnonResidentPeakBytes());
    // A small file after the large one: its leave is where the large file's
    // memory must go back.
    showFile(small.file);
    const TVisitFigures smallVisit = MeasureVisit(enter, leave);
    const double after = MB(AnonResidentBytes());
    const double inUseAfter = MB(HeapInUse());
    showFile(bench.made.file);

    // The baseline's repeated visits, after one that takes back what the
    // last leave handed back.
    MeasureVisit(rawEnter, rawLeave);
    TVisitFigures raw;
    for (int visit = 0; visit < repeatedVisits; ++visit) {
        const TVisitFigures figures = MeasureVisit(rawEnter, rawLeave);
        raw.enterMs += figures.enterMs;
        raw.leaveMs += figures.leaveMs;
        raw.faults += figures.faults;
    }

    const double visits = std::max(1, repeatedVisits);
    state.counters["rss_before_MB"] = before;
    state.counters["rss_peak_MB"] = peak;
    state.counters["rss_after_leave_MB"] = after;
    state.counters["kept_MB"] = after - before;
    state.counters["in_use_growth_MB"] = inUseAfter - inUseBefore;
    state.counters["first_enter_ms"] = first.enterMs;
    state.counters["first_leave_ms"] = first.leaveMs;
    state.counters["enter_ms"] = repeated.enterMs / visits;
    state.counters["leave_ms"] = repeated.leaveMs / visits;
    state.counters["visit_ms"] = repeated.VisitMs() / visits;
    state.counters["faults"] = double(repeated.faults) / visits;
    state.counters["raw_visit_ms"] = raw.VisitMs() / visits;
    state.counters["raw_faults"] = double(raw.faults) / visits;
    // Targets: both at most 1.2.
    state.counters["visit_to_raw"] = raw.VisitMs() > 0 ? repeated.VisitMs() / raw.VisitMs() : 0;
    state.counters["faults_to_raw"] = double(repeated.faults) / double(std::max(1L, raw.faults));
    state.counters["small_visit_ms"] = smallVisit.VisitMs();
    state.counters["areas"] = double(state.range(0));
    MeasureDocumentCounters(state, bench.made.file);
    // Target: at most 8.
    state.counters["peak_over_before_per_measures_byte"] = (peak - before) / state.counters["measures_MB"].value;
    if (!switched)
        state.SkipWithError("the presentation controller refused a switch");
}

} // namespace

// Four visits: the first reads the generated file's documents and its leave
// writes the document the engine made of them; the later ones take the
// documents the visit before left and write what they hold.
BENCHMARK(BM_InventoryEnterLeave)->ArgsProduct({BenchSizes({75, 300})})->Iterations(4)->Unit(benchmark::kMillisecond);
