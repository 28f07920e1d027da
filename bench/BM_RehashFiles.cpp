#include "BenchSizes.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The start-up's whole-device restamp: every item, area and file of the
// device gets its hash, date and stage stamp again, then the anchor is saved.
// Target: under 2 s for a device of 30,000 items.

namespace {

constexpr int kItemsPerArea = 50;
constexpr int kAreasPerFile = 60;

struct BenchDevice {
    QTemporaryDir dir;
    std::unique_ptr<TQXApplication> app;

    explicit BenchDevice(int items)
    {
        SetDocumentsFolder(dir.path());
        app = std::make_unique<TQXApplication>(nullptr, std::make_unique<TInMemorySecretStore>());
        app->InitializeMainView(nullptr);
        auto& om = *app->Database()->ObjectManager();
        auto* settings = new TQXSettings;
        settings->SetUserID(QStringLiteral("bench"));
        om.Save(settings);
        auto* anchor = new TIBF_UserExtension;
        int made = 0;
        for (int f = 0; made < items; ++f) {
            auto* file = new TIBF_File;
            file->SetFileID(QStringLiteral("F%1").arg(f));
            anchor->TransferFiles().Add(file);
            for (int a = 0; a < kAreasPerFile && made < items; ++a) {
                auto* area = new TIBF_Area;
                area->SetName(QStringLiteral("Area %1").arg(a));
                area->SetAreaCount(1 + a % 3);
                area->SetFile(file);
                file->Areas().Add(area);
                for (int i = 0; i < kItemsPerArea && made < items; ++i, ++made) {
                    auto* item = new TIBF_AreaItem;
                    item->SetName(QStringLiteral("Item %1").arg(i % 20));
                    item->SetClassIdentifier(QStringLiteral("LIGHTING"));
                    item->SetItemCount(1 + i % 4);
                    item->SetOperating_Schedule(double(1000 + i % 5));
                    item->SetArea(area);
                    area->AreaItems().Add(item);
                }
            }
        }
        om.Save(anchor);
        om.Flush();
        app->Database()->ClearObjectManager();
        app->StartupObject()->ReloadSettings();
        app->StartupObject()->CheckAnchorObject();
    }
    ~BenchDevice()
    {
        app.reset();
        SetDocumentsFolder(QString());
    }
};

} // namespace

static void BM_RehashFiles(benchmark::State& state)
{
    BenchDevice device(int(state.range(0)));
    for (auto _ : state)
        device.app->RehashFiles();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RehashFiles)->ArgsProduct({BenchSizes({3000, 30000})})->Unit(benchmark::kMillisecond)->Iterations(2);
