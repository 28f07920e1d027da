/*
 * Runs the inventory's two pages, the list of all items or areas and the page that adds items to a
 * named area, between the view and the measures engine. BeforeEnterView reads the file's documents
 * into objects that live for one visit, AfterEnterView builds the lists, BeforeLeaveView writes
 * back and AfterLeaveView frees the objects. Lookups and rows point into those objects, so they
 * have to be rebuilt whenever the objects are. Popups and dialogs mostly close through posted
 * calls that first check whether they still apply.
 */
#include "screens/inventory/page/ControllerListViewDisplay.h"

#include "model/ApplicationContext.h"
#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/InventoryScreenApplication.h"
#include "screens/inventory/lists/AllItemsEngineSources.h"
#include "screens/inventory/lists/AreaItemRowEngineStates.h"
#include "screens/inventory/models/AreaNames.h"
#include "screens/inventory/models/ExistingAndRecommendedBuilder.h"
#include "screens/inventory/models/ReplacementOptionBuilder.h"
#include "screens/inventory/popups/AreaInfoResult.h"
#include "services/AreaItemLookup.h"
#include "services/CaseHelpers.h"
#include "services/FileStates.h"
#include "services/FundingSourceHelper.h"
#include "services/HistoryDigest.h"
#include "services/UniqueAreas.h"
#include "shell/screenkit/CurrentSelection.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/PromptService.h"

TControllerListViewDisplay::TControllerListViewDisplay(IListViewDisplayView& view, TScreenContext context,
                                                       IInventoryScreenApplication& app, IInventoryPopupFactory& popups)
    : m_view(view), m_context(context), m_app(app), m_popups(popups), m_posted(context.scheduler)
{ }

TControllerListViewDisplay::~TControllerListViewDisplay() = default;

TIBF_File* TControllerListViewDisplay::CurrentFile() const { return m_context.selection.CurrentFile(); }

// ---- life cycle

void TControllerListViewDisplay::PrepareView()
{
    // Set before the switches report anything: no list is built yet.
    m_showArea = false;
    m_showExisting = true;
    m_showRecommended = false;
    m_view.SetSwitchChecked(TAllItemsSwitch::swAllShowArea, m_showArea);
    m_view.SetSwitchChecked(TAllItemsSwitch::swAllShowExisting, m_showExisting);
    m_view.SetSwitchChecked(TAllItemsSwitch::swAllShowRecommended, m_showRecommended);
    // The area switch starts off, and the other two are usable just then; DoAllItemsSwitch keeps
    // to the same rule.
    m_view.SetExistingAndRecommendedSwitchesEnabled(true);
    ShowPage(TListViewDisplayPage::taAllItems);
    m_view.HideAreaSuggestions();
}

void TControllerListViewDisplay::BeforeEnterView()
{
    TViewControllerBaseImpl::BeforeEnterView();
    TIBF_File* file = CurrentFile();
    const TIBF_ClientInfo* client = file ? file->ClientInfo() : nullptr;
    m_view.SetSubTitle(client ? client->Company() : QString());
    m_view.SetTitle(QStringLiteral("Items"));
    HideMoreMenu();

    // Both are made even when no file is open. The engine then has no file, and BeforeLeaveView
    // asks FileRef before it writes anything back.
    m_measureEngine = std::make_unique<TMeasuresEngine>();
    m_fundingSourceHelper = std::make_unique<TFundingSourceHelper>();
    m_fileConfigItems.reset();
    if (file) {
        // Everything the list reads is read before the screen shows: a
        // document that does not read keeps the inventory closed, and the
        // message names it in the assessor's words.
        try {
            m_measureEngine->SetFile(file);
            m_fundingSourceHelper->SetFile(file);
            // A missing configuration goes in as an empty text. If no document comes of it,
            // AfterEnterView makes an empty one.
            m_fileConfigItems = qern::model::ReadStageDocument<JSONModel_FileConfigItems>(
                *file, QStringLiteral("Configuration"), file->Configuration().value_or(QString()));
            // The digests read here are not used on the spot. The loop makes a history that cannot
            // be read throw now, while the screen can still refuse to open, and not later when a
            // row asks for it.
            for (TIBF_Area* area : file->Areas()) {
                qern::model::ReadStoredDocument(
                    *area, QStringLiteral("History"), area->History().value_or(QString()),
                    [](const QString& text) { return qern::services::ReadAreaHistoryDigest(text); });
                for (TIBF_AreaItem* item : area->AreaItems())
                    qern::model::ReadStoredDocument(
                        *item, QStringLiteral("History"), item->History().value_or(QString()),
                        [](const QString& text) { return qern::services::ReadAreaItemHistoryDigest(text); });
            }
        } catch (const std::exception&) {
            // A failure that can be traced to a column of the file becomes a message for the user.
            // Any other is thrown on as it came.
            const std::optional<TUnreadableFileColumn> unreadable = FindUnreadableFileColumn(file);
            if (!unreadable)
                throw;
            // A new engine takes the place of the one that may have loaded half the file, so no
            // later write-back can store that half.
            m_measureEngine = std::make_unique<TMeasuresEngine>();
            throw EUnreadableFile(
                UnreadableFileMessage(file, *unreadable, QStringLiteral(", so its inventory cannot be opened.")));
        }
    }
    m_context.selection.SetCurrentProposalIndex(-1);

    // Until these lookups exist, FillAllItemsList and BuildExistingAndRecommendedDTOs return at
    // once, so a switch or search event that comes earlier builds nothing.
    m_itemLookupAllItems = std::make_unique<TItemLookup<TAllItemsObject>>();
    m_itemLookupAllItems->OnItemLookupObjectToString = AllItemsLookupText;
    m_itemLookupAllAreas = std::make_unique<TItemLookup<TIBF_Area>>();
    m_itemLookupAllAreas->OnItemLookupObjectToString = AreaLookupText;
    m_automationData = std::make_unique<TAutomationData>();

    m_view.ClearSearchText();
    DetachChangeTracking();
    m_view.SetAreaNameText(QString());
    m_addItemModeData.mode = TAddItemMode::aiModeAddExisting;
    ShowPage(TListViewDisplayPage::taAllItems);
    HideMoreMenu();
}

