#include "BenchSizes.h"
#include "OrmWorkload.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/ObjectLoader.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

// The local database's bulk work: emptying the catalog's mapping properties
// (the synchronization does it before it stores a fresh set; the account
// switch does it for every class) and the start-up's whole-graph load of the
// anchor through the object loader.

using namespace orm_workload;

namespace {

constexpr int kPropertiesPerMapping = 100;

// A local database file under a temporary documents folder.
struct BenchLocalDb {
    BenchLocalDb()
    {
        SetDocumentsFolder(dir.path());
        db = std::make_unique<TLocalDatabase>();
    }
    ~BenchLocalDb()
    {
        db.reset();
        SetDocumentsFolder(QString());
    }
    QTemporaryDir dir;
    std::unique_ptr<TLocalDatabase> db;
};

// Class mappings of kPropertiesPerMapping properties each, in one transaction.
void SaveMappingProperties(TLocalDatabase& db, int count)
{
    db.SQLiteAdapter()->BeginTransaction();
    for (int done = 0; done < count;) {
        auto* mapping = new TIBF_AreaItemClassMapping;
        mapping->SetClassIdentifier(QStringLiteral("CLASS_%1").arg(done));
        for (int p = 0; p < kPropertiesPerMapping && done < count; ++p, ++done) {
            auto* property = new TIBF_MappingProperty;
            property->SetName(QStringLiteral("Property %1").arg(done));
            property->SetColumnName(QStringLiteral("S100_%1").arg(p % 50 + 1));
            property->SetDataType(QStringLiteral("String"));
            mapping->Properties().Add(property);
        }
        db.ObjectManager()->Save(mapping);
    }
    db.SQLiteAdapter()->Commit();
}

} // namespace

static void BM_ClearSpecificBOList(benchmark::State& state)
{
    const int rows = int(state.range(0));
    BenchLocalDb local;
    for (auto _ : state) {
        state.PauseTiming();
        SaveMappingProperties(*local.db, rows);
        local.db->ClearObjectManager();
        state.ResumeTiming();
        local.db->ClearSpecificBOList<TIBF_MappingProperty>();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ClearSpecificBOList)
    ->ArgsProduct({BenchSizes({1000, 10000})})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

static void BM_ObjectLoader(benchmark::State& state)
{
    const int files = int(state.range(0));
    BenchLocalDb local;
    local.db->ObjectManager()->Save(NewAnchor(files));
    int loaded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        local.db->ClearObjectManager();
        state.ResumeTiming();
        TObjectLoader loader(local.db->ObjectManager()->FindFirst<TIBF_UserExtension>(), local.db->ObjectManager());
        loaded = loader.LoadedCount();
    }
    state.counters["objects"] = loaded;
    state.counters["items"] = double(files * kAreasPerFile * kItemsPerArea);
}
BENCHMARK(BM_ObjectLoader)->ArgsProduct({BenchSizes({1, 20})})->Unit(benchmark::kMillisecond)->Iterations(3);
