#include "BenchSizes.h"
#include "ManualScheduler.h"
#include "NullFileScreenApplication.h"
#include "RecordingPromptService.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "screens/files/home/Home.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdexcept>

// Home entered: the anchor's files read, sorted, summarized (one measures
// engine each) and put into the list. Target: under 500 ms for 200 files of
// 30 areas x 40 items, nothing of the device loaded (as after a start-up or a
// synchronization cleared it); measured at 50 and 200 files against the same
// reads done with bare SQLite. And one keystroke in the filter box: the list follows
// without building any engine. Target: under 50 ms.

namespace {

constexpr int kAreasPerFile = 30;
constexpr int kItemsPerArea = 40;

// The application's file operations, as the registration unit offers them.
class TBenchFileScreenApplication : public TNullFileScreenApplication {
public:
    explicit TBenchFileScreenApplication(TQXApplication& app) : m_app(app) { }
    void SetSynchronizing(bool value) override { m_app.setSynchronizing(value); }
    TIBF_UserExtension* LoadAnchor() override
    {
        return m_app.StartupObject()->anchorObject = m_app.Database()->ObjectManager()->FindFirst<TIBF_UserExtension>();
    }
    void RemoveFile(TIBF_File* file) override { m_app.RemoveFile(file); }
    qint64 GetAreaCount(TIBF_File* file) const override { return m_app.GetAreaCount(file); }
    qint64 GetAreaItemCount(TIBF_File* file) const override { return m_app.GetAreaItemCount(file); }

private:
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
        SetDocumentsFolder(dir.path());
        app = std::make_unique<TQXApplication>(nullptr, std::make_unique<TInMemorySecretStore>());
        app->InitializeMainView(nullptr);
        auto& om = *app->Database()->ObjectManager();
        om.Save(new TQXSettings);
        auto* anchor = new TIBF_UserExtension;
        for (int f = 0; f < fileCount; ++f) {
            auto* file = new TIBF_File;
            file->SetFileID(QStringLiteral("F%1").arg(f));
            file->SetFileState(f % 3 == 0 ? TEnumFileState::New : TEnumFileState::InProgress);
            file->SetLastModifiedDate(TDateTime{45000.0 + (f * 7919) % 1000});
            auto* client = new TIBF_ClientInfo;
            client->SetCompany(QStringLiteral("Company %1").arg(f));
            client->SetStreetAddress1(QStringLiteral("%1 Main Street").arg(f));
            client->SetCity(f % 2 ? QStringLiteral("Riverside") : QStringLiteral("Hilltop"));
            client->SetZip(QStringLiteral("%1").arg(10000 + f));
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
                    item->SetItemCount(1 + i % 4);
                    item->SetArea(area);
                    area->AreaItems().Add(item);
                }
            }
        }
        om.Save(anchor);
        om.Flush();
        files = std::make_unique<TBenchFileScreenApplication>(*app);
        TScreenContext context{*app, *app->Database(), *app->presentationController(), prompts, scheduler, *app};
        frame = std::make_unique<THome>(context, *files);
        frame->resize(1160, 768);
        Reload();
    }
    ~HomeDevice()
    {
        frame.reset();
        app.reset();
        SetDocumentsFolder(QString());
    }

    // As after a synchronization: nothing of the device is loaded.
    void Reload()
    {
        app->Database()->ClearObjectManager();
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
        state.PauseTiming();
        device.Leave();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HomeEnter)->ArgsProduct({BenchSizes({20, 200})})->Unit(benchmark::kMillisecond)->Iterations(5);

namespace {

void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Steps every row of the statement, every column read as a load reads it.
void StepAll(sqlite3* db, sqlite3_stmt* statement)
{
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
    Check(rc, db);
    sqlite3_reset(statement);
}

// What Home's entry reads, with the SQLite C API on its own connection: the
// settings, the anchor, its files with their clients and to-dos, and for each
// file its areas and the items summed per area and history.
double RawHomeReadSeconds(const QString& path)
{
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    QElapsedTimer timer;
    timer.start();
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (const char* table : {"QXSettings", "IBF_UserExtension", "IBF_File", "IBF_ClientInfo", "IBF_ToDo"}) {
        sqlite3_stmt* all = nullptr;
        if (sqlite3_prepare_v2(db, (std::string("SELECT * FROM \"") + table + "\"").c_str(), -1, &all, nullptr)
            != SQLITE_OK)
            continue; // a table the device does not have
        StepAll(db, all);
        sqlite3_finalize(all);
    }
    sqlite3_stmt* files = nullptr;
    sqlite3_stmt* areas = nullptr;
    sqlite3_stmt* items = nullptr;
    Check(sqlite3_prepare_v2(db, R"(SELECT "IBF_File_ID" FROM "IBF_File")", -1, &files, nullptr), db);
    Check(sqlite3_prepare_v2(
              db, R"(SELECT "IBF_Area_ID", "AreaCount", "History" FROM "IBF_Area" WHERE "IBF_Area_File_ID" = ?)", -1,
              &areas, nullptr),
          db);
    Check(sqlite3_prepare_v2(db,
                             R"(SELECT "IBF_AreaItem_Area_ID", "History", SUM(MAX(1, IFNULL("ItemCount", 0))) )"
                             R"(FROM "IBF_AreaItem" WHERE "IBF_AreaItem_Area_ID" IN )"
                             R"((SELECT "IBF_Area_ID" FROM "IBF_Area" WHERE "IBF_Area_File_ID" = ?) GROUP BY 1, 2)",
                             -1, &items, nullptr),
          db);
    while (sqlite3_step(files) == SQLITE_ROW) {
        const auto* id = sqlite3_column_text(files, 0);
        const int size = sqlite3_column_bytes(files, 0);
        for (sqlite3_stmt* statement : {areas, items}) {
            Check(sqlite3_bind_text(statement, 1, reinterpret_cast<const char*>(id), size, SQLITE_TRANSIENT), db);
            StepAll(db, statement);
        }
    }
    for (sqlite3_stmt* statement : {files, areas, items})
        sqlite3_finalize(statement);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    sqlite3_close(db);
    return seconds;
}

} // namespace

// Cold: nothing loaded; the counts come from the stored rows. The raw
// baseline (raw_ms, best of three) is timed in the same run on the same database.
static void BM_HomeEnterCold(benchmark::State& state)
{
    HomeDevice device(int(state.range(0)));
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        device.Enter();
        seconds += double(timer.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        device.Leave();
        device.Reload();
        state.ResumeTiming();
    }
    double raw = 1e9;
    for (int round = 0; round < 3; ++round)
        raw = std::min(raw, RawHomeReadSeconds(device.app->Database()->ObjectManager()->Connection().Path()));
    state.counters["raw_ms"] = raw * 1e3;
    state.counters["ratio_to_raw"] = seconds / double(state.iterations()) / raw;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HomeEnterCold)->ArgsProduct({BenchSizes({50, 200})})->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_HomeFilterKeystroke(benchmark::State& state)
{
    HomeDevice device(int(state.range(0)));
    device.LoadGraph();
    device.Enter();
    for (auto _ : state) {
        state.PauseTiming();
        device.frame->Controller().DoFilterChange(QStringLiteral("riversid"));
        state.ResumeTiming();
        // One more letter typed.
        device.frame->Controller().DoFilterChange(QStringLiteral("riverside"));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HomeFilterKeystroke)->ArgsProduct({BenchSizes({20, 200})})->Unit(benchmark::kMillisecond)->Iterations(20);
