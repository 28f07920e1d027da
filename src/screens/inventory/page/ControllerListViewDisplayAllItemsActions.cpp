// The all-items rows' buttons and More... menus of the inventory screen's
// controller: the area count, the add-items page on an area, the areas and
// recommendations of an item, the info popups and the removals of areas,
// items and recommendations.

#include "screens/inventory/page/ControllerListViewDisplay.h"

#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/InventoryScreenApplication.h"
#include "screens/inventory/itempopups/RecommendedInfoResult.h"
#include "screens/inventory/itempopups/SubControllerAllItemsExistingAreas.h"
#include "screens/inventory/itempopups/SubControllerAllItemsExistingRecommend.h"
#include "screens/inventory/lists/AllItemsMenus.h"
#include "services/AreaItemLookup.h"
#include "services/CaseHelpers.h"
#include "services/CountUnits.h"
#include "shell/screenkit/PromptService.h"

#include <limits>

namespace {

// The row-button handlers compare these names with the controlName they receive, and the shown
// list decides the effect: kButtonLeft acts only on area rows and kButtonRight only on item rows,
// while kButtonMiddleRight opens the More... menu in each list. A name that a handler does not
// compare does nothing.
const QString kButtonLeft = QStringLiteral("ButtonLeft");
const QString kButtonMiddleLeft = QStringLiteral("ButtonMiddleLeft");
const QString kButtonMiddleRight = QStringLiteral("ButtonMiddleRight");
const QString kButtonRight = QStringLiteral("ButtonRight");

// An area without a compare id yields the text of a null QUuid, so the result is usable both as a
// row identity and as the key of a removal.
QString CompareIDText(const TIBF_Area* area) { return qern::GuidToString(area->CompareID().value_or(QUuid())); }

// Deletion is a state inside the item's History document, which is read again on each call; an
// item without a history is read as empty text. The item removal uses this to leave out items that
// are already marked.
bool IsMarkedDeleted(const TIBF_AreaItem* item)
{
    return qern::model::ReadStageDocument<JSONModel_AreaItemHistoryItems>(*item, QStringLiteral("History"),
                                                                          item->History().value_or(QString()))
               ->ItemState
        == JSONModel_AreaItemObjectState::iosDeleted;
}

// The row object's parts; null without an object.
TExistingAndRecommendedDTO* DTOOf(TAllItemsObject* object) { return object ? object->dto : nullptr; }
TFileTransformationItem* TransformationItemOf(TAllItemsObject* object)
{
    return object ? object->transformationItem : nullptr;
}

// The ids of the transformation a recommendation row of the combined list stands for.
bool CombinedRowTransformation(const TExistingAndRecommendedDTO& dto, QString& measureID, QString& transformationID)
{
    // Every check comes before the first write to the outputs, so on false both strings still hold
    // what the caller put in them.
    if (!dto.optionItem || !dto.optionItem->similarityGroup)
        return false;
    const auto& options = dto.optionItem->similarityGroup->items;
    // The negative test has to come before the cast: -1 as size_t would be a huge number. With
    // three options, indexes 0 to 2 pass.
    if (dto.optionIndex < 0 || size_t(dto.optionIndex) >= options.size())
        return false;
    const TOptionalFileReplacementSimilarityItem& option = *options[size_t(dto.optionIndex)];
    // An associated row is addressed in two steps: optionIndex picks the option, then
    // associationIndex picks one of its associated items. With optionIndex 1 and associationIndex
    // 0 the ids are those of the first associated item of the second option, not of the option
    // itself.
    if (!dto.isAssociatedItem) {
        measureID = option.measureID;
        transformationID = option.transformationID;
        return true;
    }
    if (dto.associationIndex < 0 || size_t(dto.associationIndex) >= option.associatedItems.size())
        return false;
    measureID = option.associatedItems[size_t(dto.associationIndex)]->measureID;
    transformationID = option.associatedItems[size_t(dto.associationIndex)]->transformationID;
    return true;
}

} // namespace

