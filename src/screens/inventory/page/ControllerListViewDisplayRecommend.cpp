// The inventory controller's recommendations: the pick of an option in the
// three recommend modes, the Done of the count dialog that dispatches to the
// replacement, additional and associated flows, and the flows themselves,
// which write one transformation each into the file's measure document.

#include "model/ApplicationContext.h"
#include "model/CatalogItemLoader.h"
#include "model/ItemTransport.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasureHelper.h"
#include "proposal/MeasuresEngine.h"
#include "screens/inventory/InventoryScreenApplication.h"
#include "screens/inventory/models/AreaNames.h"
#include "screens/inventory/models/ItemCountRules.h"
#include "screens/inventory/models/RecommendationMeasures.h"
#include "screens/inventory/page/ControllerListViewDisplay.h"
#include "services/AreaItemLookup.h"
#include "services/CountUnits.h"
#include "services/ExpressionEngine.h"
#include "shell/detailview/ValidationEngine.h"
#include "shell/screenkit/PromptService.h"

#include <algorithm>

namespace {

using TOrigin = TViewModelReplacementTableDataType;

QString CompareIDText(const TIBF_Area* area)
{
    // A null area and an area without a compare ID both come out as an empty text, so an empty ID
    // has to be read as "no area" by whoever receives it.
    return area && area->CompareID() ? qern::GuidToString(*area->CompareID()) : QString();
}

// Null-tolerant on purpose: the flows feed it the result of a measure lookup directly, and a
// missing measure becomes an empty ID instead of a null access.
QString IdOf(const Measure* measure) { return measure ? measure->id : QString(); }

// The wording is inserted in mid-sentence and must bring its own article, as the texts from
// AreaRecommendationWording do, for example "an associated item".
QString DuplicateRecommendationText(const QString& wording)
{
    return QStringLiteral("The same item already exists in this Area as ") + wording + QStringLiteral("\r\n")
        + QStringLiteral("The new item was renamed.");
}

} // namespace

// ---- the pick and the dispatch

void TControllerListViewDisplay::ReleaseItemReplacement()
{
    // The plain pointer may refer to the owned option, so it is cleared before the owner destroys
    // the object.
    m_itemReplacement = nullptr;
    m_ownedItemReplacement.reset();
}

// Prepares the option behind a clicked search row and opens the count dialog. The option is either
// borrowed from the search lookup or, for a catalog row, built here and owned by the controller.
// Nothing is written to the file yet: that happens in DoAddItemsAddRecommendedItem when the dialog
// is confirmed.
void TControllerListViewDisplay::PickForRecommend(int row)
{
    ReleaseItemReplacement();
    // The cast turns a negative row into a huge number, so this one comparison rejects both -1 and
    // a row past the end of a list that has shrunk.
    if (size_t(row) >= m_searchRowPicks.size()) {
        RefillAfterUnlistedPick(kOptionNoLongerListedText);
        return;
    }
    const TSearchRowPick& pick = m_searchRowPicks[size_t(row)];
    if (!pick.catalogEntry) {
        // The row's option, while the screen's lookup still holds it.
        m_itemReplacement = pick.option;
        // The row picks can outlast the lookup's options, so the borrowed pointer is confirmed by
        // address before anything reads through it.
        if (!PickedOptionStillListed()) {
            m_itemReplacement = nullptr;
            RefillAfterUnlistedPick(kOptionNoLongerListedText);
            return;
        }
    } else {
        const TBOSearchItem entry = *pick.catalogEntry;
        auto option = std::make_unique<TViewModelReplacementTableData>();
        option->itemType = TOrigin::fromCatalog;
        option->title = entry.objectCaption;
        option->catalogID = entry.itemID;
        option->catalogClassName = entry._className;
        option->needsManualDelete = true;
        // Only the costs are read: the loaded item goes at once.
        if (const qern::orm::TOwnedGraph<TIBF_AreaItem> loaded = LoadCatalogAreaItem(entry.itemID, entry._className)) {
            // A missing cost counts as zero. If the catalog item cannot be loaded, the costs keep
            // their defaults and the dialog still opens; RecommendedItemJSON loads the item again
            // later and gives up there if it is still not found.
            option->UnitCost = loaded->MaterialCost().value_or(0);
            option->InstallationCost = loaded->LaborCost().value_or(0);
        }
        // Ownership moves to the member first and the plain pointer is taken from it. The two
        // being equal is what later tells PickedOptionStillListed that this option does not depend
        // on the search rows.
        m_ownedItemReplacement = std::move(option);
        m_itemReplacement = m_ownedItemReplacement.get();
    }
    // A replacement starts from the quantity it replaces: an existing item of 12 units opens the
    // dialog at 12. The additional and associated modes start at 1.
    int startCount = 1;
    if (m_addItemModeData.mode == TAddItemMode::aiModeRecommend && m_addItemModeData.areaItemExisting)
        startCount = int(qern::services::ItemUnits(*m_addItemModeData.areaItemExisting));
    ShowItemCountDialog(
        TItemCountList::lvAddItemsSearch, row, [this] { DoAddItemsAddRecommendedItem(); }, nullptr, startCount);
    m_view.SetAddItemsBackVisible(false);
}

