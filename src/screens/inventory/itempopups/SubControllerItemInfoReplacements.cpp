// The item info popup's replacement list: the options the file's measures
// and the program's templates hold for the item, then the catalog entries
// of its class; Replace records an exchange of the item in its own area.

#include "components/controls/QuendraButton.h"
#include "model/ApplicationContext.h"
#include "model/CatalogItemLoader.h"
#include "model/ItemTransport.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "proposal/MeasureHelper.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/InventoryScreenApplication.h"
#include "screens/inventory/itempopups/SubControllerItemInfo.h"
#include "screens/inventory/itempopups/SubViewFrmItemInfo.h"
#include "screens/inventory/lists/AddItemsRows.h"
#include "screens/inventory/models/RecommendationMeasures.h"
#include "screens/inventory/models/ReplacementOptionBuilder.h"
#include "screens/inventory/models/ViewModelAddItems.h"
#include "services/AreaItemLookup.h"
#include "services/CaseHelpers.h"
#include "services/CountUnits.h"
#include "shell/detailview/DefaultViewController.h"
#include "shell/screenkit/PromptService.h"

#include <QLineEdit>
#include <algorithm>

namespace {

using TOrigin = TViewModelReplacementTableDataType;

const QString kReplaceButton = QStringLiteral("ButtonMiddleRight");

QString CompareIDText(const TIBF_Area* area)
{
    // The text must match the one used for the popup's area IDs, as ItemCountInArea finds the area
    // by comparing the two.
    return area && area->CompareID() ? qern::GuidToString(*area->CompareID()) : QString();
}

// A copy of the program template measureID added to the file's measures;
// its id, or empty when the program no longer has that template.
QString AddTemplateCopy(TMeasuresEngine& engine, TIBF_File* file, const QString& measureID)
{
    // The copy has an id of its own. The caller goes on with that id, so the exchange lands in the
    // file's measure and not in the template.
    const std::shared_ptr<const Measure> measure = FindTemplateMeasure(file, measureID);
    return measure ? engine.AddMeasure(*measure, false) : QString();
}

// The index is a position in the measure's automatic items: with two items, 0 and 1 are valid,
// while -1 and 2 give an empty text. A null measure gives the same, and callers take empty as
// nothing to exchange.
QString AutoItemJSON(const Measure* measure, int index)
{
    if (!measure || index < 0 || index >= int(measure->automaticAreaItems.size()))
        return QString();
    return measure->automaticAreaItems[index]->jsonObject;
}

} // namespace

void TSubControllerItemInfo::ShowRecommendations()
{
    m_view->layRecommendations()->show();
    m_view->btnRecommendations()->setEnabled(false);
    // Set before the first fill, because FillList limits the catalog to this class.
    m_aiClassName = m_areaItemObject->ClassIdentifier();
    // From here on each change reported by the editor rebuilds the list. CloseEditor removes the
    // handler again.
    if (m_generatedViewController)
        m_generatedViewController->OnBOHadChanged = [this](TBOBaseObject*) { OnEditorChanged(); };
    // Called once by hand, since the handler reports only later edits.
    OnEditorChanged();
}

// The order matters: the hash is renewed from the typed content, the options are built for that
// hash, and only then is the list filled from them. The popup's m_originalHash stays untouched, so
// Done can still tell that the item changed.
void TSubControllerItemInfo::OnEditorChanged()
{
    m_context.application.UpdateHash(m_areaItemObject, true, false);
    BuildOptions(m_areaItemObject->AreaItemHashID());
    FillList();
}

// Without an engine the options end up empty and the list shows only catalog entries. The rows are
// handed over in that case too, so options from an earlier build do not remain.
void TSubControllerItemInfo::BuildOptions(const QString& hash)
{
    m_vmAddItem->addItemSearchLookup->Clear();
    TReplacementOptionList::Rows rows;
    if (m_dto->measureEngine) {
        InitCustomMeasureTemplates();
        TIBF_File* file = CurrentFile();
        TReplacementOptionBuilderOptions options;
        options.withHash = false; // this list carries no hashes
        options.summaries = m_itemSummaries.get();
        TReplacementOptionBuilder builder(*m_dto->measureEngine, file, options);
        // The item is looked up in the file by its hash, which is why OnEditorChanged renews the
        // hash before calling this.
        rows = builder.ForItem(FindAreaItemByHash(file, hash), nullptr);
    }
    m_vmAddItem->SetReplacementOptions(std::move(rows));
}

