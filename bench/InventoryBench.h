#pragma once

// The inventory screen's controller with stand-ins for its view and the
// screen kit's services, on a generated inventory, for the benchmarks.

#include "FakeApplicationContext.h"
#include "InventoryWorkload.h"
#include "TempDocuments.h"
#include "model/LocalDatabase.h"
#include "platform/LargeWork.h"
#include "screens/inventory/InventoryScreenApplication.h"
#include "screens/inventory/page/ControllerListViewDisplay.h"
#include "services/AreaItemLookup.h"
#include "shell/screenkit/CurrentSelection.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/PromptService.h"
#include "shell/screenkit/ViewHost.h"

// Text the controller may read back (area name, catalog search) is really kept; most other setters
// drop their value. The selected index is -1 in both lists whatever was set, so no row is ever
// selected.
class TBenchView : public IListViewDisplayView {
public:
    void SetTitle(const QString&) override { }
    void SetSubTitle(const QString&) override { }
    void SetHeaderBackEnabled(bool) override { }
    void ShowPage(TListViewDisplayPage) override { }
    void ShowMoreMenu(const TMoreMenuEntries&) override { }
    // Neither callback is called, so an action that waits for this confirmation goes no further.
    void ShowConfirmationPanel(const QString&, const QString&, std::function<void()>, std::function<void()>) override {
    }
    void HideMoreMenu() override { }
    void ClearSearchText() override { }
    void SetSwitchChecked(TAllItemsSwitch, bool) override { }
    void SetExistingAndRecommendedSwitchesEnabled(bool) override { }
    void ApplyControlsByFileKind(const TInventoryControlsByFileKind&) override { }
    void ClearLists() override { }
    QString SearchText() const override { return {}; }
    bool HideCompletedChecked() const override { return false; }
    // Only the number of rows is kept, enough to tell whether a fill arrived.
    void ShowAllItems(const TAllItemsList& list) override { rows = list.rows.size(); }
    int AllItemsItemIndex() const override { return -1; }
    void SetAllItemsItemIndex(int) override { }
    QString AreaNameText() const override { return areaName; }
    void SetAreaNameText(const QString& text) override { areaName = text; }
    void SetCatalogSearchText(const QString& text) override { catalogSearch = text; }
    void SetAddMeasureCaption(const QString&) override { }
    void SetAreaControlsEnabled(bool) override { }
    void SetAddItemsBackVisible(bool) override { }
    void ShowAreaSuggestions() override { }
    void HideAreaSuggestions() override { }
    bool AreaSuggestionsHaveFocus() const override { return false; }
    void PresentPopup(TPopupHost&) override { }
    void ShowAreaItemRows(const std::vector<TAddItemsRow>& list) override { areaRows = list.size(); }
    void ScrollAreaItemsToTop() override { }
    void ShowSearchRows(const std::vector<TAddItemsRow>& list) override { searchRows = list.size(); }
    void SetNoAreaMessage(const QString&, bool) override { }
    void SetAddingEnabled(bool) override { }
    void SetCatalogSearchHeaderColor(TAlphaColor) override { }
    void SetCatalogSearchPrompt(const QString&) override { }
    QString CatalogSearchText() const override { return catalogSearch; }
    void SetAreaSuggestions(const QStringList& names, int) override { suggestions = names.size(); }
    // There is no layout, so the three heights are constants; SetAreaItemsHeight is ignored and
    // this stays 280.
    int AreaItemsHeight() const override { return 280; }
    void SetAreaItemsHeight(int, const QString&) override { }
    int AddItemsTabHeight() const override { return 900; }
    int CatalogSearchHeaderHeight() const override { return 50; }
    int AreaItemsSelectedIndex() const override { return -1; }
    void SetAreaItemsSelectedIndex(int) override { }
    void UpdateAreaItemRow(int, const TAddItemsRow&) override { }
    void PresentPopupOverMoreMenu(TPopupHost&) override { }
    // The count dialog: Done with countText calls what the controller gave.
    struct TBenchCountDialog : IItemCountDialog {
        // The dialog has no state of its own: text and button state live in the view, which must
        // outlive it.
        explicit TBenchCountDialog(TBenchView& view) : view(view) { }
        // Read at the time of the call, so a benchmark can change countText after the dialog was
        // opened.
        QString CountText() const override { return view.countText; }
        void SetButtonsEnabled(bool enabled) override { view.countButtonsEnabled = enabled; }
        bool ButtonsEnabled() const override { return view.countButtonsEnabled; }
        TBenchView& view;
    };
    std::unique_ptr<IItemCountDialog> ShowItemCountDialog(const TItemCountDialogRequest& request) override
    {
        // Done is stored, not called: the benchmark confirms the dialog by calling countDone. A
        // later request replaces it, and each dialog starts with its buttons enabled.
        countDone = request.onDone;
        countButtonsEnabled = true;
        return std::make_unique<TBenchCountDialog>(*this);
    }
    std::function<void()> countDone;
    QString countText = QStringLiteral("1");
    bool countButtonsEnabled = true;
    // Each fill overwrites its count, nothing is added up; 0 also means that no fill has come yet.
    size_t rows = 0; // of the last all-items fill
    size_t areaRows = 0, searchRows = 0; // of the last add-items fills
    qsizetype suggestions = 0;
    QString areaName, catalogSearch;
};

