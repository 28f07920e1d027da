// The inventory controller's actions on the area list of the add-items page:
// the four row buttons (check box, count, Replace, More...), the More...
// menu of each row kind with the handler of every entry and what each
// popup's close does, the count changes that carry the recommendations'
// area targets along, and the removes with their cascades. Entity changes
// of schedules and installation times are saved at once; counts, check
// boxes and the measure document wait for the screen's leave.

#include "model/ApplicationContext.h"
#include "model/documents/InstallationJSONClasses.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Clock.h"
#include "platform/TextFormats.h"
#include "platform/json/JsonFieldMap.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/InventoryScreenApplication.h"
#include "screens/inventory/itempopups/RecommendedInfoResult.h"
#include "screens/inventory/itempopups/SubControllerControlledItemsExisting.h"
#include "screens/inventory/itempopups/SubControllerControlledItemsRecommended.h"
#include "screens/inventory/lists/ItemInstallationState.h"
#include "screens/inventory/models/ItemCountRules.h"
#include "screens/inventory/page/ControllerListViewDisplay.h"
#include "screens/inventory/popups/SubControllerInstallationDateTime.h"
#include "screens/inventory/popups/SubControllerInstallerTimes.h"
#include "screens/inventory/popups/SubControllerOperatingSchedule.h"
#include "services/AreaItemLookup.h"
#include "services/ClassMappingHelpers.h"
#include "services/CountUnits.h"
#include "shell/screenkit/CurrentSelection.h"
#include "shell/screenkit/PromptService.h"

#include <algorithm>

namespace {

using TKind = TFlattenedAreaItemsAndOptionsType;

const QString kMoreButton = QStringLiteral("ButtonRight");
const QString kCountButton = QStringLiteral("ButtonMiddleLeft");
const QString kReplaceButton = QStringLiteral("ButtonMiddleRight");
const QString kCheckbox = QStringLiteral("Checkbox");
const QString kArmedGlyph = QStringLiteral("$");
const QString kDeleteItemText = QStringLiteral("Do you want to delete this Item?");
const QString kDeleteRecommendationText = QStringLiteral("Do you want to delete this Recommendation?");

QString CompareIDText(const TIBF_Area* area)
{
    return area && area->CompareID() ? qern::GuidToString(*area->CompareID()) : QString();
}

TIBF_AreaItem* ItemOf(const TFlattenedAreaItemsAndOptions* row)
{
    return row && row->itemLink ? row->itemLink->areaItem : nullptr;
}

bool IsExistingKind(const TFlattenedAreaItemsAndOptions& row)
{
    return row.kind == TKind::isExisting || row.kind == TKind::isExistingWithRecommendation;
}

const TOptionalReplacement* OptionAt(const TFlattenedAreaItemsAndOptions* row, int index)
{
    if (!row || !row->itemLink || index < 0 || index >= int(row->itemLink->optionalReplacements.size()))
        return nullptr;
    return row->itemLink->optionalReplacements[index].get();
}

const TOptionalReplacement* FirstOption(const TFlattenedAreaItemsAndOptions* row) { return OptionAt(row, 0); }

const TOptionalReplacement* RowOption(const TFlattenedAreaItemsAndOptions* row)
{
    return row ? OptionAt(row, row->optionIndex) : nullptr;
}

const TAssociatedItem* RowAssociation(const TFlattenedAreaItemsAndOptions* row)
{
    const TOptionalReplacement* option = RowOption(row);
    if (!option || row->associationIndex < 0 || row->associationIndex >= int(option->associatedItems.size()))
        return nullptr;
    return option->associatedItems[row->associationIndex].get();
}

QString AreaIDOf(const TFlattenedAreaItemsAndOptions* row)
{
    return row && row->itemLink ? row->itemLink->areaID : QString();
}

// The check box cycles done, failed, nothing; any other glyph counts as nothing.
int NextCheckboxAction(const QString& glyph)
{
    if (glyph == QStringLiteral("U"))
        return 2;
    if (glyph == QStringLiteral("%"))
        return 0;
    return 1;
}

QString CheckboxGlyph(int action)
{
    return action == 1 ? QStringLiteral("U") : action == 2 ? QStringLiteral("%") : QString();
}

// The ids of the transformation a row's check box and installation time act on.
struct TRecommendationIDs {
    QString measureID;
    QString transformationID;
};

std::optional<TRecommendationIDs> CheckboxRecommendation(const TFlattenedAreaItemsAndOptions* row)
{
    switch (row->kind) {
    case TKind::isExisting:
    case TKind::isExistingWithRecommendation:
        if (const TOptionalReplacement* option = FirstOption(row))
            return TRecommendationIDs{option->responsibleMeasureID, option->transformationID};
        break;
    case TKind::isAssociated:
        if (const TAssociatedItem* association = RowAssociation(row))
            return TRecommendationIDs{association->responsibleMeasureID, association->transformationID};
        break;
    case TKind::isAdded:
        if (const TOptionalReplacement* option = RowOption(row))
            return TRecommendationIDs{option->responsibleMeasureID, option->transformationID};
        break;
    }
    return std::nullopt;
}

} // namespace