// ---- the row's object

TAllItemsObject* TControllerListViewDisplay::AllItemsObjectOfRow(int row) const
{
    // Area rows are refused here because their tags index another lookup; AllItemsAreaOfRow is the
    // counterpart, so for a given row at most one of the two returns an object.
    if (!m_itemLookupAllItems || row < 0 || size_t(row) >= m_allItemsShown.rows.size()
        || m_allItemsShown.kind == TAllItemsListKind::byArea)
        return nullptr;
    // The tag, not the row number, is the position in the filtered list: row 0 with tag 4 reads
    // the fifth entry. A tag outside the list gives null, which callers treat as nothing to do.
    const int tag = m_allItemsShown.rows[size_t(row)].tag;
    const auto list = m_itemLookupAllItems->FilteredList();
    return tag >= 0 && tag < list.count() ? list[tag].object : nullptr;
}

// Answers only while the list is shown by area. The pointer is looked up again on each call, so
// callers ask for it when they act instead of keeping it across a refresh.
TIBF_Area* TControllerListViewDisplay::AllItemsAreaOfRow(int row) const
{
    if (!m_itemLookupAllAreas || row < 0 || size_t(row) >= m_allItemsShown.rows.size()
        || m_allItemsShown.kind != TAllItemsListKind::byArea)
        return nullptr;
    const int tag = m_allItemsShown.rows[size_t(row)].tag;
    const auto list = m_itemLookupAllAreas->FilteredList();
    return tag >= 0 && tag < list.count() ? list[tag].object : nullptr;
}

int TControllerListViewDisplay::SelectedAllItemsRow() const { return m_view.AllItemsItemIndex(); }

// The leading :: reaches the free function; inside the class the plain name would find this
// one-argument method instead.
TIBF_Area* TControllerListViewDisplay::FindAreaByCompareID(const QString& compareID) const
{
    return ::FindAreaByCompareID(CurrentFile(), compareID);
}

// Builds a text that survives a rebuild of the list, unlike a row number or a row object. The
// leading word keeps the kinds apart, so an area and an item never compare equal. Empty means that
// the row cannot be found again, and RestoreAllItemsSelection then selects nothing.
QString TControllerListViewDisplay::AllItemsRowIdentity(int row) const
{
    if (const TIBF_Area* area = AllItemsAreaOfRow(row))
        return QStringLiteral("area ") + CompareIDText(area);
    TAllItemsObject* object = AllItemsObjectOfRow(row);
    if (const TFileTransformationItem* item = TransformationItemOf(object))
        return QStringLiteral("transformation %1 %2").arg(item->measureID, item->transformationID);
    const TExistingAndRecommendedDTO* dto = DTOOf(object);
    if (!dto)
        return QString();
    // Existing items are known by hash alone; a recommendation of the combined list needs both
    // ids, which CombinedRowTransformation derives from the row's indexes.
    if (dto->isExistingItem)
        return QStringLiteral("item ") + dto->itemHash;
    QString measureID;
    QString transformationID;
    if (CombinedRowTransformation(*dto, measureID, transformationID))
        return QStringLiteral("recommendation %1 %2").arg(measureID, transformationID);
    return QString();
}

// Has to run before the list is rebuilt, since the identity is read from the rows now shown.
// RestoreAllItemsSelection is its other half and uses up what is kept here.
void TControllerListViewDisplay::SaveAllItemsSelection()
{
    m_selectionIndex = m_view.AllItemsItemIndex();
    m_allItemsSelectionIdentity = AllItemsRowIdentity(m_selectionIndex);
    // An existing item's hash may change with the popup's Done: one of its items is kept to find it by.
    const TExistingAndRecommendedDTO* dto = DTOOf(AllItemsObjectOfRow(m_selectionIndex));
    // value(0) gives null when no item of the file has the hash; the restore then relies on the
    // identity text alone.
    m_allItemsSelectionItem
        = dto && dto->isExistingItem ? GetFileAreaItemsByHash(CurrentFile(), dto->itemHash).value(0) : nullptr;
}

