#include "BenchSizes.h"
#include "FakeApplicationContext.h"
#include "InventoryWorkload.h"
#include "TempDocuments.h"
#include "model/LocalDatabase.h"
#include "screens/inventory/ControllerListViewDisplay.h"
#include "screens/inventory/InventoryScreenApplication.h"
#include "services/AreaItemLookup.h"
#include "shell/screenkit/CurrentSelection.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/PromptService.h"
#include "shell/screenkit/ViewHost.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

// One visit of the inventory screen on a file of N areas x 20 items with 600
// transformations (150 collector ones, copied into 3 proposals): entering
// binds the engine and the funding sources, parses the configuration and
// groups the file's items; leaving brings the proposals in step, writes the
// engine back, stamps the file and saves. Targets at 300 areas: enter under
// 300 ms, leave under 1 s. Counters: enter_ms and leave_ms per visit.

namespace {

class TBenchView : public IListViewDisplayView {
public:
    void SetTitle(const QString&) override { }
    void SetSubTitle(const QString&) override { }
    void SetHeaderBackEnabled(bool) override { }
    void ShowPage(TListViewDisplayPage) override { }
    void HideMoreMenu() override { }
    void ClearSearchText() override { }
    void SetSwitchChecked(TAllItemsSwitch, bool) override { }
    void SetExistingAndRecommendedSwitchesEnabled(bool) override { }
    void ApplyControlsByFileKind(const TInventoryControlsByFileKind&) override { }
    void ClearLists() override { }
    QString SearchText() const override { return {}; }
    bool HideCompletedChecked() const override { return false; }
    void ShowAllItems(const TAllItemsList&) override { }
    QString AreaNameText() const override { return {}; }
    void SetAreaNameText(const QString&) override { }
    void SetCatalogSearchText(const QString&) override { }
    void SetAddMeasureCaption(const QString&) override { }
    void SetAreaControlsEnabled(bool) override { }
    void SetAddItemsBackVisible(bool) override { }
    void ShowAreaSuggestions() override { }
    void HideAreaSuggestions() override { }
    bool AreaSuggestionsHaveFocus() const override { return false; }
    void PresentPopup(TPopupHost&) override { }
};

class TBenchSelection : public ICurrentSelection {
public:
    TIBF_File* CurrentFile() const override { return file; }
    void SetCurrentFile(TIBF_File* value) override { file = value; }
    TIBF_Area* CurrentArea() const override { return nullptr; }
    void SetCurrentArea(TIBF_Area*) override { }
    TIBF_AreaItem* CurrentAreaItem() const override { return nullptr; }
    void SetCurrentAreaItem(TIBF_AreaItem*) override { }
    int CurrentProposalIndex() const override { return -1; }
    void SetCurrentProposalIndex(int) override { }
    QString CurrentProposalID() const override { return {}; }
    void SetCurrentProposalID(const QString&) override { }
    TIBF_File* file = nullptr;
};

class TBenchPrompts : public IPromptService {
public:
    void ShowMessage(const QString&) override { }
    void ShowMessageAndWait(const QString&) override { }
    bool ConfirmOkCancel(const QString&) override { return true; }
    bool ConfirmYesNo(const QString&) override { return true; }
};

class TBenchScheduler : public IScheduler {
public:
    void Post(int, std::function<void()>, std::weak_ptr<const void>) override { }
};

class TBenchViewHost : public IViewHost {
public:
    void GotoView(TViewEnum) override { }
    void ShowWaitMessage(const QString&) override { }
    void HideWaitMessage() override { }
    void ResetControlMover() override { }
};

class TBenchInventoryApplication : public IInventoryScreenApplication {
public:
    TAreaItemLookup& areaItemlookup() override { return lookup; }
    TListViewStartup currentListViewStartup() const override { return {}; }
    void ResetListViewStartup() override { }
    TAreaItemLookup lookup;
};

struct InventoryBench {
    FakeApplicationContext application;
    TempDocuments docs;
    TLocalDatabase database;
    TLocalDatabase* previousDatabase;
    TBenchView view;
    TBenchSelection selection;
    TBenchPrompts prompts;
    TBenchScheduler scheduler;
    TBenchViewHost host;
    TPresentationController presentation;
    TBenchInventoryApplication inventory;
    IInventoryPopupFactory popups;
    std::unique_ptr<TControllerListViewDisplay> controller;

    explicit InventoryBench(int areas) : previousDatabase(SetLocalDatabase(&database))
    {
        presentation.controllerMain = &host;
        TInventoryWorkloadSizes sizes;
        sizes.areas = areas;
        sizes.itemsPerArea = 20;
        sizes.collectorMeasures = 30; // 30 x 5 collector transformations, 4 copies each with the proposals'
        sizes.proposals = 3;
        sizes.catalogEntries = 10;
        const TInventoryWorkload made = GenerateInventoryWorkload(sizes, application);
        selection.file = made.file;
        application.currentFile = made.file;
        application.currentFileType = sizes.fileType;
        controller = std::make_unique<TControllerListViewDisplay>(
            view, TScreenContext{selection, database, presentation, prompts, scheduler, application}, inventory,
            popups);
        controller->PrepareView();
    }
    ~InventoryBench()
    {
        controller.reset();
        SetLocalDatabase(previousDatabase);
    }
};

void BM_InventoryEnterLeave(benchmark::State& state)
{
    InventoryBench bench(int(state.range(0)));
    double enterMs = 0, leaveMs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        bench.controller->BeforeEnterView();
        bench.controller->AfterEnterView();
        enterMs += double(timer.nsecsElapsed()) / 1e6;
        timer.start();
        bench.controller->BeforeLeaveView();
        bench.controller->AfterLeaveView();
        leaveMs += double(timer.nsecsElapsed()) / 1e6;
    }
    const double visits = double(state.iterations());
    state.counters["enter_ms"] = enterMs / visits;
    state.counters["leave_ms"] = leaveMs / visits;
    state.counters["areas"] = double(state.range(0));
}

} // namespace

// Three visits: the first leave writes the document the engine made of the
// generated one, the later ones write what they read.
BENCHMARK(BM_InventoryEnterLeave)->ArgsProduct({BenchSizes({100, 300})})->Iterations(3)->Unit(benchmark::kMillisecond);