// Tells whether m_itemReplacement may still be dereferenced. Null is refused, an owned option is
// accepted at once, and a borrowed one must be found in the lookup. The pointer may already dangle
// here, so it is only compared, not read.
bool TControllerListViewDisplay::PickedOptionStillListed() const
{
    // A search row's option goes with the rows when the list is rebuilt under an open dialog.
    if (!m_itemReplacement || m_itemReplacement == m_ownedItemReplacement.get())
        return m_itemReplacement != nullptr;
    if (!m_vmAddItem)
        return false;
    // The unfiltered list is searched so that an option merely hidden by the current filter still
    // counts as listed.
    const TAddItemSearchLookup::List rows = m_vmAddItem->addItemSearchLookup->UnFilteredList();
    for (qsizetype i = 0; i < rows.count(); ++i)
        if (rows[i].object->option.get() == m_itemReplacement)
            return true;
    return false;
}

// Runs when the count dialog is confirmed. It picks the flow from the current mode, decides
// whether the result needs the user's attention, and then returns the screen to adding existing
// items. That last part runs even if no flow could write anything.
void TControllerListViewDisplay::DoAddItemsAddRecommendedItem()
{
    // The first press wins: a second one finds the buttons disabled.
    if (!m_countDialog || !m_countDialog->ButtonsEnabled())
        return;
    m_countDialog->SetButtonsEnabled(false);
    const int count = ItemCountFromText(m_countDialog->CountText());
    TIBF_File* file = CurrentFile();
    // The rows may have been rebuilt while the dialog was open. A vanished option becomes null,
    // which skips the flows below but not the clean-up at the end.
    TViewModelReplacementTableData* option = PickedOptionStillListed() ? m_itemReplacement : nullptr;
    IApplicationContext& application = m_context.application;

    if (option && file && m_measureEngine) {
        switch (m_addItemModeData.mode) {
        case TAddItemMode::aiModeAddExisting: break;
        case TAddItemMode::aiModeRecommend: {
            const TIBF_AreaItem* existing = m_addItemModeData.areaItemExisting;
            // A replacement needs both the area and the item being replaced. The existing item is
            // handed on by its hash, which is how the exchange names what it replaces.
            if (m_addItemModeData.currentArea && existing)
                DoRecommendReplacement(*option, CompareIDText(m_addItemModeData.currentArea), count,
                                       existing->AreaItemHashID());
            break;
        }
        case TAddItemMode::aiModeRecommendAdditional: {
            const QString typedName = m_view.AreaNameText();
            if (typedName.isEmpty()) {
                // The common end of the method closes the dialog again after this break, so
                // CloseItemCountDialog has to tolerate a second call.
                CloseItemCountDialog();
                break;
            }
            TIBF_Area* area = FindAreaByName(file, typedName);
            if (!area) {
                // An unknown name creates the area, with the file's default operating schedule or
                // 0 if none is set. The area's rows are then collected anew, because the duplicate
                // check in PrepareAdditionalItemJSON reads them and must not see those of another
                // area.
                area = FindOrCreateAreaForAdd(file, typedName, file->Default_Operating_Schedule().value_or(0));
                // The rows point into the collection: they go first.
                m_flattenedAreaItemCollection.clear();
                m_areaItemCollection
                    = m_measureEngine->CollectItemsAndReplacementOptionsForArea(CompareIDText(area), false, {});
                m_flattenedAreaItemCollection
                    = m_measureEngine->FlattenItemsAndReplacementOptionsForArea(*m_areaItemCollection);
            }
            application.UpdateHash(area, true, true);
            application.UpdateHash(file, true, true);
            application.SaveAnchor();
            m_addItemModeData.currentArea = area;
            // The option may belong to a search row, and LeaveAddMeasureMode clears the search
            // lookup. The flow therefore has to finish before the mode is left.
            DoRecommendAdditional(*option, CompareIDText(area), count);
            LeaveAddMeasureMode();
            break;
        }
        case TAddItemMode::aiModeAssociatedRecommendation: {
            const QString typedName = m_view.AreaNameText();
            if (typedName.isEmpty()) {
                CloseItemCountDialog();
                break;
            }
            TIBF_Area* area = FindAreaByName(file, typedName);
            // Unlike an additional recommendation, an associated one does not create a missing
            // area: it hangs on a parent recommendation chosen from the rows at hand.
            if (!area) {
                CloseItemCountDialog();
                LeaveAddMeasureMode();
                break;
            }
            m_addItemModeData.currentArea = area;
            const int selected = m_addItemModeData.lvIndexSelected;
            // The selected row leads to the parent in two steps, row to item link and then
            // optionIndex to option, and both indexes are checked. A row without a recommendation,
            // such as one with a negative optionIndex, has no parent, so nothing is written, yet
            // the mode is still left below.
            if (selected >= 0 && selected < int(m_flattenedAreaItemCollection.size())) {
                const TFlattenedAreaItemsAndOptions& areaRow = *m_flattenedAreaItemCollection[selected];
                const TAreaItemWithOptions* link = areaRow.itemLink;
                if (link && areaRow.optionIndex >= 0 && areaRow.optionIndex < int(link->optionalReplacements.size())) {
                    const TOptionalReplacement& parent = *link->optionalReplacements[areaRow.optionIndex];
                    DoRecommendAssociated(*option, CompareIDText(area), count, parent.responsibleMeasureID,
                                          parent.transformationID);
                }
            }
            LeaveAddMeasureMode();
            break;
        }
        }
    }

    // The recommended info opens after the tick only for an item that fails validation.
    if (m_automationDataRecommended) {
        // Validation starts from "invalid" and a parsing exception keeps it there, so an
        // unreadable item leaves the automation data in place just as a failed check does. The
        // data is dropped only for an item that was read and passed.
        bool valid = false;
        try {
            const qern::orm::TOwnedGraph<TIBF_AreaItem> item
                = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(m_automationDataRecommended->jsonString);
            valid = item && TValidation().IsValidProperties(item.get(), true);
        } catch (const std::exception&) {
            valid = false; // the popup shows what it can
        }
        if (valid)
            m_automationDataRecommended.reset();
    }

    // The rebuild below frees the search rows: a row's option is not kept.
    if (!m_ownedItemReplacement)
        m_itemReplacement = nullptr;
    // The mode is reset before the stored items are shown again, and the dialog closes last. Its
    // buttons have been disabled since the first press, so no second run can start during the
    // rebuild.
    SetAddItemMode(TAddItemMode::aiModeAddExisting);
    ShowAddItemsStored();
    CloseItemCountDialog();
}

