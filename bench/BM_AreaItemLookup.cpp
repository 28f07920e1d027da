#include "BenchSizes.h"
#include "MemoryUsage.h"
#include "model/DataFolders.h"
#include "services/AreaItemLookup.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The catalog search over a generated index: a few hundred classes, captions
// and filter texts of realistic length, a tenth of the items recommended.
// Targets on the reference machine at 300,000 items: load under 1.5 s,
// program-stage rebuild under 30 ms, keystroke under 5 ms.

namespace {

const char* const kWords[]
    = {"led",   "lamp",  "troffer",  "fixture", "motor",   "pump",  "boiler", "chiller", "exhaust", "fan", "sensor",
       "panel", "strip", "retrofit", "kit",     "ballast", "drive", "valve",  "heat",    "window",  "door"};

void WriteIndex(int lines)
{
    QFile file(GetCSVFolder() + QStringLiteral("/searchIndex.csv"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QRandomGenerator random(7);
    QByteArray chunk;
    for (int i = 0; i < lines; ++i) {
        QByteArray caption;
        for (int w = 0; w < 4; ++w)
            caption += QByteArray(kWords[random.bounded(int(std::size(kWords)))]) + ' ';
        caption += QByteArray::number(i);
        const QByteArray className = "IBF_Class" + QByteArray::number(i % 300);
        chunk += caption + " " + className + " manufacturer model " + QByteArray::number(i * 7) + "," + className + ","
            + QUuid::createUuid().toByteArray() + ",0,\"" + caption + "\",hash" + QByteArray::number(i) + ","
            + (i % 10 == 0 ? "-1" : "0") + "," + (i % 3 == 0 ? "Office" : "") + "\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
}

// A documents folder with an index of the given size, removed afterwards.
struct IndexFolder {
    QTemporaryDir dir;
    explicit IndexFolder(int lines)
    {
        SetDocumentsFolder(dir.path());
        WriteIndex(lines);
    }
    ~IndexFolder() { SetDocumentsFolder(QString()); }
};

void LoadAndWait(TAreaItemLookup& lookup)
{
    lookup.Initialize();
    // Sleeps until the completion is posted, so the wait takes no CPU from the loader.
    while (!lookup.IsListAvailable())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void FilterAll(TAreaItemLookup& lookup, const QString& text, const QStringList* excluded)
{
    lookup.Filter(text, nullptr, true, true, QString(), excluded, nullptr, QString());
}

} // namespace

static void BM_AreaItemLookupLoad(benchmark::State& state)
{
    IndexFolder folder(int(state.range(0)));
    for (auto _ : state) {
        TAreaItemLookup lookup;
        LoadAndWait(lookup);
        benchmark::DoNotOptimize(lookup.TotalCount());
    }
}
BENCHMARK(BM_AreaItemLookupLoad)
    ->ArgsProduct({BenchSizes({30000, 300000})})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The reading alone, on the calling thread.
static void BM_SearchIndexRead(benchmark::State& state)
{
    IndexFolder folder(int(state.range(0)));
    const QString path = GetCSVFolder() + QStringLiteral("/searchIndex.csv");
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        TSearchIndex index;
        LoadSearchIndex(path, index, nullptr);
        state.counters["heap_bytes_per_item"] = double(HeapInUse() - before) / double(index.Count());
        benchmark::DoNotOptimize(index.Count());
    }
}
BENCHMARK(BM_SearchIndexRead)->ArgsProduct({BenchSizes({30000, 100000, 300000})})->Unit(benchmark::kMillisecond);

// After an item is added the screen passes a longer exclusion list, which
// rebuilds the program stage.
static void BM_AreaItemLookupProgramStage(benchmark::State& state)
{
    IndexFolder folder(int(state.range(0)));
    TAreaItemLookup lookup;
    LoadAndWait(lookup);
    QStringList excluded{QStringLiteral("led lamp fan kit 12")};
    int added = 0;
    for (auto _ : state) {
        excluded << QStringLiteral("added item %1").arg(++added);
        FilterAll(lookup, QString(), &excluded);
        benchmark::DoNotOptimize(lookup.FilterCount());
    }
}
BENCHMARK(BM_AreaItemLookupProgramStage)->ArgsProduct({BenchSizes({30000, 300000})})->Unit(benchmark::kMillisecond);

// One keystroke on the whole catalog: the first letter, then the next one.
static void BM_AreaItemLookupKeystroke(benchmark::State& state)
{
    IndexFolder folder(int(state.range(0)));
    TAreaItemLookup lookup;
    LoadAndWait(lookup);
    FilterAll(lookup, QString(), nullptr);
    const QString texts[] = {QStringLiteral("l"), QStringLiteral("le")};
    const QString text = texts[state.range(1)];
    for (auto _ : state) {
        state.PauseTiming();
        FilterAll(lookup, state.range(1) == 0 ? QString() : texts[0], nullptr);
        state.ResumeTiming();
        FilterAll(lookup, text, nullptr);
        benchmark::DoNotOptimize(lookup.FilterCount());
    }
}
BENCHMARK(BM_AreaItemLookupKeystroke)
    ->ArgsProduct({BenchSizes({30000, 300000}), {0, 1}})
    ->Unit(benchmark::kMillisecond);