void TControllerListViewDisplay::RestoreAllItemsSelection()
{
    // The rebuilt list may hold its rows in another order: the selection
    // follows the object, and goes when the object is no longer listed.
    if (m_allItemsSelectionItem)
        if (TIBF_File* file = CurrentFile())
            for (TIBF_Area* area : file->Areas())
                for (TIBF_AreaItem* item : area->AreaItems())
                    if (item == m_allItemsSelectionItem) // still in the file: its hash as now
                        m_allItemsSelectionIdentity = QStringLiteral("item ") + item->AreaItemHashID();
    // The kept pointer was only compared with items reached through the file, never read through,
    // so an item removed in the meantime is simply not matched. It is dropped now in either case,
    // so that a later restore does not use it.
    m_allItemsSelectionItem = nullptr;
    // The first row with the saved identity wins and ends the loop. Without a match -1 goes to the
    // view: an item moved from row 2 to row 7 is selected at 7, and a removed one leaves no
    // selection.
    int index = -1;
    if (!m_allItemsSelectionIdentity.isEmpty())
        for (int row = 0; row < int(m_allItemsShown.rows.size()) && index < 0; ++row)
            if (AllItemsRowIdentity(row) == m_allItemsSelectionIdentity)
                index = row;
    m_view.SetAllItemsItemIndex(index);
}

// The order matters: the identity comes from the old rows and is searched for in the new ones.
void TControllerListViewDisplay::RefreshAllItemsKeepingSelection()
{
    SaveAllItemsSelection();
    RefreshAllItems();
    RestoreAllItemsSelection();
}

// The close handler is attached before the popup is handed over, because ownership moves away with
// the present. A null popup is dropped together with its handler, so none of the close work runs.
void TControllerListViewDisplay::PresentPopupClosingWith(TPopupPtr<TPopupHost> popup, TPopupHost::TNotifyEvent onClose)
{
    if (!popup)
        return;
    popup->OnClose = std::move(onClose);
    PresentPopup(std::move(popup));
}

void TControllerListViewDisplay::TypeAreaName(const QString& name)
{
    // The new text runs the edit's keystroke handling, as the assessor's would.
    m_view.SetAreaNameText(name);
    // Without tracking only the text is set, and no area handling follows from it.
    if (m_areaNameTracked)
        DoAreaNameChangeTracking();
}

// ---- the row buttons

void TControllerListViewDisplay::DoAllItemsButtonClick(int row, const QString& controlName)
{
    switch (m_allItemsShown.kind) {
    case TAllItemsListKind::byArea: DoAllItemsAreaButton(row, controlName); break;
    // Combined and existing rows both carry a dto and share one handler; CanRecommendFromRow
    // separates the two lists where they differ.
    case TAllItemsListKind::combined:
    case TAllItemsListKind::existing: DoAllItemsItemButton(row, controlName); break;
    case TAllItemsListKind::recommended: DoAllItemsRecommendedButton(row, controlName); break;
    }
}

void TControllerListViewDisplay::ShowAllItemsMoreMenu(int row)
{
    if (row < 0 || size_t(row) >= m_allItemsShown.rows.size())
        return;
    const TAllItemsObject* object = AllItemsObjectOfRow(row);
    // An area row has no TAllItemsObject, so this is false for it; the menu then goes by the
    // list's kind.
    const bool existingRow = object && object->dto && object->dto->isExistingItem;
    TAllItemsMenuHandlers handlers;
    // The handlers capture no row. Each one reads the selected row when its entry is picked, so
    // the selection at that moment decides what is shown or removed.
    handlers.areaInfo = [this] { DoAllItemsAreaInfo(); };
    handlers.removeArea = [this] { DoAllItemsRemoveArea(); };
    handlers.itemInfo = [this] { DoAllItemsItemInfo(); };
    handlers.removeItem = [this] { DoAllItemsRemoveItem(); };
    handlers.photos = [this] { DoAllItemsPhotos(); };
    handlers.recommendedInfo = [this] { DoAllItemsRecommendedInfo(); };
    handlers.removeRecommendedItem = [this] { DoAllItemsRemoveRecommendedItem(); };
    handlers.combinedRecommendedInfo = [this] { DoAllItemsCombinedRecommendedInfo(); };
    ShowMoreMenu(TMoreMenuList::lvAllItems, row,
                 AllItemsMoreMenu(m_allItemsShown.kind, m_allItemsShown.rows[size_t(row)].text, existingRow, handlers));
}

