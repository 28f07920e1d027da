/*
 * Collects replacement candidates source by source, in an order that matters because the list
 * keeps the first row of a title and later ones add just their count. For an item the same-hash
 * transformations come first, then automatic items, then items used elsewhere; an area has no hash
 * and starts with the automatic items. Each source reads the item's JSON text through Summary,
 * skips what does not decode, and fills the origin fields of the row that AddOption returns. The
 * engine, the file and the summary cache are borrowed, so they must outlive the builder.
 */
#include "screens/inventory/models/ReplacementOptionBuilder.h"

#include "model/entities/BuildingFoundation.h"
#include "proposal/EngineItems.h"
#include "proposal/MeasureHelper.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/lists/AreaItemSummary.h"

namespace {

const QString kProposalUsage = QStringLiteral("Proposal");

// Measures used as proposals are left out, so they offer no options and add nothing to the use
// counts. The pointers are borrowed from the engine's document; without a document the vector is
// empty.
std::vector<Measure*> FileMeasuresNotProposals(TMeasuresEngine& engine)
{
    std::vector<Measure*> measures;
    if (TMeasures* all = engine.GetMeasures())
        for (const auto& measure : all->items)
            if (measure->usage != kProposalUsage)
                measures.push_back(measure.get());
    return measures;
}

// Added up in 64 bits, because two counts of 2147483647 already come to 4294967294, past a 32-bit
// integer.
qint64 SumOfTargetCounts(const TransformationActionV1& action)
{
    qint64 sum = 0;
    for (const auto& target : action.targets)
        sum += target->count;
    return sum;
}

// Copies costs and the lifetime but no prices. AddSameHash adds the prices itself; rows from
// AddUsedItems go without them.
void CopyUsedCosts(const TransformationActionV1& action, TViewModelReplacementTableData& row)
{
    row.UnitCost = action.unitItemCost;
    row.InstallationCost = action.unitInstallationCost;
    row.MaintananceItemCost = action.unitMaintenanceItemCost;
    row.MaintananceInstalationCost = action.unitMaintenanceLaborCost;
    row.MaintananceOtherCost = action.unitMaintenanceOtherCost;
    row.LifetimeYears = action.estimatedUnitLifetimeYears;
}

std::optional<TDecodedItemSummary> Decode(const QString& itemJSON)
{
    const std::optional<TAreaItemSummary> item = ReadAreaItemSummary(itemJSON);
    if (!item)
        return std::nullopt;
    return TDecodedItemSummary{item->Name, item->ClassIdentifier, item->AreaItemHashID};
}

} // namespace

std::optional<TDecodedItemSummary> TDecodedItemSummaries::Find(const QString& itemJSON)
{
    // A text that fails to decode is stored as an empty optional, so the failure is remembered as
    // well. The result is returned by value, so a later insert that moves the hash's entries does
    // not touch what a caller holds.
    auto found = m_byText.constFind(itemJSON);
    if (found == m_byText.constEnd())
        found = m_byText.insert(itemJSON, Decode(itemJSON));
    return *found;
}

// Const for the builder, although a call may add to the cache: the cache is reached through a
// pointer.
std::optional<TDecodedItemSummary> TReplacementOptionBuilder::Summary(const QString& itemJSON) const
{
    return m_options.summaries ? m_options.summaries->Find(itemJSON) : Decode(itemJSON);
}

TReplacementOptionBuilder::TReplacementOptionBuilder(TMeasuresEngine& engine, TIBF_File* file,
                                                     TReplacementOptionBuilderOptions options)
    : m_engine(engine), m_file(file), m_options(options)
{ }

TReplacementOptionList::Rows TReplacementOptionBuilder::ForItem(TIBF_AreaItem* existing, TIBF_Area* area)
{
    TReplacementOptionList list;
    if (!existing)
        return list.TakeRows();
    const QString hash = existing->AreaItemHashID();
    const QString classIdentifier = existing->ClassIdentifier();
    // The order of the three calls decides which origin a shared title keeps. A title found here
    // with 3 units and again by AddUsedItems with 2 stays a same-hash row, with a useCount of 5.
    AddSameHash(list, hash);
    AddQualifiedAutoItemsForItem(list, existing, area);
    AddUsedItems(list, &hash, &classIdentifier);
    return list.TakeRows();
}