// ---- rows and selection

TFlattenedAreaItemsAndOptions* TControllerListViewDisplay::AreaRow(int row) const
{
    if (row < 0 || row >= int(m_flattenedAreaItemCollection.size()) || row >= int(m_areaItemRows.size()))
        return nullptr;
    return m_flattenedAreaItemCollection[row].get();
}

TFlattenedAreaItemsAndOptions* TControllerListViewDisplay::SelectedAreaRow() const
{
    return AreaRow(m_view.AreaItemsSelectedIndex());
}

TFlattenedAreaItemsAndOptions* TControllerListViewDisplay::CountDialogAreaRow() const
{
    return m_countDialog && m_countDialogList == TItemCountList::lvAddItemsInArea ? AreaRow(m_countDialogRow) : nullptr;
}

QString TControllerListViewDisplay::AreaRowIdentity(int row) const
{
    const TFlattenedAreaItemsAndOptions* flat = AreaRow(row);
    if (!flat)
        return QString();
    // The row's kind, its item and the recommendation it shows.
    QString identity = QString::number(int(flat->kind));
    if (const TIBF_AreaItem* item = ItemOf(flat))
        identity += QStringLiteral(" item %1").arg(quintptr(item), 0, 16); // compared, never read
    if (const TOptionalReplacement* option = RowOption(flat))
        identity += QStringLiteral(" option ") + option->transformationID;
    if (flat->kind == TKind::isAssociated)
        if (const TAssociatedItem* association = RowAssociation(flat))
            identity += QStringLiteral(" associated ") + association->transformationID;
    return identity;
}

void TControllerListViewDisplay::SaveAddItemsSelection() { m_selectionIndex = m_view.AreaItemsSelectedIndex(); }

void TControllerListViewDisplay::RestoreAddItemsSelection()
{
    m_view.SetAreaItemsSelectedIndex(m_selectionIndex < int(m_areaItemRows.size()) ? m_selectionIndex : -1);
}

AreaTarget* TControllerListViewDisplay::AreaTargetOf(const QString& measureID, const QString& transformationID,
                                                     const QString& areaID) const
{
    const TransformationV1* transformation
        = m_measureEngine ? m_measureEngine->GetTransformation(measureID, transformationID) : nullptr;
    if (!transformation || !transformation->actionV1)
        return nullptr;
    // The engine appends a newer target after an older one: the last counts.
    AreaTarget* found = nullptr;
    for (const auto& target : transformation->actionV1->targets)
        if (target->areaCompareID == areaID)
            found = target.get();
    return found;
}

// ---- the row buttons

void TControllerListViewDisplay::DoAddItemsButtonClick(int row, const QString& controlName)
{
    if (!AreaRow(row))
        return;
    m_view.SetAreaItemsSelectedIndex(row);
    const bool addingExisting = m_addItemModeData.mode == TAddItemMode::aiModeAddExisting;
    if (controlName == kMoreButton) {
        if (addingExisting)
            ShowAddItemsMenu();
    } else if (controlName == kCountButton) {
        if (addingExisting)
            DoAddItemsCountClick(row);
    } else if (controlName == kReplaceButton) {
        DoAddItemsReplaceClick(row);
    } else if (controlName == kCheckbox) {
        if (addingExisting)
            DoAddItemsCheckboxClick(row);
    }
}

void TControllerListViewDisplay::SetReplaceButton(int row, bool armed)
{
    if (row < 0 || row >= int(m_areaItemRows.size()) || !m_areaItemRows[row].buttonMiddleRight)
        return;
    TAllItemsButton& button = *m_areaItemRows[row].buttonMiddleRight;
    button.text = QStringLiteral("Replace");
    button.backgroundGlyph = QStringLiteral("C");
    button.foregroundGlyph = armed ? kArmedGlyph : QStringLiteral("Z");
    button.backgroundGlyphColor = armed ? 0xFFBF4343 : 0xFFEEEEEE;
    button.foregroundGlyphColor = armed ? 0xFFFFFFFF : 0xFF000000;
    m_view.UpdateAreaItemRow(row, m_areaItemRows[row]);
}

void TControllerListViewDisplay::RefillAddItemsSearch(const TIBF_AreaItem* armedItem)
{
    if (!m_vmAddItem)
        return;
    switch (m_addItemModeData.mode) {
    case TAddItemMode::aiModeAddExisting: RefreshAddExistingSearch(); break;
    case TAddItemMode::aiModeRecommend:
        for (int row = 0; armedItem && row < int(m_flattenedAreaItemCollection.size()); ++row) {
            const TFlattenedAreaItemsAndOptions* flat = AreaRow(row);
            if (flat && IsExistingKind(*flat) && ItemOf(flat) == armedItem) {
                m_addItemModeData.areaItemExisting = ItemOf(flat);
                m_addItemModeData.lvIndexSelected = row;
                SetReplaceButton(row, true);
                SetAddItemMode(TAddItemMode::aiModeRecommend);
                return;
            }
        }
        SetAddItemMode(TAddItemMode::aiModeAddExisting);
        break;
    case TAddItemMode::aiModeRecommendAdditional:
    case TAddItemMode::aiModeAssociatedRecommendation: break; // the lookup owns its options
    }
}