void TControllerListViewDisplay::DoAllItemsAreaButton(int row, const QString& controlName)
{
    TIBF_Area* area = AllItemsAreaOfRow(row);
    if (!area)
        return;
    // The dialog starts from the area's present factor. Only the row is handed on, not the area:
    // DoAllItemsAreaCountDone looks the area up again from the row.
    if (controlName == kButtonLeft) {
        ShowItemCountDialog(
            TItemCountList::lvAllItems, row, [this] { DoAllItemsAreaCountDone(); }, {},
            int(qern::services::AreaFactor(*area)));
    } else if (controlName == kButtonMiddleLeft) {
        // The name is copied before the add-items page opens, so typing it afterwards does not
        // depend on the rows of this list.
        const QString name = m_allItemsShown.rows[size_t(row)].text;
        DoAllItemsAddClick();
        TypeAreaName(name);
    } else if (controlName == kButtonMiddleRight) {
        ShowAllItemsMoreMenu(row);
    }
}

void TControllerListViewDisplay::DoAllItemsRecommendedButton(int row, const QString& controlName)
{
    TFileTransformationItem* item = TransformationItemOf(AllItemsObjectOfRow(row));
    if (!item)
        return;
    if (controlName == kButtonMiddleLeft) {
        const TransformationV1* transformation
            = m_measureEngine ? m_measureEngine->GetTransformation(item->measureID, item->transformationID) : nullptr;
        // Without an engine, a transformation or at least one target there are no areas to list,
        // and no popup opens.
        if (!transformation || !transformation->actionV1 || transformation->actionV1->targets.empty())
            return;
        QStringList areaIDs;
        QList<qint64> areaCounts;
        // The two lists are filled in step, so entry i of both belongs to the same target: targets
        // A with 2 and B with 5 give the ids A, B and the counts 2, 5.
        for (const auto& target : transformation->actionV1->targets) {
            areaIDs << target->areaCompareID;
            areaCounts << target->count;
        }
        // The empty hash marks the request as coming from a recommendation, not from an existing
        // item.
        OpenExistingAreas(item->title, areaIDs, areaCounts, QString());
    } else if (controlName == kButtonMiddleRight) {
        ShowAllItemsMoreMenu(row);
    }
}

void TControllerListViewDisplay::DoAllItemsItemButton(int row, const QString& controlName)
{
    TExistingAndRecommendedDTO* dto = DTOOf(AllItemsObjectOfRow(row));
    if (!dto)
        return;
    if (controlName == kButtonMiddleLeft) {
        // A recommendation row of the combined list too: its hash is empty.
        OpenExistingAreas(dto->name, dto->occurenceAreas, dto->occurenceCount, dto->itemHash);
    } else if (controlName == kButtonMiddleRight) {
        ShowAllItemsMoreMenu(row);
    } else if (controlName == kButtonRight) {
        // The button is checked again here, so a press on a row that may not recommend has no
        // effect.
        if (CanRecommendFromRow(*dto))
            OpenExistingRecommend(dto);
    }
}

