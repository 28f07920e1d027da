#include "BenchSizes.h"
#include "DeviceWorkload.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/orm/ObjectManager.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

// The whole-device restamp as the start-up and every synchronization run it:
// the device's graph is loaded afresh (the anchor check's whole-graph load),
// then every item, area and file gets its hash, date and stage stamp again and
// the changes are saved. Devices of 10 and 50 files of 30 areas x 50 items.
//
// The raw baseline, timed in the same run on the same database: the same rows
// stepped with the SQLite C API (every column read) and the columns the rehash
// writes (the date, and the stage history of areas and files) written to the same rows
// with one prepared UPDATE each, in one transaction. Target: ratio_to_raw <= 2.

namespace {

struct BenchDevice {
    QTemporaryDir dir;
    std::unique_ptr<TQXApplication> app;

    explicit BenchDevice(int files)
    {
        SetDocumentsFolder(dir.path());
        app = std::make_unique<TQXApplication>(nullptr, std::make_unique<TInMemorySecretStore>());
        app->InitializeMainView(nullptr);
        FillDevice(*app, files);
        // The first rehash gives every object its stage documents and hashes.
        app->Database()->ClearObjectManager();
        app->StartupObject()->ReloadSettings();
        app->StartupObject()->CheckAnchorObject();
        app->RehashFiles();
    }
    ~BenchDevice()
    {
        app.reset();
        SetDocumentsFolder(QString());
    }
};

void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Every column of every row of the table read, as a load reads them; the
// given columns of each row written back through one prepared UPDATE.
void RawPass(sqlite3* db, const char* table, const std::vector<const char*>& written, const char* stamp)
{
    sqlite3_stmt* select = nullptr;
    const std::string selectSql = std::string("SELECT * FROM \"") + table + "\"";
    Check(sqlite3_prepare_v2(db, selectSql.c_str(), -1, &select, nullptr), db);
    std::string updateSql = std::string("UPDATE \"") + table + "\" SET ";
    for (std::size_t k = 0; k < written.size(); ++k)
        updateSql += std::string(k ? ", \"" : "\"") + written[k] + "\" = ?";
    const std::string idName = std::string(table) + "_ID";
    updateSql += " WHERE \"" + idName + "\" = ?";
    sqlite3_stmt* update = nullptr;
    Check(sqlite3_prepare_v2(db, updateSql.c_str(), -1, &update, nullptr), db);
    const int columns = sqlite3_column_count(select);
    std::vector<int> writtenColumns;
    int idColumn = 0;
    for (int c = 0; c < columns; ++c) {
        const char* name = sqlite3_column_name(select, c);
        if (name == idName)
            idColumn = c;
        for (const char* w : written)
            if (std::string_view(name) == w)
                writtenColumns.push_back(c);
    }
    std::vector<std::string> values(columns);
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, c));
            values[c].assign(text ? text : "", std::size_t(sqlite3_column_bytes(select, c)));
        }
        // The date column first, then the documents as read (the same size
        // as the restamped ones).
        Check(sqlite3_bind_text(update, 1, stamp, -1, SQLITE_STATIC), db);
        for (std::size_t k = 1; k < writtenColumns.size(); ++k)
            Check(sqlite3_bind_text(update, int(k + 1), values[writtenColumns[k]].data(),
                                    int(values[writtenColumns[k]].size()), SQLITE_STATIC),
                  db);
        Check(sqlite3_bind_text(update, int(written.size() + 1), values[idColumn].data(), int(values[idColumn].size()),
                                SQLITE_STATIC),
              db);
        Check(sqlite3_step(update), db);
        if (sqlite3_changes(db) != 1)
            throw std::runtime_error("raw update missed its row");
        sqlite3_reset(update);
    }
    sqlite3_finalize(select);
    sqlite3_finalize(update);
}

double RawRehashSeconds(sqlite3* db, int round)
{
    QElapsedTimer timer;
    timer.start();
    const std::string stamp = "46000." + std::to_string(round);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    RawPass(db, "IBF_AreaItem", {"LastModifiedDate"}, stamp.c_str());
    RawPass(db, "IBF_Area", {"LastModifiedDate", "History"}, stamp.c_str());
    RawPass(db, "IBF_File", {"LastModifiedDate", "History"}, stamp.c_str());
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

static void BM_RehashFiles(benchmark::State& state)
{
    const int files = int(state.range(0));
    BenchDevice device(files);
    sqlite3* db = device.app->Database()->ObjectManager()->Connection().Handle();
    double rawSeconds = 1e9;
    double ownSeconds = 0;
    double rehashSeconds = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        device.app->Database()->ClearObjectManager();
        // The raw work of this round, on the same file and cache as the rehash.
        rawSeconds = std::min(rawSeconds, RawRehashSeconds(db, round++));
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        device.app->StartupObject()->ReloadSettings();
        device.app->StartupObject()->CheckAnchorObject();
        QElapsedTimer rehash;
        rehash.start();
        device.app->RehashFiles();
        rehashSeconds += double(rehash.nsecsElapsed()) / 1e9;
        ownSeconds += double(timer.nsecsElapsed()) / 1e9;
    }
    const double iterations = double(state.iterations());
    state.counters["items"] = double(files * kDeviceAreasPerFile * kDeviceItemsPerArea);
    state.counters["raw_ms"] = rawSeconds * 1e3;
    state.counters["rehash_ms"] = rehashSeconds / iterations * 1e3;
    state.counters["load_ms"] = (ownSeconds - rehashSeconds) / iterations * 1e3;
    state.counters["ratio_to_raw"] = ownSeconds / iterations / rawSeconds;
}
BENCHMARK(BM_RehashFiles)->ArgsProduct({BenchSizes({10, 50})})->Unit(benchmark::kMillisecond)->Iterations(3);