void TControllerListViewDisplay::ShowAddItemsStored()
{
    const TIBF_AreaItem* armed
        = m_addItemModeData.mode == TAddItemMode::aiModeRecommend ? m_addItemModeData.areaItemExisting : nullptr;
    FillAreaItemsList();
    FillAreaSuggestions(m_view.AreaNameText());
    RefillAddItemsSearch(armed);
}

void TControllerListViewDisplay::DoAddItemsReplaceClick(int row)
{
    const TFlattenedAreaItemsAndOptions* flat = AreaRow(row);
    TIBF_AreaItem* item = ItemOf(flat);
    const bool armable = flat && IsExistingKind(*flat) && item;
    const auto arm = [&] {
        m_addItemModeData.areaItemExisting = item;
        m_addItemModeData.lvIndexSelected = row;
        SetReplaceButton(row, true);
        SetAddItemMode(TAddItemMode::aiModeRecommend);
        CloseItemCountDialog();
    };
    switch (m_addItemModeData.mode) {
    case TAddItemMode::aiModeAddExisting:
        if (armable)
            arm();
        break;
    case TAddItemMode::aiModeRecommend: {
        const std::optional<TAllItemsButton>& button = m_areaItemRows[row].buttonMiddleRight;
        if (button && button->foregroundGlyph == kArmedGlyph) {
            SetReplaceButton(row, false);
            SetAddItemMode(TAddItemMode::aiModeAddExisting);
            CloseItemCountDialog();
        } else if (armable) {
            SetReplaceButton(m_addItemModeData.lvIndexSelected, false);
            arm();
        }
        break;
    }
    case TAddItemMode::aiModeRecommendAdditional:
    case TAddItemMode::aiModeAssociatedRecommendation: break;
    }
}

void TControllerListViewDisplay::DoAddItemsCountClick(int row)
{
    const TFlattenedAreaItemsAndOptions* flat = AreaRow(row);
    int startCount = 1;
    std::function<void()> onDone;
    switch (flat->kind) {
    case TKind::isExisting:
    case TKind::isExistingWithRecommendation:
        if (const TIBF_AreaItem* item = ItemOf(flat))
            startCount = int(qern::services::ItemUnits(*item));
        onDone = [this] { DoAddItemsChangeItemCount(); };
        break;
    case TKind::isAssociated:
        if (const TAssociatedItem* association = RowAssociation(flat))
            startCount = association->count;
        onDone = [this] { DoAddItemsChangeAssociatedCount(); };
        break;
    case TKind::isAdded:
        if (const TOptionalReplacement* option = RowOption(flat))
            startCount = option->count;
        onDone = [this] { DoAddItemsChangeAdditionalCount(); };
        break;
    }
    ShowItemCountDialog(TItemCountList::lvAddItemsInArea, row, std::move(onDone), nullptr, std::max(1, startCount));
}

// ---- the check box

void TControllerListViewDisplay::DoAddItemsCheckboxClick(int row)
{
    const TFlattenedAreaItemsAndOptions* flat = AreaRow(row);
    TAddItemsRow& shown = m_areaItemRows[row];
    if (!shown.checkbox)
        return;
    const int action = NextCheckboxAction(shown.checkbox->foregroundGlyph);
    const auto showGlyph = [&] {
        shown.checkbox->foregroundGlyph = CheckboxGlyph(action);
        m_view.UpdateAreaItemRow(row, shown);
    };

    if (m_fileKind.IsRecommendationProgressMode() && flat->itemLink && !flat->itemLink->optionalReplacements.empty()) {
        const std::optional<TRecommendationIDs> ids = CheckboxRecommendation(flat);
        const TransformationV1* transformation = ids && m_measureEngine
            ? m_measureEngine->GetTransformation(ids->measureID, ids->transformationID)
            : nullptr;
        if (!transformation)
            return;
        showGlyph();
        if (AreaTarget* target = AreaTargetOf(ids->measureID, ids->transformationID, AreaIDOf(flat))) {
            target->availableIndicator = action;
            if (action != 0)
                target->installationDateTime = qern::FormatDateTimeISO(qern::Now());
        }
        return;
    }
    TIBF_AreaItem* item = ItemOf(flat);
    if (!m_fileKind.IsItemProgressMode() || !item)
        return;
    showGlyph();
    SetItemInstallationState(item, qern::Now(), action);
    if (!m_fileKind.UseInstallationTimeRecords)
        return;
    auto popup = MakePopup<TSubControllerInstallerTimes>(m_context);
    popup->dto().currentFile = CurrentFile();
    popup->dto().currentAreaItem = item;
    popup->OnClose = [this](TPopupHost*) { DoAddItemsPopupClose(); };
    PresentPopup(std::move(popup));
}

void TControllerListViewDisplay::SetItemInstallationState(TIBF_AreaItem* item, double dateTime, int action)
{
    const TIBF_File* file = CurrentFile();
    ::SetItemInstallationState(item, file ? file->FileType() : TEnumFileType::SiteAssessmentData,
                               m_context.application.GetLastFileStageID(), dateTime,
                               static_cast<TItemInstallationAction>(action));
}