void TControllerListViewDisplay::AfterEnterView()
{
    TViewControllerBaseImpl::AfterEnterView();
    TIBF_File* file = CurrentFile();
    const TIBF_Program* program = file ? file->Program() : nullptr;
    TInventoryProgramFlags programFlags;
    if (program)
        programFlags = {program->UsesRecommendations(), program->UseFundingSourceFilteringForExistingItems()};

    // The stage lookup below needs an object to work on. m_configItem points into it, so the
    // document must be kept for as long as that pointer is used.
    if (!m_fileConfigItems)
        m_fileConfigItems = std::make_unique<JSONModel_FileConfigItems>();
    m_lastStageID = m_fileConfigItems->GetLastStageID();
    m_configItem = m_fileConfigItems->GetEnsuredStage(m_lastStageID);
    m_fileKind
        = InventoryFileKind(file ? file->FileType() : TEnumFileType::SiteAssessmentData, programFlags, *m_configItem);

    RefreshAllItems();
    m_app.areaItemlookup().ClearFilter();

    const TListViewStartup startup = m_app.currentListViewStartup();
    if (startup.mode == TListViewStartupMode::area) {
        // The view sets texts without a change event, so the name's tracking is run by hand
        // afterwards. If the catalog was still loading, DoAllItemsAddClick returned before it
        // turned tracking on; the name then shows, but no rows are filled for it.
        DoAllItemsAddClick();
        m_view.SetAreaNameText(startup.areaName);
        if (m_areaNameTracked)
            DoAreaNameChangeTracking();
    }

    // The controls of the file's kind; a switch that changes rebuilds the list.
    m_controls = InventoryControlsByFileKind(m_fileKind);
    m_view.ApplyControlsByFileKind(m_controls);
    // An empty optional means that the file's kind has no say in the switch, which then keeps its
    // state.
    if (m_controls.showRecommended)
        SetSwitch(TAllItemsSwitch::swAllShowRecommended, *m_controls.showRecommended);
    if (m_controls.showExisting)
        SetSwitch(TAllItemsSwitch::swAllShowExisting, *m_controls.showExisting);
}

void TControllerListViewDisplay::BeforeLeaveView()
{
    TViewControllerBaseImpl::BeforeLeaveView();
    // Leaving lets go of the file: the documents stay parsed for the next
    // visit while the file's texts are the ones written here.
    if (m_measureEngine && m_measureEngine->FileRef())
        WriteBackAndSave(true);
    // This just posts the close. If the screen is left before it runs, AfterLeaveView cancels it
    // and frees the dialog itself.
    CloseItemCountDialog();
}

void TControllerListViewDisplay::AfterLeaveView()
{
    TViewControllerBaseImpl::AfterLeaveView();
    // Nothing posted during the visit may run on what is freed here.
    m_posted.Cancel();
    // A cancelled close cannot clear its own flag. Left set, the flag would make
    // CloseItemCountDialog return at once during the next visit, and no dialog would close through
    // it.
    m_itemCountDialogClosePending = false;
    // The dialogs and popups go before the visit's objects, since an item info popup is given a
    // pointer to the measures engine in its request.
    m_itemCountDialog.reset();
    m_countDialog.reset();
    m_tempSubControllerUsesARC.reset();
    m_tempSubControllerUsesUNSAFE.reset();
    FreeVisitObjects();
    m_view.ClearLists();
    m_app.ResetListViewStartup();
    // What the visit's documents took stays in the heap for the next visit;
    // it goes back to the system once the file is let go (EndOfFileWork).
}

void TControllerListViewDisplay::FreeVisitObjects()
{
    m_automationData.reset();
    m_automationDataRecommended.reset();
    m_uniqueFileItems.reset();
    m_measureEngine.reset();
    m_fundingSourceHelper.reset();
    // Pointers go before what they point to: the lookup, then the objects it lists, then the DTOs
    // and items behind them. m_configItem is likewise cleared before the document that holds its
    // stage.
    m_itemLookupAllItems.reset();
    m_allItemsObjects.clear();
    m_existingAndRecommendedDTOs.reset();
    m_fileOptionItems.reset();
    m_fileTransformationItems.reset();
    m_configItem = nullptr;
    m_fileConfigItems.reset();
    m_itemLookupAllAreas.reset();
    m_allItemsShown = TAllItemsList();
    m_dialogAreaIDForDelete.clear();
    // Entity pointers end with the visit: a synchronization may clear the objects before the next.
    m_vmAddItem.reset();
    m_addItemData.reset();
    m_addItemModeData = TAddItemModeData();
    // With no area remembered, the first area with an id that the next visit shows counts as
    // another one, and its rows start at the top.
    m_areaItemsShownAreaID.clear();
}

// The caller must make sure that the engine exists and has a file; both callers test this first.
// Exceptions pass through to them.
void TControllerListViewDisplay::WriteBackAndSave(bool release)
{
    // Every proposal's copies follow the collector measures.
    if (Proposals* proposals = m_measureEngine->GetProposals()) {
        // The ids are copied out first, so the loop that equalizes does not run over the
        // proposals' own container while the engine works on it.
        QStringList ids;
        for (const auto& proposal : proposals->items)
            ids << proposal->id;
        for (const QString& id : ids)
            m_measureEngine->EqualizeProposalMeasures(id);
    }
    // The order counts: the engine's changes go into the file, the hash is then updated for the
    // changed file, and the save comes last.
    m_measureEngine->UpdateFile();
    if (TIBF_File* file = CurrentFile())
        m_context.application.UpdateHash(file, false, true);
    m_context.application.SaveAnchor();
    // Only after a save that went through (the saved texts' fingerprints
    // are known then, without encoding the texts again): after a failed one
    // the screen stays and goes on with its documents, and its next leave
    // stores them.
    if (release)
        m_measureEngine->Release();
}

// ---- the all-items page

void TControllerListViewDisplay::RefreshAllItems()
{
    m_uniqueFileItems.reset();
    // FillAllItemsList filters by the text in the view, so clearing it here makes a refresh show
    // the whole list.
    m_view.ClearSearchText();
    if (TIBF_File* file = CurrentFile())
        m_uniqueFileItems = std::make_unique<TUniqueFileItems>(file, true);
    // The by-area list shows no item rows, and turning the area switch off
    // builds them anew: collecting the file's options for them is left until then.
    if (m_showArea)
        DropExistingAndRecommendedDTOs();
    else
        BuildExistingAndRecommendedDTOs(m_showExisting, m_showRecommended);
    // FillAllItemsList reads the lookups but does not fill them, so both must be up to date before
    // it runs.
    FillAllAreasLookup();
    FillAllItemsList();
}

// Each thing is emptied before what it points to: the lookup lists the objects, and the objects
// point at the DTOs or the transformation items.
void TControllerListViewDisplay::DropExistingAndRecommendedDTOs()
{
    if (m_itemLookupAllItems)
        m_itemLookupAllItems->Clear();
    m_allItemsObjects.clear();
    m_existingAndRecommendedDTOs.reset();
    m_fileOptionItems.reset();
    m_fileTransformationItems.reset();
}

bool TControllerListViewDisplay::SwitchChecked(TAllItemsSwitch which) const
{
    switch (which) {
    case TAllItemsSwitch::swAllShowArea: return m_showArea;
    case TAllItemsSwitch::swAllShowExisting: return m_showExisting;
    case TAllItemsSwitch::swAllShowRecommended: return m_showRecommended;
    }
    return false;
}

// The equality test spares a rebuild when nothing changes. The member must still hold the old
// state here; it changes in DoAllItemsSwitchChanged.
void TControllerListViewDisplay::SetSwitch(TAllItemsSwitch which, bool checked)
{
    if (SwitchChecked(which) == checked)
        return;
    m_view.SetSwitchChecked(which, checked);
    DoAllItemsSwitchChanged(which, checked);
}

void TControllerListViewDisplay::DoAllItemsSwitchChanged(TAllItemsSwitch which, bool checked)
{
    switch (which) {
    case TAllItemsSwitch::swAllShowArea: m_showArea = checked; break;
    case TAllItemsSwitch::swAllShowExisting: m_showExisting = checked; break;
    case TAllItemsSwitch::swAllShowRecommended: m_showRecommended = checked; break;
    }
    DoAllItemsSwitch();
}

