#pragma once

// The inventory screen's controller: the items of the current file on two
// pages, all items and adding items area by area. It binds a measures engine
// to the file for the length of a visit and writes it back when the screen
// is left; popups and the item count dialog are freed on a later tick, each
// by its own posted work.

#include "platform/orm/OwnedGraph.h"
#include "screens/inventory/lists/AddItemsMenus.h"
#include "screens/inventory/lists/AddItemsRows.h"
#include "screens/inventory/lists/AllItemsRows.h"
#include "screens/inventory/models/AddItemModeData.h"
#include "screens/inventory/models/InventoryViewModels.h"
#include "screens/inventory/models/ViewModelAddItems.h"
#include "screens/inventory/page/InventoryFileKind.h"
#include "screens/inventory/page/ItemCountDialog.h"
#include "screens/inventory/page/ListViewDisplayView.h"
#include "screens/inventory/popups/InventoryPopupFactory.h"
#include "services/ItemLookup.h"
#include "services/SearchIndex.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

#include <QStringList>
#include <functional>
#include <memory>

class IInventoryScreenApplication;
class JSONModel_FileConfigItem;
class JSONModel_FileConfigItems;
class TAreaItemsAndOptions;
class TFileItemsAndOptionsForProposal;
class TFlattenedAreaItemsAndOptions;
class TFileTransformationItems;
class TFundingSourceHelper;
class TIBF_Area;
class TIBF_AreaItem;
class TIBF_File;
class TMeasuresEngine;
struct AreaTarget;
struct Measure;
struct TSubControllerOperatingScheduleDTO;
class TUniqueFileItems;

// Said when a tapped add-items search row names what is no longer listed.
inline const QString kItemNoLongerListedText
    = QStringLiteral("This item is no longer listed. The list has been refreshed.");
inline const QString kOptionNoLongerListedText
    = QStringLiteral("This option is no longer listed. The list has been refreshed.");

class TControllerListViewDisplay : public TViewControllerBaseImpl {
public:
    // The wait text of the way back.
    static inline const QString kBackWaitText = QStringLiteral("Processing...\r\nThis may take a few moments.");
    // The deferral of frees and of hiding the area suggestions.
    static constexpr int kDeferMs = 10;

    TControllerListViewDisplay(IListViewDisplayView& view, TScreenContext context, IInventoryScreenApplication& app,
                               IInventoryPopupFactory& popups);
    ~TControllerListViewDisplay() override;

    // ---- life cycle
    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;
    bool CanLeaveView() override { return true; }
    // The count dialog goes at once, its count not taken, as its Cancel.
    void CancelOpenDialogs() override;

    // ---- operations of the inventory's pages and popups
    // The full rebuild of the all-items page's data and list.
    void RefreshAllItems();
    // Closes the item count dialog on the next tick (nothing when none is open),
    // then opens the item info or recommended info a previous add asked for.
    void CloseItemCountDialog();
    // Frees the held popup (or photos popup) on the next tick.
    void ClosePopupDeferred();
    void DeferFreePhotosPopup();
    // Keeps the popup (one at a time; a previous one is freed) and opens it.
    void PresentPopup(TPopupPtr<TPopupHost> popup);
    void PresentPhotosPopup(TPopupPtr<TPopupHost> popup);
    // Keeps the item count dialog the add-items page shows (already on screen).
    void SetItemCountDialog(TPopupPtr<TPopupHost> dialog);
    // The More... overlay: a menu opened on a row of a list (the header
    // first; a previous menu goes), the confirmation panel over it, and hidden
    // again (also by a tap on the overlay outside the menu). Each entry acts
    // on the row the menu was opened for, whatever is selected when it is
    // chosen; when that row is no longer listed, the entry only hides the menu.
    void ShowMoreMenu(TMoreMenuList list, int row, const TMoreMenuEntries& entries);
    void ShowConfirmationPanel(const QString& title, const QString& text, std::function<void()> onOk,
                               std::function<void()> onCancel);
    void HideMoreMenu();
    // a / b x 100; 100 when b is 0.
    static double PercentOf(double a, double b);