double TControllerListViewDisplay::GetItemStageLastChanged(const TIBF_AreaItem* item) const
{
    return ::GetItemStageLastChanged(item, m_context.application.GetLastFileStageID());
}

void TControllerListViewDisplay::SetItemStageLastChanged(TIBF_AreaItem* item, double dateTime)
{
    ::SetItemStageLastChanged(item, m_context.application.GetLastFileStageID(), dateTime);
}

// ---- the count dialog's Done

int TControllerListViewDisplay::TakeCountDialogCount()
{
    m_countDialog->SetButtonsEnabled(false);
    return std::max(1, ItemCountFromText(m_countDialog->CountText()));
}

void TControllerListViewDisplay::FinishCountChange()
{
    ShowAddItemsStored();
    CloseItemCountDialog();
}

void TControllerListViewDisplay::DoAddItemsChangeItemCount()
{
    // The first press wins: a second one finds the buttons disabled.
    if (!m_countDialog || !m_countDialog->ButtonsEnabled())
        return;
    const int count = TakeCountDialogCount();
    const TFlattenedAreaItemsAndOptions* flat = CountDialogAreaRow();
    TIBF_AreaItem* item = ItemOf(flat);
    if (item && CountDialogCountChanged(count)) {
        const int old = std::max(1, item->ItemCount().value_or(1));
        item->SetItemCount(count);
        if (old != count) {
            m_app.UpdateAreaItemHistoryPropertyChanges(item);
            // The recommendations that followed the item's count keep following it.
            const QString areaID = CompareIDText(item->Area());
            for (const auto& option : flat->itemLink->optionalReplacements) {
                if (option->count == old && m_measureEngine)
                    m_measureEngine->UpdateSpecificItemAreaTargetCount(option->transformationID,
                                                                       option->responsibleMeasureID, areaID, count);
                for (const auto& association : option->associatedItems)
                    if (association->count == old && m_measureEngine)
                        m_measureEngine->UpdateSpecificItemAreaTargetCount(
                            association->transformationID, association->responsibleMeasureID, areaID, count);
            }
        }
    }
    FinishCountChange();
}

void TControllerListViewDisplay::DoAddItemsChangeAssociatedCount()
{
    if (!m_countDialog || !m_countDialog->ButtonsEnabled())
        return;
    const int count = TakeCountDialogCount();
    const TFlattenedAreaItemsAndOptions* flat = CountDialogAreaRow();
    if (const TAssociatedItem* association = RowAssociation(flat); association && m_measureEngine)
        if (std::max(1, association->count) != count)
            m_measureEngine->UpdateSpecificItemAreaTargetCount(
                association->transformationID, association->responsibleMeasureID, AreaIDOf(flat), count);
    FinishCountChange();
}

void TControllerListViewDisplay::DoAddItemsChangeAdditionalCount()
{
    if (!m_countDialog || !m_countDialog->ButtonsEnabled())
        return;
    const int count = TakeCountDialogCount();
    const TFlattenedAreaItemsAndOptions* flat = CountDialogAreaRow();
    const TOptionalReplacement* rowOption = RowOption(flat);
    const int old = rowOption ? std::max(1, rowOption->count) : count;
    if (old != count && m_measureEngine) {
        const QString areaID = AreaIDOf(flat);
        for (const auto& option : flat->itemLink->optionalReplacements) {
            if (option->count == old)
                m_measureEngine->UpdateSpecificItemAreaTargetCount(option->transformationID,
                                                                   option->responsibleMeasureID, areaID, count);
            for (const auto& association : option->associatedItems)
                if (association->count == old)
                    m_measureEngine->UpdateSpecificItemAreaTargetCount(
                        association->transformationID, association->responsibleMeasureID, areaID, count);
        }
    }
    FinishCountChange();
}

// ---- the More... menu

std::vector<TAddItemsMenuEntry> TControllerListViewDisplay::AddItemsMenu() const
{
    const int row = m_view.AreaItemsSelectedIndex();
    const TFlattenedAreaItemsAndOptions* flat = AreaRow(row);
    if (!flat)
        return {};
    const TIBF_File* file = CurrentFile();
    const TIBF_Program* program = file ? file->Program() : nullptr;
    const TIBF_AreaItem* item = ItemOf(flat);
    TAddItemsMenuConditions conditions;
    conditions.hideOperatingSchedules = program && program->IsHideOperatingScheduleFunctionality().value_or(false);
    conditions.recommendationProgress = m_fileKind.IsRecommendationProgressMode();
    conditions.itemProgress = m_fileKind.IsItemProgressMode();
    conditions.isFlatFile = m_fileKind.IsFlatFile;
    conditions.hasAdditionalNote = item && !item->AdditionalNote().value_or(QString()).isEmpty();
    conditions.itemIsControl = item && TAreaItemClassMappingHelper::IsControl(item);
    conditions.classIsControl = TAreaItemClassMappingHelper::IsControl(flat->classIdentifier);
    return AddItemsRowMenu(flat->kind, m_areaItemRows[row].text, flat->recommendationName, conditions);
}