// Only the file is real; area, item and proposal always read as none, and setting them has no
// effect.
class TBenchSelection : public ICurrentSelection {
public:
    TIBF_File* CurrentFile() const override { return file; }
    // As the application: letting go of a file ends its work.
    void SetCurrentFile(TIBF_File* value) override
    {
        // Setting the same file again, or the first one after null, ends nothing; changing to
        // another file or to null does, while the old file is still the current one.
        if (file && value != file)
            qern::EndOfFileWork();
        file = value;
    }
    TIBF_Area* CurrentArea() const override { return nullptr; }
    void SetCurrentArea(TIBF_Area*) override { }
    TIBF_AreaItem* CurrentAreaItem() const override { return nullptr; }
    void SetCurrentAreaItem(TIBF_AreaItem*) override { }
    int CurrentProposalIndex() const override { return -1; }
    void SetCurrentProposalIndex(int) override { }
    QString CurrentProposalID() const override { return {}; }
    void SetCurrentProposalID(const QString&) override { }
    // Public so that InventoryBench can set it directly, without going through SetCurrentFile.
    TIBF_File* file = nullptr;
};

// Confirmations are answered with yes at once, so code that asks runs on without a user; a
// password request gets no password.
class TBenchPrompts : public IPromptService {
public:
    void ShowMessage(const QString&) override { }
    void ShowMessageAndWait(const QString&) override { }
    bool ConfirmOkCancel(const QString&) override { return true; }
    bool ConfirmYesNo(const QString&) override { return true; }
    std::optional<QString> AskPassword(const QString&) override { return std::nullopt; }
};

class TBenchScheduler : public IScheduler {
public:
    // Posted work is dropped and never runs, so a benchmark measures only what the controller does
    // directly. Work that reaches this scheduler has to be called by the benchmark itself if it
    // matters.
    void Post(int, std::function<void()>, std::weak_ptr<const void>) override { }
};

class TBenchViewHost : public IViewHost {
public:
    void GotoView(TViewEnum) override { }
    void ShowWaitMessage(const QString&) override { }
    void HideWaitMessage() override { }
    void ResetControlMover() override { }
};

// Only the catalog lookup is real. Removing an area or item does nothing here, so the workload's
// file keeps it.
class TBenchInventoryApplication : public IInventoryScreenApplication {
public:
    TAreaItemLookup& areaItemlookup() override { return lookup; }
    TListViewStartup currentListViewStartup() const override { return {}; }
    void ResetListViewStartup() override { }
    void RemoveArea(TIBF_File*, TIBF_Area*) override { }
    void RemoveAreaItem(TIBF_File*, TIBF_AreaItem*) override { }
    void UpdateAreaItemHistoryPropertyChanges(TIBF_AreaItem*) override { }
    // Not initialized here; a benchmark that needs the catalog starts it and waits, as
    // OpenAddItemsPage does.
    TAreaItemLookup lookup;
};

// The inventory screen's workload: N areas x 20 items, 30 x 5 collector
// transformations with 4 copies each with the proposals'.
inline TInventoryWorkloadSizes InventoryVisitSizes(int areas)
{
    // 300 areas give 6,000 items. The 150 collector transformations and their copies in 3
    // proposals make 600.
    TInventoryWorkloadSizes sizes;
    sizes.areas = areas;
    sizes.itemsPerArea = 20;
    sizes.collectorMeasures = 30;
    sizes.proposals = 3;
    sizes.catalogEntries = 10;
    return sizes;
}

// Members are built from top to bottom and destroyed in reverse, so their order matters: the
// controller is given references to many of those above it and therefore comes last.
struct InventoryBench {
    FakeApplicationContext application;
    TempDocuments docs;
    TLocalDatabase database;
    // Declared right after database because its initializer makes that database the current one:
    // it exists by then, and the view, the presentation and the rest are built with it in place.
    TLocalDatabase* previousDatabase;
    TBenchView view;
    TBenchSelection selection;
    TBenchPrompts prompts;
    TBenchScheduler scheduler;
    TBenchViewHost host;
    TPresentationController presentation;
    TBenchInventoryApplication inventory;
    IInventoryPopupFactory popups;
    TInventoryWorkload made;
    std::unique_ptr<TControllerListViewDisplay> controller;

    explicit InventoryBench(const TInventoryWorkloadSizes& sizes) : previousDatabase(SetLocalDatabase(&database))
    {
        // Set before the controller exists, so that any view change it asks for finds a host.
        presentation.controllerMain = &host;
        made = GenerateInventoryWorkload(sizes, application);
        // The selection and the application context must name the same file, with the type and
        // last stage of the same workload.
        selection.file = made.file;
        application.currentFile = made.file;
        application.currentFileType = sizes.fileType;
        application.lastFileStageID = made.lastStageID;
        controller = std::make_unique<TControllerListViewDisplay>(
            view, TScreenContext{selection, database, presentation, prompts, scheduler, application}, inventory,
            popups);
        // Done here, so it stays out of a loop that only enters the screen; BeforeEnterView and
        // AfterEnterView are left to the benchmark.
        controller->PrepareView();
    }
    ~InventoryBench()
    {
        // The controller goes while its database is still the current one. The previous database
        // is then restored before the member is destroyed, so the current one never points to a
        // dead object.
        controller.reset();
        SetLocalDatabase(previousDatabase);
    }
};