void TControllerListViewDisplay::DoAllItemsSwitch()
{
    // The list by area has no item rows, so the switches for existing and recommended items have
    // nothing to act on and are disabled.
    m_view.SetExistingAndRecommendedSwitchesEnabled(!m_showArea);
    if (m_showArea)
        FillAllAreasLookup();
    else
        BuildExistingAndRecommendedDTOs(m_showExisting, m_showRecommended);
    FillAllItemsList();
    CloseItemCountDialog();
}

void TControllerListViewDisplay::DoSearchChange() { FillAllItemsList(); }

void TControllerListViewDisplay::DoAllItemsItemClick() { CloseItemCountDialog(); }

void TControllerListViewDisplay::DoHideCompletedChange()
{
    // Only the progress modes list by completion.
    if (m_controls.hideCompletedTracked)
        FillAllItemsList();
}

void TControllerListViewDisplay::ShowMoreMenu(TMoreMenuList list, int row, const TMoreMenuEntries& entries)
{
    if (entries.empty())
        return;
    m_moreMenuList = list;
    m_moreMenuRow = row;
    // The row number holds until the list is rebuilt; the identity is what MoreMenuRow uses to
    // find the same row again afterwards.
    m_moreMenuRowIdentity = MoreMenuRowIdentity(list, row);
    m_moreMenuShown = true;
    // Every entry reads the list's selected row: the menu's own row is
    // selected again first, so that neither the keyboard nor a tap behind
    // the menu changes what it acts on.
    TMoreMenuEntries shown = entries;
    // Entries without an event stay as they are. For the others the new closure is built first and
    // takes the old event by move, and the assignment then puts the closure in its place.
    for (TMoreMenuEntry& entry : shown)
        if (entry.clickEvent)
            entry.clickEvent = [this, click = std::move(entry.clickEvent)] {
                // The row is looked up at the moment of the click, as the list may have changed
                // since the menu opened. When the row is gone, the menu closes and the entry's
                // event does not run.
                const int menuRow = MoreMenuRow();
                if (menuRow < 0) {
                    HideMoreMenu();
                    return;
                }
                if (m_moreMenuList == TMoreMenuList::lvAllItems)
                    m_view.SetAllItemsItemIndex(menuRow);
                else
                    m_view.SetAreaItemsSelectedIndex(menuRow);
                click();
            };
    m_view.ShowMoreMenu(shown);
}

QString TControllerListViewDisplay::MoreMenuRowIdentity(TMoreMenuList list, int row) const
{
    return list == TMoreMenuList::lvAllItems ? AllItemsRowIdentity(row) : AreaRowIdentity(row);
}

int TControllerListViewDisplay::MoreMenuRow() const
{
    const int rows
        = int(m_moreMenuList == TMoreMenuList::lvAllItems ? m_allItemsShown.rows.size() : m_areaItemRows.size());
    // Most often the row stands where it stood; the list may have been rebuilt in another order.
    if (m_moreMenuRow >= 0 && m_moreMenuRow < rows
        && MoreMenuRowIdentity(m_moreMenuList, m_moreMenuRow) == m_moreMenuRowIdentity)
        return m_moreMenuRow;
    // A row without an identity is accepted at its old place only. A search for an empty identity
    // would stop at the first other row that has none.
    if (m_moreMenuRowIdentity.isEmpty())
        return -1;
    // If the menu opened on row 3 and its item now stands at row 5, the test above fails for row 3
    // and this search returns 5.
    for (int row = 0; row < rows; ++row)
        if (MoreMenuRowIdentity(m_moreMenuList, row) == m_moreMenuRowIdentity)
            return row;
    return -1;
}

void TControllerListViewDisplay::ShowConfirmationPanel(const QString& title, const QString& text,
                                                       std::function<void()> onOk, std::function<void()> onCancel)
{
    m_view.ShowConfirmationPanel(title, text, std::move(onOk), std::move(onCancel));
}

void TControllerListViewDisplay::HideMoreMenu()
{
    m_moreMenuShown = false;
    m_view.HideMoreMenu();
}

void TControllerListViewDisplay::CloseMoreMenuOnRebuiltList(TMoreMenuList list)
{
    // A menu whose row is found again stays open, even if the row has moved, because its entries
    // look the row up when clicked.
    if (!m_moreMenuShown || m_moreMenuList != list || MoreMenuRow() >= 0)
        return;
    // A popup opened from it stands on it: the menu goes when the popup has closed.
    for (const TPopupPtr<TPopupHost>* popup : {&m_tempSubControllerUsesARC, &m_tempSubControllerUsesUNSAFE})
        if (*popup && (*popup)->IsPresented() && !(*popup)->IsClosed())
            return;
    HideMoreMenu();
}

void TControllerListViewDisplay::DoBackClick() { m_context.presentation.BackWithWaitMessage(kBackWaitText); }

// ---- the add-items page

void TControllerListViewDisplay::ShowPage(TListViewDisplayPage page)
{
    m_activePage = page;
    m_view.ShowPage(page);
}

// The two flags do the work of detaching the edits' handlers: while they are false, the tracking
// methods for the search text and the area name return without doing anything.
void TControllerListViewDisplay::DetachChangeTracking()
{
    m_catalogSearchTracked = false;
    m_areaNameTracked = false;
}

QString TControllerListViewDisplay::SelectedFundingSources() const
{
    const TIBF_File* file = CurrentFile();
    return file ? file->SelectedFundingSources().value_or(QString()) : QString();
}

void TControllerListViewDisplay::FilterCatalogForExistingItems(const QString& text)
{
    const TIBF_File* file = CurrentFile();
    // The names go along so that the catalog can leave out captions the search list already shows.
    // They are collected anew for each filter, because the list may have been refilled since the
    // last.
    const QStringList names = GetSearchListNames();
    // Funding sources narrow the existing items just for the file kinds that ask for it.
    // FilterCatalogForRecommendations passes them whatever the kind.
    const bool withFundingSources = m_fileKind.UsesFundingSourcesForExistingItems();
    m_app.areaItemlookup().Filter(text, file ? file->Program() : nullptr, true, false, QString(), &names,
                                  withFundingSources ? m_fundingSourceHelper.get() : nullptr,
                                  withFundingSources ? SelectedFundingSources() : QString());
}

void TControllerListViewDisplay::FilterCatalogForRecommendations(const QString& text, const QString& classIdentifier)
{
    const TIBF_File* file = CurrentFile();
    const QStringList names = GetSearchListNames();
    m_app.areaItemlookup().Filter(text, file ? file->Program() : nullptr, false, true, classIdentifier, &names,
                                  m_fundingSourceHelper.get(), SelectedFundingSources());
}

