/*
 * Lists the items a recommended control could act on and edits the control targets held inside the
 * measures engine. CreateFrame finds the control's transformation and its target for the control's
 * area, and the rows are built only if both exist. Each row comes from the engine's flattened
 * items and options of an area and is tied to a stored target through MatchingTarget, both when
 * the rows are built and when they are applied. Ticks and percentages stay in the entries until
 * DoDone puts them into the target list, has the engine update the file and saves.
 */
#include "screens/inventory/itempopups/SubControllerControlledItemsRecommended.h"

#include "model/ApplicationContext.h"
#include "model/ItemTransport.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "platform/TextFormats.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/DocumentText.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/itempopups/ControlledItemsRows.h"
#include "shell/screenkit/PromptService.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {

// These texts are both written into new filters and compared with stored ones, so changing one
// would leave existing targets without a matching row.
const QString kHashMode = QStringLiteral("hash");
const QString kTransformationMode = QStringLiteral("transformation");

} // namespace

TSubControllerControlledItemsRecommended::TSubControllerControlledItemsRecommended(TScreenContext context)
    : TPopupHost(TPopupCoverAction::None), m_context(context),
      m_dto(std::make_unique<TSubControllerControlledItemsRecommendedDTO>())
{
    m_itemLookup.OnItemLookupObjectToString = [](const Entry* entry) { return entry->searchString; };
}

TSubControllerControlledItemsRecommended::~TSubControllerControlledItemsRecommended() = default;

QWidget* TSubControllerControlledItemsRecommended::CreateFrame(QWidget* cover)
{
    if (!m_dto->measureEngine || !m_dto->currentFile)
        throw qern::Exception(QStringLiteral("The controlled items need the measures engine and a file."));
    m_controlTransformation
        = m_dto->measureEngine->GetTransformation(m_dto->controlMeasureID, m_dto->controlTransformationID);
    if (m_controlTransformation && m_controlTransformation->actionV1)
        for (const auto& target : m_controlTransformation->actionV1->targets)
            if (target->areaCompareID == m_dto->controlAreaID) {
                // A plain pointer into the engine's document, used again in DoDone, so the engine
                // must keep this target alive while the popup is open.
                m_controlTargetItem = target.get();
                break;
            }
    // Without the transformation and its target there is nothing to keep the choice in.
    if (m_controlTargetItem)
        BuildRows();

    m_view = new TSubViewControlledItemsExisting(
        cover, {QStringLiteral("Ctl"), QStringLiteral("Savings %"), QStringLiteral("[Area] - Name")}, {40, 64, 359});
    m_view->lblTitle()->setText(kTitle.arg(m_dto->controlAreaName, m_dto->controlname));
    m_view->SetSource(this);
    ConnectButtons(m_view->btnDone(), nullptr);
    return m_view;
}

// Reads the percentage from the control item serialized in the transformation's action. It
// dereferences the transformation and its action unchecked, which holds because BuildRows runs
// only after a target was found in that action. An empty text, no item or no percentage gives 0.
double TSubControllerControlledItemsRecommended::DefaultSavingsPercentage() const
{
    const QString& text = m_controlTransformation->actionV1->jsonObject;
    if (text.isEmpty())
        return 0;
    try {
        const auto control = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(text);
        return control.get() ? control.get()->ControlEnergyConsumptionRateSavingsPercentage().value_or(0) : 0;
    } catch (const qern::Exception&) {
        return 0; // an item text that does not read has no savings to offer
    }
}

void TSubControllerControlledItemsRecommended::BuildRows()
{
    const QStringList controllable = ControllableClasses(m_dto->controlClassIdentifier);
    // Worked out once, since it depends on the control and not on the area or the candidate item.
    const double defaultPercentage = DefaultSavingsPercentage();
    for (TIBF_Area* area : m_dto->currentFile->Areas())
        AddAreaRows(qern::GuidToString(area->CompareID().value_or(QUuid())), area->Name(), controllable,
                    defaultPercentage);

    // The lookup gets pointers to entries that m_rows owns; each entry is its own heap object, so
    // sorting the pointers moves no entry.
    std::vector<Entry*> sorted;
    sorted.reserve(m_rows.size());
    for (const auto& entry : m_rows)
        sorted.push_back(entry.get());
    std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) {
        return ControlledItemsLess({a->isControlled, a->inControlArea, &a->searchString},
                                   {b->isControlled, b->inControlArea, &b->searchString});
    });
    m_itemLookup.SetItems(sorted, false);
}