// Returns the controls, the mode and the search to the state for adding existing items. Only the
// mode and the additional flag are reset: currentArea and lvIndexSelected keep their values.
// Clearing the lookup may free the option being handled, so call this after the flow has used it.
void TControllerListViewDisplay::LeaveAddMeasureMode()
{
    m_view.SetAddMeasureCaption(QStringLiteral("Add Measure"));
    m_view.SetAreaControlsEnabled(true);
    m_view.SetHeaderBackEnabled(true);
    m_view.SetAddItemsBackVisible(true);
    m_addItemModeData.mode = TAddItemMode::aiModeAddExisting;
    m_modeAddItemAddAdditionalRecommendation = false;
    if (m_vmAddItem)
        m_vmAddItem->addItemSearchLookup->Clear();
    m_app.areaItemlookup().ClearFilter();
    m_view.SetCatalogSearchText(QString());
}

// ---- the item of an option and the measure that receives it

Measure* TControllerListViewDisplay::FindOrAddCollectorMeasure()
{
    // The leading :: is needed: inside the class the member of the same name hides the free
    // function, and the call would not compile.
    return ::FindOrAddCollectorMeasure(*m_measureEngine);
}

// Finds the item behind an option and returns it as JSON, by a route that depends on where the
// option came from. On false, json is untouched. templateCopyID is set only for a program template
// with copyTemplate on, and then a measure has already been added to the document, even if the
// item index turns out to be unusable.
bool TControllerListViewDisplay::RecommendedItemJSON(const TViewModelReplacementTableData& option, bool copyTemplate,
                                                     QString& json, QString& templateCopyID)
{
    switch (option.itemType) {
    case TOrigin::fromCatalog: {
        qern::orm::TOwnedGraph<TIBF_AreaItem> item = LoadCatalogAreaItem(option.catalogID, option.catalogClassName);
        if (!item)
            return false;
        // The hash is refreshed before serializing, so the text describes the item with its
        // current hash.
        m_context.application.UpdateHash(item.get(), true, false);
        json = SerializeAreaItemToString(item.get());
        return true;
    }
    case TOrigin::fromExistingMeasureWithSameHash:
    case TOrigin::fromUsedInOtherMeasure: {
        // Both origins name a transformation already in the document, and its stored item text is
        // reused as it stands.
        const TransformationV1* transformation
            = m_measureEngine->GetTransformation(option.measureID, option.transformationID);
        if (!transformation || !transformation->actionV1)
            return false;
        json = transformation->actionV1->jsonObject;
        return true;
    }
    case TOrigin::fromExistingMeasureAutoItem: {
        const Measure* measure = m_measureEngine->GetMeasure(option.measureID);
        // autoItemIndex is a position in the measure's automatic items, which may have changed
        // since the option was listed. With 3 items, 0 to 2 are accepted and anything else fails.
        if (!measure || option.autoItemIndex < 0 || option.autoItemIndex >= int(measure->automaticAreaItems.size()))
            return false;
        json = measure->automaticAreaItems[option.autoItemIndex]->jsonObject;
        return true;
    }
    case TOrigin::fromProgramMeasureAutoItem: {
        InitCustomMeasureTemplates();
        // The templates are built locally for this call, and found points into them, so it must
        // not be used beyond this block.
        TMeasureTemplates templates;
        templates.SetFile(CurrentFile(), false);
        const Measure* found = nullptr;
        for (const auto& group : templates.measures) {
            if (!group)
                continue;
            // The loops run to the end, but the test on found keeps the first template with the
            // ID.
            for (const auto& measure : group->items)
                if (!found && measure->id == option.measureID)
                    found = measure.get();
        }
        if (!found)
            return false;
        const Measure* source = found;
        // The replacement and additional flows store their transformation in the template's
        // measure, so it is copied into the document and the item is read from the copy. The
        // associated flow writes into its parent's measure and passes false, which avoids adding a
        // measure nobody would use.
        if (copyTemplate) {
            templateCopyID = m_measureEngine->AddMeasure(*found, false);
            source = m_measureEngine->GetMeasure(templateCopyID);
        }
        if (!source || option.autoItemIndex < 0 || option.autoItemIndex >= int(source->automaticAreaItems.size()))
            return false;
        json = source->automaticAreaItems[option.autoItemIndex]->jsonObject;
        return true;
    }
    case TOrigin::fromFile: return false; // no list offers it
    }
    return false;
}