void TControllerListViewDisplay::DoAllItemsAddClick()
{
    ShowPage(TListViewDisplayPage::taAddItems);
    // Each opening of the page gets a new view model, so nothing of the last search or the item
    // being replaced carries over.
    m_vmAddItem = std::make_unique<TViewModelAddItems>();
    try {
        // Called before the tracking flags are set, so a catalog that cannot be filtered leaves
        // both edits untracked, and the steps below, which filter it again, are not reached.
        FilterCatalogForExistingItems(QString());
    } catch (const qern::Exception& e) {
        // The catalog is still loading: the page stays open without its search.
        m_context.prompts.ShowMessage(qern::ExceptionMessage(e));
        return;
    }
    m_catalogSearchTracked = true;
    m_areaNameTracked = true;
    m_view.SetTitle(QStringLiteral("Area and Item"));
    SetAddItemMode(TAddItemMode::aiModeAddExisting);
    ResetCatalogSearchHeaderColor();
    CheckAreaName();
    DoAreaNameChangeTracking();
    m_context.presentation.ResetControlMover();
}

void TControllerListViewDisplay::DoAddItemsBackClick()
{
    DetachChangeTracking();
    ShowPage(TListViewDisplayPage::taAllItems);
    m_view.SetTitle(QStringLiteral("Items"));
    // The view model goes before the refresh: its rows point at groups owned by m_uniqueFileItems,
    // which RefreshAllItems replaces.
    m_vmAddItem.reset();
    RefreshAllItems();
    CloseItemCountDialog();
    m_context.presentation.ResetControlMover();
}

void TControllerListViewDisplay::EnterAddMeasureMode(TAddItemMode mode)
{
    m_view.SetAddMeasureCaption(QStringLiteral("Cancel"));
    // The area and both ways back are locked while a measure is being added, since the lists are
    // built for the area now shown. DoAddMeasureClick unlocks them when the button, now reading
    // Cancel, is pressed.
    m_view.SetAreaControlsEnabled(false);
    m_view.SetHeaderBackEnabled(false);
    m_view.SetAddItemsBackVisible(false);
    m_addItemModeData.mode = mode;
    FillAdditionalRecommendationList(m_context.selection.CurrentArea());
    if (m_vmAddItem)
        m_vmAddItem->addItemSearchLookup->Filter(QString());
    // Filtered again although the fill above did so: that filter ran while the lookup was empty,
    // and now the option titles are there to be left out of the catalog.
    FilterCatalogForRecommendations(QString(), QString());
    FillRecommendCatalogRows();
    m_view.SetCatalogSearchText(QString());
    m_modeAddItemAddAdditionalRecommendation = true;
}

void TControllerListViewDisplay::DoAddMeasureClick()
{
    // One button enters the mode and leaves it, and this flag tells which. Whatever
    // EnterAddMeasureMode switches off has to be switched on again in the branch below.
    if (!m_modeAddItemAddAdditionalRecommendation) {
        EnterAddMeasureMode(TAddItemMode::aiModeRecommendAdditional);
    } else {
        m_view.SetAddMeasureCaption(QStringLiteral("Add Measure"));
        m_view.SetAreaControlsEnabled(true);
        m_view.SetHeaderBackEnabled(true);
        m_view.SetAddItemsBackVisible(true);
        m_addItemModeData.mode = TAddItemMode::aiModeAddExisting;
        FillAddItemsSearchList(TAddItemMode::aiModeAddExisting);
        if (m_vmAddItem)
            m_vmAddItem->addItemSearchLookup->Filter(QString());
        FilterCatalogForExistingItems(QString());
        FillAddItemsCatalogRows();
        m_view.SetCatalogSearchText(QString());
        m_modeAddItemAddAdditionalRecommendation = false;
        CloseItemCountDialog();
    }
}

void TControllerListViewDisplay::DoCatalogSearchChangeTracking(const QString& text)
{
    if (m_catalogSearchTracked)
        FilterAddItemsSearch(text);
}

void TControllerListViewDisplay::FilterAddItemsSearch(const QString& text)
{
    // The lookup and the catalog are both filtered by the same text before the rows are filled,
    // because the row fills read the filtered lists of both.
    if (m_vmAddItem)
        m_vmAddItem->addItemSearchLookup->Filter(text);
    switch (m_addItemModeData.mode) {
    case TAddItemMode::aiModeAddExisting:
        FilterCatalogForExistingItems(text);
        FillAddItemsCatalogRows();
        break;
    case TAddItemMode::aiModeRecommend: {
        const TIBF_AreaItem* existing = m_addItemModeData.areaItemExisting;
        FilterCatalogForRecommendations(text, existing ? existing->ClassIdentifier() : QString());
        FillRecommendCatalogRows();
        break;
    }
    case TAddItemMode::aiModeRecommendAdditional:
    case TAddItemMode::aiModeAssociatedRecommendation:
        FilterCatalogForRecommendations(text, QString());
        FillRecommendCatalogRows();
        break;
    }
}

void TControllerListViewDisplay::DoAreaNameChangeTracking()
{
    if (!m_areaNameTracked)
        return;
    // A new name ends a recommendation in progress, since the item it was meant for belongs to the
    // area shown before.
    SetAddItemMode(TAddItemMode::aiModeAddExisting);
    FillAreaItemsList();
    FillAreaSuggestions(m_view.AreaNameText());
}

void TControllerListViewDisplay::DoAreaNameEnter()
{
    m_view.ShowAreaSuggestions();
    FillAreaSuggestions(m_view.AreaNameText());
}

void TControllerListViewDisplay::DoAreaNameExit()
{
    // A tap into the suggestions moves the focus there and keeps them open.
    m_posted.Post(kDeferMs, [this] {
        if (!m_view.AreaSuggestionsHaveFocus())
            m_view.HideAreaSuggestions();
    });
}

void TControllerListViewDisplay::DoAreaNameEscape() { m_view.HideAreaSuggestions(); }

void TControllerListViewDisplay::DoAreaSuggestionClick(int index, const QString& text)
{
    if (index < 0)
        return;
    m_view.SetAreaNameText(text); // a set text without its change event
    // Does what DoAreaNameChangeTracking does, except that the suggestions are hidden and not
    // refilled, as the user has just chosen one.
    SetAddItemMode(TAddItemMode::aiModeAddExisting);
    FillAreaItemsList();
    m_view.HideAreaSuggestions();
}

void TControllerListViewDisplay::DoAddAreaMoreClick()
{
    const QString areaName = m_view.AreaNameText();
    TPopupPtr<TPopupHost> popup = m_popups.CreateAreaInfo(FindAreaByExactName(CurrentFile(), areaName), areaName);
    if (!popup)
        return;
    // The page follows what Done did: a renamed area keeps its rows under the new name.
    popup->OnClose = [this](TPopupHost* sender) {
        // A sender that reports no area gives an empty name, and DoAddItemsAreaInfoClose then
        // leaves the text in the edit alone.
        const auto* result = dynamic_cast<const IAreaInfoResult*>(sender);
        const TIBF_Area* area = result ? result->AreaInfoResultArea() : nullptr;
        DoAddItemsAreaInfoClose(area ? area->Name() : QString());
    };
    PresentPopup(std::move(popup));
}

void TControllerListViewDisplay::DoChecklistClick()
{
    // Asked for first, so that without a popup nothing is written back or saved.
    TPopupPtr<TPopupHost> popup = m_popups.CreateExitCheckList();
    if (!popup)
        return;
    // The checklist works on the saved file: this screen's engine goes first.
    if (m_measureEngine && m_measureEngine->FileRef())
        WriteBackAndSave();
    // Set before PresentPopup, which takes the popup over and leaves this local pointer empty.
    popup->OnClose = [this](TPopupHost*) { DoExitCheckListClose(); };
    PresentPopup(std::move(popup));
}

