/*
 * Edits the recommended options of one existing item. The edits gather in m_recommendedItems as
 * entries marked existing, added or removed, and the measure engine is not changed before Done.
 * AfterPresent loads the current options and fills both lists; a click changes only the entries
 * and posts a refresh that rebuilds the rows. DoDone first checks the counts, then passes the
 * entries in order to ApplyReplacement or RemoveOption. The search list holds the matching
 * replacement options first and catalog entries after them, and filling and clicking both rely on
 * that split.
 */
#include "screens/inventory/itempopups/SubControllerAllItemsExistingRecommend.h"

#include "model/ApplicationContext.h"
#include "model/CatalogItemLoader.h"
#include "model/ItemTransport.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/KeptEngineDocuments.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/itempopups/RecommendationPopupRows.h"
#include "screens/inventory/itempopups/SubViewFrmAllItemsExistingRecommend.h"
#include "screens/inventory/models/ItemCountRules.h"
#include "screens/inventory/models/RecommendationMeasures.h"
#include "screens/inventory/models/ReplacementOptionBuilder.h"
#include "screens/inventory/models/ViewModelAddItems.h"
#include "services/AreaItemLookup.h"
#include "services/CaseHelpers.h"
#include "services/CountUnits.h"
#include "shell/screenkit/PromptService.h"

#include <QPushButton>
#include <algorithm>

namespace {

using TOrigin = TViewModelReplacementTableDataType;

// A missing measure gives an empty id, which ApplyReplacement catches later when it looks up the
// transformation.
QString IdOf(const Measure* measure) { return measure ? measure->id : QString(); }

// The item JSON of an automatic item of the measure; false when it has no entry there.
bool AutoItemJSON(const Measure* measure, int index, QString& json)
{
    // The index was noted when the row was built, while the measure is looked up again at Done, so
    // it is checked against the present size. On false, json stays untouched.
    if (!measure || index < 0 || index >= int(measure->automaticAreaItems.size()))
        return false;
    json = measure->automaticAreaItems[size_t(index)]->jsonObject;
    return true;
}

} // namespace

TSubControllerAllItemsExistingRecommend::TSubControllerAllItemsExistingRecommend(TScreenContext context,
                                                                                 TAreaItemLookup& catalog)
    : TPopupHost(TPopupCoverAction::Done), m_context(context), m_catalog(catalog),
      m_dto(std::make_unique<TSubControllerAllItemsExistingRecommendDTO>()),
      m_vmAddItem(std::make_unique<TViewModelAddItems>()), m_posted(context.scheduler)
{ }

TSubControllerAllItemsExistingRecommend::~TSubControllerAllItemsExistingRecommend() = default;

// Empty when the popup was opened without an item.
QString TSubControllerAllItemsExistingRecommend::ItemHash() const
{
    return m_dto->existingItem ? m_dto->existingItem->itemHash : QString();
}

TIBF_File* TSubControllerAllItemsExistingRecommend::CurrentFile() const { return m_context.application.CurrentFile(); }

QWidget* TSubControllerAllItemsExistingRecommend::CreateFrame(QWidget* cover)
{
    m_view = new TSubViewFrmAllItemsExistingRecommend(cover);
    return m_view;
}

void TSubControllerAllItemsExistingRecommend::AfterPresent()
{
    ConnectButtons(m_view->btnDone(), nullptr);
    m_view->OnItemsButtonClick = [this](int row, const QString& name) { SearchListButtonClick(row, name); };
    m_view->OnOptionsButtonClick = [this](int row, const QString& name) { OptionsListButtonClick(row, name); };

    const TExistingAndRecommendedDTO* existing = m_dto->existingItem;
    const TFileItemWithOptions* optionItem = existing ? existing->optionItem : nullptr;
    if (optionItem && optionItem->similarityGroup) {
        const auto& options = optionItem->similarityGroup->items;
        for (int i = 0; i < int(options.size()); ++i) {
            auto entry = std::make_unique<TSCRecommendedItem>();
            entry->itemType = TSCRecommendedItemType::ritExisting;
            entry->title = options[size_t(i)]->title;
            entry->count = optionItem->GetInstanceCount(i);
            // The position in the similarity group is what RemoveOption later uses to find this
            // option in the instance of each area.
            entry->similiarityItemIndex = i;
            m_recommendedItems.push_back(std::move(entry));
        }
    }
    FillOptionsList();

    // The catalog offers the class of the item as the first of its areas holds it.
    m_aiClassName.clear();
    if (existing && !existing->occurenceAreas.isEmpty())
        if (TIBF_Area* area = FindAreaByCompareID(CurrentFile(), existing->occurenceAreas.first()))
            for (TIBF_AreaItem* item : area->AreaItems())
                if (item->AreaItemHashID() == existing->itemHash) {
                    // The first item with the hash settles the class; without one the name stays
                    // empty.
                    m_aiClassName = item->ClassIdentifier();
                    break;
                }

    m_title = kRecommendationsTitle.arg(optionItem ? optionItem->areaItemTitle : existing ? existing->name : QString());
    m_view->SetTitle(m_title);
    m_view->OnSearchChange = [this](const QString& text) { SearchTextChanged(text); };
    // The options and m_aiClassName must both be in place before the list is filled, since
    // FillSearchList filters with them.
    BuildSearchRows(ItemHash());
    FillSearchList();
}