    // ---- user actions, forwarded by the frame
    void DoBackClick();
    void DoSearchChange();
    void DoAllItemsItemClick();
    // A switch the assessor turned (the frame reports changes only).
    void DoAllItemsSwitchChanged(TAllItemsSwitch which, bool checked);
    void DoHideCompletedChange();
    void DoAllItemsAddClick();
    void DoAddItemsBackClick();
    void DoAddMeasureClick();
    void DoCatalogSearchChangeTracking(const QString& text);
    void DoAreaNameChangeTracking();
    void DoAreaNameEnter();
    void DoAreaNameExit();
    // Escape in the edit or the suggestions: they close, the typed name stays.
    void DoAreaNameEscape();
    // A line of the area suggestions picked (index -1: none).
    void DoAreaSuggestionClick(int index, const QString& text);
    void DoAddAreaMoreClick();
    void DoChecklistClick();
    // Toggles the area list between 280 units and nearly the whole page.
    void DoAddItemsUpDownClick();
    // The add-items page's popups closing: the area info popup hands over
    // the name of its area (empty after a Cancel on a new name).
    void DoAddItemsPopupClose();
    void DoAddItemsAreaInfoClose(const QString& areaName);

    // ---- the all-items rows' buttons and More... menus. Each acts on the
    // object its row records (Tag: the index in the filtered lookup); a menu
    // entry acts on the selected row and does nothing without one.
    // A row's button pressed ("ButtonLeft", "ButtonMiddleLeft", "ButtonMiddleRight"
    // (More...) or "ButtonRight"); the list kind of the last fill decides.
    void DoAllItemsButtonClick(int row, const QString& controlName);
    void DoAllItemsAreaInfo();
    void DoAllItemsRemoveArea();
    void DoAllItemsItemInfo();
    void DoAllItemsRemoveItem();
    void DoAllItemsPhotos();
    void DoAllItemsRecommendedInfo();
    void DoAllItemsRemoveRecommendedItem();
    void DoAllItemsCombinedRecommendedInfo();
    // Done of the area count dialog: the selected area's count (1 for no number or one not above 0).
    void DoAllItemsAreaCountDone();
    // The area confirmation's Ok and Cancel.
    void DoRemoveAreaConfirm();
    void DoRemoveAreaCancel();
    // A recommended info popup closing (sender: the popup): its item text and
    // note go into the transformation it names.
    void DoRecommendedInfoClose(TPopupHost* sender);
    // The file's area whose CompareID text is exactly compareID; null when none.
    TIBF_Area* FindAreaByCompareID(const QString& compareID) const;
    const QString& dialogAreaIDForDelete() const { return m_dialogAreaIDForDelete; }
    // The all-items list's selection kept across a rebuild, on the same object.
    void SaveAllItemsSelection();
    void RestoreAllItemsSelection();

    // ---- the add-items page, for the row actions and popups of the page
    // Stores the mode; adding existing items and recommending a replacement
    // also set up the search header and fill and show the search list.
    void SetAddItemMode(TAddItemMode mode);
    // Rebuilds the area list for the area the edit names.
    void FillAreaItemsList();
    void FillAreaSuggestions(const QString& text);
    // The add-existing search refresh that ends every add, remove and recommend.
    void RefreshAddExistingSearch();
    // The add-items search list filtered anew by text, in the page's mode.
    void FilterAddItemsSearch(const QString& text);
    TAreaItemsAndOptions* areaItemCollection() const { return m_areaItemCollection.get(); }
    const std::vector<std::unique_ptr<TFlattenedAreaItemsAndOptions>>& flattenedAreaItemCollection() const
    {
        return m_flattenedAreaItemCollection;
    }
    // The class the catalog part of the replacement list is limited to.
    const QString& originalItemClassName() const { return m_originalItemClassName; }

