#include "BenchSizes.h"
#include "InventoryBench.h"
#include "MemoryUsage.h"
#include "proposal/MeasuresEngine.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>

// Visits of the inventory screen on a file of N areas x 20 items with 600
// transformations (150 collector ones, copied into 3 proposals), in from the
// file's overview and back through the presentation controller as the program
// goes, its end of large work at every leave included: entering binds the
// engine and the funding sources, parses the configuration and groups the
// file's items; leaving brings the proposals in step, writes the engine
// back, stamps the file and saves. Targets at 300 areas: enter under 300 ms,
// leave under 1 s; the first visit of the file, whose documents no visit has
// read yet (the set-up's Home let go of the texts the generation wrote: the
// visit reads them from the database, as after a start), enter under 500 ms
// and leave under 1 s. Counters:
// first_enter_ms and first_leave_ms of that first visit; enter_ms, leave_ms,
// visit_ms and faults (page faults, minor and major) the mean of the
// repeated visits; raw_visit_ms and raw_faults the same repeated visit with
// no end of large work (the screens' hooks called in the same order), each
// beside one of the repeated visits, with their ratios (targets: both at most
// 1.2); small_visit_ms a
// small file's visit after the large one, Home to Home. The measures
// document's size, the engine's writing and reading of it, and the raw limits
// measured in the same run: nlohmann's plain dump of the same document and
// its parse of the same text (the fastest of a few rounds each). Memory,
// anonymous resident: rss_before_MB with the file open before the first
// visit (the set-up's free memory handed back), rss_peak_MB the most during
// the visits, rss_after_home_MB once the file is left for Home (where its
// work ends and its free memory goes back), kept_MB the difference
// (unclamped), of which in_use_growth_MB is the heap in use (the documents
// the visits read stay with their file, the last one's parsed documents are
// kept for its next visit) and free_kept_MB the rest, free memory not handed
// back; rss_after_small_MB after the small file's visit. Targets: kept at
// most 64 MB; the peak above before at most 8 times the measures document's
// size. The file entered again after Home, whose documents its end let go
// of (they are read again): reentry_enter_ms, reentry_leave_ms and
// reentry_faults beside first_faults, and reentry_to_first, the re-entry's
// visit over the first one (target: at most 1.2). Four files of the size,
// read back from the database as a start reads them and each visited twice
// in turn, Home after each: files_in_use_round1_MB and files_in_use_MB, the
// heap in use after the first round and after both above what it was before
// the first visit (target for the latter: at most 128 MB at 300 areas;
// files_areas says the files' size, 5 areas in the test command's run).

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

// The file's overview: the visits start from it and go back to it.
class TOverviewScreen : public TViewControllerBaseImpl { };

// Home: its entry lets go of the open file, as the program's does.
class THomeScreen : public TViewControllerBaseImpl {
public:
    explicit THomeScreen(ICurrentSelection& selection) : selection(selection) { }
    void BeforeEnterView() override { selection.SetCurrentFile(nullptr); }
    ICurrentSelection& selection;
};

