#include "BenchSizes.h"
#include "MemoryUsage.h"
#include "OrmWorkload.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/orm/ColumnValues.h"
#include "platform/orm/DatabaseManager.h"
#include "platform/orm/ObjectManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <malloc.h>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <time.h>
#include <unistd.h>

// The local database at the size of a large device (OrmWorkload.h: 20 files
// = 30,000 items) in a database file on disk. Cold load reads the whole graph
// through a fresh object manager; one-edit save is what every edit on the
// inventory screen costs (save-or-update of the anchor, then flush).

using namespace qern::orm;
using namespace orm_workload;

namespace {

double MB(std::size_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

// The calling thread's processor time: on a machine busy with other work the
// elapsed time also counts the waits for a core, which the processor time
// leaves out.
qint64 ThreadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A database file with the schema built; the connection has foreign keys on.
struct BenchDb {
    BenchDb() : mapping(TTableMapping::FromRegisteredClasses())
    {
        connection = std::make_unique<TSqliteConnection>(dir.filePath(QStringLiteral("bench.sdb")));
        connection->EnableForeignKeys();
        TDatabaseManager(*connection, mapping).BuildDatabase();
    }
    QTemporaryDir dir;
    std::shared_ptr<const TTableMapping> mapping;
    std::unique_ptr<TSqliteConnection> connection;
};

// One saved database per size, shared by the load and edit benchmarks.
BenchDb& SavedDb(int files)
{
    static std::map<int, std::unique_ptr<BenchDb>> saved;
    auto& db = saved[files];
    if (!db) {
        db = std::make_unique<BenchDb>();
        TObjectManager manager(*db->connection, db->mapping);
        manager.Save(NewAnchor(files));
    }
    return *db;
}

// Reads every lazy link and list reachable from the root, once, through the
// mapping (what a whole-graph walk costs in the object manager itself). Like
// the object loader, it reads each list kind for many owners at once.
int LoadGraph(TObjectManager& manager, TObject* root)
{
    const TTableMapping& mapping = manager.Mapping();
    TObjectManager::TBulkLoad bulk(manager);
    QSet<const TObject*> seen;
    std::vector<TObject*> work{root};
    while (!work.empty()) {
        TObject* o = work.back();
        work.pop_back();
        if (!o || seen.contains(o))
            continue;
        seen.insert(o);
        const TClassMapping& cls = mapping.Get(o->ClassType());
        for (const auto& a : cls.associations) {
            if (a.HasHolder())
                a.field->holder(o)->Load(o);
            work.push_back(a.field->get(o).ToObject());
        }
        for (const auto& l : cls.lists) {
            if (l.HasHolder())
                l.field->holder(o)->Load(o);
            qern::rtti::TObjectListBase* items = l.field->list(o);
            for (int i = 0; i < items->Count(); ++i)
                work.push_back(items->GetItem(i));
        }
    }
    return int(seen.size());
}

// The raw limits of a load and a save: the same rows stepped straight from
// SQLite into a compact copy (one cell per column, texts in one buffer per
// table), and the same rows written back by one prepared INSERT per table.
struct TextRef {
    quint32 offset;
    quint32 size;
};

struct CompactCell {
    quint16 column = 0;
    quint16 type = SQLITE_NULL;
    union {
        qint64 integer;
        double real;
        TextRef text;
    };
};

// Only the cells that hold a value are kept (most generic columns are NULL).
struct CompactTable {
    QByteArray name; // quoted
    QByteArray columns; // quoted, comma-separated
    int columnCount = 0;
    std::vector<quint32> rowStarts; // first cell of each row
    std::vector<CompactCell> cells;
    std::string texts;
    std::size_t Bytes() const
    {
        return rowStarts.capacity() * sizeof(quint32) + cells.capacity() * sizeof(CompactCell) + texts.capacity();
    }
};

QByteArray Quoted(const QString& name) { return '"' + name.toUtf8() + '"'; }

void Check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Every row of every mapped table, in one read transaction.
std::vector<CompactTable> StepIntoCompactCopy(const TTableMapping& mapping, TSqliteConnection& connection)
{
    sqlite3* db = connection.Handle();
    std::vector<CompactTable> tables;
    Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
    for (const auto& info : mapping.Tables()) {
        CompactTable& t = tables.emplace_back();
        t.name = Quoted(info->name);
        for (const TTableColumn& c : info->columns)
            t.columns += (t.columnCount++ ? "," : "") + Quoted(c.name);
        const QByteArray sql = "SELECT " + t.columns + " FROM " + t.name;
        sqlite3_stmt* st = nullptr;
        Check(db, sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr));
        while (sqlite3_step(st) == SQLITE_ROW) {
            t.rowStarts.push_back(quint32(t.cells.size()));
            for (int i = 0; i < t.columnCount; ++i) {
                const int type = sqlite3_column_type(st, i);
                if (type == SQLITE_NULL)
                    continue;
                CompactCell& cell = t.cells.emplace_back();
                cell.column = quint16(i);
                cell.type = quint16(type);
                switch (type) {
                case SQLITE_INTEGER: cell.integer = sqlite3_column_int64(st, i); break;
                case SQLITE_FLOAT: cell.real = sqlite3_column_double(st, i); break;
                case SQLITE_TEXT:
                case SQLITE_BLOB: {
                    const char* bytes = cell.type == SQLITE_TEXT
                        ? reinterpret_cast<const char*>(sqlite3_column_text(st, i))
                        : static_cast<const char*>(sqlite3_column_blob(st, i));
                    cell.text.offset = quint32(t.texts.size());
                    cell.text.size = quint32(sqlite3_column_bytes(st, i));
                    t.texts.append(bytes ? bytes : "", cell.text.size);
                    break;
                }
                default: break;
                }
            }
        }
        sqlite3_finalize(st);
    }
    Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    return tables;
}

// Inserts the copied rows in one transaction, foreign keys checked at its
// end (as the object manager's save does); NULL cells are left unbound.
void InsertCompactCopy(const std::vector<CompactTable>& tables, TSqliteConnection& connection)
{
    sqlite3* db = connection.Handle();
    Check(db, sqlite3_exec(db, "BEGIN; PRAGMA defer_foreign_keys = ON", nullptr, nullptr, nullptr));
    for (const CompactTable& t : tables) {
        QByteArray sql = "INSERT INTO " + t.name + " (" + t.columns + ") VALUES (";
        for (int i = 0; i < t.columnCount; ++i)
            sql += i ? ",?" : "?";
        sql += ')';
        sqlite3_stmt* st = nullptr;
        Check(db, sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr));
        for (std::size_t row = 0; row < t.rowStarts.size(); ++row) {
            const std::size_t end = row + 1 < t.rowStarts.size() ? t.rowStarts[row + 1] : t.cells.size();
            for (std::size_t c = t.rowStarts[row]; c < end; ++c) {
                const CompactCell& cell = t.cells[c];
                const int param = cell.column + 1;
                switch (cell.type) {
                case SQLITE_INTEGER: sqlite3_bind_int64(st, param, cell.integer); break;
                case SQLITE_FLOAT: sqlite3_bind_double(st, param, cell.real); break;
                case SQLITE_TEXT:
                    sqlite3_bind_text(st, param, t.texts.data() + cell.text.offset, int(cell.text.size), SQLITE_STATIC);
                    break;
                case SQLITE_BLOB:
                    sqlite3_bind_blob(st, param, t.texts.data() + cell.text.offset, int(cell.text.size), SQLITE_STATIC);
                    break;
                default: break;
                }
            }
            Check(db, sqlite3_step(st));
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
        sqlite3_finalize(st);
    }
    Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
}

std::size_t RowCount(const std::vector<CompactTable>& tables)
{
    std::size_t rows = 0;
    for (const CompactTable& t : tables)
        rows += t.rowStarts.size();
    return rows;
}

} // namespace