    // ---- the item count dialog and adding existing items
    // Opens the one count dialog at the row of the list (a previous one goes,
    // and a close still pending for it no longer runs).
    void ShowItemCountDialog(TItemCountList list, int row, std::function<void()> onDone, std::function<void()> onEdit,
                             int startCount);
    // A row control of the search list pressed; only "ButtonMiddleRight" acts.
    void DoAddItemsSearchButtonClick(int row, const QString& controlName);
    // Done of the count dialog when adding existing items.
    void DoAddItemsAddExistingItem();
    IItemCountDialog* CountDialog() const { return m_countDialog.get(); }
    // The list scrolled the count dialog's row out of view: the dialog closes, nothing stored.
    void DoItemCountDialogRowScrolledAway();
    // Escape in the count dialog: it closes, nothing stored.
    void DoItemCountDialogEscape();
    const TViewModelNewItemOriginal* addItemData() const { return m_addItemData.get(); }

    // ---- recommendations (replacement, additional, associated)
    // Done of the count dialog in the three recommend modes.
    void DoAddItemsAddRecommendedItem();
    // The option picked in a recommend mode (a row of the search list, or a
    // catalog entry the controller made and owns).
    TViewModelReplacementTableData* itemReplacement() const { return m_itemReplacement; }
    const TAutomationDataRecommended* automationDataRecommended() const { return m_automationDataRecommended.get(); }

    // ---- the area list's row actions: check box, count, Replace and More...
    // A button of an area row pressed; the frame has selected the row.
    void DoAddItemsButtonClick(int row, const QString& controlName);
    // The More... menu of the selected row (empty without one).
    std::vector<TAddItemsMenuEntry> AddItemsMenu() const;
    // Runs an entry of that menu on the selected row.
    void DoAddItemsMenuAction(TAddItemsAction action);
    // Done of the count dialog opened on an existing, associated or added row:
    // each changes the row the dialog was opened for, whichever row is selected now.
    void DoAddItemsChangeItemCount();
    void DoAddItemsChangeAssociatedCount();
    void DoAddItemsChangeAdditionalCount();
    // Keeps the area list's selected row across a rebuild.
    void SaveAddItemsSelection();
    void RestoreAddItemsSelection();
    // The area list's rows as last shown, with the changes made in place since.
    const std::vector<TAddItemsRow>& areaItemRows() const { return m_areaItemRows; }

