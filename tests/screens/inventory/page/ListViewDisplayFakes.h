/*
 * Lets a test drive the screen's controller and then read, from public fields, what it asked of
 * its view, application and popup factory. The count dialog is split in two: a short-lived object
 * handed to the caller, and a state record that stays in the view and can be read after the dialog
 * is gone. Taps are simulated by running callbacks stored from the latest request or menu. Popups
 * share one counter that rises on construction and falls on destruction. The area item lookup is a
 * real one, which loads through the event loop.
 */
#pragma once

// Stand-ins for the inventory screen's tests: a view that records what its
// controller says, the application's inventory operations over a catalog
// search list of the test's own, and a popup factory whose popups count
// themselves.

#include "platform/Exception.h"
#include "screens/inventory/InventoryScreenApplication.h"
#include "screens/inventory/itempopups/RecommendedInfoResult.h"
#include "screens/inventory/page/ListViewDisplayView.h"
#include "screens/inventory/popups/InventoryPopupFactory.h"
#include "services/AreaItemLookup.h"
#include "shell/screenkit/PopupHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QStringList>
#include <map>
#include <memory>

// The count dialog the fake view "shows": its text and buttons live in the
// view's record, so a test types and presses through the view.
struct TFakeItemCountDialogState {
    // True from the dialog object's construction to its destruction, so it shows whether the
    // caller still holds the dialog.
    bool open = false;
    QString countText;
    // PressCountDone runs the callback whatever this says, so a test about disabled buttons has to
    // read the flag itself.
    bool buttonsEnabled = true;
    // Stays after the dialog closes, until the next one replaces it.
    TItemCountDialogRequest request;
    int shown = 0;
};

// Keeps only a reference to the record, so the view that owns the record must outlive the dialog.
// One dialog at a time is assumed, since they would share the open flag.
class TFakeItemCountDialog : public IItemCountDialog {
public:
    explicit TFakeItemCountDialog(TFakeItemCountDialogState& state) : m_state(state) { m_state.open = true; }
    ~TFakeItemCountDialog() override { m_state.open = false; }
    QString CountText() const override { return m_state.countText; }
    void SetButtonsEnabled(bool enabled) override { m_state.buttonsEnabled = enabled; }
    bool ButtonsEnabled() const override { return m_state.buttonsEnabled; }

private:
    TFakeItemCountDialogState& m_state;
};