// Shows the options first and the catalog entries after them. EntryForRow turns a row back into an
// entry through the same two filtered lists, so the order and the limit must stay the same in both
// methods.
void TSubControllerItemInfo::FillList()
{
    m_view->ShowReplacementRows({});
    const QString text = m_view->edtSearch()->text();
    TAddItemSearchLookup& lookup = *m_vmAddItem->addItemSearchLookup;
    lookup.Filter(text);
    std::vector<const TViewModelReplacementTableData*> options;
    const auto filtered = lookup.FilteredList();
    options.reserve(size_t(filtered.count()));
    for (qsizetype i = 0; i < filtered.count(); ++i)
        if (const TViewModelReplacementTableData* option = filtered[i].object->option.get())
            options.push_back(option);

    // Raises while the catalog is still loading; the list stays cleared.
    TAreaItemLookup& catalog = m_inventory.areaItemlookup();
    TIBF_File* file = CurrentFile();
    catalog.Filter(text, file ? file->Program() : nullptr, false, true, m_aiClassName, nullptr, nullptr, QString());
    const TSearchItemList entries = catalog.FilteredList();
    QStringList captions;
    // Caps the catalog part only: 350 matches show 200 rows, 12 matches show 12, and the options
    // come on top of that.
    const int shown = std::min(kCatalogRows, entries.count());
    captions.reserve(shown);
    for (int i = 0; i < shown; ++i)
        captions << entries[i].objectCaption;
    m_view->ShowReplacementRows(RecommendSearchRows(options, captions));
}

// Turns the row into an entry, checks the count and then starts a Done, which does the writing.
// Nothing is written to the engine or the file before that Done.
void TSubControllerItemInfo::DoItemsButtonClick(int row, const QString& buttonName)
{
    if (buttonName != kReplaceButton || row < 0 || !m_areaItemObject)
        return;
    TSCRecommendedItem entry;
    if (!EntryForRow(row, entry))
        return;
    TItemInfoReplacementPlaces places;
    places.itemHash = m_areaItemObject->AreaItemHashID();
    // Just the item's own area, even when the popup was opened for several areas.
    places.occurenceAreas << CompareIDText(m_areaItemObject->Area());
    // The check with the places has to happen here: DoDone's own check passes none and runs after
    // the replacement has been written.
    if (!CountTaken(&places))
        return;
    // Stored by the Done, whose failed save puts it back with the rest;
    // a Done that does not start leaves no choice behind for a later one.
    m_chosenReplacement = TChosenReplacement{entry, places};
    try {
        Done();
    } catch (...) {
        m_chosenReplacement.reset();
        throw;
    }
    m_chosenReplacement.reset();
}

// Rows count through the options first and then the catalog. With 3 options, row 2 is the last
// option and row 4 is catalog entry 1. The originType set here decides which way ApplyReplacement
// takes.
bool TSubControllerItemInfo::EntryForRow(int row, TSCRecommendedItem& entry)
{
    entry.itemType = TSCRecommendedItemType::ritAdded;
    const auto options = m_vmAddItem->addItemSearchLookup->FilteredList();
    if (row < options.count()) {
        const TViewModelReplacementTableData* option = options[row].object->option.get();
        if (!option)
            return false;
        entry.title = option->title;
        entry.originType = option->itemType;
        entry.measureID = option->measureID;
        entry.transformationID = option->transformationID;
        entry.catalogID = qern::GuidToString(option->catalogID);
        entry.catalogClassName = option->catalogClassName;
        entry.autoItemIndex = option->autoItemIndex;
        entry.UnitCost = option->UnitCost;
        entry.InstallationCost = option->InstallationCost;
        entry.LifetimeYears = option->LifetimeYears;
        return true;
    }
    const TSearchItemList entries = m_inventory.areaItemlookup().FilteredList();
    const int index = int(row - options.count());
    // The same cap as in FillList, so a row beyond what was shown is refused.
    if (index >= std::min(kCatalogRows, entries.count()))
        return false;
    const TBOSearchItem& catalogEntry = entries[index];
    entry.originType = TOrigin::fromCatalog;
    entry.title = catalogEntry.objectCaption;
    entry.catalogID = qern::GuidToString(catalogEntry.itemID);
    entry.catalogClassName = catalogEntry._className;
    entry.needsManualDelete = true;
    // The search entry has no costs, so the full catalog item is loaded for its material and labor
    // cost. Either one counts as 0 when missing.
    const qern::orm::TOwnedGraph<TIBF_AreaItem> item
        = LoadCatalogAreaItem(catalogEntry.itemID, catalogEntry._className);
    if (!item) {
        // No costs and no item to exchange: nothing is written.
        m_context.prompts.ShowMessage(kCatalogItemNotLoadedText);
        return false;
    }
    entry.UnitCost = item->MaterialCost().value_or(0);
    entry.InstallationCost = item->LaborCost().value_or(0);
    return true;
}