void TControllerListViewDisplay::ShowAddItemsMenu()
{
    TMoreMenuEntries entries;
    for (const TAddItemsMenuEntry& entry : AddItemsMenu()) {
        std::function<void()> click;
        if (entry.action)
            click = [this, action = *entry.action] { DoAddItemsMenuAction(action); };
        entries.push_back({entry.isTitle, entry.icon, entry.title, std::move(click)});
    }
    ShowMoreMenu(TMoreMenuList::lvAddItemsInArea, m_view.AreaItemsSelectedIndex(), entries);
}

void TControllerListViewDisplay::DoAddItemsMenuAction(TAddItemsAction action)
{
    using A = TAddItemsAction;
    switch (action) {
    case A::ItemInfo: DoAddItemsItemInfo(); break;
    case A::OriginalItemInfo: DoAddItemsOriginalItemInfo(); break;
    case A::Photos: DoAddItemsPhotos(); break;
    case A::ChangeOperatingSchedule: DoAddItemsChangeOperatingSchedule(); break;
    case A::ChangeInstallationTime: DoAddItemsChangeInstallationTime(); break;
    case A::ControlledItems: DoAddItemsControlledItems(); break;
    case A::RemoveItem: DoAddItemsRemoveItem(); break;
    case A::RecommendedInfo: DoAddItemsRecommendedInfo(); break;
    case A::AdditionalRecommendedInfo: DoAddItemsAdditionalRecommendedInfo(); break;
    case A::AssociatedRecommendedInfo: DoAddItemsAssociatedRecommendedInfo(); break;
    case A::ChangeRecommendedSchedule:
        if (const TOptionalReplacement* option = FirstOption(SelectedAreaRow()))
            ChangeOccurrenceSchedule(option->responsibleMeasureID, option->transformationID);
        break;
    case A::ChangeAssociatedSchedule:
        if (const TAssociatedItem* association = RowAssociation(SelectedAreaRow()))
            ChangeOccurrenceSchedule(association->responsibleMeasureID, association->transformationID);
        break;
    case A::RemoveRecommended: DoAddItemsRemoveRecommended(); break;
    case A::RemoveAdditionalRecommended: DoAddItemsRemoveAdditionalRecommended(); break;
    case A::RemoveAssociatedRecommended: DoAddItemsRemoveAssociatedRecommended(); break;
    case A::AddAssociatedRecommendation: DoAddItemsAddAssociatedRecommendation(); break;
    case A::RecommendedControlledItems: DoAddItemsRecommendedControlledItems(); break;
    }
}

// ---- item and recommended info, photos

void TControllerListViewDisplay::DoAddItemsItemInfo()
{
    const TFlattenedAreaItemsAndOptions* flat = SelectedAreaRow();
    if (!ItemOf(flat) || !m_addItemModeData.currentArea)
        return;
    TSubControllerItemInfoDTO request;
    request.aiWithOptions = flat->itemLink;
    request.areaIDs = QStringList{CompareIDText(m_addItemModeData.currentArea)};
    request.measureEngine = m_measureEngine.get();
    request.isAllowRecommendation = false;
    TPopupPtr<TPopupHost> popup = m_popups.CreateItemInfo(request);
    if (!popup)
        return;
    popup->OnClose = [this](TPopupHost*) { DoAddItemsItemInfoClose(); };
    PresentPopup(std::move(popup));
}

void TControllerListViewDisplay::DoAddItemsItemInfoClose()
{
    SaveAddItemsSelection();
    ShowAddItemsStored();
    RestoreAddItemsSelection();
    ClosePopupDeferred();
}

void TControllerListViewDisplay::DoAddItemsOriginalItemInfo()
{
    const TIBF_AreaItem* item = ItemOf(SelectedAreaRow());
    const QString text = item ? item->AdditionalNote().value_or(QString()) : QString();
    if (text.isEmpty())
        return;
    JSONModel_AdditionalNote note;
    try {
        qern::model::ReadStoredDocument(*item, QStringLiteral("AdditionalNote"), text,
                                        [&](const QString& t) { qern::json::DocumentFromObjectString(note, t); });
    } catch (const qern::json::EJsonParseError&) {
        return; // a plain note holds no original item
    }
    TAutomationDataRecommended request;
    request.jsonString = note.OriginalItem;
    request.isFlattened = true;
    request.originalNote = note.OriginalNote;
    TPopupPtr<TPopupHost> popup = m_popups.CreateRecommendedInfo(request);
    if (!popup)
        return;
    popup->OnClose = [this](TPopupHost* sender) { DoAddItemsRecommendedInfoClose(sender); };
    PresentPopup(std::move(popup));
}

void TControllerListViewDisplay::OpenAddItemsRecommendedInfo(const QString& measureID, const QString& transformationID)
{
    TAutomationDataRecommended request;
    const TransformationV1* transformation
        = m_measureEngine ? m_measureEngine->GetTransformation(measureID, transformationID) : nullptr;
    if (transformation && transformation->actionV1) {
        request.measureID = measureID;
        request.tranformationID = transformationID;
        request.jsonString = transformation->actionV1->jsonObject;
        request.note = transformation->actionV1->note;
    }
    TPopupPtr<TPopupHost> popup = m_popups.CreateRecommendedInfo(request);
    if (!popup)
        return;
    popup->OnClose = [this](TPopupHost* sender) { DoAddItemsRecommendedInfoClose(sender); };
    PresentPopup(std::move(popup));
}