// Compares IDs in the text form made by CompareIDText, so the argument must come from there. An
// empty ID finds nothing; without that test it would match the first area that has no compare ID.
TIBF_Area* TControllerListViewDisplay::AreaByCompareIDText(const QString& areaID) const
{
    if (TIBF_File* file = CurrentFile())
        for (TIBF_Area* area : file->Areas())
            if (!areaID.isEmpty() && CompareIDText(area) == areaID)
                return area;
    return nullptr;
}

// Runs the file's expressions for an item entering the area. The JSON is rewritten only if they
// modified a property, and the return value says so. DoRecommendReplacement relies on it to decide
// whether an existing transformation still describes the item.
bool TControllerListViewDisplay::ApplyAddToAreaExpressions(QString& json, const QString& areaID)
{
    qern::orm::TOwnedGraph<TIBF_AreaItem> item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(json);
    TModifiedProperties modified;
    TExpressionEngine::HandleOnAddAreaItem(CurrentFile(), AreaByCompareIDText(areaID), item.get(), modified);
    // Leaving the text alone when nothing was modified avoids a round trip through the parser that
    // could alter its form.
    if (modified.empty())
        return false;
    json = SerializeObjectToString(item.get());
    return true;
}

// Looks for an item hash among the area's recommendations and returns the words for the message,
// or an empty text if there is no duplicate. Plain existing items are passed over, so matching one
// of them is no conflict here.
QString TControllerListViewDisplay::AreaRecommendationWording(const QString& hash) const
{
    using TKind = TFlattenedAreaItemsAndOptionsType;
    for (const auto& row : m_flattenedAreaItemCollection) {
        if (row->kind == TKind::isExisting || !row->itemLink || row->optionIndex < 0
            || row->optionIndex >= int(row->itemLink->optionalReplacements.size()))
            continue;
        const TOptionalReplacement& option = *row->itemLink->optionalReplacements[row->optionIndex];
        switch (row->kind) {
        case TKind::isExisting: break;
        case TKind::isExistingWithRecommendation:
            if (option.itemHash == hash)
                return QStringLiteral("a recommended item");
            break;
        // An associated row shares its parent's optionIndex, so it is compared by the hash of the
        // associated item; the option's own hash would identify the parent instead.
        case TKind::isAssociated:
            if (row->associationIndex >= 0 && row->associationIndex < int(option.associatedItems.size())
                && option.associatedItems[row->associationIndex]->itemHash == hash)
                return QStringLiteral("an associated item");
            break;
        case TKind::isAdded:
            if (option.itemHash == hash)
                return QStringLiteral("an additional recommendation");
            break;
        }
    }
    return QString();
}