// Each origin finds the new item's JSON in its own place, then ExchangeInto or WriteOccurences
// records and saves it. False stops the Done and keeps the popup open; true lets it go on.
bool TSubControllerItemInfo::ApplyReplacement(const TSCRecommendedItem& entry, const TItemInfoReplacementPlaces& places)
{
    TMeasuresEngine* engine = m_dto->measureEngine;
    // Without an engine there are no measures to write to, so only the save is done.
    if (!engine) {
        m_context.application.SaveAnchor();
        return true;
    }
    switch (entry.originType) {
    case TOrigin::fromCatalog: {
        // Loaded anew, because the entry carries just the catalog ID and the class name and not
        // the item that EntryForRow read.
        qern::orm::TOwnedGraph<TIBF_AreaItem> item
            = LoadCatalogAreaItem(QUuid::fromString(entry.catalogID), entry.catalogClassName);
        if (!item) {
            m_context.prompts.ShowMessage(kCatalogItemNotLoadedText);
            return false;
        }
        m_context.application.UpdateHash(item.get(), true, false);
        const QString json = SerializeAreaItemToString(item.get());
        // Only the JSON is needed from here on, so the loaded item is let go before the engine is
        // changed.
        item.Reset();
        ExchangeInto(FindOrAddCollectorMeasure(*engine), json, entry, places);
        return true;
    }
    case TOrigin::fromExistingMeasureWithSameHash:
        // Its costs came from that very transformation: only the targets are added.
        WriteOccurences(entry.transformationID, entry.measureID, entry, places, false);
        return true;
    case TOrigin::fromExistingMeasureAutoItem: {
        Measure* measure = engine->GetMeasure(entry.measureID);
        const QString json = AutoItemJSON(measure, entry.autoItemIndex);
        if (json.isEmpty())
            break;
        // The exchange goes into the same measure that holds the automatic item, not into the
        // collector measure.
        ExchangeInto(measure, json, entry, places);
        return true;
    }
    case TOrigin::fromProgramMeasureAutoItem: {
        // The template is first copied into the file's measures. The index still fits, as it is
        // applied to the copy's automatic items.
        const QString copyID = AddTemplateCopy(*engine, CurrentFile(), entry.measureID);
        if (copyID.isEmpty())
            break; // the template left the program
        Measure* measure = engine->GetMeasure(copyID);
        const QString json = AutoItemJSON(measure, entry.autoItemIndex);
        if (json.isEmpty())
            break;
        ExchangeInto(measure, json, entry, places);
        return true;
    }
    case TOrigin::fromUsedInOtherMeasure: {
        const TransformationV1* used = engine->GetTransformation(entry.measureID, entry.transformationID);
        // The transformation may be gone or have no item text; then there is nothing to exchange
        // and the case ends in the plain save below.
        if (!used || !used->actionV1 || used->actionV1->jsonObject.isEmpty())
            break;
        ExchangeInto(FindOrAddCollectorMeasure(*engine), used->actionV1->jsonObject, entry, places);
        return true;
    }
    case TOrigin::fromFile: break;
    }
    // Reached when the chosen option had no item to exchange. Returning true lets the Done carry
    // on with the item's own edit.
    m_context.application.SaveAnchor();
    return true;
}

void TSubControllerItemInfo::ExchangeInto(Measure* measure, const QString& itemJSON, const TSCRecommendedItem& entry,
                                          const TItemInfoReplacementPlaces& places)
{
    if (!measure) {
        m_context.application.SaveAnchor();
        return;
    }
    const QString measureID = measure->id; // the append may move the measure's parts
    // The new transformation is found later by this id together with the measure's id, so both go
    // to WriteOccurences. The costs are written as well, since they come from the entry and not
    // from the JSON.
    const QString transformationID = m_dto->measureEngine->AppendExchangeItem(places.itemHash, itemJSON, measureID);
    WriteOccurences(transformationID, measureID, entry, places, true);
}

// Needs an engine: ApplyReplacement returns early without one, and this is reached only through
// it.
void TSubControllerItemInfo::WriteOccurences(const QString& transformationID, const QString& measureID,
                                             const TSCRecommendedItem& entry, const TItemInfoReplacementPlaces& places,
                                             bool withCosts)
{
    TMeasuresEngine& engine = *m_dto->measureEngine;
    // Each area gets the item's units there as its target count: an item with 4 units in the area
    // gives a target of 4.
    for (const QString& areaID : places.occurenceAreas)
        engine.AppendAreaTargetCount(transformationID, measureID, areaID, ItemCountInArea(places.itemHash, areaID));
    if (withCosts) {
        engine.UpdateItemCosts(transformationID, entry.UnitCost, entry.InstallationCost, 0, 0, 0, 0, 0, 0, 0, measureID,
                               QString());
        engine.UpdateItemLifetime(transformationID, entry.LifetimeYears, measureID);
    }
    // The engine first puts its changes into the file, then the file is saved. The other way round
    // the save would miss the new targets.
    engine.UpdateFile();
    m_context.application.SaveAnchor();
}

// The first item with the hash in the matching area decides. If there is no file, area or item to
// match, the count is 1, so a target never gets 0 merely because nothing was found.
int TSubControllerItemInfo::ItemCountInArea(const QString& hash, const QString& areaID) const
{
    if (TIBF_File* file = CurrentFile())
        for (TIBF_Area* area : file->Areas())
            if (CompareIDText(area) == areaID) {
                for (TIBF_AreaItem* item : area->AreaItems())
                    if (item->AreaItemHashID() == hash)
                        return int(qern::services::ItemUnits(*item));
            }
    return 1;
}