    // ---- state, for the other parts of the screen and for tests
    const TInventoryFileKind& FileKind() const { return m_fileKind; }
    const TInventoryControlsByFileKind& Controls() const { return m_controls; }
    TMeasuresEngine* measureEngine() const { return m_measureEngine.get(); }
    TFundingSourceHelper* fundingSourceHelper() const { return m_fundingSourceHelper.get(); }
    TUniqueFileItems* uniqueFileItems() const { return m_uniqueFileItems.get(); }
    // The objects of the all-items list (DTOs or transformation items) and of the by-area list.
    TItemLookup<TAllItemsObject>* itemLookupAllItems() const { return m_itemLookupAllItems.get(); }
    TItemLookup<TIBF_Area>* itemLookupAllAreas() const { return m_itemLookupAllAreas.get(); }
    TExistingAndRecommendedDTOs* existingAndRecommendedDTOs() const { return m_existingAndRecommendedDTOs.get(); }
    TFileTransformationItems* fileTransformationItems() const { return m_fileTransformationItems.get(); }
    // Whether a row of the existing and combined lists has that item hash.
    bool HasDTOForHash(const QString& hash) const;
    // The list the switches ask for, as the last fill showed it.
    TAllItemsListKind AllItemsKind() const;
    TAutomationData* automationData() const { return m_automationData.get(); }
    // The rows the all-items list shows, as the last fill built them.
    const TAllItemsList& AllItemsShown() const { return m_allItemsShown; }
    // A recommend leaves this for the tick that closes the count dialog.
    void SetAutomationDataRecommended(std::unique_ptr<TAutomationDataRecommended> request);
    TViewModelAddItems* vmAddItem() const { return m_vmAddItem.get(); }
    TAddItemModeData& addItemModeData() { return m_addItemModeData; }
    bool modeAddItemAddAdditionalRecommendation() const { return m_modeAddItemAddAdditionalRecommendation; }
    JSONModel_FileConfigItem* configItem() const { return m_configItem; }
    int lastStageID() const { return m_lastStageID; }
    bool SwitchChecked(TAllItemsSwitch which) const;
    TListViewDisplayPage ActivePage() const { return m_activePage; }
    TPopupHost* HeldPopup() const { return m_tempSubControllerUsesARC.get(); }
    TPopupHost* HeldPhotosPopup() const { return m_tempSubControllerUsesUNSAFE.get(); }
    TPopupHost* ItemCountDialog() const { return m_itemCountDialog.get(); }

private:
    TIBF_File* CurrentFile() const;
    void SetSwitch(TAllItemsSwitch which, bool checked);
    void DoAllItemsSwitch();
    void ShowPage(TListViewDisplayPage page);
    void DetachChangeTracking();
    // The catalog search list filtered for adding existing items, and for recommending.
    void FilterCatalogForExistingItems(const QString& text);
    void FilterCatalogForRecommendations(const QString& text, const QString& classIdentifier);
    QString SelectedFundingSources() const;
    // Brings the proposals in step, writes the engine back (letting go of
    // the file when release is set), stamps the file and saves.
    void WriteBackAndSave(bool release = false);
    void DoExitCheckListClose();
    void DoDeferredCloseItemCountDialog();
    // The count dialog off the screen now.
    void DropItemCountDialog();
    // A close posted for the count dialog will not run.
    void TakeBackItemCountDialogClose();
    // The rows of the list the count dialog stands on are rebuilt: the row it
    // was opened for may be another object now, so the dialog closes.
    void CloseCountDialogOnRebuiltList(TItemCountList list);
    // The rows of the list the More... menu was opened on are rebuilt: the
    // menu closes when its row is no longer among them.
    void CloseMoreMenuOnRebuiltList(TMoreMenuList list);
    // Done's count differs from the one the dialog opened with: only then
    // does Done write it (a count stored as none or 0 opens as 1).
    bool CountDialogCountChanged(int count) const { return count != m_countDialogShownCount; }
    // The area row the open count dialog was opened for (nil when gone).
    TFlattenedAreaItemsAndOptions* CountDialogAreaRow() const;
    // Whether the file can take the count the dialog holds; a count that
    // would take the file's units past what its figures hold is refused in
    // words, and the dialog stays for it to be mended.
    bool CountDialogCountTaken();
    void FreeVisitObjects();

    // What the lists of both pages fill in; each rebuilds its part of the screen.
    void BuildExistingAndRecommendedDTOs(bool showExisting, bool showRecommended);
    void DropExistingAndRecommendedDTOs();
    void FillAllAreasLookup();
    void FillAllItemsList();
    TAllItemsModes AllItemsModes() const;
    void ResetCatalogSearchHeaderColor();
    void CheckAreaName();
    TAreaItemRowModes AreaItemRowModes() const;
    // The first entries of the catalog search's result (none while it loads).
    std::vector<TBOSearchItem> CatalogEntries(int limit) const;
    void FillAdditionalRecommendationList(TIBF_Area* area);
    void FillAddItemsSearchList(TAddItemMode mode);
    void FillAddItemsCatalogRows();
    void FillRecommendCatalogRows();
    // Captions the catalog search leaves out (the items already listed).
    QStringList GetSearchListNames() const;