static void BM_OrmInitialSave(benchmark::State& state)
{
    const int files = int(state.range(0));
    QElapsedTimer timer;
    qint64 ownNanoseconds = 0;
    qint64 rawNanoseconds = 0;
    qint64 ownCpuNanoseconds = 0;
    qint64 rawCpuNanoseconds = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchDb db;
        auto manager = std::make_unique<TObjectManager>(*db.connection, db.mapping);
        TIBF_UserExtension* anchor = NewAnchor(files);
        state.ResumeTiming();
        const qint64 ownCpu = ThreadCpuNanoseconds();
        timer.start();
        manager->Save(anchor);
        ownNanoseconds += timer.nsecsElapsed();
        ownCpuNanoseconds += ThreadCpuNanoseconds() - ownCpu;
        state.PauseTiming();
        manager.reset();
        // The raw limit, in the same round: the rows just saved, inserted into
        // a fresh database of the same schema.
        const std::vector<CompactTable> saved = StepIntoCompactCopy(*db.mapping, *db.connection);
        rows = RowCount(saved);
        BenchDb rawDb;
        const qint64 rawCpu = ThreadCpuNanoseconds();
        timer.start();
        InsertCompactCopy(saved, *rawDb.connection);
        rawNanoseconds += timer.nsecsElapsed();
        rawCpuNanoseconds += ThreadCpuNanoseconds() - rawCpu;
        state.ResumeTiming();
    }
    state.counters["items"] = double(files * kAreasPerFile * kItemsPerArea);
    state.counters["rows"] = double(rows);
    state.counters["raw_ms"] = double(rawNanoseconds) / 1e6 / double(state.iterations());
    // Target: at most 1.5.
    state.counters["ratio_to_raw"] = double(ownNanoseconds) / double(rawNanoseconds);
    // The same on processor time, which other work on the machine disturbs less.
    state.counters["cpu_ratio_to_raw"] = double(ownCpuNanoseconds) / double(rawCpuNanoseconds);
}
BENCHMARK(BM_OrmInitialSave)->ArgsProduct({BenchSizes({1, 20})})->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_OrmColdLoad(benchmark::State& state)
{
    const int files = int(state.range(0));
    BenchDb& db = SavedDb(files);
    int loaded = 0;
    double heap = 0;
    double resident = 0;
    QElapsedTimer timer;
    qint64 ownNanoseconds = 0;
    qint64 rawNanoseconds = 0;
    std::size_t rows = 0;
    double compact = 0;
    int queries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t before = HeapInUse();
        auto manager = std::make_unique<TObjectManager>(*db.connection, db.mapping);
        queries = 0;
        db.connection->SetStatementObserver([&](const QString&) { ++queries; });
        state.ResumeTiming();
        timer.start();
        // A bulk load reads inside one read transaction, as the object loader does.
        TJoinedTransaction read(*db.connection);
        const int count = LoadGraph(*manager, manager->FindFirst<TIBF_UserExtension>());
        read.Commit();
        ownNanoseconds += timer.nsecsElapsed();
        state.PauseTiming();
        db.connection->SetStatementObserver({});
        loaded = count;
        resident = MB(ResidentBytes());
        heap = MB(HeapInUse() - std::min(before, HeapInUse()));
        manager.reset();
        // The raw limit, in the same round: every row of the same database
        // stepped into a compact copy.
        timer.start();
        const std::vector<CompactTable> copy = StepIntoCompactCopy(*db.mapping, *db.connection);
        rawNanoseconds += timer.nsecsElapsed();
        rows = RowCount(copy);
        compact = 0;
        for (const CompactTable& t : copy)
            compact += MB(t.Bytes());
        state.ResumeTiming();
    }
    // rss: the whole process (it built and saved the database first); heap:
    // what the loaded graph and the manager's loaded state hold.
    state.counters["objects"] = loaded;
    state.counters["queries"] = queries; // statements run by one load
    state.counters["rss_MB"] = resident;
    state.counters["graph_heap_MB"] = heap;
    // Targets: a ratio of at most 2, and at most 1.6 KB of heap per object.
    state.counters["heap_B_per_object"] = loaded ? heap * 1024.0 * 1024.0 / loaded : 0;
    state.counters["rows"] = double(rows);
    state.counters["compact_MB"] = compact;
    state.counters["raw_ms"] = double(rawNanoseconds) / 1e6 / double(state.iterations());
    state.counters["ratio_to_raw"] = double(ownNanoseconds) / double(rawNanoseconds);
}
BENCHMARK(BM_OrmColdLoad)->ArgsProduct({BenchSizes({1, 20})})->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_OrmOneEditSave(benchmark::State& state)
{
    const int files = int(state.range(0));
    BenchDb& db = SavedDb(files);
    TObjectManager manager(*db.connection, db.mapping);
    auto* anchor = manager.FindFirst<TIBF_UserExtension>();
    const int loaded = LoadGraph(manager, anchor);
    TIBF_File* file = anchor->TransferFiles()[files / 2];
    TIBF_AreaItem* item = file->Areas()[kAreasPerFile / 2]->AreaItems()[kItemsPerArea / 2];
    const QUuid itemId = manager.IdOf(item);

    // The raw limit: the same one-column UPDATE of the same row, prepared
    // once, in a transaction of its own, timed in the same run. The mean of
    // many rounds, as for the save: the commit's wait on the disk varies a lot.
    const TClassMapping& cls = db.mapping->Get(TIBF_AreaItem::StaticClassInfo());
    int nameColumn = -1;
    for (std::size_t i = 0; i < cls.columns.size(); ++i)
        if (cls.columns[i].field && cls.columns[i].field->name == QLatin1String("FName"))
            nameColumn = int(i);
    const QString updateSql = cls.UpdateSql({nameColumn});
    constexpr int kRawRounds = 50;
    QElapsedTimer raw;
    raw.start();
    for (int round = 0; round < kRawRounds; ++round) {
        TTransaction transaction(*db.connection);
        auto st = db.connection->Prepare(updateSql);
        st->BindText(1, QStringLiteral("Raw %1").arg(round));
        st->BindText(2, GuidColumnText(itemId));
        st->Execute();
        transaction.Commit();
    }
    const double rawSeconds = double(raw.nsecsElapsed()) / 1e9 / kRawRounds;

    int edit = 0;
    QElapsedTimer own;
    qint64 ownNanoseconds = 0;
    for (auto _ : state) {
        own.start();
        item->SetName(QStringLiteral("Edited %1").arg(++edit));
        manager.SaveOrUpdate(anchor);
        manager.Flush();
        ownNanoseconds += own.nsecsElapsed();
    }
    state.counters["objects"] = loaded;
    state.counters["rss_MB"] = MB(ResidentBytes());
    state.counters["raw_ms"] = rawSeconds * 1e3;
    // Target: under 5 ms at every size (the work follows the change, not the graph).
    state.counters["ratio_to_raw"] = double(ownNanoseconds) / 1e9 / double(state.iterations()) / rawSeconds;
}
BENCHMARK(BM_OrmOneEditSave)->ArgsProduct({BenchSizes({1, 20, 80})})->Unit(benchmark::kMillisecond);