bool TControllerListViewDisplay::CanRecommendFromRow(const TExistingAndRecommendedDTO& dto) const
{
    // The combined list recommends from its existing items' rows; the existing
    // list wherever the file's kind recommends.
    if (m_allItemsShown.kind == TAllItemsListKind::combined)
        return dto.isExistingItem;
    // All three flags must agree: recommendations enabled, and the file neither an installation
    // nor an inspection file without transformations. One contrary flag is enough to refuse.
    return m_fileKind.EnableRecommendations && !m_fileKind.IsInstallationFileNoTransformations
        && !m_fileKind.IsInspectionFileNoTransformations;
}

// ---- the area count

void TControllerListViewDisplay::DoAllItemsAreaCountDone()
{
    // The first press wins: a second one finds the buttons disabled.
    if (!m_countDialog || !m_countDialog->ButtonsEnabled())
        return;
    // Disabled before the work starts, so the guard above turns away a further press while the
    // count is being applied.
    m_countDialog->SetButtonsEnabled(false);
    // The area of the row the dialog was opened for: a tap may have selected another since.
    TIBF_Area* area = m_countDialogList == TItemCountList::lvAllItems ? AllItemsAreaOfRow(m_countDialogRow) : nullptr;
    if (area) {
        // Anything that is not a whole number from 1 to the largest int becomes 1: 3 stays 3,
        // while 0, -2 and 3000000000 give 1. The upper limit is tested before the casts to int
        // below, which could otherwise change the value.
        qint64 count = 0;
        if (!qern::TryStrToInt(m_countDialog->CountText(), count) || count <= 0
            || count > std::numeric_limits<int>::max())
            count = 1;
        // An unchanged count skips both the write and the rebuild of the list.
        if (CountDialogCountChanged(int(count))) {
            area->SetAreaCount(int(count));
            RefreshAllItems();
        }
    }
    // Reached even when the row no longer yields an area, so an accepted press always closes the
    // dialog.
    CloseItemCountDialog();
}

// ---- areas

void TControllerListViewDisplay::DoAllItemsAreaInfo()
{
    TIBF_Area* area = AllItemsAreaOfRow(SelectedAllItemsRow());
    if (!area)
        return;
    PresentPopupClosingWith(m_popups.CreateAreaInfo(area, area->Name()),
                            [this](TPopupHost*) { DoAllItemsAreaInfoClose(); });
}

void TControllerListViewDisplay::DoAllItemsAreaInfoClose()
{
    // The refresh comes before the menu is shown again, because ShowAllItemsMoreMenu takes its
    // header from the shown rows.
    RefreshAllItemsKeepingSelection();
    // The menu stays open on its area: shown again, its header names the area as renamed.
    if (const int row = MoreMenuRow(); row >= 0)
        ShowAllItemsMoreMenu(row);
    else
        HideMoreMenu();
    // This runs from the popup's own OnClose, so the popup is closed later and not underneath its
    // running handler.
    ClosePopupDeferred();
}

void TControllerListViewDisplay::DoAllItemsRemoveArea()
{
    TIBF_Area* area = AllItemsAreaOfRow(SelectedAllItemsRow());
    if (!area)
        return;
    // The id is kept as text, not as a pointer: the panel answers later through a callback, and
    // DoRemoveAreaConfirm finds the area anew or learns that it is gone.
    m_dialogAreaIDForDelete = CompareIDText(area);
    ShowConfirmationPanel(
        QStringLiteral("Delete Area"), QStringLiteral("Do you want to delete this Area and all its content?"),
        [this] { DoRemoveAreaConfirm(); }, [this] { DoRemoveAreaCancel(); });
}

