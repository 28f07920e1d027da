#include "BenchSizes.h"
#include "ComposedProgram.h"
#include "DeviceWorkload.h"
#include "components/controls/ComponentFonts.h"
#include "components/listview/appearances/MultiDetailAppearances.h"
#include "model/DataFolders.h"
#include "model/WorkerThread.h"
#include "proposal/ProposalServices.h"
#include "screens/files/FileScreens.h"
#include "screens/inventory/InventoryScreens.h"
#include "screens/proposals/ProposalScreens.h"
#include "screens/sync/SyncScreens.h"
#include "shell/app/SecretStore.h"
#include "shell/screenkit/ScreenKit.h"
#include "shell/window/ViewMain.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

// Start-up as the assessor has it: a fresh process from its start to the
// first screen painted, on a device of 12 and 50 files of 30 areas x 50 items
// (1,500 items a file) whose user is signed in and whose files were started on
// before. The child is this executable: the process start, the libraries, the
// QApplication, the registrations main runs, the application object, the
// window, the screen kit with every screen, the start-up (settings, the
// anchor's whole-graph load, the rehash and its save, Home) and one paint.
// Left out: the splash's fixed one-second wait. Target: under 2 s at 50 files.
// With documents, see below.
//
// The raw baseline (raw_ms), timed in the same run on the same database: a
// fresh process of the same executable that does the same reads and writes
// with bare SQLite: every column of every row of every table read, the items'
// date set with one UPDATE, and each area's and file's date and stage
// documents written back, in one transaction.

namespace {

// The child's two roles, chosen by the environment.
constexpr const char* kStartupVariable = "QERN_BENCH_FRESH_STARTUP";
constexpr const char* kRawVariable = "QERN_BENCH_FRESH_RAW";

void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Milliseconds from starting the child until it says it is done.
double TimeChild(const char* variable, const QString& value, bool& succeeded)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), value);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The report page's browser refuses to start as root inside its sandbox.
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {});
    QByteArray said;
    while (!said.contains('\n') && child.waitForReadyRead(600000))
        said += child.readAllStandardOutput();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    child.waitForFinished(600000);
    succeeded = said.startsWith("done");
    return ms;
}

} // namespace

// The child's start-up: what app/main.cpp does, the start-up run at once
// instead of after the splash's wait.
int RunFreshStartup(const QString& documents)
{
    TComposedProgram program(documents);
    program.window->show();
    program.window->Timer1Timer();
    program.window->repaint();
    const bool home = program.application->presentationController()->CurrentView() == TViewEnum::Home;
    std::printf("%s\n", home ? "done" : "not at Home");
    std::fflush(stdout);
    // The database is written and closed by the start-up's own transactions;
    // taking the process down is not part of the start.
    std::_Exit(0);
}

// The child's bare SQLite pass over the same database.
int RunFreshRaw(const QString& path)
{
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    std::vector<std::string> tables;
    {
        sqlite3_stmt* names = nullptr;
        Check(sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &names, nullptr), db);
        while (sqlite3_step(names) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(names, 0)));
        sqlite3_finalize(names);
    }
    for (const std::string& table : tables) {
        sqlite3_stmt* all = nullptr;
        Check(sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &all, nullptr), db);
        while (sqlite3_step(all) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(all); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(all, c));
        sqlite3_finalize(all);
    }
    const double moment = 46000.5 + double(QDateTime::currentMSecsSinceEpoch() % 100000) / 1e6;
    sqlite3_stmt* items = nullptr;
    Check(sqlite3_prepare_v2(db, R"(UPDATE "IBF_AreaItem" SET "LastModifiedDate" = ?)", -1, &items, nullptr), db);
    Check(sqlite3_bind_double(items, 1, moment), db);
    Check(sqlite3_step(items), db);
    sqlite3_finalize(items);
    // Areas and files: the date and the two stage documents of each row.
    for (const char* table : {"IBF_Area", "IBF_File"}) {
        const std::string name(table);
        sqlite3_stmt* rows = nullptr;
        sqlite3_stmt* update = nullptr;
        Check(sqlite3_prepare_v2(
                  db, ("SELECT \"" + name + "_ID\", \"History\", \"Configuration\" FROM \"" + name + "\"").c_str(), -1,
                  &rows, nullptr),
              db);
        Check(sqlite3_prepare_v2(db,
                                 ("UPDATE \"" + name
                                  + "\" SET \"LastModifiedDate\" = ?, \"History\" = ?, "
                                    "\"Configuration\" = ? WHERE \""
                                  + name + "_ID\" = ?")
                                     .c_str(),
                                 -1, &update, nullptr),
              db);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            sqlite3_bind_double(update, 1, moment);
            for (int c = 0; c < 3; ++c)
                sqlite3_bind_text(update, c == 0 ? 4 : c + 1,
                                  reinterpret_cast<const char*>(sqlite3_column_text(rows, c)),
                                  sqlite3_column_bytes(rows, c), SQLITE_TRANSIENT);
            Check(sqlite3_step(update), db);
            sqlite3_reset(update);
        }
        sqlite3_finalize(rows);
        sqlite3_finalize(update);
    }
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    std::printf("done\n");
    std::fflush(stdout);
    std::_Exit(0);
}

// Run a child role when the environment names it; false otherwise.
bool RunFreshRawChild()
{
    const QString path = qEnvironmentVariable(kRawVariable);
    return !path.isEmpty() && RunFreshRaw(path) == 0;
}