// Setters keep the last value they were given. The list fills also count their calls, so a
// repeated fill with equal rows can be told from no fill.
class TFakeListViewDisplayView : public IListViewDisplayView {
public:
    std::unique_ptr<IItemCountDialog> ShowItemCountDialog(const TItemCountDialogRequest& request) override
    {
        countDialog.request = request;
        // The box starts at the requested count: a startCount of 3 reads back as "3".
        countDialog.countText = QString::number(request.startCount);
        countDialog.buttonsEnabled = true;
        ++countDialog.shown;
        // Made last, so the record is complete by the time the constructor marks it open.
        return std::make_unique<TFakeItemCountDialog>(countDialog);
    }
    // Types the count and presses Done of the open dialog.
    void PressCountDone(const QString& text)
    {
        // Set before the callback runs, so that a handler reading CountText gets the new text. It
        // is kept even when no dialog is open, while the callback then stays unrun.
        countDialog.countText = text;
        if (countDialog.open && countDialog.request.onDone)
            countDialog.request.onDone();
    }
    TFakeItemCountDialogState countDialog;
    void SetTitle(const QString& value) override { title = value; }
    void SetSubTitle(const QString& value) override { subTitle = value; }
    void SetHeaderBackEnabled(bool enabled) override { headerBackEnabled = enabled; }
    void ShowPage(TListViewDisplayPage value) override { page = value; }
    void ShowMoreMenu(const TMoreMenuEntries& entries) override
    {
        moreMenu = entries;
        moreMenuState = TMoreMenuState::menu;
    }
    void ShowConfirmationPanel(const QString& title, const QString& text, std::function<void()> onOk,
                               std::function<void()> onCancel) override
    {
        // The braces fill the unnamed struct in its declaration order, so its fields and these
        // values must stay in step. Neither callback runs here; a test calls the one it wants.
        confirmation = {title, text, std::move(onOk), std::move(onCancel)};
        moreMenuState = TMoreMenuState::confirmation;
    }
    void HideMoreMenu() override
    {
        ++moreMenuHides;
        // The entries stay in moreMenu, which is why PressMoreMenuEntry has to look at the state
        // too.
        moreMenuState = TMoreMenuState::hidden;
    }
    // Taps the menu's entry with that title; false when the menu shows none.
    bool PressMoreMenuEntry(const QString& title)
    {
        // The first match wins, and a title row is passed over even if its text is the same.
        for (const TMoreMenuEntry& entry : moreMenu)
            if (!entry.isTitle && entry.title == title && moreMenuState != TMoreMenuState::hidden) {
                // Copied because the click may show another menu, which replaces moreMenu and
                // would destroy the function while it runs. Returning straight after also keeps
                // the loop off the changed entries.
                const std::function<void()> click = entry.clickEvent;
                if (click)
                    click();
                // True means the entry was there, even if it had no click event to run.
                return true;
            }
        return false;
    }
    // The entries as "glyph title" texts, the header's as "[title]".
    QStringList MoreMenuTexts() const
    {
        QStringList texts;
        // A header titled Area gives "[Area]"; an entry with icon x and title Delete gives "x
        // Delete".
        for (const TMoreMenuEntry& entry : moreMenu)
            texts << (entry.isTitle ? QStringLiteral("[%1]").arg(entry.title) : entry.icon + u' ' + entry.title);
        return texts;
    }
    // Only counted: searchText keeps its value until the test changes it.
    void ClearSearchText() override { ++searchClears; }
    // The map holds just the switches that were set. Reading a missing one with [] adds it as
    // false, so use find to tell unset from off.
    void SetSwitchChecked(TAllItemsSwitch which, bool checked) override { switches[which] = checked; }
    void SetExistingAndRecommendedSwitchesEnabled(bool enabled) override
    {
        existingAndRecommendedEnabled = enabled;
        ++switchListRebuilds; // each switch change ends here
    }
    void ApplyControlsByFileKind(const TInventoryControlsByFileKind& value) override { controls = value; }
    // Only counted; the rows of the last fills remain readable.
    void ClearLists() override { ++listClears; }
    QString SearchText() const override { return searchText; }
    bool HideCompletedChecked() const override { return hideCompleted; }
    void ShowAllItems(const TAllItemsList& list) override
    {
        allItems = list;
        // The old index could point at another row of the new list, so the selection starts
        // afresh.
        allItemsIndex = -1;
        ++allItemsFills;
    }
    int AllItemsItemIndex() const override { return allItemsIndex; }
    void SetAllItemsItemIndex(int index) override
    {
        // Anything outside the rows means no selection: with three rows 2 is kept, while 3 and -1
        // both give -1.
        allItemsIndex = index >= 0 && size_t(index) < allItems.rows.size() ? index : -1;
    }
    QString AreaNameText() const override { return areaName; }
    void SetAreaNameText(const QString& text) override { areaName = text; }
    void SetCatalogSearchText(const QString& text) override { catalogSearch = text; }
    void SetAddMeasureCaption(const QString& caption) override { addMeasureCaption = caption; }
    void SetAreaControlsEnabled(bool enabled) override { areaControlsEnabled = enabled; }
    void SetAddItemsBackVisible(bool visible) override { addItemsBackVisible = visible; }
    void ShowAreaSuggestions() override { suggestionsShown = true; }
    void HideAreaSuggestions() override { suggestionsShown = false; }
    bool AreaSuggestionsHaveFocus() const override { return suggestionsFocused; }
    // Recorded, and shown on the parent when the test gives one.
    void PresentPopup(TPopupHost& popup) override
    {
        // A bare address without ownership. It may outlive the popup, so compare it rather than
        // follow it.
        presented.push_back(&popup);
        if (!presentError.isEmpty()) // as a popup whose Present raises
            throw qern::Exception(presentError);
        // Without a parent the popup is noted but stays unpresented.
        if (popupParent)
            popup.Present(popupParent);
    }
    void ShowAreaItemRows(const std::vector<TAddItemsRow>& rows) override
    {
        areaRows = rows;
        areaItemIndex = -1; // a rebuilt list has no selection
        ++areaRowFills;
    }
    void ScrollAreaItemsToTop() override { ++areaScrollResets; }
    void ShowSearchRows(const std::vector<TAddItemsRow>& rows) override
    {
        searchRows = rows;
        ++searchRowFills;
    }
    void SetNoAreaMessage(const QString& text, bool visible) override
    {
        noAreaText = text;
        noAreaVisible = visible;
    }
    void SetAddingEnabled(bool enabled) override { addingEnabled = enabled; }
    void SetCatalogSearchHeaderColor(TAlphaColor color) override { searchHeaderColor = color; }
    void SetCatalogSearchPrompt(const QString& prompt) override { searchPrompt = prompt; }
    QString CatalogSearchText() const override { return catalogSearch; }
    void SetAreaSuggestions(const QStringList& names, int height) override
    {
        suggestions = names;
        suggestionsHeight = height;
    }
    int AreaItemsHeight() const override { return areaItemsHeight; }
    void SetAreaItemsHeight(int height, const QString& caption) override
    {
        areaItemsHeight = height;
        upDownCaption = caption;
    }
    int AddItemsTabHeight() const override { return tabHeight; }
    // Fixed, so heights worked out from it can be predicted. By the rule the frame's own test
    // checks, tab height less header less 200, the default tab of 900 gives 650.
    int CatalogSearchHeaderHeight() const override { return 50; }
    int AreaItemsSelectedIndex() const override { return areaItemIndex; }
    // Stored unchecked, unlike the all-items index, so a test sees exactly what was asked for.
    void SetAreaItemsSelectedIndex(int index) override { areaItemIndex = index; }
    void UpdateAreaItemRow(int index, const TAddItemsRow& row) override
    {
        if (index >= 0 && index < int(areaRows.size()))
            areaRows[index] = row;
        // An index outside the rows changes none of them but still counts as a call.
        ++areaRowUpdates;
    }
    // Recorded only: popupParent and presentError play no part here.
    void PresentPopupOverMoreMenu(TPopupHost& popup) override { presentedOverMenu.push_back(&popup); }

