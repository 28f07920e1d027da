/*
 * Times one call of ResetForAccountChange against a freshly filled temporary documents folder.
 * FullDevice builds the folder's contents, the application and its database, and the adapter
 * passes the calls it overrides on to that application, so the wipe works on real objects and
 * rows. Building, checking and tearing down happen with the timer paused, and since a wipe uses up
 * its data, a device serves one iteration.
 */
#include "BenchSizes.h"
#include "NullFileScreenApplication.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "screens/files/account/AccountChange.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The account change's wipe on a full device: the photos and catalog files
// deleted and every entity table emptied class by class, then the settings
// reset and saved. Target: under 5 s for 500 files with 20,000 areas and
// 100,000 items (40 areas of 5 items per file).

namespace {

constexpr int kAreasPerFile = 40;
constexpr int kItemsPerArea = 5;
constexpr int kPhotosPerFile = 2;

// Operations not overridden here, such as PauseCatalogLoader and RefreshAnchor, keep the
// do-nothing base version. The application is held by reference and must outlive this object.
class TBenchFileScreenApplication : public TNullFileScreenApplication {
public:
    explicit TBenchFileScreenApplication(TQXApplication& app) : m_app(app) { }
    void SetSynchronizing(bool value) override { m_app.setSynchronizing(value); }
    void StopCatalogLoader() override
    {
        if (m_app.areaItemlookup()->IsInitializing())
            m_app.areaItemlookup()->TerminateThread();
    }
    TIBF_UserExtension* LoadAnchor() override { return m_app.AnchorObject(); }
    void RemoveFile(TIBF_File* file) override { m_app.RemoveFile(file); }
    qint64 GetAreaCount(TIBF_File* file) const override { return m_app.GetAreaCount(file); }
    qint64 GetAreaItemCount(TIBF_File* file) const override { return m_app.GetAreaItemCount(file); }

private:
    TQXApplication& m_app;
};

struct FullDevice {
    // Declared first and so destroyed last: the directory is deleted only after the application
    // working in it is gone.
    QTemporaryDir dir;
    std::unique_ptr<TQXApplication> app;
    std::unique_ptr<TBenchFileScreenApplication> files;

    explicit FullDevice(int fileCount)
    {
        // Comes before the application is built, so that the folders it looks up lie in the
        // temporary directory from the start.
        SetDocumentsFolder(dir.path());
        app = std::make_unique<TQXApplication>(nullptr, std::make_unique<TInMemorySecretStore>());
        app->InitializeMainView(nullptr);
        auto& om = *app->Database()->ObjectManager();
        auto* settings = new TQXSettings;
        settings->SetAppID(QStringLiteral("{BENCH}"));
        settings->SetUsername(QStringLiteral("old.user"));
        settings->SetSyncState(new TQXSyncState);
        settings->SetUserData(new TQXUserData);
        om.Save(settings);
        auto* anchor = new TIBF_UserExtension;
        for (int f = 0; f < fileCount; ++f) {
            auto* file = new TIBF_File;
            file->SetFileID(QStringLiteral("F%1").arg(f));
            auto* client = new TIBF_ClientInfo;
            client->SetCompany(QStringLiteral("Company %1").arg(f));
            client->SetFile(file);
            file->SetClientInfo(client);
            anchor->TransferFiles().Add(file);
            for (int a = 0; a < kAreasPerFile; ++a) {
                auto* area = new TIBF_Area;
                area->SetName(QStringLiteral("Area %1").arg(a));
                // Both ends of the link are set by hand, here and for clients and items: the child
                // names its parent and the parent's list holds the child.
                area->SetFile(file);
                file->Areas().Add(area);
                for (int i = 0; i < kItemsPerArea; ++i) {
                    auto* item = new TIBF_AreaItem;
                    item->SetName(QStringLiteral("Item %1").arg(i));
                    item->SetArea(area);
                    area->AreaItems().Add(item);
                }
            }
            for (int p = 0; p < kPhotosPerFile; ++p) {
                // Two photos of 4,096 bytes per file, named F0P0.jpg, F0P1.jpg, F1P0.jpg and so
                // on: 500 files give 1,000 to delete.
                QFile photo(GetPhotosFolder() + QStringLiteral("/F%1P%2.jpg").arg(f).arg(p));
                if (photo.open(QIODevice::WriteOnly))
                    photo.write(QByteArray(4096, 'j'));
            }
        }
        om.Save(anchor);
        for (int p = 0; p < 20; ++p) {
            auto* program = new TIBF_Program;
            program->SetTitle(QStringLiteral("Program %1").arg(p));
            om.Save(program);
        }
        // Has to precede ClearObjectManager: the reload below reads back from the database what
        // was written here.
        om.Flush();
        QFile index(GetCSVFolder() + QStringLiteral("/searchIndex.csv"));
        if (index.open(QIODevice::WriteOnly))
            index.write(QByteArray(1 << 20, 'c'));
        // As Home leaves it: settings and the anchor's whole graph loaded.
        app->Database()->ClearObjectManager();
        app->ReloadSettings();
        app->CheckAnchorObject();
        files = std::make_unique<TBenchFileScreenApplication>(*app);
    }
    ~FullDevice()
    {
        // The adapter goes before the application it refers to, and the application before the
        // documents folder is reset; leaving both to the members' own destruction would reset the
        // folder under a live application.
        files.reset();
        app.reset();
        SetDocumentsFolder(QString());
    }
};

} // namespace

static void BM_AccountWipe(benchmark::State& state)
{
    const int fileCount = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto device = std::make_unique<FullDevice>(fileCount);
        state.ResumeTiming();
        ResetForAccountChange(QStringLiteral("https://new.example/"), QStringLiteral("new.user"),
                              QStringLiteral("new password"), *device->app, *device->files, *device->app->Database());
        state.PauseTiming();
        if (!device->app->Database()->ObjectManager()->FindAll<TIBF_AreaItem>().empty())
            state.SkipWithError("items left after the wipe");
        // Freed while the timer is paused; left to the end of the scope, the teardown would run
        // after ResumeTiming and be counted.
        device.reset();
        state.ResumeTiming();
    }
    state.counters["areas"] = double(fileCount * kAreasPerFile);
    state.counters["items"] = double(fileCount * kAreasPerFile * kItemsPerArea);
}
BENCHMARK(BM_AccountWipe)->ArgsProduct({BenchSizes({50, 500})})->Unit(benchmark::kMillisecond)->Iterations(1);