namespace {

// The process's resident set now and at its peak, in kB.
std::pair<double, double> ResidentAndPeakKB()
{
    double now = 0;
    double peak = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                now = line.mid(6).trimmed().split(' ').first().toDouble();
            else if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').first().toDouble();
        }
    return {now, peak};
}

} // namespace

// The child's side of BM_OrmPeakResidentPerObject: a fresh process opens the
// database, loads the whole graph and says how many objects it loaded and
// its resident memory before opening and at its peak.
int RunPeakLoad(const QString& path)
{
    const double before = ResidentAndPeakKB().first;
    auto mapping = TTableMapping::FromRegisteredClasses();
    TSqliteConnection connection(path);
    TObjectManager manager(connection, mapping);
    TJoinedTransaction read(connection);
    const int count = LoadGraph(manager, manager.FindFirst<TIBF_UserExtension>());
    read.Commit();
    const double peak = ResidentAndPeakKB().second;
    std::printf("%d %.0f %.0f\n", count, before, peak);
    return 0;
}

// Memory per loaded object as a new process pays it: the peak resident set
// of a fresh process that loads the whole graph, less what it had before it
// opened the database, over the objects loaded (target: under 1.6 KB at
// every size, the fixed costs included).
static void BM_OrmPeakResidentPerObject(benchmark::State& state)
{
    const int files = int(state.range(0));
    BenchDb& db = SavedDb(files);
    const QString path = db.connection->Path();
    double perObject = 0;
    int objects = 0;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QERN_BENCH_PEAK_LOAD"), path);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            state.SkipWithError("the loading process failed");
            return;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 3) {
            state.SkipWithError("the loading process said nothing");
            return;
        }
        objects = figures[0].toInt();
        perObject = (figures[2].toDouble() - figures[1].toDouble()) / std::max(objects, 1);
    }
    state.counters["objects"] = objects;
    state.counters["peak_rss_KB_per_object"] = perObject;
    // The raw limit from the same database: every row stepped into a compact
    // copy, its bytes over the objects the child loaded.
    double compactBytes = 0;
    for (const CompactTable& t : StepIntoCompactCopy(*db.mapping, *db.connection))
        compactBytes += double(t.Bytes());
    state.counters["raw_compact_KB_per_object"] = compactBytes / 1024.0 / std::max(objects, 1);
}
BENCHMARK(BM_OrmPeakResidentPerObject)
    ->ArgsProduct({BenchSizes({5, 20, 80})})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