// Makes at most one entry from each flattened row of the area. Entries copy the texts they need
// and keep no pointer into the engine's result. An area for which the engine returns nothing adds
// no rows.
void TSubControllerControlledItemsRecommended::AddAreaRows(const QString& areaID, const QString& areaName,
                                                           const QStringList& controllable, double defaultPercentage)
{
    TMeasuresEngine& engine = *m_dto->measureEngine;
    auto aio = engine.CollectItemsAndReplacementOptionsForArea(areaID, false, QString());
    if (!aio)
        return;
    const TFlattenedAreaItemsAndOptionsList flattened = engine.FlattenItemsAndReplacementOptionsForArea(*aio);
    for (const auto& row : flattened) {
        if (!IsClassOffered(controllable, row->classIdentifier) || !row->itemLink)
            continue;
        const TAreaItemWithOptions& source = *row->itemLink;
        // An index outside the list gives null instead of a bad access: with 2 options, -1 and 2
        // both give null. The kinds below that need an option then drop the row.
        const TOptionalReplacement* option
            = row->optionIndex >= 0 && row->optionIndex < int(source.optionalReplacements.size())
            ? source.optionalReplacements[std::size_t(row->optionIndex)].get()
            : nullptr;
        auto entry = std::make_unique<Entry>();
        QString name = row->name;
        switch (row->kind) {
        case TFlattenedAreaItemsAndOptionsType::isExisting:
            entry->areaItemHash = source.areaItem ? source.areaItem->AreaItemHashID() : source.itemHash;
            break;
        case TFlattenedAreaItemsAndOptionsType::isExistingWithRecommendation:
            // An existing item with a recommendation is listed as its replacement: it takes the
            // recommended name, then the same transformation ids as an added item, and no hash.
            name = row->recommendationName;
            [[fallthrough]];
        case TFlattenedAreaItemsAndOptionsType::isAdded:
            if (!option)
                continue;
            entry->isTransformationTarget = true;
            entry->targetMeasureID = option->responsibleMeasureID;
            entry->targetTransformationID = option->transformationID;
            break;
        case TFlattenedAreaItemsAndOptionsType::isAssociated:
            if (!option || row->associationIndex < 0 || row->associationIndex >= int(option->associatedItems.size()))
                continue;
            entry->isTransformationTarget = true;
            // The ids come from the associated item itself, not from the option it hangs on, so
            // the two can be controlled separately.
            entry->targetMeasureID = option->associatedItems[std::size_t(row->associationIndex)]->responsibleMeasureID;
            entry->targetTransformationID
                = option->associatedItems[std::size_t(row->associationIndex)]->transformationID;
            break;
        }
        // The control itself is no candidate.
        if (entry->isTransformationTarget && entry->targetMeasureID == m_dto->controlMeasureID
            && entry->targetTransformationID == m_dto->controlTransformationID)
            continue;
        entry->searchString = QStringLiteral("[%1] - %2").arg(areaName, name);
        entry->areaID = areaID;
        entry->classIdentifier = row->classIdentifier;
        entry->inControlArea = areaID == m_dto->controlAreaID;
        // Must follow the lines that set the area, the kind and the hash or transformation id,
        // because MatchingTarget compares these fields of the entry.
        const ControlTarget* target = MatchingTarget(*entry);
        entry->isControlled = target != nullptr;
        // A stored percentage wins over the default, even when it is 0. With a default of 24, a
        // row with a target at 10 opens checked at 10, and one without a target opens unchecked at
        // 24.
        entry->savingsPercentage = target ? target->controlSavingsPercentage : defaultPercentage;
        m_rows.push_back(std::move(entry));
    }
}

// Finds the first stored target for the entry's area whose filter names the same item. Targets
// without a filter match no row, so Done carries them over unchanged. The measure id takes no part
// in the match; it serves only to leave out the control itself.
ControlTarget* TSubControllerControlledItemsRecommended::MatchingTarget(const Entry& entry) const
{
    for (const auto& target : m_controlTargetItem->controlTargets) {
        if (!target->filter || target->areaCompareID != entry.areaID)
            continue;
        // A hash names an existing item, a transformation a recommended one.
        const Filter& filter = *target->filter;
        if (!entry.isTransformationTarget && filter.filterMode == kHashMode && filter.filterHash == entry.areaItemHash)
            return target.get();
        if (entry.isTransformationTarget && filter.filterMode == kTransformationMode
            && filter.transformationID == entry.targetTransformationID)
            return target.get();
    }
    return nullptr;
}