// Without an engine the lookup receives an empty set, so only catalog entries can appear in the
// search list.
void TSubControllerAllItemsExistingRecommend::BuildSearchRows(const QString& hash)
{
    TReplacementOptionList::Rows rows;
    if (m_dto->measureEngine) {
        TIBF_File* file = CurrentFile();
        // The options of the file's first item of that hash, wherever it stands.
        TIBF_AreaItem* existing = file ? FindAreaItemByHash(file, hash) : nullptr;
        rows = TReplacementOptionBuilder(*m_dto->measureEngine, file, {false, true}).ForItem(existing, nullptr);
    }
    m_vmAddItem->SetReplacementOptions(std::move(rows));
}

// Titles of the unfiltered options, so the names given to the catalog filter do not depend on the
// search text.
QStringList TSubControllerAllItemsExistingRecommend::GetSearchListNames() const
{
    QStringList names;
    const TAddItemSearchLookup::List rows = m_vmAddItem->addItemSearchLookup->UnFilteredList();
    for (qsizetype i = 0; i < rows.count(); ++i)
        if (const TViewModelReplacementTableData* option = rows[i].object->option.get())
            names << option->title;
    return names;
}

// The boundary between options and catalog entries in the search list. It reflects the last Filter
// call, so it fits the rows on screen only while nothing filters the lookup in between.
int TSubControllerAllItemsExistingRecommend::LookupRowCount() const
{
    return int(m_vmAddItem->addItemSearchLookup->FilterCount());
}

// Zero while the catalog has no list, otherwise capped. The click handler uses the same figure, so
// it accepts no index beyond the rows shown.
int TSubControllerAllItemsExistingRecommend::CatalogRowCount() const
{
    return m_catalog.IsListAvailable() ? std::min(m_catalog.FilterCount(), kMaxCatalogRows) : 0;
}

// Filters both sources with the current text and joins them into one list, with a single
// alternation flag so the stripes do not restart at the first catalog row.
void TSubControllerAllItemsExistingRecommend::FillSearchList()
{
    m_searchRows.clear();
    TAddItemSearchLookup& lookup = *m_vmAddItem->addItemSearchLookup;
    lookup.Filter(m_searchText);
    bool alternation = true;
    const TAddItemSearchLookup::List filtered = lookup.FilteredList();
    for (qsizetype i = 0; i < filtered.count(); ++i) {
        const TViewModelReplacementTableData& option = *filtered[i].object->option;
        m_searchRows.push_back(RecommendSearchRow(option.title, option.isMatch, option.useCount, alternation));
    }
    try {
        const TIBF_File* file = CurrentFile();
        const QStringList names = GetSearchListNames();
        m_catalog.Filter(m_searchText, file ? file->Program() : nullptr, false, true, m_aiClassName, &names,
                         m_dto->fundingSourceHelper, m_dto->selectedFundingSources);
    } catch (...) {
        // The catalog is still loading: the options show, the message goes to the error box.
        if (m_view)
            m_view->ShowItems(m_searchRows);
        // Leaving here also keeps the code below from reading a catalog list after its filter call
        // failed; m_searchRows then holds the options only.
        throw;
    }
    const TSearchItemList catalog = m_catalog.FilteredList();
    const int catalogRows = CatalogRowCount();
    // Catalog entries count as no match and unused, so they are never green and their "Used"
    // button shows 0.
    for (int i = 0; i < catalogRows; ++i)
        m_searchRows.push_back(RecommendSearchRow(catalog[i].objectCaption, false, 0, alternation));
    if (m_view)
        m_view->ShowItems(m_searchRows);
}