// Applies the expressions and then renames the item if the area already recommends the same one.
// changed is only ever raised to true, so the caller must start it at false.
bool TControllerListViewDisplay::PrepareAdditionalItemJSON(QString& json, bool& changed, const QString& areaID)
{
    IApplicationContext& application = m_context.application;
    qern::orm::TOwnedGraph<TIBF_AreaItem> item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(json);
    TModifiedProperties modified;
    TExpressionEngine::HandleOnAddAreaItem(CurrentFile(), AreaByCompareIDText(areaID), item.get(), modified);
    if (!modified.empty()) {
        json = SerializeObjectToString(item.get());
        changed = true;
    }
    // The expressions may have altered the item, so the hash is computed after them; an earlier
    // one could miss a duplicate or report a false one.
    application.UpdateHash(item.get(), true, false);
    const QString wording = AreaRecommendationWording(item->AreaItemHashID());
    if (wording.isEmpty())
        return true;
    m_context.prompts.ShowMessageAndWait(DuplicateRecommendationText(wording));
    changed = true;
    // The name is kept from before the loop because json is rewritten on each pass. "Lamp" becomes
    // "Lamp - 1" and then "Lamp - 2", not "Lamp - 1 - 2".
    const QString baseName = item->Name();
    // Each number gives a new hash: the area's rows bound the attempts.
    const int attempts = int(m_flattenedAreaItemCollection.size()) + 1;
    for (int n = 1; n <= attempts; ++n) {
        qern::orm::TOwnedGraph<TIBF_AreaItem> renamed = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(json);
        renamed->SetName(baseName + QStringLiteral(" - ") + QString::number(n));
        application.UpdateHash(renamed.get(), true, false);
        // Stored before the check, so the name that ends the loop is the one the caller receives.
        json = SerializeObjectToString(renamed.get());
        if (AreaRecommendationWording(renamed->AreaItemHashID()).isEmpty())
            break;
    }
    return true;
}

