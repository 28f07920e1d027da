#include "BenchSizes.h"
#include "EntityJsonFileFixture.h"
#include "LoopbackHttpGet.h"
#include "MemoryUsage.h"
#include "TempDocuments.h"
#include "model/DataFolders.h"
#include "model/ModelReflection.h"
#include "proposal/MeasuresEngine.h"
#include "reportservice/RESTServiceModel.h"
#include "reportservice/ReportRESTServer.h"
#include "reportservice/ReportServiceContext.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>

// The report page's two largest reads over loopback, the server answering on
// this thread: GET /report/file on a file of N areas x 20 items (target under
// 200 ms at 300 areas), and GET /photos/photo on an N MB photo (target under
// 150 ms at 8 MB, the route's peak heap under 4x the file).

namespace {

class TBenchContext : public IReportServiceContext {
public:
    TRESTServiceModel* CurrentRESTData() const override { return model; }
    TIBF_File* CurrentFile() const override { return file; }
    QString PortalURL() const override { return {}; }
    void SaveAnchor() override { }
    void SendSignableDocumentReceived(const QString&) override { }

    TRESTServiceModel* model = nullptr;
    TIBF_File* file = nullptr;
};

void BM_ReportFileRoute(benchmark::State& state)
{
    RegisterModelClasses();
    jsonfile::FixtureFile fx = jsonfile::MakeFixtureFile(int(state.range(0)), 20);
    TMeasuresEngine engine;
    TRESTServiceModel model(&engine.ResultProjection(), &engine);
    TBenchContext context;
    context.model = &model;
    context.file = fx.file;
    TReportRESTServer server(0, {"file://"}, context);
    server.StartServer();
    // The route alone, answered in process: the rest of the time is the
    // loopback transfer and the benchmark's own client.
    const TRestHeaders headers
        = {{"Host", "127.0.0.1:" + QByteArray::number(server.ServerPort())}, {"Accept", "application/json"}};
    double routeSeconds = 1e9;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(server.Router().Answer("GET", "/report/file", headers, {}));
        routeSeconds = std::min(routeSeconds, double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["route_ms"] = routeSeconds * 1e3;

    TLoopbackHttpGet client(server.ServerPort());
    qsizetype bytes = 0;
    for (auto _ : state) {
        bytes = client.Get("/report/file").size();
        if (bytes < 1000) {
            state.SkipWithError("the service did not answer the file");
            break;
        }
    }
    state.counters["answer_MB"] = double(bytes) / 1e6;
}

void BM_PhotoRoute(benchmark::State& state)
{
    TempDocuments documents;
    const qsizetype fileSize = state.range(0) * 1024 * 1024;
    QByteArray photo(fileSize, Qt::Uninitialized);
    QRandomGenerator generator(74);
    generator.fillRange(reinterpret_cast<quint32*>(photo.data()), fileSize / 4);
    {
        QFile file(GetPhotosFolder() + "/PHOTO.jpg");
        if (!file.open(QIODevice::WriteOnly) || file.write(photo) != fileSize) {
            state.SkipWithError("cannot write the photo");
            return;
        }
    }
    photo = QByteArray();
    TBenchContext context;
    TReportRESTServer server(0, {"file://"}, context);
    server.StartServer();

    // The route's own peak, answered in process (the client's copy of the
    // answer belongs to the browser, not to the service).
    const TRestHeaders headers
        = {{"Host", "127.0.0.1:" + QByteArray::number(server.ServerPort())}, {"Accept", "application/json"}};
    THeapPeakSampler sampler;
    const qsizetype answerSize = server.Router().Answer("GET", "/photos/photo/PHOTO.jpg", headers, {}).body.size();
    state.counters["peak_heap_per_file"] = double(sampler.Stop()) / double(fileSize);

    TLoopbackHttpGet client(server.ServerPort());
    for (auto _ : state) {
        if (client.Get("/photos/photo/PHOTO.jpg").size() != answerSize) {
            state.SkipWithError("the service did not answer the photo");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * fileSize);
}

} // namespace

BENCHMARK(BM_ReportFileRoute)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (long areas : BenchSizes({60, 300}))
            b->Arg(areas);
    })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoRoute)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (long megabytes : BenchSizes({1, 8}))
            b->Arg(megabytes);
    })
    ->Unit(benchmark::kMillisecond);