    QString title, subTitle;
    bool headerBackEnabled = true;
    TListViewDisplayPage page = TListViewDisplayPage::taAllItems;
    int moreMenuHides = 0;
    TMoreMenuState moreMenuState = TMoreMenuState::hidden;
    TMoreMenuEntries moreMenu;
    struct {
        QString title, text;
        std::function<void()> onOk, onCancel;
    } confirmation;
    int searchClears = 0;
    std::map<TAllItemsSwitch, bool> switches;
    bool existingAndRecommendedEnabled = true;
    int switchListRebuilds = 0;
    TInventoryControlsByFileKind controls;
    int listClears = 0;
    QString searchText;
    bool hideCompleted = false;
    TAllItemsList allItems;
    int allItemsIndex = -1;
    int allItemsFills = 0;
    QString areaName, catalogSearch;
    QString addMeasureCaption = QStringLiteral("Add Measure");
    bool areaControlsEnabled = true;
    bool addItemsBackVisible = true;
    bool suggestionsShown = false;
    // Written by the test alone; showing or hiding the suggestions leaves it as it is.
    bool suggestionsFocused = false;
    std::vector<TPopupHost*> presented;
    QWidget* popupParent = nullptr;
    QString presentError; // PresentPopup raises it (after recording) while set
    std::vector<TAddItemsRow> areaRows, searchRows;
    int areaRowFills = 0, searchRowFills = 0;
    int areaScrollResets = 0;
    int areaItemIndex = -1;
    int areaRowUpdates = 0;
    std::vector<TPopupHost*> presentedOverMenu;
    QString noAreaText;
    bool noAreaVisible = false;
    bool addingEnabled = true;
    TAlphaColor searchHeaderColor = 0;
    QString searchPrompt;
    QStringList suggestions;
    int suggestionsHeight = 0;
    // The same 280 and "Down" that the real frame starts with in ListViewDisplayTest.
    int areaItemsHeight = 280;
    QString upDownCaption = QStringLiteral("Down");
    int tabHeight = 900;
};

class TFakeInventoryScreenApplication : public IInventoryScreenApplication {
public:
    TAreaItemLookup& areaItemlookup() override { return lookup; }
    TListViewStartup currentListViewStartup() const override { return startup; }
    // Resets the mode alone; whatever else the startup record holds stays.
    void ResetListViewStartup() override { startup.mode = TListViewStartupMode::default_; }
    // Recorded, and done by the bookkeeping application when the test gives one.
    void RemoveArea(TIBF_File* file, TIBF_Area* area) override
    {
        // Noted before the real removal, so the record is there even if that call throws.
        // Afterwards the pointer is good only for comparing.
        removedAreas.push_back(area);
        if (bookkeeping)
            bookkeeping->RemoveArea(file, area);
    }
    void RemoveAreaItem(TIBF_File* file, TIBF_AreaItem* item) override
    {
        removedItems.push_back(item);
        if (bookkeeping)
            bookkeeping->RemoveAreaItem(file, item);
    }
    void UpdateAreaItemHistoryPropertyChanges(TIBF_AreaItem* areaItemObject) override
    {
        historyUpdates.push_back(areaItemObject);
    }