void TControllerListViewDisplay::DoRemoveAreaConfirm()
{
    if (TIBF_Area* area = FindAreaByCompareID(m_dialogAreaIDForDelete)) {
        // The add-items page names no area it may have freed.
        if (m_addItemModeData.currentArea == area) {
            m_addItemModeData.currentArea = nullptr;
            m_addItemModeData.areaItemExisting = nullptr;
        }
        // The add-items page's pointers are cleared before this call, while the area can still be
        // compared with them.
        m_app.RemoveArea(CurrentFile(), area);
    }
    // Even with the area gone already, its targets leave the recommendations.
    if (m_measureEngine)
        m_measureEngine->RemoveOccurenceInAllTransformations(m_dialogAreaIDForDelete);
    // Rebuilt only after both the file and the recommendations have changed, so the rows reflect
    // the two together.
    RefreshAllItems();
    HideMoreMenu();
}

void TControllerListViewDisplay::DoRemoveAreaCancel() { HideMoreMenu(); }

// ---- existing items

void TControllerListViewDisplay::OpenExistingAreas(const QString& title, const QStringList& areaIDs,
                                                   const QList<qint64>& areaCounts, const QString& itemHash)
{
    // Both kinds of row come through here. The ids and counts must be of equal order, and the hash
    // is empty for a recommendation.
    TSubControllerAllItemsExistingAreasDTO request;
    request.title = title;
    request.areaIDs = areaIDs;
    request.areaCounts = areaCounts;
    request.itemHash = itemHash;
    PresentPopupClosingWith(m_popups.CreateExistingAreas(request),
                            [this](TPopupHost* sender) { DoAllItemsExistingAreasClose(sender); });
}

void TControllerListViewDisplay::DoAllItemsExistingAreasClose(TPopupHost* sender)
{
    // The popup reports through its dto: returnAreaID names the area to go to. An empty id, or an
    // area no longer in the file, leaves the user on this list and just closes the popup.
    auto* popup = dynamic_cast<TSubControllerAllItemsExistingAreas*>(sender);
    const QString areaID = popup ? popup->dto().returnAreaID : QString();
    if (TIBF_Area* area = areaID.isEmpty() ? nullptr : FindAreaByCompareID(areaID)) {
        const QString name = area->Name();
        DoAllItemsAddClick();
        // Emptied first: the area's page opens even when its name was typed already.
        m_view.SetAreaNameText(QString());
        TypeAreaName(name);
    }
    ClosePopupDeferred();
}

void TControllerListViewDisplay::OpenExistingRecommend(TExistingAndRecommendedDTO* dto)
{
    TSubControllerAllItemsExistingRecommendDTO request;
    // The row's own dto goes into the request, so the list must not be rebuilt while the popup
    // works on it; the refresh waits for DoAllItemsExistingRecommendClose.
    request.existingItem = dto;
    // The engine and the funding helper are lent as raw pointers; the controller keeps owning
    // them.
    request.measureEngine = m_measureEngine.get();
    request.fundingSourceHelper = m_fundingSourceHelper.get();
    request.selectedFundingSources = SelectedFundingSources();
    PresentPopupClosingWith(m_popups.CreateExistingRecommend(request),
                            [this](TPopupHost*) { DoAllItemsExistingRecommendClose(); });
}

void TControllerListViewDisplay::DoAllItemsExistingRecommendClose()
{
    // A plain refresh: unlike the info popups, this close does not save and restore the selection.
    RefreshAllItems();
    ClosePopupDeferred();
}

void TControllerListViewDisplay::DoAllItemsItemInfo()
{
    const TExistingAndRecommendedDTO* dto = DTOOf(AllItemsObjectOfRow(SelectedAllItemsRow()));
    if (!dto)
        return;
    TSubControllerItemInfoDTO info;
    // The item is described by its hash and areas, not by an option, and the popup is told not to
    // offer recommendations.
    info.aiWithOptions = nullptr;
    info.areaIDs = dto->occurenceAreas;
    info.areaItemHash = dto->itemHash;
    info.measureEngine = m_measureEngine.get();
    info.isAllowRecommendation = false;
    PresentPopupClosingWith(m_popups.CreateItemInfo(info), [this](TPopupHost*) { DoAllItemsItemInfoClose(); });
}