void TControllerListViewDisplay::DoExitCheckListClose()
{
    // What the checklist saved is read again, so the next write-back keeps it.
    if (m_measureEngine)
        if (TIBF_File* file = CurrentFile())
            m_measureEngine->SetFile(file);
    // Read now because FillAreaItemsList sets areaItemExisting to null. RefillAddItemsSearch
    // receives the item afterwards, or null when no recommendation was in progress.
    const TIBF_AreaItem* armed
        = m_addItemModeData.mode == TAddItemMode::aiModeRecommend ? m_addItemModeData.areaItemExisting : nullptr;
    RefreshAllItems();
    if (m_activePage == TListViewDisplayPage::taAddItems) {
        FillAreaItemsList();
        RefillAddItemsSearch(armed);
    }
    ClosePopupDeferred();
}

// ---- popups and deferred closing

void TControllerListViewDisplay::PresentPopup(TPopupPtr<TPopupHost> popup)
{
    // The member takes ownership before the view shows the popup, so it is held for as long as it
    // is open and not just until this method returns. A popup held before is replaced here.
    m_tempSubControllerUsesARC = std::move(popup);
    if (!m_tempSubControllerUsesARC)
        return;
    try {
        m_view.PresentPopup(*m_tempSubControllerUsesARC);
    } catch (...) {
        // A popup that could not open goes at once, with whatever it had put up.
        m_tempSubControllerUsesARC.reset();
        throw;
    }
}

void TControllerListViewDisplay::PresentPhotosPopup(TPopupPtr<TPopupHost> popup)
{
    // Photos have a member of their own, so opening them does not replace the popup held in
    // m_tempSubControllerUsesARC.
    m_tempSubControllerUsesUNSAFE = std::move(popup);
    if (!m_tempSubControllerUsesUNSAFE)
        return;
    try {
        m_view.PresentPopup(*m_tempSubControllerUsesUNSAFE);
    } catch (...) {
        m_tempSubControllerUsesUNSAFE.reset();
        throw;
    }
}

void TControllerListViewDisplay::SetItemCountDialog(TPopupPtr<TPopupHost> dialog)
{
    m_itemCountDialog = std::move(dialog);
}

// Called from the close handlers, which run while the popup is still in its own OnClose. Freeing
// it at once would destroy an object in the middle of a call, so the release waits for a later
// tick.
void TControllerListViewDisplay::ClosePopupDeferred()
{
    // Frees the popup held now, not one opened before the tick.
    TPopupHost* closing = m_tempSubControllerUsesARC.get();
    m_posted.Post(kDeferMs, [this, closing] {
        // The captured pointer is compared but not followed, because the popup may be gone by the
        // time this runs.
        if (closing && m_tempSubControllerUsesARC.get() == closing)
            m_tempSubControllerUsesARC.reset();
        m_context.presentation.ResetControlMover();
    });
}

void TControllerListViewDisplay::DeferFreePhotosPopup()
{
    TPopupHost* closing = m_tempSubControllerUsesUNSAFE.get();
    m_posted.Post(kDeferMs, [this, closing] {
        if (closing && m_tempSubControllerUsesUNSAFE.get() == closing)
            m_tempSubControllerUsesUNSAFE.reset();
        m_context.presentation.ResetControlMover();
    });
}

void TControllerListViewDisplay::CloseItemCountDialog()
{
    // One close is posted at a time. Further requests while it waits would do nothing more, so
    // they return here.
    if ((!m_itemCountDialog && !m_countDialog) || m_itemCountDialogClosePending)
        return;
    m_itemCountDialogClosePending = true;
    // The ticket tells a posted close whether it still counts. If it captured 4 and
    // TakeBackItemCountDialogClose has since raised the member to 5, it finds 4 against 5 and does
    // nothing.
    m_posted.Post(kDeferMs, [this, ticket = m_itemCountDialogCloseTicket] {
        // A dialog opened since has taken the close back.
        if (ticket == m_itemCountDialogCloseTicket)
            DoDeferredCloseItemCountDialog();
    });
}

void TControllerListViewDisplay::CloseCountDialogOnRebuiltList(TItemCountList list)
{
    if (!m_countDialog || m_countDialogList != list)
        return;
    // After a rebuild the old index may belong to another item, so the dialog lets go of its row
    // now and does not wait for the posted close.
    m_countDialogRow = -1;
    CloseItemCountDialog();
}

void TControllerListViewDisplay::DoItemCountDialogEscape()
{
    // A Done under way finishes as it began.
    if (!m_countDialog || m_itemCountDialogClosePending || !m_countDialog->ButtonsEnabled())
        return;
    // Dropped directly and not through DoDeferredCloseItemCountDialog, which would also open a
    // popup that is waiting in the automation data.
    DropItemCountDialog();
    m_context.presentation.ResetControlMover();
}

void TControllerListViewDisplay::DoItemCountDialogRowScrolledAway()
{
    // The dialog would stand beside rows it was not opened for.
    m_countDialogRow = -1;
    CloseItemCountDialog();
}

void TControllerListViewDisplay::TakeBackItemCountDialogClose()
{
    // Clearing the flag lets a new close be posted, and raising the ticket disarms the one already
    // on its way. Both are needed: with the old ticket, that close would still take the dialog.
    if (m_itemCountDialogClosePending) {
        m_itemCountDialogClosePending = false;
        ++m_itemCountDialogCloseTicket;
    }
}

void TControllerListViewDisplay::DropItemCountDialog()
{
    // The back control is shown again only if there was a dialog to drop. Otherwise a stray call
    // would bring it back while SetAddItemMode keeps it hidden for a recommendation.
    if (m_itemCountDialog || m_countDialog) {
        m_itemCountDialog.reset();
        m_countDialog.reset();
        m_countDialogRow = -1;
        m_view.SetAddItemsBackVisible(true);
    }
}

void TControllerListViewDisplay::CancelOpenDialogs()
{
    // Gone before the leave asks the screen's boxes: a text it holds that
    // the box refuses is no reason to keep the screen, and only what Done
    // confirmed is stored. What a close posted (the popup a Done asked for
    // after it) does not run.
    TakeBackItemCountDialogClose();
    DropItemCountDialog();
}

