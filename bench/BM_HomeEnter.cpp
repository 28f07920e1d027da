#include "BenchSizes.h"
#include "ManualScheduler.h"
#include "NullFileScreenApplication.h"
#include "RecordingPromptService.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "screens/files/Home.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// Home entered: the anchor's files read, sorted, summarized (one measures
// engine each) and put into the list. Target: under 500 ms for 200 files of
// 30 areas x 40 items. And one keystroke in the filter box: the list follows
// without building any engine. Target: under 50 ms.

namespace {

// With the 40 items below this gives 1,200 items a file, so 240,000 items at 200 files.
constexpr int kAreasPerFile = 30;
constexpr int kItemsPerArea = 40;

// The application's file operations, as the registration unit offers them.
class TBenchFileScreenApplication : public TNullFileScreenApplication {
public:
    explicit TBenchFileScreenApplication(TQXApplication& app) : m_app(app) { }
    void SetSynchronizing(bool value) override { m_app.setSynchronizing(value); }
    TIBF_UserExtension* LoadAnchor() override
    {
        // The anchor found is also stored in the start-up object, so the application and the
        // screen work on the same instance.
        return m_app.StartupObject()->anchorObject = m_app.Database()->ObjectManager()->FindFirst<TIBF_UserExtension>();
    }
    void RemoveFile(TIBF_File* file) override { m_app.RemoveFile(file); }
    int GetAreaCount(TIBF_File* file) const override { return m_app.GetAreaCount(file); }
    int GetAreaItemCount(TIBF_File* file) const override { return m_app.GetAreaItemCount(file); }

private:
    // Not owned: HomeDevice holds the application these calls are passed on to.
    TQXApplication& m_app;
};

struct HomeDevice {
    QTemporaryDir dir;
    std::unique_ptr<TQXApplication> app;
    TRecordingPromptService prompts;
    TManualScheduler scheduler;
    std::unique_ptr<TBenchFileScreenApplication> files;
    std::unique_ptr<THome> frame;

    explicit HomeDevice(int fileCount)
    {
        // Must come before the application is built, so that its database is created in the
        // temporary folder.
        SetDocumentsFolder(dir.path());
        app = std::make_unique<TQXApplication>(nullptr, std::make_unique<TInMemorySecretStore>());
        app->InitializeMainView(nullptr);
        auto& om = *app->Database()->ObjectManager();
        om.Save(new TQXSettings);
        auto* anchor = new TIBF_UserExtension;
        for (int f = 0; f < fileCount; ++f) {
            auto* file = new TIBF_File;
            file->SetFileID(QStringLiteral("F%1").arg(f));
            // Files 0, 3, 6 and so on are New, the others InProgress, so the list holds a mix of
            // both states.
            file->SetFileState(f % 3 == 0 ? TEnumFileState::New : TEnumFileState::InProgress);
            // Scatters the dates so that creation order is not date order: files 0, 1, 2 and 3 get
            // days 45000, 45919, 45838 and 45757. As 7919 and 1000 share no factor, no day repeats
            // within 1,000 files.
            file->SetLastModifiedDate(TDateTime{45000.0 + (f * 7919) % 1000});
            auto* client = new TIBF_ClientInfo;
            client->SetCompany(QStringLiteral("Company %1").arg(f));
            client->SetStreetAddress1(QStringLiteral("%1 Main Street").arg(f));
            // Odd files are in Riverside, and no other text set here contains that word, so the
            // filter benchmark's text fits the city of half the files.
            client->SetCity(f % 2 ? QStringLiteral("Riverside") : QStringLiteral("Hilltop"));
            client->SetZip(QStringLiteral("%1").arg(10000 + f));
            // Both directions of the link are set here, as for the areas and items below.
            client->SetFile(file);
            file->SetClientInfo(client);
            anchor->TransferFiles().Add(file);
            for (int a = 0; a < kAreasPerFile; ++a) {
                auto* area = new TIBF_Area;
                area->SetName(QStringLiteral("Area %1").arg(a));
                area->SetFile(file);
                file->Areas().Add(area);
                for (int i = 0; i < kItemsPerArea; ++i) {
                    auto* item = new TIBF_AreaItem;
                    item->SetName(QStringLiteral("Item %1").arg(i));
                    // Counts run 1, 2, 3, 4 and repeat, which adds up to 100 pieces in an area of
                    // 40 items.
                    item->SetItemCount(1 + i % 4);
                    item->SetArea(area);
                    area->AreaItems().Add(item);
                }
            }
        }
        // The single save of the anchor comes after the graph is complete, because files, areas
        // and items are stored through it and not one by one.
        om.Save(anchor);
        om.Flush();
        files = std::make_unique<TBenchFileScreenApplication>(*app);
        TScreenContext context{*app, *app->Database(), *app->presentationController(), prompts, scheduler, *app};
        frame = std::make_unique<THome>(context, *files);
        frame->resize(1160, 768);
        // Drops the objects just built, so a benchmark starts from what the database holds and not
        // from the generator's instances.
        Reload();
    }
    ~HomeDevice()
    {
        // The screen was built on references to the application, so it has to go first.
        frame.reset();
        app.reset();
        SetDocumentsFolder(QString());
    }

    // As after a synchronization: nothing of the device is loaded.
    void Reload()
    {
        app->Database()->ClearObjectManager();
        // Clearing the object manager drops the settings too, so they are read again before the
        // screen needs them.
        app->ReloadSettings();
    }
    void LoadGraph() { app->StartupObject()->CheckAnchorObject(); }
    void Enter()
    {
        frame->Controller().BeforeEnterView();
        frame->Controller().AfterEnterView();
    }
    void Leave()
    {
        frame->Controller().BeforeLeaveView();
        frame->Controller().AfterLeaveView();
    }
};

} // namespace

// Warm: the device's graph is loaded, as the start-up and the end of a
// synchronization leave it (both load the anchor's whole graph before Home).
static void BM_HomeEnter(benchmark::State& state)
{
    HomeDevice device(int(state.range(0)));
    device.LoadGraph();
    for (auto _ : state) {
        device.Enter();
        // Leaving is needed before the next entry but is not part of the figure.
        state.PauseTiming();
        device.Leave();
        state.ResumeTiming();
    }
    // Counts files, so the reported rate is files entered per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HomeEnter)->ArgsProduct({BenchSizes({20, 200})})->Unit(benchmark::kMillisecond)->Iterations(5);

// Cold: nothing loaded, so Home's summaries read every area and item first.
static void BM_HomeEnterCold(benchmark::State& state)
{
    HomeDevice device(int(state.range(0)));
    for (auto _ : state) {
        device.Enter();
        state.PauseTiming();
        device.Leave();
        // Makes the next entry cold again, and only after the screen has been left. The first
        // entry is cold because the constructor ends with the same call.
        device.Reload();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HomeEnterCold)->ArgsProduct({BenchSizes({20, 200})})->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_HomeFilterKeystroke(benchmark::State& state)
{
    HomeDevice device(int(state.range(0)));
    device.LoadGraph();
    device.Enter();
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the shorter text back off the clock. Without it, the second and later rounds would
        // set the text already there and measure no change.
        device.frame->Controller().DoFilterChange(QStringLiteral("riversid"));
        state.ResumeTiming();
        // One more letter typed.
        device.frame->Controller().DoFilterChange(QStringLiteral("riverside"));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HomeFilterKeystroke)->ArgsProduct({BenchSizes({20, 200})})->Unit(benchmark::kMillisecond)->Iterations(20);
