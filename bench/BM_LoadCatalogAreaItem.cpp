/*
 * Times the lookup of one catalog item by its ID in a generated class file. The benchmark
 * serializes one large item, writes it to the file under as many fresh IDs as there are lines, and
 * keeps the last ID. The timed loop then asks for that ID, so the work grows with the size of the
 * file.
 */
#include "BenchSizes.h"
#include "model/CatalogItemLoader.h"
#include "model/DataFolders.h"
#include "model/entities/BuildingFoundation.h"
#include "model/json/QuendraJSONSerializer.h"
#include "platform/TextFormats.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The catalog lookup reads the class file line by line up to the match: the
// worst case is the last line of a large class.
static void BM_LoadCatalogAreaItem(benchmark::State& state)
{
    const int lines = int(state.range(0));
    QTemporaryDir dir;
    SetDocumentsFolder(dir.path());

    TIBF_AreaItem item;
    // The same class name has to appear in the item, the file name, the row's third column and the
    // lookup.
    item.SetClassIdentifier(QStringLiteral("IBF_Lamp"));
    item.SetName(QStringLiteral("LED troffer 2x4"));
    // Fills 40 texts of 80 characters, 3,200 in total, so the row has a long payload; the letter
    // runs from b for 1 through a for 26 to o for 40.
    for (int n = 1; n <= 40; ++n)
        item.SetS100(n, QString(80, QLatin1Char('a' + n % 26)));
    for (int n = 1; n <= 30; ++n)
        item.SetF(n, n * 1.5);
    TQuendraJsonSerializer writer;
    const QString json = writer.ToJson(&item);
    state.counters["item_bytes"] = double(json.toUtf8().size());

    QFile file(GetCSVFolder() + QStringLiteral("/IBF_Lamp.csv"));
    file.open(QIODevice::WriteOnly);
    QUuid last;
    for (int i = 0; i < lines; ++i) {
        // After the loop this holds the ID of the final row.
        last = QUuid::createUuid();
        const QString line
            = qern::GuidToString(last) + QStringLiteral(",Lamps,IBF_Lamp,x,5,\"") + json + QStringLiteral("\"\r\n");
        file.write(line.toUtf8());
    }
    // Closing writes out buffered rows, so the lookup finds the complete file.
    file.close();

    for (auto _ : state) {
        auto loaded = LoadCatalogAreaItem(last, QStringLiteral("IBF_Lamp"));
        if (!loaded)
            state.SkipWithError("item not found");
        benchmark::DoNotOptimize(loaded);
    }
    SetDocumentsFolder(QString());
}
BENCHMARK(BM_LoadCatalogAreaItem)->ArgsProduct({BenchSizes({500, 5000})})->Unit(benchmark::kMillisecond);