TReplacementOptionList::Rows TReplacementOptionBuilder::ForArea(TIBF_Area* qualifyingArea, TIBF_Area* choiceArea)
{
    TReplacementOptionList list;
    AddQualifiedAutoItemsForArea(list, qualifyingArea, choiceArea);
    // The two nulls mean no hash to skip and no class to match, so transformations without a
    // filter are listed here too.
    AddUsedItems(list, nullptr, nullptr);
    return list.TakeRows();
}

void TReplacementOptionBuilder::AddSameHash(TReplacementOptionList& list, const QString& hash)
{
    for (Measure* measure : FileMeasuresNotProposals(m_engine))
        for (const auto& transformation : measure->transformations) {
            // Both parts are optional in a transformation. A missing one, a filter that does not
            // work by hash, another hash or an action without an item text passes over it before
            // anything is decoded.
            const Filter* filter = transformation->filter.get();
            const TransformationActionV1* action = transformation->actionV1.get();
            if (!filter || !action || filter->filterMode != QStringLiteral("hash") || filter->filterHash != hash
                || action->jsonObject.isEmpty())
                continue;
            const std::optional<TDecodedItemSummary> item = Summary(action->jsonObject);
            if (!item)
                continue; // an unreadable item offers nothing
            // Null means the title is already listed and has taken the units; its ids and costs
            // belong to the first origin and must not be overwritten here.
            TViewModelReplacementTableData* row
                = list.AddOption(item->name, true, true, false, SumOfTargetCounts(*action));
            if (!row)
                continue;
            if (m_options.withHash)
                row->hash = item->hash;
            row->itemType = TViewModelReplacementTableDataType::fromExistingMeasureWithSameHash;
            row->measureID = measure->id;
            row->transformationID = transformation->id;
            CopyUsedCosts(*action, *row);
            row->UnitPrice = action->unitItemPrice;
            row->InstallationPrice = action->unitInstallationPrice;
        }
}

namespace {

// The automatic items of the qualified measures, as rows of one origin.
template <typename AutoItemsOf, typename Summarize>
void AddAutoItems(TReplacementOptionList& list, const std::vector<Measure*>& qualified, bool fromProgram, bool withHash,
                  AutoItemsOf autoItemsOf, Summarize summarize)
{
    // The two callables carry what differs between an item and an area, so one loop serves both.
    // An automatic item has no uses to count: it passes 0, and meeting a title already listed
    // leaves that row's count as it was.
    for (Measure* measure : qualified)
        for (AutomaticAreaItemReplacement* automatic : autoItemsOf(measure)) {
            const std::optional<TDecodedItemSummary> item = summarize(automatic->jsonObject);
            if (!item)
                continue;
            TViewModelReplacementTableData* row = list.AddOption(item->name, false, false, true, 0);
            if (!row)
                continue;
            if (withHash)
                row->hash = item->hash;
            row->itemType = fromProgram ? TViewModelReplacementTableDataType::fromProgramMeasureAutoItem
                                        : TViewModelReplacementTableDataType::fromExistingMeasureAutoItem;
            row->measureID = measure->id;
            // An automatic item is found again by its measure's id and its index in that measure;
            // no transformation id is set on these rows.
            row->autoItemIndex = automatic->arrayIndex;
            row->UnitCost = automatic->unitItemCost;
            if (!fromProgram) // a program's template carries no price of the file
                row->UnitPrice = automatic->unitItemCost;
            row->InstallationCost = automatic->unitInstallationCost;
            row->LifetimeYears = automatic->estimatedUnitLifetimeYears;
        }
}

// The pointers lead into templates, so the caller must keep that object alive for as long as it
// uses the vector.
std::vector<Measure*> TemplateMeasures(const TMeasureTemplates& templates)
{
    std::vector<Measure*> measures;
    for (const auto& group : templates.measures)
        if (group)
            for (const auto& measure : group->items)
                measures.push_back(measure.get());
    return measures;
}

} // namespace