    // Loads the catalog folder of the documents folder; false when it did not load.
    bool LoadCatalog()
    {
        lookup.Initialize();
        QElapsedTimer waited;
        waited.start();
        // Loading needs the event loop to turn, so events are run until the list is ready or 20
        // seconds have passed. The result then rests on availability alone.
        while (!(lookup.IsListAvailable() && !lookup.IsInitializing()) && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return lookup.IsListAvailable();
    }

    TAreaItemLookup lookup;
    TListViewStartup startup;
    // Borrowed, not owned; while null, removals are only recorded.
    TQXApplication* bookkeeping = nullptr;
    std::vector<TIBF_Area*> removedAreas;
    std::vector<TIBF_AreaItem*> removedItems;
    std::vector<TIBF_AreaItem*> historyUpdates; // in call order
};

// A popup that counts the living ones of its kind.
class TCountedPopup : public TPopupHost {
public:
    // In the initializers kind and alive are the parameters, and kind hides the field of that
    // name. The counter must not be null, since the body adds to it.
    TCountedPopup(QString kind, std::shared_ptr<int> alive)
        : TPopupHost(TPopupCoverAction::Cancel), kind(std::move(kind)), m_alive(std::move(alive))
    {
        ++*m_alive;
    }
    ~TCountedPopup() override { --*m_alive; }
    QString kind;

protected:
    // The cover is the label's parent, so Qt deletes the label with it.
    QWidget* CreateFrame(QWidget* cover) override { return new QLabel(kind, cover); }

private:
    std::shared_ptr<int> m_alive;
};

// A recommended info popup whose result the test edits before closing it.
class TFakeRecommendedInfoPopup : public TCountedPopup, public IRecommendedInfoResult {
public:
    // The result starts as a copy of the request, so a popup closed without edits hands back what
    // it was given.
    TFakeRecommendedInfoPopup(const TAutomationDataRecommended& request, std::shared_ptr<int> alive)
        : TCountedPopup(QStringLiteral("RecommendedInfo"), std::move(alive)), result(request)
    { }
    const TAutomationDataRecommended& RecommendedInfoResult() const override { return result; }
    TAutomationDataRecommended result;
};

class TFakeInventoryPopupFactory : public IInventoryPopupFactory {
public:
    TPopupPtr<TPopupHost> CreateExitCheckList() override { return Make(QStringLiteral("ExitCheckList")); }
    TPopupPtr<TPopupHost> CreateAreaInfo(TIBF_Area* area, const QString& areaName) override
    {
        areaInfoArea = area;
        areaInfoName = areaName;
        return Make(QStringLiteral("AreaInfo"));
    }
    TPopupPtr<TPopupHost> CreateItemInfo(const TSubControllerItemInfoDTO& request) override
    {
        // A copy, so it can be read after the caller's request is gone. Null until the first call,
        // then replaced by each later one.
        itemInfo = std::make_unique<TSubControllerItemInfoDTO>(request);
        return Make(QStringLiteral("ItemInfo"));
    }
    TPopupPtr<TPopupHost> CreateRecommendedInfo(const TAutomationDataRecommended& request) override
    {
        recommendedInfo = std::make_unique<TAutomationDataRecommended>(request);
        // Noted here because this popup has its own class and does not go through Make.
        made << QStringLiteral("RecommendedInfo");
        return TPopupPtr<TPopupHost>(new TFakeRecommendedInfoPopup(request, alive));
    }
    TPopupPtr<TPopupHost> CreateAreaItemPhotos(const QString& hash, const QString& title) override
    {
        photosHash = hash;
        photosTitle = title;
        return Make(QStringLiteral("AreaItemPhotos"));
    }

    TPopupPtr<TPopupHost> Make(const QString& kind)
    {
        made << kind;
        return TPopupPtr<TPopupHost>(new TCountedPopup(kind, alive));
    }

    QStringList made;
    // Shared with each popup, so one that outlives the factory can still count itself out. Two
    // made and one destroyed leaves 1.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    TIBF_Area* areaInfoArea = nullptr;
    QString areaInfoName;
    std::unique_ptr<TSubControllerItemInfoDTO> itemInfo;
    std::unique_ptr<TAutomationDataRecommended> recommendedInfo;
    QString photosHash, photosTitle;
};