void TControllerListViewDisplay::DoAllItemsItemInfoClose()
{
    // The selection follows the item even when the popup changed its hash, as
    // SaveAllItemsSelection kept one of its items.
    RefreshAllItemsKeepingSelection();
    HideMoreMenu();
    ClosePopupDeferred();
}

void TControllerListViewDisplay::DoAllItemsPhotos()
{
    const TExistingAndRecommendedDTO* dto = DTOOf(AllItemsObjectOfRow(SelectedAllItemsRow()));
    if (!dto)
        return;
    TPopupPtr<TPopupHost> popup = m_popups.CreateAreaItemPhotos(dto->itemHash, dto->name);
    if (!popup)
        return;
    // Photos popups have their own present and free path, so the handler is set here instead of
    // through PresentPopupClosingWith. Closing one neither refreshes the list nor hides the menu.
    popup->OnClose = [this](TPopupHost*) { DoAllItemsPhotosClose(); };
    PresentPhotosPopup(std::move(popup));
}

void TControllerListViewDisplay::DoAllItemsPhotosClose() { DeferFreePhotosPopup(); }

// The answer comes back directly, so callers go on in the same method, unlike the area removal,
// whose panel answers through callbacks.
bool TControllerListViewDisplay::ConfirmDeleteItem()
{
    return m_context.prompts.ConfirmOkCancel(QStringLiteral("Do you want to delete this Item?"));
}

void TControllerListViewDisplay::DoAllItemsRemoveItem()
{
    const TExistingAndRecommendedDTO* dto = DTOOf(AllItemsObjectOfRow(SelectedAllItemsRow()));
    if (!dto)
        return;
    // The row goes with the refresh: what it says is copied first.
    const QString hash = dto->itemHash;
    // The areas are needed twice, for the items in the file and for the engine's occurrences, and
    // both uses must see the same set.
    const QStringList areaIDs = dto->occurenceAreas;
    if (ConfirmDeleteItem()) {
        TIBF_File* file = CurrentFile();
        for (const QString& areaID : areaIDs) {
            TIBF_Area* area = FindAreaByCompareID(areaID);
            if (!area)
                continue;
            // The row stands for every item of the hash in the area, and the
            // area's recommendations of the hash go below: none may stay behind.
            QList<TIBF_AreaItem*> items;
            // Collected first and removed in a second loop, because a removal may change the list
            // being walked. With three items of the hash, one of them marked deleted, two are
            // collected.
            for (TIBF_AreaItem* item : area->AreaItems())
                if (item->AreaItemHashID() == hash && !IsMarkedDeleted(item))
                    items << item;
            for (TIBF_AreaItem* item : items) {
                // The add-items page lets go of the item before it is removed, so it does not keep
                // a pointer to a removed item.
                if (m_addItemModeData.areaItemExisting == item)
                    m_addItemModeData.areaItemExisting = nullptr;
                m_app.RemoveAreaItem(file, item);
            }
        }
        // Limited to this hash in the row's areas; occurrences of other hashes are not asked to
        // go.
        if (m_measureEngine)
            m_measureEngine->RemoveOccurencesForHashInAllTransformations(hash, areaIDs);
        RefreshAllItems();
    }
    // Also reached on Cancel, which changes nothing else.
    HideMoreMenu();
}

// ---- recommendations

void TControllerListViewDisplay::OpenRecommendedInfo(const QString& measureID, const QString& transformationID)
{
    TAutomationDataRecommended request;
    const TransformationV1* transformation
        = m_measureEngine ? m_measureEngine->GetTransformation(measureID, transformationID) : nullptr;
    // A missing transformation opens the popup empty; its close then changes nothing.
    if (transformation && transformation->actionV1) {
        request.jsonString = transformation->actionV1->jsonObject;
        request.note = transformation->actionV1->note;
        request.measureID = measureID;
        request.tranformationID = transformationID;
    }
    PresentPopupClosingWith(m_popups.CreateRecommendedInfo(request),
                            [this](TPopupHost* sender) { DoRecommendedInfoClose(sender); });
}

