// The inventory controller's item count dialog and the add of existing items:
// a pick in the search list opens the dialog, its Done copies a catalog entry
// or an item of the file into the named area (made when the name is new).
// Every Done of the dialog (a count, an add, a recommendation) is one unit of
// work with the measures engine's documents kept inside it: when it raises,
// the documents are put back first (dropping the rows and applied measures
// that point into them), then the unit puts back every object and frees the
// new ones, so nothing the engine still points at is freed and no later leave
// stores the failed act. The dialog then takes Done, Escape and a leave again.

#include "model/ApplicationContext.h"
#include "model/CatalogItemLoader.h"
#include "model/LocalDatabase.h"
#include "model/ObjectCloner.h"
#include "model/UnitOfWork.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Clock.h"
#include "platform/TextFormats.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/KeptEngineDocuments.h"
#include "proposal/MeasuresEngine.h"
#include "screens/inventory/InventoryScreenApplication.h"
#include "screens/inventory/models/AreaNames.h"
#include "screens/inventory/models/DuplicateItemRule.h"
#include "screens/inventory/models/ItemCountRules.h"
#include "screens/inventory/page/ControllerListViewDisplay.h"
#include "services/AreaItemLookup.h"
#include "services/ExpressionEngine.h"
#include "services/FileStates.h"
#include "services/UniqueAreas.h"
#include "shell/detailview/ValidationEngine.h"
#include "shell/screenkit/PromptService.h"

#include <optional>

namespace {

const QString kAddButtonName = QStringLiteral("ButtonMiddleRight");
const QString kCatalogItemNotLoadedText = QStringLiteral("The catalog item could not be loaded.");

QString AreaGuidText(const TIBF_Area* area)
{
    return area && area->CompareID() ? qern::GuidToString(*area->CompareID()) : QString();
}

} // namespace

void TControllerListViewDisplay::ShowItemCountDialog(TItemCountList list, int row, std::function<void()> onDone,
                                                     std::function<void()> onEdit, int startCount)
{
    // The close the previous dialog had asked for is not this one's.
    TakeBackItemCountDialogClose();
    m_countDialog.reset();
    m_countDialogList = list;
    m_countDialogRow = row;
    m_countDialogShownCount = startCount;
    TItemCountDialogRequest request;
    request.list = list;
    request.row = row;
    request.startCount = startCount;
    // Every count the dialog stores passes here first, and stores as one
    // unit of work, as a popup's Done does.
    if (onDone)
        request.onDone = [this, onDone = std::move(onDone)] {
            if (!CountDialogCountTaken())
                return;
            try {
                qern::model::InUnitOfWork([&] {
                    // The engine's documents are kept within the unit: on a
                    // failure they are put back (the rows and measures that
                    // point into them dropped) before the unit frees the new
                    // objects they may point at. The area count writes the
                    // area alone.
                    std::optional<TKeptEngineDocuments> kept;
                    if (m_countDialogList != TItemCountList::lvAllItems)
                        kept.emplace(m_measureEngine.get());
                    onDone();
                });
            } catch (...) {
                // Nothing of the act stays in memory: the dialog stands as
                // before its Done, for another try, Escape or the leave.
                TakeBackItemCountDialogClose();
                if (m_countDialog)
                    m_countDialog->SetButtonsEnabled(true);
                throw;
            }
        };
    request.onEdit = std::move(onEdit);
    m_countDialog = m_view.ShowItemCountDialog(request);
}

bool TControllerListViewDisplay::CountDialogCountTaken()
{
    // A second press after the first one's work finds the buttons disabled:
    // its handler returns anyway.
    if (!m_countDialog || !m_countDialog->ButtonsEnabled() || !m_measureEngine)
        return true;
    const int count = ItemCountFromText(m_countDialog->CountText());
    bool taken = true;
    switch (m_countDialogList) {
    case TItemCountList::lvAllItems:
        taken = m_measureEngine->TakesAreaCount(AllItemsAreaOfRow(m_countDialogRow), count);
        break;
    case TItemCountList::lvAddItemsInArea: {
        const TFlattenedAreaItemsAndOptions* flat = CountDialogAreaRow();
        TIBF_Area* area = flat && flat->itemLink ? m_measureEngine->GetAreaForID(flat->itemLink->areaID) : nullptr;
        // What the row counts now: the change is weighed, so a lower count is always taken.
        const bool ofItem = flat && flat->itemLink && flat->itemLink->areaItem
            && (flat->kind == TFlattenedAreaItemsAndOptionsType::isExisting
                || flat->kind == TFlattenedAreaItemsAndOptionsType::isExistingWithRecommendation);
        const qint64 present = ofItem ? std::max(1, flat->itemLink->areaItem->ItemCount().value_or(0))
            : flat                    ? std::max(1, flat->itemCount)
                                      : 0;
        taken = m_measureEngine->TakesItemCount(area, count, present);
        break;
    }
    case TItemCountList::lvAddItemsSearch:
        // An item added by an area's name may go into an area made for it.
        taken = m_measureEngine->TakesItemCount(
            m_addItemModeData.mode == TAddItemMode::aiModeAddExisting ? nullptr : m_addItemModeData.currentArea, count);
        break;
    }
    if (!taken)
        m_context.prompts.ShowMessage(CountBeyondFileUnitsText());
    return taken;
}