// Removed entries stay in m_recommendedItems but get no row, so a row number is not an index into
// that list.
void TSubControllerAllItemsExistingRecommend::FillOptionsList()
{
    m_optionRows.clear();
    for (const auto& entry : m_recommendedItems)
        if (entry->itemType != TSCRecommendedItemType::ritRemoved)
            m_optionRows.push_back(RecommendOptionRow(*entry));
    if (m_view)
        m_view->ShowOptions(m_optionRows);
}

void TSubControllerAllItemsExistingRecommend::SearchTextChanged(const QString& text)
{
    if (IsClosed())
        return;
    m_searchText = text;
    FillSearchList();
}

// Adds an entry for the row clicked; the engine is not touched until Done. There is no test for
// duplicates, so a second click on the same row adds a second entry.
void TSubControllerAllItemsExistingRecommend::SearchListButtonClick(int row, const QString& buttonName)
{
    if (buttonName != kActionButton || row < 0 || IsClosed())
        return;
    auto entry = std::make_unique<TSCRecommendedItem>();
    entry->itemType = TSCRecommendedItemType::ritAdded;
    const int lookupRows = LookupRowCount();
    if (row < lookupRows) {
        // The values are taken over one by one because the refresh replaces the lookup's options
        // before Done reads the entry.
        const TViewModelReplacementTableData& option
            = *m_vmAddItem->addItemSearchLookup->FilteredList()[row].object->option;
        entry->title = option.title;
        entry->originType = option.itemType;
        entry->measureID = option.measureID;
        entry->transformationID = option.transformationID;
        entry->catalogID = qern::GuidToString(option.catalogID);
        entry->catalogClassName = option.catalogClassName;
        entry->autoItemIndex = option.autoItemIndex;
        entry->UnitCost = option.UnitCost;
        entry->InstallationCost = option.InstallationCost;
        entry->LifetimeYears = option.LifetimeYears;
    } else {
        // With 3 options shown, row 5 is catalog entry 2.
        const int index = row - lookupRows;
        if (index >= CatalogRowCount())
            return;
        const TBOSearchItem& catalogEntry = m_catalog.FilteredList()[index];
        entry->originType = TOrigin::fromCatalog;
        entry->title = catalogEntry.objectCaption;
        entry->catalogID = qern::GuidToString(catalogEntry.itemID);
        entry->catalogClassName = catalogEntry._className;
        entry->needsManualDelete = true;
        // Only the costs are read here; the item is loaded again when it is applied.
        if (const auto item = LoadCatalogAreaItem(catalogEntry.itemID, catalogEntry._className)) {
            // A cost missing from the item counts as 0. If the item cannot be loaded, the entry is
            // still added with its default costs; the lifetime keeps its default in either case.
            entry->UnitCost = item->MaterialCost().value_or(0);
            entry->InstallationCost = item->LaborCost().value_or(0);
        }
    }
    m_recommendedItems.push_back(std::move(entry));
    PostRefresh();
}

void TSubControllerAllItemsExistingRecommend::OptionsListButtonClick(int row, const QString& buttonName)
{
    if (buttonName != kActionButton || row < 0 || IsClosed())
        return;
    // Rows count the entries not marked removed.
    int shown = -1;
    for (auto it = m_recommendedItems.begin(); it != m_recommendedItems.end(); ++it) {
        // The removed test comes first, so such an entry does not advance the count. With entries
        // existing, removed, added, a click on row 1 counts 0 at the first, skips the second and
        // reaches the third.
        if ((*it)->itemType == TSCRecommendedItemType::ritRemoved || ++shown != row)
            continue;
        // An added entry is unknown to the engine and can simply go. An existing one has to stay,
        // marked, because DoDone needs its index to remove it from the engine.
        if ((*it)->itemType == TSCRecommendedItemType::ritAdded)
            m_recommendedItems.erase(it);
        else
            (*it)->itemType = TSCRecommendedItemType::ritRemoved;
        PostRefresh();
        // Ends the loop at once, since the erase has invalidated the iterator.
        return;
    }
}

void TSubControllerAllItemsExistingRecommend::PostRefresh()
{
    // Several clicks before the tick refresh once.
    if (m_refreshPosted)
        return;
    m_refreshPosted = true;
    // Posted instead of run directly, so a list is not rebuilt while the click of one of its own
    // buttons is still being handled.
    m_posted.Post(10, [this] { DeferredRefresh(); });
}

void TSubControllerAllItemsExistingRecommend::DeferredRefresh()
{
    // Reset before the work: FillSearchList can throw, and a flag left set would block later
    // refreshes.
    m_refreshPosted = false;
    if (IsClosed())
        return;
    FillOptionsList();
    BuildSearchRows(ItemHash());
    FillSearchList();
}