int TSubControllerControlledItemsRecommended::RowCount() const { return int(m_itemLookup.FilterCount()); }

bool TSubControllerControlledItemsRecommended::IsChecked(int row) const { return Row(row).isControlled; }

QString TSubControllerControlledItemsRecommended::CellText(int row, int column) const
{
    const Entry& entry = Row(row);
    switch (column) {
    case colSavingsPercentage: return qern::FloatToStr(entry.savingsPercentage);
    case colName: return entry.searchString;
    default: return {};
    }
}

bool TSubControllerControlledItemsRecommended::IsEditable(int column) const { return column == colSavingsPercentage; }

// Changes the entry alone; the percentage survives unticking, so ticking the row again brings back
// the same value.
void TSubControllerControlledItemsRecommended::Toggle(int row) { Row(row).isControlled = !Row(row).isControlled; }

void TSubControllerControlledItemsRecommended::SetCellText(int row, int column, const QString& text)
{
    if (column != colSavingsPercentage)
        return;
    Entry& entry = Row(row);
    if (!ParseSavingsPercentage(text, entry.savingsPercentage))
        m_context.prompts.ShowMessage(kNotANumberText.arg(text, qern::FloatToStr(entry.savingsPercentage)));
}

void TSubControllerControlledItemsRecommended::SearchChanged(const QString& text) { m_itemLookup.Filter(text); }

bool TSubControllerControlledItemsRecommended::DoDone()
{
    // Nothing was listed in this case, so it ends without updating or saving the file.
    if (!m_controlTargetItem)
        return true;
    auto& targets = m_controlTargetItem->controlTargets;
    // The engine's documents are the screen's, which its leave stores: the
    // Done edits copies, and a save that fails gives the documents back the
    // very targets they held (the file's own columns are put back by the Done).
    TDtoList<ControlTarget> held = std::move(targets);
    targets.clear();
    // Writing each target to text and parsing it back makes a deep copy, so edits to the new list
    // cannot reach the objects in held.
    for (const auto& target : held)
        targets.push_back(qern::dto::ParseDocument<ControlTarget>(qern::dto::WriteDocument(*target)));
    try {
        // The order matters: the rows go into the engine's targets, the engine then updates the
        // file from them, and the save comes last.
        ApplyRows(targets);
        m_dto->measureEngine->UpdateFile();
        m_context.application.SaveAnchor();
    } catch (...) {
        // Puts the original objects back into the same list, then passes the error on to the
        // caller.
        targets = std::move(held);
        throw;
    }
    return true;
}

// The list passed in must be the controlTargets of m_controlTargetItem, because MatchingTarget
// searches that one. With targets A at 20 and B at 20, and rows A unchecked, B at 35 and C newly
// checked at 10, the result is B at 35 followed by C at 10.
void TSubControllerControlledItemsRecommended::ApplyRows(std::vector<std::unique_ptr<ControlTarget>>& targets) const
{
    // Removals run before the additions, so an unchecked row cannot delete a target that a checked
    // row has just created or updated.
    for (const auto& entry : m_rows)
        if (!entry->isControlled)
            if (const ControlTarget* target = MatchingTarget(*entry))
                std::erase_if(targets, [target](const auto& owned) { return owned.get() == target; });
    for (const auto& entry : m_rows) {
        if (!entry->isControlled)
            continue;
        // The search also sees targets appended earlier in this loop, so two checked rows with the
        // same area and hash share one target, and the later row's percentage stays.
        if (ControlTarget* target = MatchingTarget(*entry)) {
            target->controlSavingsPercentage = entry->savingsPercentage;
            continue;
        }
        auto target = std::make_unique<ControlTarget>();
        target->controlSavingsPercentage = entry->savingsPercentage;
        target->areaCompareID = entry->areaID;
        target->filter = std::make_unique<Filter>();
        // The filter must carry the fields MatchingTarget compares for this kind of row, or the
        // row would open unchecked next time.
        if (entry->isTransformationTarget) {
            target->filter->filterMode = kTransformationMode;
            target->filter->transformationID = entry->targetTransformationID;
        } else {
            target->filter->filterMode = kHashMode;
            target->filter->filterHash = entry->areaItemHash;
            target->filter->classIdentifier = entry->classIdentifier;
        }
        targets.push_back(std::move(target));
    }
}
