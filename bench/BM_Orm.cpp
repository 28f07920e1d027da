#include "BenchSizes.h"
#include "MemoryUsage.h"
#include "OrmWorkload.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/orm/ColumnValues.h"
#include "platform/orm/DatabaseManager.h"
#include "platform/orm/ObjectManager.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <map>
#include <memory>
#include <unistd.h>

// The local database at the size of a large device (OrmWorkload.h: 20 files
// = 30,000 items) in a database file on disk. Cold load reads the whole graph
// through a fresh object manager; one-edit save is what every edit on the
// inventory screen costs (save-or-update of the anchor, then flush).

using namespace qern::orm;
using namespace orm_workload;

namespace {

double MB(std::size_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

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
// mapping (what a whole-graph walk costs in the object manager itself).
int LoadGraph(const TTableMapping& mapping, TObject* root)
{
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

} // namespace

static void BM_OrmInitialSave(benchmark::State& state)
{
    const int files = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        BenchDb db;
        auto manager = std::make_unique<TObjectManager>(*db.connection, db.mapping);
        TIBF_UserExtension* anchor = NewAnchor(files);
        state.ResumeTiming();
        manager->Save(anchor);
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = double(files * kAreasPerFile * kItemsPerArea);
}
BENCHMARK(BM_OrmInitialSave)->ArgsProduct({BenchSizes({1, 20})})->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_OrmColdLoad(benchmark::State& state)
{
    const int files = int(state.range(0));
    BenchDb& db = SavedDb(files);
    int loaded = 0;
    double heap = 0;
    double resident = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t before = HeapInUse();
        auto manager = std::make_unique<TObjectManager>(*db.connection, db.mapping);
        state.ResumeTiming();
        // A bulk load reads inside one read transaction, as the object loader does.
        TJoinedTransaction read(*db.connection);
        const int count = LoadGraph(*db.mapping, manager->FindFirst<TIBF_UserExtension>());
        read.Commit();
        state.PauseTiming();
        loaded = count;
        resident = MB(ResidentBytes());
        heap = MB(HeapInUse() - std::min(before, HeapInUse()));
        manager.reset();
        state.ResumeTiming();
    }
    // rss: the whole process (it built and saved the database first); heap:
    // what the loaded graph and the manager's loaded state hold.
    state.counters["objects"] = loaded;
    state.counters["rss_MB"] = resident;
    state.counters["graph_heap_MB"] = heap;
}
BENCHMARK(BM_OrmColdLoad)->ArgsProduct({BenchSizes({1, 20})})->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_OrmOneEditSave(benchmark::State& state)
{
    const int files = int(state.range(0));
    BenchDb& db = SavedDb(files);
    TObjectManager manager(*db.connection, db.mapping);
    auto* anchor = manager.FindFirst<TIBF_UserExtension>();
    const int loaded = LoadGraph(*db.mapping, anchor);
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