    // ---- the all-items rows' actions
    // The object a row of the last fill records; null outside the rows.
    TAllItemsObject* AllItemsObjectOfRow(int row) const;
    TIBF_Area* AllItemsAreaOfRow(int row) const;
    int SelectedAllItemsRow() const;
    // What a row stands for, the same across rebuilds; empty outside the rows.
    QString AllItemsRowIdentity(int row) const;
    void RefreshAllItemsKeepingSelection();
    // What a row of the list stands for, the same across rebuilds; empty outside the rows.
    QString MoreMenuRowIdentity(TMoreMenuList list, int row) const;
    // The row of the open menu's list that stands for what the menu was opened on (-1: none now).
    int MoreMenuRow() const;
    // Opens the popup, when the factory made one, with the handler of its close.
    void PresentPopupClosingWith(TPopupPtr<TPopupHost> popup, TPopupHost::TNotifyEvent onClose);
    // Sets the area name as the assessor's typing would, with its change tracking.
    void TypeAreaName(const QString& name);
    void ShowAllItemsMoreMenu(int row);
    void DoAllItemsAreaButton(int row, const QString& controlName);
    // The rows of the existing and combined lists.
    void DoAllItemsItemButton(int row, const QString& controlName);
    bool CanRecommendFromRow(const TExistingAndRecommendedDTO& dto) const;
    void DoAllItemsRecommendedButton(int row, const QString& controlName);
    void OpenExistingAreas(const QString& title, const QStringList& areaIDs, const QList<qint64>& areaCounts,
                           const QString& itemHash);
    void OpenExistingRecommend(TExistingAndRecommendedDTO* dto);
    void OpenRecommendedInfo(const QString& measureID, const QString& transformationID);
    void DoAllItemsAreaInfoClose();
    void DoAllItemsItemInfoClose();
    void DoAllItemsPhotosClose();
    void DoAllItemsExistingAreasClose(TPopupHost* sender);
    void DoAllItemsExistingRecommendClose();
    // Asks "Do you want to delete this Item?"; true for OK.
    bool ConfirmDeleteItem();

    // ---- the item count dialog and adding existing items
    void PickForAddExisting(int row);
    // A tapped search row whose item or option went since the list was
    // filled: the list is filled anew and the user told why nothing opened.
    void RefillAfterUnlistedPick(const QString& text);
    // The first item of the file's group with that hash, as the groups are now; null when none.
    TIBF_AreaItem* GroupReference(const QString& hash) const;
    TIBF_Area* FindOrCreateAreaForAdd(TIBF_File* file, const QString& typedName, double schedule);
    qern::orm::TOwnedGraph<TIBF_AreaItem> NewItemFromCatalog(TIBF_Area* area, bool& renamed);
    qern::orm::TOwnedGraph<TIBF_AreaItem> NewItemFromFile(TIBF_Area* area, bool& renamed);
    void ExtendFileRecommendationsToArea(TIBF_AreaItem* item);
    void LeaveItemInfoRequest(const TIBF_AreaItem* item, bool isForceShowRecommendation);

    // ---- recommendations
    void PickForRecommend(int row);
    void ReleaseItemReplacement();
    bool PickedOptionStillListed() const;
    // The add-items page recommending in that mode: the area controls locked,
    // the catalog listing what may be recommended.
    void EnterAddMeasureMode(TAddItemMode mode);
    void LeaveAddMeasureMode();
    void DoRecommendReplacement(TViewModelReplacementTableData& option, const QString& areaID, int count,
                                const QString& existingItemHash);
    void DoRecommendAdditional(TViewModelReplacementTableData& option, const QString& areaID, int count);
    void DoRecommendAssociated(TViewModelReplacementTableData& option, const QString& areaID, int count,
                               const QString& parentMeasureID, const QString& parentTransformationID);
    Measure* FindOrAddCollectorMeasure();
    // The option's item as JSON; a program template's measure is copied into
    // the file first when copyTemplate (its copy's id in templateCopyID).
    bool RecommendedItemJSON(const TViewModelReplacementTableData& option, bool copyTemplate, QString& json,
                             QString& templateCopyID);
    bool ApplyAddToAreaExpressions(QString& json, const QString& areaID);
    bool PrepareAdditionalItemJSON(QString& json, bool& changed, const QString& areaID);
    // The wording of the area's recommendation with that item hash; empty when none.
    QString AreaRecommendationWording(const QString& hash) const;
    void FinishRecommendation(const TViewModelReplacementTableData& option, const QString& transformationID,
                              const QString& measureID, const QString& areaID, int count, bool targetDone,
                              bool keepStoredTaxes);
    TIBF_Area* AreaByCompareIDText(const QString& areaID) const;

