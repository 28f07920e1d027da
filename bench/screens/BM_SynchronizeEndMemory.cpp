#include "BenchSizes.h"
#include "FakeServer.h"
#include "MemoryUsage.h"
#include "TempDocuments.h"
#include "model/LocalDatabase.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "model/json/QuendraJSONSerializer.h"
#include "screens/sync/ControllerSynchronize.h"
#include "screens/sync/SyncScreenApplication.h"
#include "screens/sync/SyncServerRoutes.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"
#include "shell/screenkit/PromptService.h"
#include "shell/screenkit/QtScheduler.h"
#include "sync/QRXRestClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

// A synchronization that brings files with large documents from the fake
// server on 127.0.0.1 (each file's notes: 2 MB of text), run as the
// Synchronize screen runs it: the real runner on its worker thread, every
// stage, the end saved. What the user waits for is the run (run_ms), beside
// the raw baseline of the same transfers, the plain GETs of the same file
// texts through the same HTTP layer (raw_get_ms), with their ratio. The
// memory kept after the run's end (kept_MB: the anonymous resident set after
// the run less before it, taken once the set-up's free memory is handed back;
// negative when the run's end handed back more than it kept) has a target:
// within 64 MB of before, at 20 files (a miss is reported as the benchmark's
// error). peak_MB: the anonymous peak during the run; documents_MB: the
// documents the run brought.

namespace {

constexpr std::size_t kKeptTargetBytes = std::size_t(64) << 20;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr int kNotesPerFile = 200;
constexpr int kNoteTextBytes = 10 * 1024;

class NullSynchronizeView : public ISynchronizeView {
public:
    void InitializeToolHeader() override { }
    void SetIndicators(TSyncIndicators) override { }
    void SetButtonsEnabled(bool) override { }
    void SetStepText(const QString&) override { }
    void SetProgressText(const QString&) override { }
    void ShowIntroduction(const QStringList&) override { }
    void ShowIntroductionTab() override { }
    void ShowCompletion(const QString& title, const QString&) override { completion = title; }
    void ClearLog() override { }
    void AppendLog(const QString&) override { }
    void CopyToClipboard(const QString&) override { }
    QString completion;
};

class NullPrompts : public IPromptService {
public:
    void ShowMessage(const QString&) override { }
    void ShowMessageAndWait(const QString&) override { }
    bool ConfirmOkCancel(const QString&) override { return true; }
    bool ConfirmYesNo(const QString&) override { return true; }
    std::optional<QString> AskPassword(const QString&) override { return std::nullopt; }
};

// A device signed in to the fake server, which holds `files` assigned files
// with 2 MB of notes each (made on the device, written as entity JSON, then
// gone from it).
struct SyncMemoryDevice {
    TempDocuments docs;
    FakeServer server;
    std::unique_ptr<TQXApplication> app;
    QStringList ids;
    QList<QByteArray> texts;
    qint64 documentBytes = 0;