void TControllerListViewDisplay::DoDeferredCloseItemCountDialog()
{
    // Cleared first, so that from here on a new close can be posted, for instance by a popup
    // opened below.
    m_itemCountDialogClosePending = false;
    DropItemCountDialog();
    m_context.presentation.ResetControlMover();

    const TIBF_File* file = CurrentFile();
    const TIBF_Program* program = file ? file->Program() : nullptr;
    const bool usesRecommendations = program && program->UsesRecommendations().value_or(false);
    if (m_automationData && m_automationData->addItemItemInfo) {
        // The request is moved out before the popup is made, which empties the member, so each
        // request is served once even if another close runs in the meantime.
        std::unique_ptr<TSubControllerItemInfoDTO> request = std::move(m_automationData->addItemItemInfo);
        TSubControllerItemInfoDTO info;
        info.aiWithOptions = request->aiWithOptions;
        info.areaIDs = request->areaIDs;
        info.measureEngine = request->measureEngine;
        info.areaItemHash = request->areaItemHash;
        info.isAllowRecommendation = usesRecommendations;
        // Both conditions must hold: a request that forces the recommendation to show has no
        // effect when the program does not use recommendations.
        info.isForceShowRecommendation = request->isForceShowRecommendation && usesRecommendations;
        if (TPopupPtr<TPopupHost> popup = m_popups.CreateItemInfo(info)) {
            popup->OnClose = [this](TPopupHost*) { DoAddItemsItemInfoClose(); };
            PresentPopup(std::move(popup));
        }
    }
    if (m_automationDataRecommended) {
        // The request is a local that ends with this block and reaches the factory by reference,
        // so a popup must not hold on to that reference.
        const std::unique_ptr<TAutomationDataRecommended> request = std::move(m_automationDataRecommended);
        if (TPopupPtr<TPopupHost> popup = m_popups.CreateRecommendedInfo(*request)) {
            popup->OnClose = [this](TPopupHost* sender) { DoRecommendedInfoClose(sender); };
            PresentPopup(std::move(popup));
        }
    }
}

void TControllerListViewDisplay::SetAutomationDataRecommended(std::unique_ptr<TAutomationDataRecommended> request)
{
    m_automationDataRecommended = std::move(request);
}

double TControllerListViewDisplay::PercentOf(double a, double b)
{
    // A total of 0 counts as complete, which also avoids dividing by zero. Otherwise 3 of 4 gives
    // 75.
    if (b == 0)
        return 100;
    return a / b * 100;
}

// ---- the lists. The all-items lists and the add-items lists build their
// rows here; until then the pages show no rows.

void TControllerListViewDisplay::BuildExistingAndRecommendedDTOs(bool showExisting, bool showRecommended)
{
    if (!m_itemLookupAllItems)
        return;
    m_itemLookupAllItems->Clear();
    m_allItemsObjects.clear();
    // With both switches off the list falls back to the existing items. This changes the local
    // argument, not the switch or its member.
    if (!showExisting && !showRecommended)
        showExisting = true;
    if (showRecommended && !showExisting) {
        // Recommended items alone come straight from the transformations, and the object's first
        // pointer is null. In the other branch the DTOs fill the first pointer and the second is
        // null, so a reader can tell the two kinds apart.
        m_fileTransformationItems = m_measureEngine
            ? m_measureEngine->CollectTransformationItemsForFile(false, QString())
            : std::make_unique<TFileTransformationItems>();
        for (const auto& item : m_fileTransformationItems->items)
            m_allItemsObjects.push_back({nullptr, item.get()});
    } else {
        // The old DTOs go before the option items they were built from are replaced.
        m_existingAndRecommendedDTOs.reset();
        m_fileOptionItems = m_measureEngine
            ? m_measureEngine->CollectItemsAndReplacementOptionsForFile(false, QString(), true)
            : std::make_unique<TFileItemsAndOptionsForProposal>();
        m_existingAndRecommendedDTOs
            = TExistingAndRecommendedBuilder::Build(*m_fileOptionItems, m_uniqueFileItems.get(), showRecommended);
        for (const auto& dto : m_existingAndRecommendedDTOs->items)
            m_allItemsObjects.push_back({dto.get(), nullptr});
    }
    // The addresses are taken in a second pass, when m_allItemsObjects has its final size, as a
    // container may move its elements while it grows. The false passed to SetItems leaves the
    // objects owned by that member.
    std::vector<TAllItemsObject*> objects;
    objects.reserve(m_allItemsObjects.size());
    for (TAllItemsObject& object : m_allItemsObjects)
        objects.push_back(&object);
    m_itemLookupAllItems->SetItems(objects, false);
}

bool TControllerListViewDisplay::HasDTOForHash(const QString& hash) const
{
    return m_existingAndRecommendedDTOs && m_existingAndRecommendedDTOs->HasDTOForHash(hash);
}

void TControllerListViewDisplay::FillAllAreasLookup()
{
    if (!m_itemLookupAllAreas)
        return;
    std::vector<TIBF_Area*> areas;
    if (TIBF_File* file = CurrentFile())
        for (TIBF_Area* area : file->Areas())
            if (IsAreaNotDeleted(area))
                areas.push_back(area);
    // Runs without a file too, with an empty list, so no areas of an earlier file remain. The
    // areas belong to the file, hence the false.
    m_itemLookupAllAreas->SetItems(areas, false);
}

TAllItemsListKind TControllerListViewDisplay::AllItemsKind() const
{
    return AllItemsListKind(m_showArea, m_showExisting, m_showRecommended);
}

TAllItemsModes TControllerListViewDisplay::AllItemsModes() const
{
    TAllItemsModes modes;
    modes.recommendationProgress = m_fileKind.IsRecommendationProgressMode();
    modes.itemProgress = m_fileKind.IsItemProgressMode();
    modes.hideCompleted = m_view.HideCompletedChecked();
    modes.replaceButton = m_fileKind.EnableRecommendations && !m_fileKind.IsInstallationFileNoTransformations
        && !m_fileKind.IsInspectionFileNoTransformations;
    return modes;
}

void TControllerListViewDisplay::FillAllItemsList()
{
    if (!m_itemLookupAllItems || !m_itemLookupAllAreas)
        return;
    TIBF_File* file = CurrentFile();
    TAllItemsEngineSources sources(m_measureEngine.get(), file,
                                   file ? file->FileType() : TEnumFileType::SiteAssessmentData, m_lastStageID);
    const TAllItemsModes modes = AllItemsModes();
    const QString filter = m_view.SearchText();
    switch (AllItemsKind()) {
    case TAllItemsListKind::byArea:
        m_allItemsShown = FillAllItemsByArea(*m_itemLookupAllAreas, filter, modes, sources);
        break;
    case TAllItemsListKind::combined:
        m_allItemsShown = FillAllItemsCombined(*m_itemLookupAllItems, filter, modes, sources);
        break;
    case TAllItemsListKind::existing:
        m_allItemsShown = FillAllItemsExisting(*m_itemLookupAllItems, filter, modes, sources);
        break;
    case TAllItemsListKind::recommended:
        // This kind is given no modes, so hiding completed rows has no effect on it.
        m_allItemsShown = FillAllItemsRecommended(*m_itemLookupAllItems, filter, sources);
        break;
    }
    // The member is replaced before the two checks below, because the menu check looks for its row
    // in the rows now shown.
    m_view.ShowAllItems(m_allItemsShown);
    CloseCountDialogOnRebuiltList(TItemCountList::lvAllItems);
    CloseMoreMenuOnRebuiltList(TMoreMenuList::lvAllItems);
}

// ---- the add-items lists

namespace {

constexpr TAlphaColor kSearchHeaderCatalog = 0xFFE0E0E0;
constexpr TAlphaColor kSearchHeaderRecommend = 0xFFFFFABD;
constexpr int kAreaItemsHeight = 280;
constexpr int kSearchListMinimum = 200;

QString AreaIDText(const TIBF_Area* area)
{
    // The conditional gives a temporary, which the const reference keeps alive to the end of the
    // function. No area, or an area without an id, gives an empty text.
    const Nullable<QUuid>& id = area ? area->CompareID() : Nullable<QUuid>();
    return id ? qern::GuidToString(*id) : QString();
}

} // namespace