void TControllerListViewDisplay::DoAddItemsSearchButtonClick(int row, const QString& controlName)
{
    if (controlName != kAddButtonName || row < 0)
        return;
    switch (m_addItemModeData.mode) {
    case TAddItemMode::aiModeAddExisting: PickForAddExisting(row); break;
    case TAddItemMode::aiModeRecommend:
    case TAddItemMode::aiModeRecommendAdditional:
    case TAddItemMode::aiModeAssociatedRecommendation: PickForRecommend(row); break;
    }
}

TIBF_AreaItem* TControllerListViewDisplay::GroupReference(const QString& hash) const
{
    if (m_uniqueFileItems)
        for (const auto& group : m_uniqueFileItems->Items)
            if (group->hash == hash && !group->areaItems.isEmpty())
                return group->areaItems.first();
    return nullptr;
}

void TControllerListViewDisplay::RefillAfterUnlistedPick(const QString& text)
{
    if (m_addItemModeData.mode == TAddItemMode::aiModeAddExisting)
        RefreshAddExistingSearch();
    else
        FilterAddItemsSearch(m_view.CatalogSearchText());
    m_context.prompts.ShowMessage(text);
}

void TControllerListViewDisplay::PickForAddExisting(int row)
{
    if (size_t(row) >= m_searchRowPicks.size()) {
        RefillAfterUnlistedPick(kItemNoLongerListedText);
        return;
    }
    const TSearchRowPick& pick = m_searchRowPicks[size_t(row)];
    auto origin = std::make_unique<TViewModelNewItemOriginal>();
    if (pick.catalogEntry) {
        origin->itemType = TViewModelNewItemOriginalType::newItemOriginalFromCatalog;
        origin->id = qern::GuidToString(pick.catalogEntry->itemID);
        origin->_className = pick.catalogEntry->_className;
    } else {
        // The groups may have been built anew since the fill: the row's is found by its hash.
        TIBF_AreaItem* reference = pick.groupHash.isEmpty() ? nullptr : GroupReference(pick.groupHash);
        if (!reference) {
            RefillAfterUnlistedPick(kItemNoLongerListedText);
            return;
        }
        origin->itemType = TViewModelNewItemOriginalType::newItemOriginalFromFile;
        origin->reference = reference;
    }
    ShowItemCountDialog(
        TItemCountList::lvAddItemsSearch, row, [this] { DoAddItemsAddExistingItem(); }, nullptr, 1);
    m_view.SetAddItemsBackVisible(false);
    m_addItemData = std::move(origin);
}

TIBF_Area* TControllerListViewDisplay::FindOrCreateAreaForAdd(TIBF_File* file, const QString& typedName,
                                                              double schedule)
{
    if (TIBF_Area* area = FindAreaByName(file, typedName))
        return area;
    auto area = std::make_unique<TIBF_Area>();
    area->SetCompareID(qern::NewGuid());
    area->SetName(typedName);
    area->SetDefault_Operating_Schedule(schedule);
    file->Areas().Add(area.get());
    area->SetFile(file);
    InitializeNewAreaHistory(area.get(), m_context.application.GetLastFileStageID());
    return m_context.database.ObjectManager()->Save(std::move(area));
}

qern::orm::TOwnedGraph<TIBF_AreaItem> TControllerListViewDisplay::NewItemFromCatalog(TIBF_Area* area, bool& renamed)
{
    const std::optional<QUuid> id = qern::TryStringToGuid(m_addItemData->id);
    qern::orm::TOwnedGraph<TIBF_AreaItem> loaded;
    if (id)
        loaded = LoadCatalogAreaItem(*id, m_addItemData->_className);
    if (!loaded)
        return {};
    m_context.application.UpdateHash(loaded.get(), true, false);
    if (IsSameItemInArea(loaded.get(), area)) {
        m_context.prompts.ShowMessage(kSameItemRenamedText);
        RenameItemInArea(loaded.get(), area, m_context.application);
        renamed = true;
    }
    return TObjectCloner::Clone(loaded.get()).As<TIBF_AreaItem>();
}

qern::orm::TOwnedGraph<TIBF_AreaItem> TControllerListViewDisplay::NewItemFromFile(TIBF_Area* area, bool& renamed)
{
    TIBF_AreaItem* reference = m_addItemData->reference;
    if (!reference)
        return {};
    if (!IsSameItemInArea(reference, area))
        return TObjectCloner::Clone(reference).As<TIBF_AreaItem>();
    m_context.prompts.ShowMessage(kSameItemRenamedText);
    qern::orm::TOwnedGraph<TIBF_AreaItem> first = TObjectCloner::Clone(reference).As<TIBF_AreaItem>();
    RenameItemInArea(first.get(), area, m_context.application);
    renamed = true;
    return TObjectCloner::Clone(first.get()).As<TIBF_AreaItem>();
}