// ---- the three flows

void TControllerListViewDisplay::DoRecommendReplacement(TViewModelReplacementTableData& option, const QString& areaID,
                                                        int count, const QString& existingItemHash)
{
    // FinishRecommendation fills this object only if it exists, so it has to be created before
    // that call.
    m_automationDataRecommended = std::make_unique<TAutomationDataRecommended>();
    QString json;
    QString templateCopyID;
    if (!RecommendedItemJSON(option, true, json, templateCopyID))
        return;
    const bool changed = ApplyAddToAreaExpressions(json, areaID);

    QString measureID;
    QString transformationID;
    bool targetDone = false;
    bool keepStoredTaxes = false;
    // The origin decides which measure receives the exchange: the collector for catalog items and
    // items used elsewhere, the option's own measure for its automatic items, and the fresh copy
    // for a program template.
    switch (option.itemType) {
    case TOrigin::fromCatalog:
    case TOrigin::fromUsedInOtherMeasure:
        measureID = IdOf(FindOrAddCollectorMeasure());
        transformationID = m_measureEngine->AppendExchangeItem(existingItemHash, json, measureID);
        break;
    case TOrigin::fromExistingMeasureWithSameHash:
        // Once the expressions have altered the item, the option's transformation no longer
        // matches it. A new exchange goes into the collector measure, and the option is pointed at
        // it.
        if (changed) {
            measureID = IdOf(FindOrAddCollectorMeasure());
            transformationID = m_measureEngine->AppendExchangeItem(existingItemHash, json, measureID);
            m_measureEngine->AppendAreaTargetCount(transformationID, measureID, areaID, count);
            option.transformationID = transformationID;
            option.measureID = measureID;
        } else {
            // The option's own transformation gains (or updates) a target for this area.
            measureID = option.measureID;
            transformationID = option.transformationID;
            m_measureEngine->AppendAreaTargetCount(transformationID, measureID, areaID, count);
            keepStoredTaxes = true;
        }
        // Both branches have already recorded the area's count, so FinishRecommendation must not
        // append the target a second time.
        targetDone = true;
        break;
    case TOrigin::fromExistingMeasureAutoItem:
        measureID = option.measureID;
        transformationID = m_measureEngine->AppendExchangeItem(existingItemHash, json, measureID);
        break;
    case TOrigin::fromProgramMeasureAutoItem:
        measureID = templateCopyID;
        transformationID = m_measureEngine->AppendExchangeItem(existingItemHash, json, measureID);
        break;
    // RecommendedItemJSON has already refused this origin, so the case just completes the switch.
    case TOrigin::fromFile: return;
    }
    FinishRecommendation(option, transformationID, measureID, areaID, count, targetDone, keepStoredTaxes);
    m_context.application.SaveAnchor();
}