bool TSubControllerAllItemsExistingRecommend::DoDone()
{
    // The flag is cleared together with the posted call. If Done is refused below, the popup stays
    // open, and a flag still set would make PostRefresh ignore every further click.
    m_posted.Cancel();
    m_refreshPosted = false;
    // Tested before any entry is applied, so a refusal leaves the engine as it was and the user's
    // choices in the lists.
    if (!AddedCountsTaken()) {
        m_context.prompts.ShowMessage(CountBeyondFileUnitsText());
        return false;
    }
    // A save that fails gives the engine back what it held since the last
    // one that was stored.
    TKeptEngineDocuments kept(m_dto->measureEngine);
    // Entries loaded at opening stand before those added by clicks, so removals of the original
    // options run ahead of the additions.
    for (const auto& entry : m_recommendedItems) {
        switch (entry->itemType) {
        case TSCRecommendedItemType::ritAdded:
            // True comes only after the save, so the state to fall back on moves forward entry by
            // entry.
            if (ApplyReplacement(*entry))
                kept.Retake();
            // Saved: a second Done after a later entry failed must not add it twice.
            entry->itemType = TSCRecommendedItemType::ritExisting;
            break;
        case TSCRecommendedItemType::ritRemoved: RemoveOption(*entry); break;
        case TSCRecommendedItemType::ritExisting: break;
        }
    }
    return true;
}

bool TSubControllerAllItemsExistingRecommend::AddedCountsTaken() const
{
    const TMeasuresEngine* engine = m_dto->measureEngine;
    const TExistingAndRecommendedDTO* existing = m_dto->existingItem;
    // Nothing to check: ApplyReplacement does nothing either without an engine or an item.
    if (!engine || !existing)
        return true;
    // Each added recommendation takes the item's count in every area of the item.
    std::vector<TMeasuresEngine::TItemCountChange> changes;
    // Two added entries for an item found in three areas give six changes. They go to the engine
    // in one call, so it judges them together and not one at a time.
    for (const auto& entry : m_recommendedItems)
        if (entry->itemType == TSCRecommendedItemType::ritAdded)
            for (const QString& areaID : existing->occurenceAreas)
                changes.push_back({FindAreaByCompareID(CurrentFile(), areaID), 0,
                                   GetItemCountInArea(existing->itemHash, areaID), false});
    return engine->TakesItemCounts(changes);
}

// Units of the first item with that hash in the area. An unknown area or an item not found there
// counts as 1, so a recommendation still gets a quantity.
int TSubControllerAllItemsExistingRecommend::GetItemCountInArea(const QString& hash, const QString& areaID) const
{
    if (TIBF_Area* area = FindAreaByCompareID(CurrentFile(), areaID))
        for (TIBF_AreaItem* item : area->AreaItems())
            if (item->AreaItemHashID() == hash)
                return int(qern::services::ItemUnits(*item));
    return 1;
}

