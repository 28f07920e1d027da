#include "BenchSizes.h"
#include "InventoryBench.h"
#include "platform/json/JsonParse.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

// Reading the measures document of the inventory workload (N areas x 20
// items, 600 transformations; argument: N) into a fresh document, as binding
// a file does: a text no earlier read has seen on every call (one digit of
// the first id changed in a fresh copy), so no kept document or buffer can
// answer it. Timed in the same run on the same texts: the streaming reader
// (nlohmann's events into the DOM, then the same reading of the fields) and
// nlohmann's plain parse of the UTF-8 bytes. Target: at most 0.6 of the
// streaming reader.

namespace {

// A copy of text with its own buffer, one hex digit of the first id set to
// the call's number.
QString FreshText(const QString& text, qsizetype digitAt, int call)
{
    QString fresh(text.constData(), text.size());
    if (digitAt >= 0)
        fresh[digitAt] = QLatin1Char("0123456789ABCDEF"[call % 16]);
    return fresh;
}

std::unique_ptr<TMeasures> ReadStreaming(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const qern::json::Json root = qern::json::ParseJsonStreaming(
        std::string_view(utf8.constData(), std::size_t(utf8.size())), qern::json::kDefaultMaxDepth);
    TMeasures::Fields().RequireLists(root);
    auto measures = std::make_unique<TMeasures>();
    TMeasures::Fields().Read(*measures, root);
    return measures;
}

double Ms(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

void BM_JsonRead(benchmark::State& state)
{
    const TInventoryWorkloadSizes sizes = InventoryVisitSizes(int(state.range(0)));
    const InventoryBench bench(sizes);
    const QString text = bench.made.file->FileMeasures().value_or(QString());
    const qsizetype idAt = text.indexOf(QLatin1String("\"id\":\"{"));
    const qsizetype digitAt = idAt >= 0 ? idAt + 7 : -1;
    double ownMs = 0, streamingMs = 0, nlohmannMs = 0;
    int call = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        const QString own = FreshText(text, digitAt, call++);
        timer.start();
        std::unique_ptr<TMeasures> read = TMeasuresEngine::MeasuresFromJSON(own);
        const double ms = Ms(timer);
        state.SetIterationTime(ms / 1e3);
        ownMs += ms;
        if (!read || read->items.empty()) {
            state.SkipWithError("the measures document read empty");
            return;
        }
        read.reset();

        const QString streaming = FreshText(text, digitAt, call++);
        timer.start();
        benchmark::DoNotOptimize(ReadStreaming(streaming));
        streamingMs += Ms(timer);

        const std::string utf8 = FreshText(text, digitAt, call++).toStdString();
        timer.start();
        benchmark::DoNotOptimize(nlohmann::ordered_json::parse(utf8));
        nlohmannMs += Ms(timer);
    }
    const double calls = double(state.iterations());
    state.counters["measures_MB"] = double(text.toUtf8().size()) / 1e6;
    state.counters["read_ms"] = ownMs / calls;
    state.counters["streaming_ms"] = streamingMs / calls;
    state.counters["nlohmann_ms"] = nlohmannMs / calls;
    state.counters["ratio_to_streaming"] = ownMs / streamingMs;
    state.counters["ratio_to_nlohmann"] = ownMs / nlohmannMs;
}

} // namespace

BENCHMARK(BM_JsonRead)
    ->ArgsProduct({BenchSizes({75, 300})})
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
