#include "BenchSizes.h"
#include "ProposalFileFixture.h"
#include "ProposalScreenFakes.h"
#include "ScreenTestContext.h"
#include "model/DataFolders.h"
#include "platform/json/JsonText.h"
#include "reportservice/ReportRESTServer.h"
#include "screens/proposals/page/ControllerProposalNew.h"
#include "sync/LogoHelper.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

void WriteBenchFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The report page's read road as a template walks it: the six GETs of the
// shown proposal's projections, the proposal, the configuration, the file, a
// 200 KB photo and a logo, answered in process by the service the proposals
// screen started, on a file of N areas x 20 items with three options each
// (argument: N, 75 and 300). Target: under 400 ms at 300 areas. The first
// road after the model is published writes the file's answer (first_ms); the
// page's later reads are served from it. The raw baseline (raw_ms): the same
// six bodies as plain nlohmann dumps of their documents and the two pictures
// read from their files, timed in the same run.
void BM_ReportReadRoad(benchmark::State& state)
{
    TScreenTestContext ctx;
    const TProposalFileFixture file
        = MakeProposalFileFixture({.areas = int(state.range(0)), .itemsPerArea = 20, .proposals = 2}, ctx.application);
    ctx.selection.file = file.file;
    WriteBenchFile(QDir(GetPhotosFolder()).filePath(QStringLiteral("photo.jpg")), QByteArray(200 * 1024, 'p'));
    WriteBenchFile(QDir(GetLogosFolder()).filePath(QStringLiteral("logo.png")), QByteArray(8 * 1024, 'l'));
    WriteBenchFile(LogoIndexFileName(), R"({"items":[{"utilityName":"Power","logoFilename":"logo.png"}]})");

    QStringList log;
    TFakeProposalView view(log);
    TFakeProposalScreenContext proposals(log, ctx.application);
    TControllerProposalNew controller(view, ctx.Context(), ctx.application, proposals, 0);
    controller.PrepareView();
    controller.BeforeEnterView();
    controller.AfterEnterView();
    TReportRESTServer* server = controller.ReportServer();
    if (!server || !server->IsRunning() || !proposals.currentRESTData) {
        state.SkipWithError("the proposals screen published no report service");
        return;
    }
    const TRestHeaders headers = {{"Host", "127.0.0.1:" + QByteArray::number(server->ServerPort())},
                                  {"Accept", "application/json"},
                                  {"Origin", "file://"}};
    const char* const roads[] = {"/report/resultProjections", "/report/proposal",  "/report/configXML", "/report/file",
                                 "/photos/photo/photo.jpg",   "/photos/logo/Power"};
    const char* const names[] = {"projections_ms", "proposal_ms", "config_ms", "file_ms", "photo_ms", "logo_ms"};
    // The first road after publishing, timed on its own.
    QElapsedTimer first;
    first.start();
    for (const char* road : roads)
        if (server->Router().Answer("GET", QString::fromLatin1(road), headers, {}).status != 200) {
            state.SkipWithError("the first road failed");
            return;
        }
    const double firstSeconds = double(first.nsecsElapsed()) / 1e9;
    double roadSeconds[6] = {};
    qsizetype bytes = 0;
    qsizetype fileBytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (int r = 0; r < 6; ++r) {
            const char* road = roads[r];
            QElapsedTimer timer;
            timer.start();
            const TRestResponse response = server->Router().Answer("GET", QString::fromLatin1(road), headers, {});
            if (response.status != 200) {
                const std::string error = "GET " + std::string(road) + " answered " + std::to_string(response.status);
                state.SkipWithError(error.c_str());
                break;
            }
            roadSeconds[r] += double(timer.nsecsElapsed()) / 1e9;
            bytes += response.body.size();
            if (r == 3)
                fileBytes = response.body.size();
        }
    }
    // The raw baseline: the JSON answers parsed once, then dumped; the
    // pictures read whole.
    std::vector<qern::json::Json> documents;
    for (int r = 0; r < 4; ++r) {
        const TRestResponse response = server->Router().Answer("GET", QString::fromLatin1(roads[r]), headers, {});
        documents.push_back(
            qern::json::Json::parse(response.body.constData(), response.body.constData() + response.body.size()));
    }
    double raw = 1e9;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (const qern::json::Json& document : documents)
            benchmark::DoNotOptimize(document.dump());
        for (const QString& picture : {QDir(GetPhotosFolder()).filePath(QStringLiteral("photo.jpg")),
                                       QDir(GetLogosFolder()).filePath(QStringLiteral("logo.png"))}) {
            QFile file(picture);
            if (file.open(QIODevice::ReadOnly))
                benchmark::DoNotOptimize(file.readAll());
        }
        raw = std::min(raw, double(timer.nsecsElapsed()) / 1e9);
    }
    double total = 0;
    for (int r = 0; r < 6; ++r)
        total += roadSeconds[r];
    total /= double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["first_ms"] = firstSeconds * 1e3;
    state.counters["raw_ms"] = raw * 1e3;
    state.counters["ratio_to_raw"] = total / raw;
    state.counters["first_ratio_to_raw"] = firstSeconds / raw;
    for (int r = 0; r < 6; ++r)
        state.counters[names[r]]
            = roadSeconds[r] * 1e3 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["answers_MB"] = double(bytes) / 1e6;
    state.counters["file_MB"] = double(fileBytes) / 1e6;
    controller.BeforeLeaveView();
    controller.AfterLeaveView();
}
BENCHMARK(BM_ReportReadRoad)->ArgsProduct({BenchSizes({75, 300})})->Unit(benchmark::kMillisecond);

} // namespace