void TControllerListViewDisplay::DoAddItemsRecommendedInfo()
{
    const TFlattenedAreaItemsAndOptions* flat = SelectedAreaRow();
    if (!ItemOf(flat) || !m_addItemModeData.currentArea)
        return;
    if (const TOptionalReplacement* option = FirstOption(flat))
        OpenAddItemsRecommendedInfo(option->responsibleMeasureID, option->transformationID);
}

void TControllerListViewDisplay::DoAddItemsAdditionalRecommendedInfo()
{
    const TFlattenedAreaItemsAndOptions* flat = SelectedAreaRow();
    if (!flat || !m_addItemModeData.currentArea)
        return;
    if (const TOptionalReplacement* option = FirstOption(flat))
        OpenAddItemsRecommendedInfo(option->responsibleMeasureID, option->transformationID);
}

void TControllerListViewDisplay::DoAddItemsAssociatedRecommendedInfo()
{
    const TFlattenedAreaItemsAndOptions* flat = SelectedAreaRow();
    if (!flat || !m_addItemModeData.currentArea)
        return;
    if (const TAssociatedItem* association = RowAssociation(flat))
        OpenAddItemsRecommendedInfo(association->responsibleMeasureID, association->transformationID);
}

void TControllerListViewDisplay::DoAddItemsRecommendedInfoClose(TPopupHost* sender)
{
    const auto* result = dynamic_cast<const IRecommendedInfoResult*>(sender);
    if (result && m_measureEngine) {
        const TAutomationDataRecommended& edit = result->RecommendedInfoResult();
        TransformationV1* transformation = m_measureEngine->GetTransformation(edit.measureID, edit.tranformationID);
        if (transformation && transformation->actionV1) {
            transformation->actionV1->jsonObject = edit.jsonString;
            transformation->actionV1->note = edit.note;
            m_measureEngine->UpdateFile();
            if (m_vmAddItem)
                m_vmAddItem->addItemSearchLookup->Clear();
            m_app.areaItemlookup().ClearFilter();
            m_view.SetCatalogSearchText(QString());
            SaveAddItemsSelection();
            SetAddItemMode(TAddItemMode::aiModeAddExisting);
            FillAreaItemsList();
            FillAreaSuggestions(m_view.AreaNameText());
            RestoreAddItemsSelection();
        }
    }
    ClosePopupDeferred();
}

void TControllerListViewDisplay::DoAddItemsPhotos()
{
    const TFlattenedAreaItemsAndOptions* flat = SelectedAreaRow();
    const TIBF_AreaItem* item = ItemOf(flat);
    if (!item)
        return;
    TPopupPtr<TPopupHost> popup = m_popups.CreateAreaItemPhotos(flat->itemLink->itemHash, item->Name());
    if (!popup)
        return;
    popup->OnClose = [this](TPopupHost*) { DeferFreePhotosPopup(); };
    PresentPhotosPopup(std::move(popup));
}

// ---- operating schedules

void TControllerListViewDisplay::PresentOperatingSchedulePopup(
    double hours, double peak, const QString& caption,
    std::function<void(const TSubControllerOperatingScheduleDTO&)> onClose)
{
    auto popup = MakePopup<TSubControllerOperatingSchedule>(m_context);
    popup->dto().operatingHoursPerYear = hours;
    popup->dto().operatingHoursPerYearInPeak = peak;
    popup->dto().caption = caption;
    TSubControllerOperatingSchedule* schedule = popup.get();
    popup->OnClose = [this, schedule, onClose = std::move(onClose)](TPopupHost*) {
        onClose(schedule->dto());
        ClosePopupDeferred();
    };
    PresentPopup(std::move(popup));
}

void TControllerListViewDisplay::DoAddItemsChangeOperatingSchedule()
{
    const TFlattenedAreaItemsAndOptions* flat = SelectedAreaRow();
    TIBF_AreaItem* item = ItemOf(flat);
    if (!item)
        return;
    PresentOperatingSchedulePopup(flat->operatingSchedule, flat->operatingScheduleInPeak, flat->name,
                                  [this, item](const TSubControllerOperatingScheduleDTO& dto) {
                                      if (!dto.doChange)
                                          return;
                                      item->SetOperating_Schedule(dto.operatingHoursPerYear);
                                      item->SetOperating_ScheduleInPeak(dto.operatingHoursPerYearInPeak);
                                      m_context.application.SaveAnchor();
                                      SaveAddItemsSelection();
                                      ShowAddItemsStored();
                                      RestoreAddItemsSelection();
                                  });
}

