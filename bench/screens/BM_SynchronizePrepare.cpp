/*
 * Times entering the Synchronize screen on a device built in a temporary documents folder, with a
 * view that discards its output and prompts that answer at once. The device is filled through the
 * object manager, its proposals are stored on each file as JSON text, and the object manager is
 * cleared before the application picks its settings and anchor up again. The benchmark then drives
 * the real controller through its enter calls, checks that every file was completed, and reads the
 * resulting documents back for the raw dump. The documents folder is set process-wide, so the
 * device sets it before the application exists and resets it after the application is gone.
 */
#include "BenchSizes.h"
#include "model/DataFolders.h"
#include "model/ItemTransport.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/TextFormats.h"
#include "proposal/MeasuresEngine.h"
#include "screens/sync/ControllerSynchronize.h"
#include "screens/sync/SyncScreenApplication.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"
#include "shell/screenkit/PromptService.h"
#include "shell/screenkit/QtScheduler.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

// Entering the Synchronize screen prepares the upload: the results of every
// proposal of every file are computed and stored, then every file is
// rehashed. Target: under 2 s for 20 files of 30 areas x 20 items with 5
// proposals each. The raw limit, measured in the same run: nlohmann's plain
// dump of the documents the prepare writes (every file's measures, proposals
// and proposal results), the fastest of a few rounds (raw_dump_ms).

namespace {

// A file holds 30 x 20 = 600 items and 5 x 2 x 2 = 20 transformations, one for each item hash of
// an area. Changing one of these numbers alone breaks that match.
constexpr int kAreasPerFile = 30;
constexpr int kItemsPerArea = 20;
constexpr int kProposalsPerFile = 5;
constexpr int kMeasuresPerProposal = 2;

// Discards all that the controller shows, so no widget or painting enters the timing.
class NullSynchronizeView : public ISynchronizeView {
public:
    void InitializeToolHeader() override { }
    void SetIndicators(TSyncIndicators) override { }
    void SetButtonsEnabled(bool) override { }
    void SetStepText(const QString&) override { }
    void SetProgressText(const QString&) override { }
    void ShowIntroduction(const QStringList&) override { }
    void ShowIntroductionTab() override { }
    void ShowCompletion(const QString&, const QString&) override { }
    void ClearLog() override { }
    void AppendLog(const QString&) override { }
    void CopyToClipboard(const QString&) override { }
};

// Answers every confirmation with yes and gives no password, so a question can't hold up the run
// waiting for a user.
class NullPrompts : public IPromptService {
public:
    void ShowMessage(const QString&) override { }
    void ShowMessageAndWait(const QString&) override { }
    bool ConfirmOkCancel(const QString&) override { return true; }
    bool ConfirmYesNo(const QString&) override { return true; }
    std::optional<QString> AskPassword(const QString&) override { return std::nullopt; }
};

// Proposals whose measures each exchange two of the item hashes in every area.
void AddProposals(TIBF_File* file, const QStringList& areaIDs)
{
    // Only the serialized text of this item is used: every transformation carries the same
    // replacement. Its rate of 9 lies below the 20 to 39 of the items it replaces.
    TIBF_AreaItem led;
    led.SetName(QStringLiteral("LED"));
    led.SetClassIdentifier(QStringLiteral("Lighting"));
    led.SetEnergyConsumptionRateElectricity(9.0);
    const QString ledText = SerializeAreaItemToString(&led);
    TMeasures measures;
    Proposals proposals;
    for (int p = 0; p < kProposalsPerFile; ++p) {
        auto proposal = std::make_unique<Proposal>();
        proposal->id = QStringLiteral("P%1").arg(p);
        proposal->title = QStringLiteral("Proposal %1").arg(p);
        for (int m = 0; m < kMeasuresPerProposal; ++m) {
            auto measure = std::make_unique<Measure>();
            measure->id = QStringLiteral("M%1-%2").arg(p).arg(m);
            measure->usage = QStringLiteral("Proposal");
            for (int t = 0; t < 2; ++t) {
                auto transformation = std::make_unique<TransformationV1>();
                transformation->id = QStringLiteral("T%1-%2-%3").arg(p).arg(m).arg(t);
                transformation->operation = QStringLiteral("exchange");
                transformation->filter = std::make_unique<Filter>();
                transformation->filter->filterMode = QStringLiteral("hash");
                // Counts through the hashes without repeating: p=0, m=0, t=0 gives HASH-0 and p=4,
                // m=1, t=1 gives 16 + 2 + 1 = HASH-19. Each item of an area is therefore matched
                // by exactly one transformation.
                transformation->filter->filterHash = QStringLiteral("HASH-%1").arg((p * 4 + m * 2 + t) % kItemsPerArea);
                transformation->actionV1 = std::make_unique<TransformationActionV1>();
                transformation->actionV1->jsonObject = ledText;
                transformation->actionV1->unitItemCost = 12;
                transformation->actionV1->unitItemPrice = 15;
                // One target for every area, so a file carries 20 x 30 = 600 targets in its
                // measures text.
                for (const QString& areaID : areaIDs) {
                    auto target = std::make_unique<AreaTarget>();
                    target->areaCompareID = areaID;
                    target->count = 2;
                    target->usedInProposal = true;
                    transformation->actionV1->targets.push_back(std::move(target));
                }
                measure->transformations.push_back(std::move(transformation));
            }
            // A proposal refers to its measures by id alone. The id has to be taken before the
            // next line moves the measure away.
            proposal->measureIDs << measure->id;
            measures.items.push_back(std::move(measure));
        }
        proposals.items.push_back(std::move(proposal));
    }
    file->SetFileMeasures(TMeasuresEngine::MeasuresToJSON(&measures));
    file->SetFileProposals(TMeasuresEngine::ProposalsToJSON(&proposals));
}

// The folder is declared before the application, so it is created first and removed last.
struct SyncBenchDevice {
    QTemporaryDir dir;
    std::unique_ptr<TQXApplication> app;