void TControllerListViewDisplay::DoRecommendAdditional(TViewModelReplacementTableData& option, const QString& areaID,
                                                       int count)
{
    m_automationDataRecommended.reset();
    QString json;
    QString templateCopyID;
    if (!RecommendedItemJSON(option, true, json, templateCopyID))
        return;
    bool changed = false;
    PrepareAdditionalItemJSON(json, changed, areaID);

    QString measureID;
    // Automatic items stay with the measure that offers them; the rest go to the collector. That
    // includes an item with the same hash as an existing one, since an additional item gets a new
    // transformation and does not reuse an exchange.
    switch (option.itemType) {
    case TOrigin::fromExistingMeasureAutoItem: measureID = option.measureID; break;
    case TOrigin::fromProgramMeasureAutoItem: measureID = templateCopyID; break;
    case TOrigin::fromFile: return;
    default: measureID = IdOf(FindOrAddCollectorMeasure()); break;
    }
    const QString transformationID = m_measureEngine->AppendAddItem(json, measureID);
    // Created after the append, so an earlier return leaves no data for the validation step in
    // DoAddItemsAddRecommendedItem.
    m_automationDataRecommended = std::make_unique<TAutomationDataRecommended>();
    FinishRecommendation(option, transformationID, measureID, areaID, count, false, false);
}

void TControllerListViewDisplay::DoRecommendAssociated(TViewModelReplacementTableData& option, const QString& areaID,
                                                       int count, const QString& parentMeasureID,
                                                       const QString& parentTransformationID)
{
    m_automationDataRecommended = std::make_unique<TAutomationDataRecommended>();
    QString json;
    QString unused;
    if (!RecommendedItemJSON(option, false, json, unused))
        return;
    // The result is not needed here: the item gets a new transformation whether or not the
    // expressions changed it.
    ApplyAddToAreaExpressions(json, areaID);
    // Whatever offered the item, the associated transformation lives beside its parent.
    const QString transformationID
        = m_measureEngine->AppendAssociateItem(parentTransformationID, json, parentMeasureID);
    if (option.itemType == TOrigin::fromExistingMeasureAutoItem)
        option.measureID = parentMeasureID;
    FinishRecommendation(option, transformationID, parentMeasureID, areaID, count, false, false);
}

// The shared end of the three flows: it records the area's count, writes costs and lifetime,
// updates the file and fills the automation data. Mind the argument order: GetTransformation takes
// the measure ID first, while the append and update calls take the transformation ID first. Both
// are strings, so a swap would compile.
void TControllerListViewDisplay::FinishRecommendation(const TViewModelReplacementTableData& option,
                                                      const QString& transformationID, const QString& measureID,
                                                      const QString& areaID, int count, bool targetDone,
                                                      bool keepStoredTaxes)
{
    if (!targetDone)
        m_measureEngine->AppendAreaTargetCount(transformationID, measureID, areaID, count);
    double taxMaterial = option.taxMaterial;
    double taxInstallation = option.taxInstallation;
    QString fundingSourceName;
    // An option never carries taxes or a funding source: a reused transformation keeps its own.
    if (keepStoredTaxes)
        if (const TransformationV1* stored = m_measureEngine->GetTransformation(measureID, transformationID);
            stored && stored->actionV1) {
            // These are read before UpdateItemCosts writes all values at once. With a stored
            // material tax of 12, passing the option's own value would replace the 12.
            taxMaterial = stored->actionV1->unitMaterialTax;
            taxInstallation = stored->actionV1->unitInstallationTax;
            fundingSourceName = stored->actionV1->selectedFundingSourceName;
        }
    m_measureEngine->UpdateItemCosts(transformationID, option.UnitCost, option.InstallationCost,
                                     option.MaintananceItemCost, option.MaintananceInstalationCost,
                                     option.MaintananceOtherCost, option.UnitPrice, option.InstallationPrice,
                                     taxMaterial, taxInstallation, measureID, fundingSourceName);
    m_measureEngine->UpdateItemLifetime(transformationID, option.LifetimeYears, measureID);
    m_measureEngine->UpdateFile();
    if (m_automationDataRecommended) {
        m_automationDataRecommended->measureID = measureID;
        m_automationDataRecommended->tranformationID = transformationID;
        // Looked up again after the updates, so the JSON is the text as now stored. It is what
        // DoAddItemsAddRecommendedItem validates; a missing transformation gives an empty text.
        const TransformationV1* stored = m_measureEngine->GetTransformation(measureID, transformationID);
        m_automationDataRecommended->jsonString = stored && stored->actionV1 ? stored->actionV1->jsonObject : QString();
    }
}