void TControllerListViewDisplay::ChangeOccurrenceSchedule(const QString& measureID, const QString& transformationID)
{
    const TFlattenedAreaItemsAndOptions* flat = SelectedAreaRow();
    if (!flat || !flat->itemLink || !m_measureEngine)
        return;
    const QString areaID = flat->itemLink->areaID;
    // The reference: the existing item's schedules, or the file's defaults for an added recommendation.
    double referenceHours = 0;
    double referencePeak = 0;
    if (const TIBF_AreaItem* item = ItemOf(flat)) {
        referenceHours = item->Operating_Schedule().value_or(0);
        referencePeak = item->Operating_ScheduleInPeak().value_or(0);
    } else if (const TIBF_File* file = CurrentFile()) {
        referenceHours = file->Default_Operating_Schedule().value_or(0);
        referencePeak = file->Default_Operating_ScheduleInPeak().value_or(0);
    }
    double hours = referenceHours;
    double peak = referencePeak;
    if (const AreaTarget* occurrence = m_measureEngine->GetOccurence(transformationID, measureID, areaID);
        occurrence && occurrence->isOperatingScheduleChanged) {
        hours = occurrence->newOperatingSchedule;
        peak = occurrence->newOperatingScheduleInPeak;
    }
    PresentOperatingSchedulePopup(hours, peak, flat->name,
                                  [this, measureID, transformationID, areaID, referenceHours,
                                   referencePeak](const TSubControllerOperatingScheduleDTO& dto) {
                                      if (!dto.doChange || !m_measureEngine)
                                          return;
                                      const bool useOperatingSchedule = dto.operatingHoursPerYear != referenceHours
                                          || dto.operatingHoursPerYearInPeak != referencePeak;
                                      m_measureEngine->UpdateOperatingScheduleInOccurence(
                                          transformationID, measureID, areaID, useOperatingSchedule,
                                          dto.operatingHoursPerYear, dto.operatingHoursPerYearInPeak);
                                      SaveAddItemsSelection();
                                      ShowAddItemsStored();
                                      RestoreAddItemsSelection();
                                  });
}

// ---- installation time

void TControllerListViewDisplay::DoAddItemsChangeInstallationTime()
{
    const TFlattenedAreaItemsAndOptions* flat = SelectedAreaRow();
    if (!flat)
        return;
    TIBF_AreaItem* item = ItemOf(flat);
    const bool recommendationProgress = m_fileKind.IsRecommendationProgressMode();
    std::optional<TRecommendationIDs> ids;
    QString areaID;
    double shown = 0;
    if (recommendationProgress && flat->kind == TKind::isExistingWithRecommendation) {
        const TOptionalReplacement* option = FirstOption(flat);
        if (!option)
            return;
        ids = TRecommendationIDs{option->responsibleMeasureID, option->transformationID};
        areaID = AreaIDOf(flat);
        const AreaTarget* target = AreaTargetOf(ids->measureID, ids->transformationID, areaID);
        if (!target)
            return;
        shown = qern::ParseDateTimeISO(target->installationDateTime).value_or(0);
    } else if (!recommendationProgress && m_fileKind.IsItemProgressMode() && flat->kind == TKind::isExisting) {
        shown = GetItemStageLastChanged(item);
    } else {
        return;
    }
    auto popup = MakePopup<TSubControllerInstallationDateTime>(m_context);
    popup->dto().installationDateTime = TDateTime{shown};
    popup->dto().caption = flat->name;
    TSubControllerInstallationDateTime* dateTime = popup.get();
    popup->OnClose = [this, dateTime, recommendationProgress, ids, areaID, item](TPopupHost*) {
        const TSubControllerInstallationDateTimeDTO& dto = dateTime->dto();
        if (dto.doChange) {
            if (recommendationProgress) {
                if (AreaTarget* target = ids ? AreaTargetOf(ids->measureID, ids->transformationID, areaID) : nullptr) {
                    target->installationDateTime = qern::FormatDateTimeISO(dto.installationDateTime.value);
                    m_context.application.SaveAnchor();
                }
            } else if (item) {
                SetItemStageLastChanged(item, dto.installationDateTime.value);
                m_context.application.SaveAnchor();
            }
        }
        ClosePopupDeferred();
    };
    m_tempSubControllerUsesARC = std::move(popup);
    try {
        m_view.PresentPopupOverMoreMenu(*m_tempSubControllerUsesARC);
    } catch (...) {
        m_tempSubControllerUsesARC.reset();
        throw;
    }
}

// ---- controlled items

void TControllerListViewDisplay::DoAddItemsControlledItems()
{
    TIBF_AreaItem* item = ItemOf(SelectedAreaRow());
    if (!item)
        return;
    auto popup = MakePopup<TSubControllerControlledItemsExisting>(m_context);
    popup->dto().currentControlItem = item;
    popup->dto().currentFile = CurrentFile();
    popup->OnClose = [this](TPopupHost*) { DoAddItemsPopupClose(); };
    PresentPopup(std::move(popup));
}