bool RunFreshStartupChild()
{
    const QString folder = qEnvironmentVariable(kStartupVariable);
    return !folder.isEmpty() && RunFreshStartup(folder) == 0;
}

namespace {

// A device in a temporary documents folder, started once: the first start
// gives every object its hashes and stage documents, as the device's first
// start did.
struct TFreshDevice {
    QTemporaryDir dir;
    QString databasePath;
    double documentKiB = 0; // the documents' text of one file
    bool started = false;
};

std::unique_ptr<TFreshDevice> MakeFreshDevice(int files, const TDeviceShape& shape)
{
    auto device = std::make_unique<TFreshDevice>();
    SetDocumentsFolder(device->dir.path());
    {
        TQXApplication filler(nullptr, std::make_unique<TInMemorySecretStore>());
        filler.InitializeMainView(nullptr);
        FillDevice(filler, files, shape);
        auto& connection = filler.Database()->ObjectManager()->Connection();
        device->databasePath = connection.Path();
        auto sizes = connection.Prepare(
            QStringLiteral(R"(SELECT AVG(LENGTH(IFNULL("FileMeasures", '')) + LENGTH(IFNULL("FileProposals", '')) )"
                           R"(+ LENGTH(IFNULL("AreaItemNotes", '')) + LENGTH(IFNULL("FileNotes", '')) )"
                           R"(+ LENGTH(IFNULL("AreaNotes", ''))) FROM "IBF_File")"));
        if (sizes->Step())
            device->documentKiB = sizes->ColumnDouble(0) / 1024;
    }
    TWorkerThreads::FinishAll();
    SetDocumentsFolder(QString());
    TimeChild(kStartupVariable, device->dir.path(), device->started);
    return device;
}

} // namespace

// documents:1 is a device of 20 areas x 20 items a file whose files carry
// measures, proposals and notes (AddDeviceDocuments); its start is also set
// against the same device without documents (ratio_to_no_documents). Every
// device is also passed over by bare SQLite, and an empty device (signed in,
// no files) is started and passed over too: what a device's rows cost the
// start, beyond the fixed start, is set against what they cost bare SQLite
// (ratio_beyond_empty). Each pass is timed as often as each start, one after
// the other, and medians are compared with medians. Targets: at 50 files
// with documents 1.3x bare SQLite and 1.1x the start without documents; at
// 12 files ratio_beyond_empty 1.3.
static void BM_StartupFreshProcess(benchmark::State& state)
{
    const int files = int(state.range(0));
    const bool documents = state.range(1) != 0;
    const TDeviceShape shape = documents ? kDocumentsDeviceShape : TDeviceShape{};
    const std::unique_ptr<TFreshDevice> device = MakeFreshDevice(files, shape);
    const std::unique_ptr<TFreshDevice> without
        = documents ? MakeFreshDevice(files, kDocumentsDeviceShapeWithout) : nullptr;
    const std::unique_ptr<TFreshDevice> empty = MakeFreshDevice(0, shape);
    if (!device->started || (without && !without->started) || !empty->started) {
        state.SkipWithError("the start-up did not reach the Home screen");
        return;
    }
    bool succeeded = true;
    std::vector<double> starts, startsWithout, startsEmpty, raws, rawsWithout, rawsEmpty;
    // A start and a bare pass over a device, in turns.
    const auto round = [&](const TFreshDevice& d, std::vector<double>& startTimes, std::vector<double>& rawTimes) {
        if (succeeded)
            startTimes.push_back(TimeChild(kStartupVariable, d.dir.path(), succeeded));
        if (succeeded)
            rawTimes.push_back(TimeChild(kRawVariable, d.databasePath, succeeded));
    };
    for (auto _ : state) {
        round(*device, starts, raws);
        if (succeeded)
            state.SetIterationTime(starts.back() / 1e3);
        if (without)
            round(*without, startsWithout, rawsWithout);
        round(*empty, startsEmpty, rawsEmpty);
        if (!succeeded) {
            state.SkipWithError("a start-up or a bare pass did not finish");
            return;
        }
    }
    const auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        return n == 0 ? 0.0 : n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    };
    const double start = median(starts);
    const double raw = median(raws);
    state.counters["start_ms"] = start;
    state.counters["raw_ms"] = raw;
    state.counters["ratio_to_raw"] = start / raw;
    const double emptyStart = median(startsEmpty);
    const double emptyRaw = median(rawsEmpty);
    state.counters["empty_ms"] = emptyStart;
    state.counters["raw_empty_ms"] = emptyRaw;
    state.counters["ratio_beyond_empty"] = (start - emptyStart) / std::max(raw - emptyRaw, 1e-3);
    if (without) {
        const double startWithout = median(startsWithout);
        const double rawWithout = median(rawsWithout);
        state.counters["no_documents_ms"] = startWithout;
        state.counters["ratio_to_no_documents"] = start / startWithout;
        state.counters["document_KiB_per_file"] = device->documentKiB;
        // What the documents cost bare SQLite itself.
        state.counters["raw_no_documents_ms"] = rawWithout;
        state.counters["raw_ratio_to_no_documents"] = raw / rawWithout;
    }
    state.counters["items"] = double(files * shape.areasPerFile * shape.itemsPerArea);
}
BENCHMARK(BM_StartupFreshProcess)
    ->ArgsProduct({BenchSizes({12, 50}), {0, 1}})
    ->ArgNames({"files", "documents"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(std::getenv("QERN_BENCH_SMOKE") ? 1 : 5);