void TControllerListViewDisplay::DoAllItemsRecommendedInfo()
{
    // Rows of the recommended list carry their ids directly; combined rows need
    // DoAllItemsCombinedRecommendedInfo, which works them out from the dto.
    const TFileTransformationItem* item = TransformationItemOf(AllItemsObjectOfRow(SelectedAllItemsRow()));
    if (item)
        OpenRecommendedInfo(item->measureID, item->transformationID);
}

void TControllerListViewDisplay::DoAllItemsCombinedRecommendedInfo()
{
    const TExistingAndRecommendedDTO* dto = DTOOf(AllItemsObjectOfRow(SelectedAllItemsRow()));
    if (!dto || dto->isExistingItem)
        return;
    QString measureID, transformationID;
    // The result needs no test: on false both ids stay empty, no transformation is expected for
    // them, and the popup opens without data.
    CombinedRowTransformation(*dto, measureID, transformationID);
    OpenRecommendedInfo(measureID, transformationID);
}

void TControllerListViewDisplay::DoAllItemsRemoveRecommendedItem()
{
    const TFileTransformationItem* item = TransformationItemOf(AllItemsObjectOfRow(SelectedAllItemsRow()));
    if (!item)
        return;
    // Copied because the row's object goes with the refresh.
    const QString measureID = item->measureID;
    const QString transformationID = item->transformationID;
    if (ConfirmDeleteItem()) {
        // Mind the order of the arguments: DeleteTransformation takes the transformation's id
        // first, GetTransformation the measure's. Both are strings, so swapping them would still
        // compile.
        if (m_measureEngine)
            m_measureEngine->DeleteTransformation(transformationID, measureID);
        RefreshAllItems();
    }
    HideMoreMenu();
}

void TControllerListViewDisplay::DoRecommendedInfoClose(TPopupHost* sender)
{
    // The popup is asked for its result through an interface, so this handler does not depend on
    // the popup's class. A sender without that interface skips the update and is only closed.
    const auto* result = dynamic_cast<const IRecommendedInfoResult*>(sender);
    TransformationV1* transformation = result && m_measureEngine
        ? m_measureEngine->GetTransformation(result->RecommendedInfoResult().measureID,
                                             result->RecommendedInfoResult().tranformationID)
        : nullptr;
    // The transformation is looked up again by the ids in the result instead of being kept while
    // the popup was open, so one deleted in the meantime is not written to.
    if (transformation && transformation->actionV1) {
        transformation->actionV1->jsonObject = result->RecommendedInfoResult().jsonString;
        transformation->actionV1->note = result->RecommendedInfoResult().note;
        // Called once, after both the JSON and the note are in place, so the file is updated with
        // the pair.
        m_measureEngine->UpdateFile();
        // The edited item may show in the searches: they start again.
        if (m_vmAddItem)
            m_vmAddItem->addItemSearchLookup->Clear();
        m_app.areaItemlookup().ClearFilter();
        m_view.SetCatalogSearchText(QString());
        // Read before the lists are refilled and handed to RefillAddItemsSearch at the end. It is
        // null in any mode but aiModeRecommend.
        const TIBF_AreaItem* armed
            = m_addItemModeData.mode == TAddItemMode::aiModeRecommend ? m_addItemModeData.areaItemExisting : nullptr;
        RefreshAllItemsKeepingSelection();
        // On the add-items page both lists are filled again, so that the
        // search rows and what a pick adds agree.
        if (m_vmAddItem) {
            // Save, fill, restore: the same pattern as for the all-items list, since filling
            // replaces the rows that the selection refers to.
            SaveAddItemsSelection();
            FillAreaItemsList();
            RestoreAddItemsSelection();
            RefillAddItemsSearch(armed);
        }
    }
    // The menu and popup go even when nothing was written.
    HideMoreMenu();
    ClosePopupDeferred();
}