void TControllerListViewDisplay::DoAddItemsRecommendedControlledItems()
{
    const TFlattenedAreaItemsAndOptions* flat = SelectedAreaRow();
    if (!flat || !flat->itemLink || !m_measureEngine)
        return;
    auto popup = MakePopup<TSubControllerControlledItemsRecommended>(m_context);
    TSubControllerControlledItemsRecommendedDTO& dto = popup->dto();
    dto.currentFile = CurrentFile();
    dto.measureEngine = m_measureEngine.get();
    dto.controlAreaID = flat->itemLink->areaID;
    const TIBF_Area* area = AreaByCompareIDText(dto.controlAreaID);
    dto.controlAreaName = area ? area->Name() : QString();
    dto.controlClassIdentifier = flat->classIdentifier;
    switch (flat->kind) {
    case TKind::isExisting: return;
    case TKind::isExistingWithRecommendation:
    case TKind::isAdded:
        if (const TOptionalReplacement* option = RowOption(flat)) {
            // An added row carries its name only as the row's name.
            dto.controlname = flat->recommendationName.isEmpty() ? flat->name : flat->recommendationName;
            dto.controlMeasureID = option->responsibleMeasureID;
            dto.controlTransformationID = option->transformationID;
        }
        break;
    case TKind::isAssociated:
        if (const TAssociatedItem* association = RowAssociation(flat)) {
            dto.controlname = flat->name;
            dto.controlMeasureID = association->responsibleMeasureID;
            dto.controlTransformationID = association->transformationID;
        }
        break;
    }
    popup->OnClose = [this](TPopupHost*) { DoAddItemsPopupClose(); };
    PresentPopup(std::move(popup));
}

// ---- removes

void TControllerListViewDisplay::DoAddItemsRemoveItem()
{
    TIBF_AreaItem* item = ItemOf(SelectedAreaRow());
    TIBF_Area* area = m_addItemModeData.currentArea;
    if (!item || !area)
        return;
    if (m_context.prompts.ConfirmOkCancel(kDeleteItemText)) {
        const QString hash = item->AreaItemHashID();
        m_app.RemoveAreaItem(CurrentFile(), item);
        if (m_measureEngine)
            m_measureEngine->RemoveOccurencesForHashInAllTransformations(hash, QStringList{CompareIDText(area)});
        ShowAddItemsStored(); // the removed item can be added again
    }
    HideMoreMenu();
}

void TControllerListViewDisplay::RemoveRecommendationInArea(const QString& measureID, const QString& transformationID,
                                                            const QString& areaID, bool deleteAssociated)
{
    QStringList removableAssociated;
    const bool emptied = m_measureEngine->RemoveOccurence(transformationID, measureID, areaID, removableAssociated);
    const auto deleteEmptiedMeasure = [&] {
        if (const Measure* measure = m_measureEngine->GetMeasure(measureID);
            measure && measure->transformations.empty())
            m_measureEngine->DeleteMeasure(measureID);
    };
    if (emptied) {
        m_measureEngine->DeleteTransformation(transformationID, measureID);
        deleteEmptiedMeasure();
    }
    if (!deleteAssociated)
        return;
    for (const QString& associatedID : removableAssociated)
        m_measureEngine->DeleteTransformation(associatedID, measureID);
    deleteEmptiedMeasure();
}

void TControllerListViewDisplay::DoAddItemsRemoveRecommended()
{
    const TFlattenedAreaItemsAndOptions* flat = SelectedAreaRow();
    const TOptionalReplacement* option = FirstOption(flat);
    if (!option || !m_measureEngine)
        return;
    if (m_context.prompts.ConfirmOkCancel(kDeleteRecommendationText)) {
        RemoveRecommendationInArea(option->responsibleMeasureID, option->transformationID, AreaIDOf(flat), true);
        ShowAddItemsStored();
    }
    HideMoreMenu();
}

void TControllerListViewDisplay::DoAddItemsRemoveAdditionalRecommended()
{
    const TFlattenedAreaItemsAndOptions* flat = SelectedAreaRow();
    const TOptionalReplacement* option = FirstOption(flat);
    if (!option || !m_measureEngine)
        return;
    if (m_context.prompts.ConfirmOkCancel(kDeleteItemText)) {
        RemoveRecommendationInArea(option->responsibleMeasureID, option->transformationID, AreaIDOf(flat), true);
        ShowAddItemsStored();
    }
    HideMoreMenu();
}

void TControllerListViewDisplay::DoAddItemsRemoveAssociatedRecommended()
{
    const TFlattenedAreaItemsAndOptions* flat = SelectedAreaRow();
    const TAssociatedItem* association = RowAssociation(flat);
    if (!association || !m_measureEngine)
        return;
    if (m_context.prompts.ConfirmOkCancel(kDeleteItemText)) {
        RemoveRecommendationInArea(association->responsibleMeasureID, association->transformationID, AreaIDOf(flat),
                                   false);
        ShowAddItemsStored();
    }
    HideMoreMenu();
}

// ---- an accompanying recommendation

void TControllerListViewDisplay::DoAddItemsAddAssociatedRecommendation()
{
    const int row = m_view.AreaItemsSelectedIndex();
    const TFlattenedAreaItemsAndOptions* flat = AreaRow(row);
    if (!flat || flat->kind != TKind::isExistingWithRecommendation)
        return;
    // The pick's Done takes the parent recommendation from this row.
    m_addItemModeData.lvIndexSelected = row;
    EnterAddMeasureMode(TAddItemMode::aiModeAssociatedRecommendation);
    HideMoreMenu();
}