// Works in three steps: the entry's origin yields the item JSON and the measure, a transformation
// is appended or the entry's own one reused, and then area counts, costs and lifetime are written
// and saved. False means the entry was not saved.
bool TSubControllerAllItemsExistingRecommend::ApplyReplacement(const TSCRecommendedItem& entry)
{
    TMeasuresEngine* engine = m_dto->measureEngine;
    const TExistingAndRecommendedDTO* existing = m_dto->existingItem;
    if (!engine || !existing)
        return false;
    const QString hash = existing->itemHash;
    QString json;
    QString measureID;
    QString transformationID;
    bool ownTransformation = false;
    switch (entry.originType) {
    case TOrigin::fromCatalog: {
        const auto item = LoadCatalogAreaItem(QUuid::fromString(entry.catalogID), entry.catalogClassName);
        if (!item)
            return false; // gone from the catalog: the entry is skipped
        // Runs before the item is serialised, so that the JSON carries the updated item.
        m_context.application.UpdateHash(item.get(), true, false);
        json = SerializeAreaItemToString(item.get());
        measureID = IdOf(FindOrAddCollectorMeasure(*engine));
        break;
    }
    case TOrigin::fromExistingMeasureAutoItem:
        if (!AutoItemJSON(engine->GetMeasure(entry.measureID), entry.autoItemIndex, json))
            return false;
        measureID = entry.measureID;
        break;
    case TOrigin::fromProgramMeasureAutoItem: {
        const std::shared_ptr<const Measure> found = FindTemplateMeasure(CurrentFile(), entry.measureID);
        if (!found || !AutoItemJSON(found.get(), entry.autoItemIndex, json))
            return false;
        // Added only once the automatic item's JSON is found, so a missing one leaves no new
        // measure behind. From here on the id AddMeasure returns counts, not the template's.
        measureID = engine->AddMeasure(*found, false);
        break;
    }
    case TOrigin::fromUsedInOtherMeasure: {
        const TransformationV1* used = engine->GetTransformation(entry.measureID, entry.transformationID);
        if (!used || !used->actionV1)
            return false;
        // Only the item is reused; the new transformation goes into the collector measure, not the
        // one where the item was found.
        json = used->actionV1->jsonObject;
        measureID = IdOf(FindOrAddCollectorMeasure(*engine));
        break;
    }
    // The one origin that brings its own transformation. It needs no JSON and skips
    // AppendExchangeItem below.
    case TOrigin::fromExistingMeasureWithSameHash:
        measureID = entry.measureID;
        transformationID = entry.transformationID;
        ownTransformation = true;
        break;
    case TOrigin::fromFile: return false; // no list offers it
    }
    if (!ownTransformation)
        transformationID = engine->AppendExchangeItem(hash, json, measureID);
    // Looked up again for both paths: it confirms a newly appended transformation and also catches
    // an own one that no longer exists.
    const TransformationV1* transformation = engine->GetTransformation(measureID, transformationID);
    if (!transformation || !transformation->actionV1)
        return false; // no measure took it
    // Each area gets its own count: 2 units in one area and 5 in another lead to two calls, with 2
    // and 5.
    for (const QString& areaID : existing->occurenceAreas)
        engine->AppendAreaTargetCount(transformationID, measureID, areaID, GetItemCountInArea(hash, areaID));

    // An entry carries no maintenance costs, prices, taxes or funding source:
    // its own transformation keeps the stored ones, a new one starts without.
    const TransformationActionV1& stored = *transformation->actionV1;
    const TransformationActionV1 none;
    // Material and installation cost come from the entry in both cases; only the remaining figures
    // depend on this choice.
    const TransformationActionV1& kept = ownTransformation ? stored : none;
    engine->UpdateItemCosts(transformationID, entry.UnitCost, entry.InstallationCost, kept.unitMaintenanceItemCost,
                            kept.unitMaintenanceLaborCost, kept.unitMaintenanceOtherCost, kept.unitItemPrice,
                            kept.unitInstallationPrice, kept.unitMaterialTax, kept.unitInstallationTax, measureID,
                            kept.selectedFundingSourceName);
    engine->UpdateItemLifetime(transformationID, entry.LifetimeYears, measureID);
    // Called before SaveAnchor so that the save includes this entry's changes.
    engine->UpdateFile();
    m_context.application.SaveAnchor();
    return true;
}

// Takes one option out of every area that has it, then clears away transformations and measures
// left without a purpose.
void TSubControllerAllItemsExistingRecommend::RemoveOption(const TSCRecommendedItem& entry)
{
    TMeasuresEngine* engine = m_dto->measureEngine;
    const TFileItemWithOptions* optionItem = m_dto->existingItem ? m_dto->existingItem->optionItem : nullptr;
    if (!engine || !optionItem)
        return;
    // Looks the measure up afresh on each call and answers false when it is gone, so the repeated
    // test below does not delete a measure twice.
    const auto measureIsEmpty = [engine](const QString& measureID) {
        const Measure* measure = engine->GetMeasure(measureID);
        return measure && measure->transformations.empty();
    };
    for (const auto& instance : optionItem->similarityInstances) {
        const int index = entry.similiarityItemIndex;
        if (index < 0 || index >= int(instance->items.size()))
            continue; // the option is not in this area
        const TOptionalFileReplacementSimilarityInstanceItem& option = *instance->items[size_t(index)];
        const QString& measureID = option.responsibleMeasureID;
        QStringList removableAssociated;
        // Decides whether the transformation itself goes too, and also collects the associated
        // ones that can be removed; those are deleted below whatever the result.
        if (engine->RemoveOccurence(option.transformationID, measureID, option.areaID, removableAssociated)) {
            engine->DeleteTransformation(option.transformationID, measureID);
            if (measureIsEmpty(measureID))
                engine->DeleteMeasure(measureID);
        }
        for (const QString& associatedID : removableAssociated)
            engine->DeleteTransformation(associatedID, measureID);
        // Tested again because deleting the associated transformations may have emptied a measure
        // that still held some above.
        if (measureIsEmpty(measureID))
            engine->DeleteMeasure(measureID);
    }
}