    explicit SyncMemoryDevice(int files)
    {
        app = std::make_unique<TQXApplication>(nullptr, std::make_unique<TInMemorySecretStore>());
        app->InitializeMainView(nullptr);
        app->StartupObject()->StartWorkingAction(); // the settings row
        TQXSettings* settings = app->Settings();
        settings->SetPortalURL(server.BaseURL());
        settings->SetUsername(QStringLiteral("pat"));
        settings->SetPassword(QStringLiteral("pw"));
        app->CheckAnchorObject();
        app->SaveAnchor();
        const QString noteText(kNoteTextBytes, QLatin1Char('n'));
        for (int f = 0; f < files; ++f) {
            auto* file = new TIBF_File;
            file->SetFileType(TEnumFileType::SiteAssessmentData);
            file->SetFileID(QStringLiteral("F-%1").arg(f));
            auto* client = new TIBF_ClientInfo;
            client->SetCompany(QStringLiteral("Company %1").arg(f));
            file->SetClientInfo(client);
            TAreaItemNoteHelper notes;
            for (int n = 0; n < kNotesPerFile; ++n)
                notes.AddTextNote(QStringLiteral("H%1").arg(n), noteText);
            const QString json = notes.ToJson();
            documentBytes += json.toUtf8().size();
            file->SetAreaItemNotes(json);
            app->AnchorObject()->TransferFiles().Add(file);
            app->SaveAnchor();
            ids << app->Database()->ObjectManager()->IdOf(file).toString(QUuid::WithoutBraces).toUpper();
            texts << TQuendraJsonSerializer().ToJson(file).toUtf8();
        }
        app->Database()->ClearSpecificBOList<TIBF_File>();
        app->Database()->ClearSpecificBOList<TIBF_ClientInfo>();
        app->Database()->ClearObjectManager();
        app->ReloadSettings();
        app->CheckAnchorObject();

        server.AcceptSignIn("T1", "U1", "Pat Doe");
        server.KeepBodies(false);
        ServeAccountAndLibrary(server);
        QStringList list;
        for (const QString& id : ids)
            list << QStringLiteral(R"({"id":"%1","fileInfo":{"fileType":"SiteAssessmentData"}})").arg(id);
        server.Route("GET", "Files/AssignedFiles", FakeReply::Json(("[" + list.join(',') + "]").toUtf8()));
        server.Handle("GET", "Files/File", [ids = ids, texts = texts](const FakeRequest& r) {
            return FakeReply::Json(texts.value(ids.indexOf(r.Query("id"))));
        });
        server.Route("POST", "Files/PostOrPutFile", FakeReply::Json("{}"));
    }
    ~SyncMemoryDevice() { app.reset(); }
};

// The same file texts fetched plainly, the fastest of a few rounds.
double RawGetMs(const SyncMemoryDevice& device)
{
    TQRXRestClient client(device.server.BaseURL() + "/qrx/v1/");
    TQRXRestRequest request;
    TQRXRestResponse response;
    double best = 1e12;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (const QString& id : device.ids) {
            request.Reset(TRESTRequestMethod::rmGET, "Files/File");
            request.AddParameter("accessToken", "T1");
            request.AddParameter("id", id);
            client.Execute(request, response);
        }
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

static void BM_SynchronizeEndMemory(benchmark::State& state)
{
    const int files = int(state.range(0));
    SyncMemoryDevice device(files);
    TQXApplication& app = *device.app;
    NullSynchronizeView view;
    NullPrompts prompts;
    TQtScheduler scheduler;
    TQXSyncScreenApplication syncApplication(app);
    TScreenContext context{app, *app.Database(), *app.presentationController(), prompts, scheduler, app};
    TControllerSynchronize controller(view, context, app, syncApplication);
    controller.PrepareView();
    controller.BeforeEnterView();
    controller.AfterEnterView();
    const double rawMs = RawGetMs(device);
    double keptMB = 0;
    std::size_t peak = 0;
    double runMs = 0;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        // What the set-up left free is not the run's to keep.
        HandBackAllFreeMemory();
        ResetResidentPeak();
        const std::size_t before = AnonResidentBytes();
        QElapsedTimer timer;
        timer.start();
        controller.DoStartSync();
        // The stages' events and the run's end come through the event loop.
        while (controller.IsRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        runMs = double(timer.nsecsElapsed()) / 1e6;
        const std::size_t after = AnonResidentBytes();
        keptMB = (double(after) - double(before)) / 1e6;
        peak = std::max(peak, AnonResidentPeakBytes() > before ? AnonResidentPeakBytes() - before : 0);
    }
    if (view.completion != QStringLiteral("Sync Complete"))
        state.SkipWithError(("the run ended " + view.completion).toUtf8().constData());
    else if (files >= 20 && keptMB > double(kKeptTargetBytes) / 1e6)
        // A skipped run reports no counters: the figure goes in the error.
        state.SkipWithError(QStringLiteral("%1 MiB kept after the run, %2 MiB over its limit of %3 MiB")
                                .arg(keptMB * 1e6 / kMiB, 0, 'f', 1)
                                .arg((keptMB * 1e6 - double(kKeptTargetBytes)) / kMiB, 0, 'f', 1)
                                .arg(double(kKeptTargetBytes) / kMiB, 0, 'f', 0)
                                .toUtf8()
                                .constData());
    state.counters["run_ms"] = runMs;
    state.counters["raw_get_ms"] = rawMs;
    state.counters["run_to_raw"] = rawMs > 0 ? runMs / rawMs : 0;
    state.counters["kept_MB"] = keptMB;
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["documents_MB"] = double(device.documentBytes) / 1e6;
}
BENCHMARK(BM_SynchronizeEndMemory)->ArgsProduct({BenchSizes({4, 20})})->Unit(benchmark::kMillisecond)->Iterations(1);