    // ---- the area list's row actions
    TFlattenedAreaItemsAndOptions* AreaRow(int row) const;
    TFlattenedAreaItemsAndOptions* SelectedAreaRow() const;
    QString AreaRowIdentity(int row) const;
    void SetReplaceButton(int row, bool armed);
    // After the file's item groups were built anew (the search list's rows
    // referred to the old ones): the search list is filled again for the
    // mode, and a Replace armed on that item stays armed on its new row (or
    // the page goes back to adding existing items when the item is gone).
    void RefillAddItemsSearch(const TIBF_AreaItem* armedItem);
    // The end of every store from the add-items page's rows (a count, Item
    // Info, a schedule, a removal): the area's rows, the area names and the
    // search list, whose "Used" discs count the file's units, show what was
    // stored, the search text kept.
    void ShowAddItemsStored();
    void DoAddItemsReplaceClick(int row);
    void DoAddItemsCountClick(int row);
    void DoAddItemsCheckboxClick(int row);
    void ShowAddItemsMenu();
    // The count the dialog holds when its Done runs (1 when no number), and the end of every count Done.
    int TakeCountDialogCount();
    void FinishCountChange();
    // The last target of the area in the transformation; null without either.
    AreaTarget* AreaTargetOf(const QString& measureID, const QString& transformationID, const QString& areaID) const;
    void SetItemInstallationState(TIBF_AreaItem* item, double dateTime, int action);
    double GetItemStageLastChanged(const TIBF_AreaItem* item) const;
    void SetItemStageLastChanged(TIBF_AreaItem* item, double dateTime);
    // The popups of the menu entries and their closes.
    void DoAddItemsItemInfo();
    void DoAddItemsItemInfoClose();
    void DoAddItemsOriginalItemInfo();
    void OpenAddItemsRecommendedInfo(const QString& measureID, const QString& transformationID);
    void DoAddItemsRecommendedInfo();
    void DoAddItemsAdditionalRecommendedInfo();
    void DoAddItemsAssociatedRecommendedInfo();
    void DoAddItemsRecommendedInfoClose(TPopupHost* sender);
    void DoAddItemsPhotos();
    void PresentOperatingSchedulePopup(double hours, double peak, const QString& caption,
                                       std::function<void(const TSubControllerOperatingScheduleDTO&)> onClose);
    void DoAddItemsChangeOperatingSchedule();
    // The recommended and the associated schedule: the occurrence of that transformation in the row's area.
    void ChangeOccurrenceSchedule(const QString& measureID, const QString& transformationID);
    void DoAddItemsChangeInstallationTime();
    void DoAddItemsControlledItems();
    void DoAddItemsRecommendedControlledItems();
    void DoAddItemsRemoveItem();
    void DoAddItemsRemoveRecommended();
    void DoAddItemsRemoveAdditionalRecommended();
    void DoAddItemsRemoveAssociatedRecommended();
    // Takes the row's target out of a recommendation and deletes what it leaves empty.
    void RemoveRecommendationInArea(const QString& measureID, const QString& transformationID, const QString& areaID,
                                    bool deleteAssociated);
    void DoAddItemsAddAssociatedRecommendation();

    IListViewDisplayView& m_view;
    TScreenContext m_context;
    IInventoryScreenApplication& m_app;
    IInventoryPopupFactory& m_popups;