void TControllerListViewDisplay::SetAddItemMode(TAddItemMode mode)
{
    // Stored before the early return below, so the two additional modes take effect even though
    // nothing is filled for them here.
    m_addItemModeData.mode = mode;
    const bool recommend = mode == TAddItemMode::aiModeRecommend;
    if (mode != TAddItemMode::aiModeAddExisting && !recommend)
        return; // the caller fills the additional lists
    m_view.SetAddItemsBackVisible(!recommend);
    m_view.SetCatalogSearchHeaderColor(recommend ? kSearchHeaderRecommend : kSearchHeaderCatalog);
    // The view sets texts without their change event: clearing starts no search.
    m_view.SetCatalogSearchPrompt(recommend ? QStringLiteral("Search for recommendations")
                                            : QStringLiteral("Search the Catalog"));
    m_view.SetCatalogSearchText(QString());
    // The steps build on each other: the fill sets the rows and filters the catalog, the empty
    // filter then shows every row, and the row fill at the end copies from both filtered lists.
    FillAddItemsSearchList(mode);
    if (m_vmAddItem)
        m_vmAddItem->addItemSearchLookup->Filter(QString());
    if (recommend)
        FillRecommendCatalogRows();
    else
        FillAddItemsCatalogRows();
}

void TControllerListViewDisplay::ResetCatalogSearchHeaderColor()
{
    m_view.SetCatalogSearchHeaderColor(kSearchHeaderCatalog);
}

void TControllerListViewDisplay::CheckAreaName()
{
    const bool named = !m_view.AreaNameText().isEmpty();
    m_view.SetNoAreaMessage(
        named ? QString() : QStringLiteral("Please enter an area name.\r\nAdding area items is disabled temporarily."),
        !named);
    // Without a name there is no area to add to, so adding is disabled and the mode goes back to
    // adding existing items, which also drops a recommendation in progress.
    m_view.SetAddingEnabled(named);
    if (!named)
        SetAddItemMode(TAddItemMode::aiModeAddExisting);
}

TAreaItemRowModes TControllerListViewDisplay::AreaItemRowModes() const
{
    const TInventoryFileKind& kind = m_fileKind;
    TAreaItemRowModes modes;
    modes.recommendationProgress = kind.IsRecommendationProgressMode();
    modes.itemProgress = kind.IsItemProgressMode();
    // Combines the same flags as replaceButton in AllItemsModes but in another way. With
    // EnableRecommendations false and neither of the two kinds set, this is true while
    // replaceButton is false.
    modes.replaceOnExisting = !(kind.IsInstallationFileNoTransformations || kind.IsInspectionFileNoTransformations)
        || kind.EnableRecommendations;
    modes.installerColors = kind.IsInstallationFile || kind.IsInstallationFileNoTransformations || kind.IsInspectionFile
        || kind.IsInspectionFileNoTransformations || kind.IsForceInstallerMode;
    return modes;
}

void TControllerListViewDisplay::FillAreaItemsList()
{
    CheckAreaName();
    TIBF_File* file = CurrentFile();
    // Null when no area has the name. The selection and the mode data then hold null as well, and
    // the rows are built from an empty collection, which clears the list shown before.
    TIBF_Area* area = FindAreaByName(file, m_view.AreaNameText());
    m_context.selection.SetCurrentArea(area);
    m_addItemModeData.currentArea = area;
    m_addItemModeData.areaItemExisting = nullptr;
    // The rows point into the collection: they go first.
    m_flattenedAreaItemCollection.clear();
    m_areaItemCollection.reset();
    if (area && m_measureEngine) {
        m_areaItemCollection = m_measureEngine->CollectItemsAndReplacementOptionsForArea(AreaIDText(area), false, {});
        m_flattenedAreaItemCollection
            = m_measureEngine->FlattenItemsAndReplacementOptionsForArea(*m_areaItemCollection);
    }
    TAreaItemRowEngineStates states(m_measureEngine.get(), AreaIDText(area),
                                    file ? file->FileType() : TEnumFileType::SiteAssessmentData, m_lastStageID);
    m_areaItemRows = AreaItemRows(m_flattenedAreaItemCollection, AreaItemRowModes(), states);
    m_view.ShowAreaItemRows(m_areaItemRows);
    CloseCountDialogOnRebuiltList(TItemCountList::lvAddItemsInArea);
    CloseMoreMenuOnRebuiltList(TMoreMenuList::lvAddItemsInArea);
    // Another area's rows start at the top; the same area's keep their place.
    const QString shownAreaID = AreaIDText(area);
    // No area gives an empty id, so going from an area to an unknown name and back counts as two
    // changes, and the rows start at the top again.
    if (shownAreaID != m_areaItemsShownAreaID) {
        m_areaItemsShownAreaID = shownAreaID;
        m_view.ScrollAreaItemsToTop();
    }
}

void TControllerListViewDisplay::FillAreaSuggestions(const QString& text)
{
    // With no match the list is hidden and not shown empty. Matches are set here, but it is
    // DoAreaNameEnter that asks the view to show them.
    const QStringList names = AreaSuggestions(CurrentFile(), text);
    m_view.SetAreaSuggestions(names, AreaSuggestionsHeight(int(names.size())));
    if (names.isEmpty())
        m_view.HideAreaSuggestions();
}

void TControllerListViewDisplay::FillAdditionalRecommendationList(TIBF_Area* area)
{
    m_view.SetCatalogSearchPrompt(QStringLiteral("Search Measure"));
    if (!m_vmAddItem || !m_measureEngine)
        return;
    // The lookup is emptied before m_uniqueFileItems is reset, because its rows may still point at
    // the old groups.
    m_vmAddItem->SetReplacementOptions({});
    TIBF_File* file = CurrentFile();
    m_uniqueFileItems.reset();
    if (file)
        m_uniqueFileItems = std::make_unique<TUniqueFileItems>(file, true);
    // The options ask for no hashes but for the program's templates. Measures are qualified by the
    // area of the mode data, while choice conditions read the area passed in, which
    // EnterAddMeasureMode takes from the current selection.
    TReplacementOptionBuilder builder(*m_measureEngine, file, {false, true});
    TReplacementOptionList::Rows rows = builder.ForArea(m_addItemModeData.currentArea, area);
    // The lookup is still empty: no caption is left out of the catalog yet.
    FilterCatalogForRecommendations(QString(), QString());
    m_vmAddItem->SetReplacementOptions(std::move(rows));
}