// Four files of the given size (the inventory's own and three more made
// now), read back from the database as a start reads them, each visited
// twice in turn from Home: the heap in use after each round above what it
// was before the first visit, in MB.
std::pair<double, double> MeasureFilesInTurn(InventoryBench& bench, const TInventoryWorkloadSizes& sizes,
                                             const std::function<void(TIBF_File*)>& openFile,
                                             const std::function<void()>& visit, const std::function<void()>& leaveFile)
{
    QList<QUuid> ids{bench.made.fileOID};
    for (int n = 2; n <= 4; ++n) {
        TInventoryWorkloadNames names;
        names.fileID = QStringLiteral("GEN-%1").arg(n);
        ids << GenerateInventoryWorkload(sizes, bench.application, names).fileOID;
    }
    // Nothing of the files in memory: the start's state.
    bench.selection.file = nullptr;
    bench.application.currentFile = nullptr;
    bench.database.ClearObjectManager();
    bench.application.CheckAnchorObject();
    std::vector<TIBF_File*> files;
    for (const QUuid& id : ids)
        files.push_back(bench.database.ObjectManager()->Find<TIBF_File>(id));
    HandBackAllFreeMemory();
    const double before = MB(HeapInUse());
    std::vector<double> rounds;
    for (int round = 0; round < 2; ++round) {
        for (TIBF_File* file : files) {
            openFile(file);
            visit();
            leaveFile();
        }
        rounds.push_back(MB(HeapInUse()) - before);
    }
    return {rounds[0], rounds[1]};
}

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
    // The program's way: Home, a file opened, its overview; the inventory in
    // from there and back through the presentation controller, whose every
    // leave ends a piece of large work; Home again ends the file's work.
    THomeScreen home(bench.selection);
    TOverviewScreen overview;
    TPresentationController& presentation = bench.presentation;
    presentation.RegisterViewController(TViewEnum::Home, &home);
    presentation.RegisterViewController(TViewEnum::CaseData, &overview);
    presentation.RegisterViewController(TViewEnum::ListViewDisplay, bench.controller.get());
    bool switched = presentation.PresentView(TViewEnum::Home);
    const auto openFile = [&](TIBF_File* file) {
        bench.selection.SetCurrentFile(file);
        bench.application.currentFile = file;
        switched = presentation.PresentView(TViewEnum::CaseData) && switched;
    };
    const auto enter = [&] { switched = presentation.PresentView(TViewEnum::ListViewDisplay) && switched; };
    const auto leave = [&] { switched = presentation.Back() && switched; };
    const auto leaveFile = [&] { switched = presentation.Home() && switched; };
    // The raw baseline: the same hooks in the same order with no end of
    // large work.
    TControllerListViewDisplay& controller = *bench.controller;
    const auto rawEnter = [&] {
        overview.BeforeLeaveView();
        controller.BeforeEnterView();
        overview.AfterLeaveView();
        controller.AfterEnterView();
    };
    const auto rawLeave = [&] {
        controller.BeforeLeaveView();
        overview.BeforeEnterView();
        controller.AfterLeaveView();
        overview.AfterEnterView();
    };

    openFile(bench.made.file);
    // What the set-up left free is not the visits' to keep.
    HandBackAllFreeMemory();
    const double before = MB(AnonResidentBytes());
    const double inUseBefore = MB(HeapInUse());
    ResetResidentPeak();
    TVisitFigures first;
    TVisitFigures repeated;
    TVisitFigures raw;
    const auto add = [](TVisitFigures& sum, const TVisitFigures& visit) {
        sum.enterMs += visit.enterMs;
        sum.leaveMs += visit.leaveMs;
        sum.faults += visit.faults;
    };
    int repeatedVisits = 0;
    bool firstVisit = true;
    for (auto _ : state) {
        if (firstVisit) {
            first = MeasureVisit(enter, leave);
            firstVisit = false;
            // Two more of each, not counted: the heap grows to the size the
            // visits keep, whichever of the two comes first.
            for (int warm = 0; warm < 2; ++warm) {
                MeasureVisit(enter, leave);
                MeasureVisit(rawEnter, rawLeave);
            }
            continue;
        }
        // Each repeated visit beside a baseline visit on the same heap, the
        // two in turn first.
        if (repeatedVisits % 2 == 0) {
            add(repeated, MeasureVisit(enter, leave));
            add(raw, MeasureVisit(rawEnter, rawLeave));
        } else {
            add(raw, MeasureVisit(rawEnter, rawLeave));
            add(repeated, MeasureVisit(enter, leave));
        }
        ++repeatedVisits;
    }
    const double peak = MB(AnonResidentPeakBytes());
    // Leaving the file for Home is where its memory goes back.
    leaveFile();
    const double afterHome = MB(AnonResidentBytes());
    const double inUseAfterHome = MB(HeapInUse());

    // The same file again after Home: its documents are read again.
    openFile(bench.made.file);
    const TVisitFigures reentry = MeasureVisit(enter, leave);
    leaveFile();

    // A small file after the large one, Home to Home.
    QElapsedTimer smallTimer;
    smallTimer.start();
    openFile(small.file);
    MeasureVisit(enter, leave);
    leaveFile();
    const double smallVisitMs = double(smallTimer.nsecsElapsed()) / 1e6;
    const double afterSmall = MB(AnonResidentBytes());

    const double visits = std::max(1, repeatedVisits);
    state.counters["rss_before_MB"] = before;
    state.counters["rss_peak_MB"] = peak;
    state.counters["rss_after_home_MB"] = afterHome;
    state.counters["rss_after_small_MB"] = afterSmall;
    // Target: at most 64.
    state.counters["kept_MB"] = afterHome - before;
    state.counters["in_use_growth_MB"] = inUseAfterHome - inUseBefore;
    state.counters["free_kept_MB"] = (afterHome - before) - (inUseAfterHome - inUseBefore);
    state.counters["first_enter_ms"] = first.enterMs;
    state.counters["first_leave_ms"] = first.leaveMs;
    state.counters["first_faults"] = double(first.faults);
    state.counters["reentry_enter_ms"] = reentry.enterMs;
    state.counters["reentry_leave_ms"] = reentry.leaveMs;
    state.counters["reentry_faults"] = double(reentry.faults);
    // Target: at most 1.2.
    state.counters["reentry_to_first"] = first.VisitMs() > 0 ? reentry.VisitMs() / first.VisitMs() : 0;
    state.counters["enter_ms"] = repeated.enterMs / visits;
    state.counters["leave_ms"] = repeated.leaveMs / visits;
    state.counters["visit_ms"] = repeated.VisitMs() / visits;
    state.counters["faults"] = double(repeated.faults) / visits;
    state.counters["raw_visit_ms"] = raw.VisitMs() / visits;
    state.counters["raw_faults"] = double(raw.faults) / visits;
    // Targets: both at most 1.2.
    state.counters["visit_to_raw"] = raw.VisitMs() > 0 ? repeated.VisitMs() / raw.VisitMs() : 0;
    // A page a visit on both sides: in step the baseline faults none.
    state.counters["faults_to_raw"] = double(repeated.faults + repeatedVisits) / double(raw.faults + repeatedVisits);
    state.counters["small_visit_ms"] = smallVisitMs;
    state.counters["areas"] = double(state.range(0));
    MeasureDocumentCounters(state, bench.made.file);
    // Target: at most 8.
    state.counters["peak_over_before_per_measures_byte"] = (peak - before) / state.counters["measures_MB"].value;
    // The test command's single run keeps this part cheap: small files.
    const int filesAreas = std::getenv("QERN_BENCH_SMOKE") ? 5 : int(state.range(0));
    state.counters["files_areas"] = filesAreas;
    const auto [firstRound, bothRounds] = MeasureFilesInTurn(
        bench, InventoryVisitSizes(filesAreas), [&](TIBF_File* file) { openFile(file); },
        [&] { MeasureVisit(enter, leave); }, leaveFile);
    state.counters["files_in_use_round1_MB"] = firstRound;
    // Target: at most 128 at 300 areas.
    state.counters["files_in_use_MB"] = bothRounds;
    if (!switched)
        state.SkipWithError("the presentation controller refused a switch");
}

} // namespace

// Five visits: the first reads the generated file's documents and its leave
// writes the document the engine made of them; the four later ones (each
// beside a baseline visit, after two pairs not counted) take the documents the
// visit before left and write what they hold.
BENCHMARK(BM_InventoryEnterLeave)->ArgsProduct({BenchSizes({75, 300})})->Iterations(5)->Unit(benchmark::kMillisecond);