    // ---- made on entry, freed on leaving
    std::unique_ptr<TMeasuresEngine> m_measureEngine;
    std::unique_ptr<TFundingSourceHelper> m_fundingSourceHelper;
    std::unique_ptr<TAutomationData> m_automationData;
    std::unique_ptr<TAutomationDataRecommended> m_automationDataRecommended;
    std::unique_ptr<TUniqueFileItems> m_uniqueFileItems;
    std::unique_ptr<TItemLookup<TAllItemsObject>> m_itemLookupAllItems;
    std::vector<TAllItemsObject> m_allItemsObjects; // what m_itemLookupAllItems refers to
    std::unique_ptr<TItemLookup<TIBF_Area>> m_itemLookupAllAreas;
    TAllItemsList m_allItemsShown; // what the all-items list shows
    // The rows of the all-items lists; the DTOs refer into m_fileOptionItems.
    std::unique_ptr<TFileItemsAndOptionsForProposal> m_fileOptionItems;
    std::unique_ptr<TFileTransformationItems> m_fileTransformationItems;
    std::unique_ptr<TExistingAndRecommendedDTOs> m_existingAndRecommendedDTOs;
    std::unique_ptr<JSONModel_FileConfigItems> m_fileConfigItems;
    JSONModel_FileConfigItem* m_configItem = nullptr; // owned by m_fileConfigItems
    int m_lastStageID = 0;
    TInventoryFileKind m_fileKind;
    TInventoryControlsByFileKind m_controls;

    // ---- the add-items page
    std::unique_ptr<TViewModelAddItems> m_vmAddItem;
    TAddItemModeData m_addItemModeData;
    bool m_modeAddItemAddAdditionalRecommendation = false;
    bool m_catalogSearchTracked = false;
    bool m_areaNameTracked = false;
    QString m_dialogAreaIDForDelete;
    // The row the More... menu was opened for: its list, its index then and what it stood for.
    TMoreMenuList m_moreMenuList = TMoreMenuList::lvAllItems;
    int m_moreMenuRow = -1;
    QString m_moreMenuRowIdentity;
    bool m_moreMenuShown = false;
    int m_selectionIndex = -1;
    QString m_allItemsSelectionIdentity;
    const TIBF_AreaItem* m_allItemsSelectionItem = nullptr; // compared, never read, until found in the file
    // The named area's items with their options, and the area list's rows into them.
    std::unique_ptr<TAreaItemsAndOptions> m_areaItemCollection;
    std::vector<std::unique_ptr<TFlattenedAreaItemsAndOptions>> m_flattenedAreaItemCollection;
    QString m_originalItemClassName;
    std::vector<TAddItemsRow> m_areaItemRows; // what the area list shows
    // What each row of the search list stands for, recorded when the list is
    // filled: a pick acts on it, whatever the lookups hold by then.
    struct TSearchRowPick {
        QString groupHash; // a group of the file's items
        TViewModelReplacementTableData* option = nullptr; // an option of the screen's lookup
        std::optional<TBOSearchItem> catalogEntry;
    };
    std::vector<TSearchRowPick> m_searchRowPicks;
    QString m_areaItemsShownAreaID; // the CompareID text of the area whose rows it shows

    // ---- kept across visits
    TListViewDisplayPage m_activePage = TListViewDisplayPage::taAllItems;
    bool m_showArea = false;
    bool m_showExisting = true;
    bool m_showRecommended = false;

    // ---- popups until the tick after they closed
    TPopupPtr<TPopupHost> m_tempSubControllerUsesARC;
    TPopupPtr<TPopupHost> m_tempSubControllerUsesUNSAFE; // the item photos popup
    TPopupPtr<TPopupHost> m_itemCountDialog;
    std::unique_ptr<IItemCountDialog> m_countDialog; // the dialog the frame shows
    // The row the open count dialog was opened for, on its list: a tap on
    // another row selects that row but leaves the dialog's Done on its own.
    // -1 once that list has been rebuilt under the dialog.
    TItemCountList m_countDialogList = TItemCountList::lvAddItemsSearch;
    int m_countDialogRow = -1;
    int m_countDialogShownCount = 1; // the count it opened with
    std::unique_ptr<TViewModelNewItemOriginal> m_addItemData;
    TViewModelReplacementTableData* m_itemReplacement = nullptr; // a search row's, or m_ownedItemReplacement
    std::unique_ptr<TViewModelReplacementTableData> m_ownedItemReplacement;

    bool m_itemCountDialogClosePending = false;
    int m_itemCountDialogCloseTicket = 0; // a pending close runs only with the ticket it was posted with
    TPostedWork m_posted; // last member: dropped first, so no posted work outlives the rest
};