void TControllerListViewDisplay::FillAddItemsSearchList(TAddItemMode mode)
{
    if (!m_vmAddItem)
        return;
    TIBF_File* file = CurrentFile();
    if (mode == TAddItemMode::aiModeRecommend) {
        m_vmAddItem->SetReplacementOptions({});
        m_view.SetCatalogSearchPrompt(QStringLiteral("Search Measure"));
        TIBF_AreaItem* existing = m_addItemModeData.areaItemExisting;
        TReplacementOptionList::Rows rows;
        // Without an existing item there is nothing to replace: the rows stay empty, and the
        // lookup is still switched to replacement options below.
        if (m_measureEngine && existing)
            rows = TReplacementOptionBuilder(*m_measureEngine, file).ForItem(existing, m_addItemModeData.currentArea);
        m_originalItemClassName = existing ? existing->ClassIdentifier() : QString();
        FilterCatalogForRecommendations(QString(), m_originalItemClassName);
        m_vmAddItem->SetReplacementOptions(std::move(rows));
        return;
    }
    // Emptied first for the same reason as in FillAdditionalRecommendationList: the rows point at
    // groups that the reset below frees.
    m_vmAddItem->SetExistingItems({});
    m_view.SetCatalogSearchPrompt(QStringLiteral("Search Existing Item"));
    m_uniqueFileItems.reset();
    std::vector<TUniqueAreaItem*> groups;
    if (file) {
        m_uniqueFileItems = std::make_unique<TUniqueFileItems>(file, true);
        groups.reserve(m_uniqueFileItems->Items.size());
        for (const auto& group : m_uniqueFileItems->Items)
            groups.push_back(group.get());
    }
    m_vmAddItem->SetExistingItems(groups);
    // Comes after the fill, so the names now listed can be left out of the catalog part of the
    // search.
    FilterCatalogForExistingItems(QString());
}

std::vector<TBOSearchItem> TControllerListViewDisplay::CatalogEntries(int limit) const
{
    // Stays empty while the catalog has no list. Otherwise it takes the first entries up to the
    // limit: a limit of 50 gives 20 entries when 20 match. They are copies, so filtering the
    // catalog again does not change them.
    std::vector<TBOSearchItem> entries;
    const TAreaItemLookup& catalog = m_app.areaItemlookup();
    if (!catalog.IsListAvailable())
        return entries;
    const TSearchItemList list = catalog.FilteredList();
    const int count = std::min(limit, list.count());
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries.push_back(list[i]);
    return entries;
}

namespace {

QStringList CaptionsOf(const std::vector<TBOSearchItem>& entries)
{
    QStringList captions;
    captions.reserve(qsizetype(entries.size()));
    for (const TBOSearchItem& entry : entries)
        captions << entry.objectCaption;
    return captions;
}

} // namespace

void TControllerListViewDisplay::FillAddItemsCatalogRows()
{
    // The picks run parallel to what AddExistingSearchRows is given, groups first and catalog
    // entries after. With 2 groups and 3 entries, pick 2 is the first catalog entry. A change to
    // one order needs the same change in the other.
    m_searchRowPicks.clear();
    std::vector<const TUniqueAreaItem*> groups;
    if (m_vmAddItem) {
        const TAddItemSearchLookup::List shown = m_vmAddItem->addItemSearchLookup->FilteredList();
        groups.reserve(shown.count());
        for (qsizetype i = 0; i < shown.count(); ++i)
            if (const TUniqueAreaItem* group = shown[i].object->existingItem) {
                groups.push_back(group);
                // The pick keeps the group's hash and not its pointer, so it does not depend on
                // m_uniqueFileItems, which is often rebuilt.
                m_searchRowPicks.push_back({group->hash, nullptr, std::nullopt});
            }
    }
    const std::vector<TBOSearchItem> entries = CatalogEntries(kAddExistingCatalogRows);
    for (const TBOSearchItem& entry : entries)
        m_searchRowPicks.push_back({QString(), nullptr, entry});
    m_view.ShowSearchRows(AddExistingSearchRows(groups, CaptionsOf(entries)));
}

void TControllerListViewDisplay::FillRecommendCatalogRows()
{
    m_searchRowPicks.clear();
    std::vector<const TViewModelReplacementTableData*> options;
    if (m_vmAddItem) {
        const TAddItemSearchLookup::List shown = m_vmAddItem->addItemSearchLookup->FilteredList();
        options.reserve(shown.count());
        for (qsizetype i = 0; i < shown.count(); ++i)
            if (TViewModelReplacementTableData* option = shown[i].object->option.get()) {
                options.push_back(option);
                // Here the pick points at an option that the lookup owns. The pointer ends with
                // the next SetReplacementOptions or SetExistingItems, so the picks must be filled
                // again before one is used after either call.
                m_searchRowPicks.push_back({QString(), option, std::nullopt});
            }
    }
    const std::vector<TBOSearchItem> entries = CatalogEntries(kRecommendCatalogRows);
    for (const TBOSearchItem& entry : entries)
        m_searchRowPicks.push_back({QString(), nullptr, entry});
    m_view.ShowSearchRows(RecommendSearchRows(options, CaptionsOf(entries)));
}

QStringList TControllerListViewDisplay::GetSearchListNames() const
{
    QStringList names;
    if (!m_vmAddItem)
        return names;
    // The unfiltered list is read, so a title that the current search text hides is still left out
    // of the catalog.
    const TAddItemSearchLookup::List all = m_vmAddItem->addItemSearchLookup->UnFilteredList();
    names.reserve(all.count());
    for (qsizetype i = 0; i < all.count(); ++i) {
        const TAddItemSearchRow* row = all[i].object;
        if (row->existingItem)
            names << (row->existingItem->areaItems.isEmpty() ? QString()
                                                             : row->existingItem->areaItems.first()->Name());
        else if (row->option)
            names << row->option->title;
    }
    return names;
}

void TControllerListViewDisplay::RefreshAddExistingSearch()
{
    // SetAddItemMode would clear the search text; this keeps it. The fill leaves the catalog
    // filtered by an empty text, so both the lookup and the catalog are filtered again by what the
    // edit holds.
    FillAddItemsSearchList(TAddItemMode::aiModeAddExisting);
    const QString text = m_view.CatalogSearchText();
    if (m_vmAddItem)
        m_vmAddItem->addItemSearchLookup->Filter(text);
    FilterCatalogForExistingItems(text);
    FillAddItemsCatalogRows();
}

void TControllerListViewDisplay::DoAddItemsUpDownClick()
{
    // Switches between the low list and the tall one. In a tab 900 high with a header of 50, the
    // tall list gets 900 - 50 - 200 = 650, which leaves 200 for the search list. A height other
    // than 280 counts as tall and goes back to 280.
    if (m_view.AreaItemsHeight() != kAreaItemsHeight)
        m_view.SetAreaItemsHeight(kAreaItemsHeight, QStringLiteral("Down"));
    else
        m_view.SetAreaItemsHeight(m_view.AddItemsTabHeight() - m_view.CatalogSearchHeaderHeight() - kSearchListMinimum,
                                  QStringLiteral("Up"));
}

void TControllerListViewDisplay::DoAddItemsPopupClose() { ClosePopupDeferred(); }

void TControllerListViewDisplay::DoAddItemsAreaInfoClose(const QString& areaName)
{
    // The rows are filled first under the name still in the edit; if the popup reports another
    // name, DoAreaNameChangeTracking below fills them again for that one.
    SetAddItemMode(TAddItemMode::aiModeAddExisting);
    FillAreaItemsList();
    // A new text runs the edit's keystroke handling, as the assessor's would.
    if (!areaName.isEmpty() && areaName != m_view.AreaNameText()) {
        m_view.SetAreaNameText(areaName);
        DoAreaNameChangeTracking();
    }
    FillAreaSuggestions(m_view.AreaNameText());
    ClosePopupDeferred();
}