    explicit SyncBenchDevice(int files)
    {
        SetDocumentsFolder(dir.path());
        app = std::make_unique<TQXApplication>(nullptr, std::make_unique<TInMemorySecretStore>());
        app->InitializeMainView(nullptr);
        auto& om = *app->Database()->ObjectManager();
        auto* settings = new TQXSettings;
        settings->SetUserID(QStringLiteral("bench"));
        om.Save(settings);
        auto* anchor = new TIBF_UserExtension;
        for (int f = 0; f < files; ++f) {
            auto* file = new TIBF_File;
            file->SetFileID(QStringLiteral("F%1").arg(f));
            file->SetDefault_Operating_Schedule(3000);
            auto* utility = new TIBF_Utility;
            utility->SetFuelType(QStringLiteral("Electricity"));
            utility->SetCost(1200.0);
            utility->SetUsage(10000.0);
            file->Utilities().Add(utility);
            // Only the settings and the anchor are passed to Save, so files, areas and items have
            // to be reachable from the anchor through these Add calls.
            anchor->TransferFiles().Add(file);
            QStringList areaIDs;
            for (int a = 0; a < kAreasPerFile; ++a) {
                auto* area = new TIBF_Area;
                area->SetName(QStringLiteral("Area %1").arg(a));
                area->SetCompareID(QUuid::createUuid());
                area->SetAreaCount(1 + a % 3);
                area->SetFile(file);
                // The targets name their area by this text, so it must come from the same id the
                // area was given.
                areaIDs << qern::GuidToString(*area->CompareID());
                file->Areas().Add(area);
                for (int i = 0; i < kItemsPerArea; ++i) {
                    auto* item = new TIBF_AreaItem;
                    item->SetName(QStringLiteral("Item %1").arg(i));
                    item->SetClassIdentifier(QStringLiteral("Lighting"));
                    // The same 20 hashes recur in every area, which lets one hash filter find an
                    // item in all 30 of them.
                    item->SetAreaItemHashID(QStringLiteral("HASH-%1").arg(i));
                    item->SetEnergyConsumptionRateElectricity(20.0 + i);
                    item->SetItemCount(1 + i % 4);
                    item->SetOperating_Schedule(4000.0);
                    item->SetArea(area);
                    area->AreaItems().Add(item);
                }
            }
            AddProposals(file, areaIDs);
        }
        om.Save(anchor);
        om.Flush();
        // Drops the object manager's state so that the benchmark doesn't work on the objects built
        // here. Neither om nor the pointers made above are used after this.
        app->Database()->ClearObjectManager();
        app->StartupObject()->ReloadSettings();
        app->StartupObject()->CheckAnchorObject();
    }
    ~SyncBenchDevice()
    {
        // Members are destroyed only after this body has run, so the application is released by
        // hand while the folder setting still holds.
        app.reset();
        SetDocumentsFolder(QString());
    }
};

} // namespace

// The device is declared first and so outlives the controller and the other objects that refer to
// its application. Building it and preparing the view stay outside the timed loop.
static void BM_SynchronizePrepare(benchmark::State& state)
{
    SyncBenchDevice device(int(state.range(0)));
    TQXApplication& app = *device.app;
    NullSynchronizeView view;
    NullPrompts prompts;
    TQtScheduler scheduler;
    TQXSyncScreenApplication syncApplication(app);
    TScreenContext context{app, *app.Database(), *app.presentationController(), prompts, scheduler, app};
    TControllerSynchronize controller(view, context, app, syncApplication);
    controller.PrepareView();
    // The device is not rebuilt between iterations, so the second entry meets the results stored
    // by the first.
    for (auto _ : state) {
        controller.BeforeEnterView();
        controller.AfterEnterView();
    }
    // The count is compared with the files of one entry, not of both: 20 files must give 20
    // completed cases after two iterations.
    if (controller.CompletedCases().size() != state.range(0))
        state.SkipWithError("not every file was prepared");
    // Parsing happens before the timer starts, so the raw figure covers writing alone. 20 files
    // give 60 documents; an unset one counts as an empty object, and the ordered type keeps the
    // keys in their stored order.
    std::vector<nlohmann::ordered_json> documents;
    if (auto* anchor = app.Database()->ObjectManager()->FindFirst<TIBF_UserExtension>())
        for (TIBF_File* file : anchor->TransferFiles())
            for (const Nullable<QString>& text : {file->FileMeasures(), file->FileProposals(), file->ProposalResults()})
                documents.push_back(nlohmann::ordered_json::parse(text.value_or(QStringLiteral("{}")).toStdString()));
    // A start value far above any real round, so the first round always replaces it.
    double rawMs = 1e12;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (const auto& document : documents)
            benchmark::DoNotOptimize(document.dump());
        rawMs = std::min(rawMs, double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["raw_dump_ms"] = rawMs;
    // An item here is a file: two iterations over 20 files count as 40, and the reported rate is
    // files per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SynchronizePrepare)->ArgsProduct({BenchSizes({5, 20})})->Unit(benchmark::kMillisecond)->Iterations(2);