void TControllerListViewDisplay::DoAddItemsAddExistingItem()
{
    // The first press wins: a second one finds the buttons disabled.
    if (!m_countDialog || !m_countDialog->ButtonsEnabled())
        return;
    m_countDialog->SetButtonsEnabled(false);
    const int count = ItemCountFromText(m_countDialog->CountText());
    TIBF_File* file = CurrentFile();
    const QString typedName = m_view.AreaNameText();
    if (count <= 0 || typedName.isEmpty() || !file || !m_addItemData) {
        CloseItemCountDialog();
        return;
    }
    IApplicationContext& application = m_context.application;
    double schedule = file->Default_Operating_Schedule().value_or(0);
    TIBF_Area* area = FindOrCreateAreaForAdd(file, typedName, schedule);
    if (area->Default_Operating_Schedule())
        schedule = *area->Default_Operating_Schedule();

    bool renamed = false;
    const bool fromCatalog = m_addItemData->itemType == TViewModelNewItemOriginalType::newItemOriginalFromCatalog;
    const bool fromFile = m_addItemData->itemType == TViewModelNewItemOriginalType::newItemOriginalFromFile;
    qern::orm::TOwnedGraph<TIBF_AreaItem> graph;
    if (fromCatalog) {
        graph = NewItemFromCatalog(area, renamed);
        if (!graph)
            m_context.prompts.ShowMessage(kCatalogItemNotLoadedText);
    } else if (fromFile) {
        graph = NewItemFromFile(area, renamed);
    }

    TIBF_AreaItem* item = graph.get();
    if (item) {
        item->SetItemCount(count);
        item->SetOperating_Schedule(schedule);
        item->SetMaterialCost(0.0);
        item->SetLaborCost(0.0);
        InitializeNewAreaItemHistory(item, application.GetLastFileStageID());
        if (fromFile && renamed)
            RenameItemInArea(item, area, application);
        area->AreaItems().Add(item);
        item->SetArea(area);
        m_context.database.ObjectManager()->Save(std::move(graph));

        TModifiedProperties modified;
        TExpressionEngine::HandleOnAddAreaItem(file, area, item, modified);

        application.UpdateHash(item, true, true);
        application.UpdateHash(area, true, true);
        application.UpdateHash(file, true, true);
        application.SaveAnchor();

        if (fromCatalog) {
            const TValidation validation;
            if (renamed || !validation.IsValidProperties(item, false))
                LeaveItemInfoRequest(item, false);
            else if (m_measureEngine && m_measureEngine->CheckProgramHasAutomaticReplacementItemsForAreaItem(item))
                LeaveItemInfoRequest(item, true);
        } else {
            ExtendFileRecommendationsToArea(item);
            if (renamed)
                LeaveItemInfoRequest(item, false);
        }
    }
    application.UpdateHash(area, true, true);
    application.UpdateHash(file, true, true);
    application.SaveAnchor();

    // The area list's rebuild resets the add's state: it is set after it.
    ShowAddItemsStored();
    m_addItemModeData.currentArea = area;
    m_addItemModeData.areaItemExisting = item;
    CloseItemCountDialog();
}

void TControllerListViewDisplay::ExtendFileRecommendationsToArea(TIBF_AreaItem* item)
{
    if (!m_measureEngine)
        return;
    // A scratch collection: the all-items lists keep their own.
    const std::unique_ptr<TFileItemsAndOptionsForProposal> options
        = m_measureEngine->CollectItemsAndReplacementOptionsForFile(false, QString(), true);
    int matches = 0;
    const TOptionalFileReplacementSimilarityGroup* group = nullptr;
    for (const auto& entry : options->itemsAndOptions) {
        if (entry->areaItemHash != item->AreaItemHashID())
            continue;
        ++matches;
        if (!group && entry->similarityGroup && !entry->similarityGroup->items.empty())
            group = entry->similarityGroup.get();
    }
    if (matches != 1 || !group)
        return;
    const QString areaID = AreaGuidText(item->Area());
    for (const auto& option : group->items)
        m_measureEngine->AppendAreaTargetCount(option->transformationID, option->measureID, areaID,
                                               item->ItemCount().value_or(0));
}

void TControllerListViewDisplay::LeaveItemInfoRequest(const TIBF_AreaItem* item, bool isForceShowRecommendation)
{
    if (!m_automationData)
        return;
    auto request = std::make_unique<TSubControllerItemInfoDTO>();
    request->measureEngine = m_measureEngine.get();
    request->areaItemHash = item->AreaItemHashID();
    request->areaIDs = QStringList{AreaGuidText(item->Area())};
    request->isForceShowRecommendation = isForceShowRecommendation;
    m_automationData->addItemItemInfo = std::move(request);
}