void TReplacementOptionBuilder::AddQualifiedAutoItemsForItem(TReplacementOptionList& list, TIBF_AreaItem* existing,
                                                             TIBF_Area* area)
{
    const auto summarize = [this](const QString& itemJSON) { return Summary(itemJSON); };
    // The engine is given the existing item and no area here; AddQualifiedAutoItemsForArea passes
    // the reverse.
    const auto autoItemsOf = [this, existing](Measure* measure) {
        return m_engine.GetAutomaticReplacementItems(measure, existing, nullptr);
    };
    const auto qualify = [this, existing, area](const std::vector<Measure*>& measures) {
        std::vector<Measure*> qualified;
        TDtoList<TMeasureQualificationResult> results; // only which measures qualify counts here
        m_engine.GetListOfPrequalifiedMeasuresForSpecificAreaItem(measures, existing, area, qualified, results);
        return qualified;
    };
    // The file's own measures go before the templates, so for a title found in both the file's row
    // stays, with its ids.
    AddAutoItems(list, qualify(FileMeasuresNotProposals(m_engine)), false, m_options.withHash, autoItemsOf, summarize);
    if (!m_options.withProgramTemplates)
        return;
    // Declared in this scope and not inside a helper, because the qualified measures point into it
    // until AddAutoItems returns.
    TMeasureTemplates templates;
    templates.SetFile(m_file, false);
    AddAutoItems(list, qualify(TemplateMeasures(templates)), true, m_options.withHash, autoItemsOf, summarize);
}

void TReplacementOptionBuilder::AddQualifiedAutoItemsForArea(TReplacementOptionList& list, TIBF_Area* qualifyingArea,
                                                             TIBF_Area* choiceArea)
{
    const auto summarize = [this](const QString& itemJSON) { return Summary(itemJSON); };
    const auto autoItemsOf = [this, choiceArea](Measure* measure) {
        return m_engine.GetAutomaticReplacementItems(measure, nullptr, choiceArea);
    };
    // The qualifying call takes qualifyingArea, while the lambda above gives choiceArea to the
    // engine for the items' choice conditions. The two may be different areas, so they must not be
    // swapped.
    const auto qualify = [this, qualifyingArea](const std::vector<Measure*>& measures) {
        std::vector<Measure*> qualified;
        m_engine.GetListOfPrequalifiedMeasuresForSpecificArea(measures, qualifyingArea, qualified);
        return qualified;
    };
    // The hash argument is false whatever the withHash option says, so automatic items listed for
    // an area carry no item hash.
    AddAutoItems(list, qualify(FileMeasuresNotProposals(m_engine)), false, false, autoItemsOf, summarize);
    if (!m_options.withProgramTemplates)
        return;
    TMeasureTemplates templates;
    templates.SetFile(m_file, false);
    AddAutoItems(list, qualify(TemplateMeasures(templates)), true, false, autoItemsOf, summarize);
}

void TReplacementOptionBuilder::AddUsedItems(TReplacementOptionList& list, const QString* skipHash,
                                             const QString* classIdentifier)
{
    for (Measure* measure : FileMeasuresNotProposals(m_engine))
        for (const auto& transformation : measure->transformations) {
            const Filter* filter = transformation->filter.get();
            const TransformationActionV1* action = transformation->actionV1.get();
            if (!action || action->jsonObject.isEmpty())
                continue;
            // The replacement list reads only filtered transformations other than the item's own.
            if (skipHash && (!filter || filter->filterHash == *skipHash))
                continue;
            // Decoding waits until the cheaper tests have passed, so the texts of transformations
            // that are skipped are not parsed.
            const std::optional<TDecodedItemSummary> item = Summary(action->jsonObject);
            // An item of another class is dropped when a class was given. Given none, every item
            // that can be read goes through.
            if (!item || (classIdentifier && item->classIdentifier != *classIdentifier))
                continue;
            TViewModelReplacementTableData* row
                = list.AddOption(item->name, true, false, false, SumOfTargetCounts(*action));
            if (!row)
                continue;
            // A given skipHash also tells that the list replaces an item; without it, as for an
            // area, the rows get no hash.
            if (m_options.withHash && skipHash)
                row->hash = item->hash;
            row->itemType = TViewModelReplacementTableDataType::fromUsedInOtherMeasure;
            row->measureID = measure->id;
            row->transformationID = transformation->id;
            CopyUsedCosts(*action, *row);
        }
}
