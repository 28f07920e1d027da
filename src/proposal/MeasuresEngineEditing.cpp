// The engine's reading and editing of the measure and proposal documents.

#include "model/ApplicationContext.h"
#include "model/ItemTransport.h"
#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Clock.h"
#include "platform/TextFormats.h"
#include "proposal/DocumentLookups.h"
#include "proposal/EngineItems.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/ProposalEngineErrors.h"

#include <algorithm>

namespace {

// Finds, creates, changes and deletes entries in the two documents the engine holds, fileMeasures
// and fileProposals; either pointer may be null, and adding the first entry creates its document.
// A proposal stores measure ids, not measures, so work goes from proposal to measure to
// transformation or incentive, and deleting a measure must also clear the ids that name it.
// Measures with an empty or Collection usage are the collectors; a proposal works on copies of
// them marked Proposal. Removing an area's occurrence can cascade to companion transformations, to
// the transformation itself and to its measure. Pointers handed out are not owned by the caller
// and die with their entry.
const QString kHash = QStringLiteral("hash");
const QString kTransformationMode = QStringLiteral("transformation");
const QString kAssociated = QStringLiteral("associated");
const QString kUsageProposal = QStringLiteral("Proposal");
const QString kUsageCollection = QStringLiteral("Collection");

QString NewID() { return qern::GuidToString(qern::NewGuid()); }

// A new entry with a fresh id at the end of list.
template <typename T>
T* AppendNew(TDtoList<T>& list)
{
    auto entry = std::make_unique<T>();
    entry->id = NewID();
    list.push_back(std::move(entry));
    // The list owns the entry through a unique_ptr, so this pointer stays good when the list grows
    // and ends only when the entry is erased.
    return list.back().get();
}

// Erases and destroys the first entry with the id. The result says whether there was one, which
// DeleteMeasure and DeleteMeasureIncentive use to decide what to do next.
template <typename T>
bool RemoveByID(TDtoList<T>& list, const QString& id)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry->id == id; });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// The mode is tested along with the hash, so a filter that selects by something else does not
// match on its hash field. A transformation without a filter does not match.
bool HasHashFilter(const TransformationV1& transformation, const QString& hash)
{
    return transformation.filter && transformation.filter->filterMode == kHash
        && transformation.filter->filterHash == hash;
}

// True when the transformation is a companion of transformationID. The link is held on the
// companion's side only, so finding the companions of a transformation means scanning the
// measure's whole list.
bool Accompanies(const TransformationV1& transformation, const QString& transformationID)
{
    return transformation.operation == kAssociated && transformation.filter
        && transformation.filter->filterMode == kTransformationMode
        && transformation.filter->transformationID == transformationID;
}

} // namespace

// ---------------------------------------------------------------- lookups

Proposal* TMeasuresEngine::GetProposal(const QString& id) const
{
    return fileProposals ? FindByID(fileProposals->items, id) : nullptr;
}

// Null both when no measures document exists and when the id is unknown; callers treat the two
// cases alike.
Measure* TMeasuresEngine::GetMeasure(const QString& measureID) const
{
    return fileMeasures ? FindByID(fileMeasures->items, measureID) : nullptr;
}

// Both ids are needed: AddMeasure keeps transformation ids in its copies, so a collector measure
// and a proposal's copy of it can hold different transformations under one id.
TransformationV1* TMeasuresEngine::GetTransformation(const QString& measureID, const QString& transformationID) const
{
    Measure* measure = GetMeasure(measureID);
    return measure ? FindByID(measure->transformations, transformationID) : nullptr;
}

// Takes the transformation id before the measure id, the reverse of GetTransformation. Both are
// strings, so the compiler will not notice a swap.
AreaTarget* TMeasuresEngine::GetOccurence(const QString& transformationID, const QString& measureID,
                                          const QString& areaID) const
{
    TransformationV1* transformation = GetTransformation(measureID, transformationID);
    if (!transformation || !transformation->actionV1)
        return nullptr;
    return FindTarget(*transformation->actionV1, areaID);
}

// Returns the first holder in document order. Copies made by AddMeasure share their transformation
// ids, so where several measures hold the id, the earliest in the document wins.
Measure* TMeasuresEngine::FindMeasureForTransformation(const QString& transformationID) const
{
    if (!fileMeasures)
        return nullptr;
    for (const auto& measure : fileMeasures->items)
        if (FindByID(measure->transformations, transformationID))
            return measure.get();
    return nullptr;
}

// The manual incentives of all measures are searched before any calculated ones, so a manual match
// in a late measure wins over a calculated match in an early one.
Measure* TMeasuresEngine::FindMeasureForIncentive(const QString& incentiveID) const
{
    if (!fileMeasures)
        return nullptr;
    for (const auto& measure : fileMeasures->items)
        if (FindByID(measure->manualIncentives, incentiveID))
            return measure.get();
    for (const auto& measure : fileMeasures->items)
        if (FindByID(measure->calculatedIncentives, incentiveID))
            return measure.get();
    return nullptr;
}

ManualIncentive* TMeasuresEngine::GetMeasureIncentiveManual(const QString& measureID, const QString& itemID) const
{
    Measure* measure = GetMeasure(measureID);
    return measure ? FindByID(measure->manualIncentives, itemID) : nullptr;
}

CalculatedIncentive* TMeasuresEngine::GetMeasureIncentiveCalculated(const QString& measureID,
                                                                    const QString& itemID) const
{
    Measure* measure = GetMeasure(measureID);
    return measure ? FindByID(measure->calculatedIncentives, itemID) : nullptr;
}

// Covers the measures the proposal names directly, in its order, without their dependencies. Ids
// that no longer lead to a measure are skipped.
std::vector<ManualIncentive*> TMeasuresEngine::GetMeasureIncentivesForProposalManual(const QString& proposalID) const
{
    std::vector<ManualIncentive*> result;
    if (Proposal* proposal = GetProposal(proposalID)) {
        for (const QString& measureID : proposal->measureIDs)
            if (Measure* measure = GetMeasure(measureID))
                for (const auto& incentive : measure->manualIncentives)
                    result.push_back(incentive.get());
    }
    return result;
}

// Walks the proposal as the manual variant does; the pointers belong to the measures and end with
// them.
std::vector<CalculatedIncentive*>
TMeasuresEngine::GetMeasureIncentivesForProposalCalculated(const QString& proposalID) const
{
    std::vector<CalculatedIncentive*> result;
    if (Proposal* proposal = GetProposal(proposalID)) {
        for (const QString& measureID : proposal->measureIDs)
            if (Measure* measure = GetMeasure(measureID))
                for (const auto& incentive : measure->calculatedIncentives)
                    result.push_back(incentive.get());
    }
    return result;
}

AdditionalCostItem* TMeasuresEngine::GetAddtionalProposalItem(const QString& proposalID, const QString& itemID) const
{
    Proposal* proposal = GetProposal(proposalID);
    return proposal ? FindByID(proposal->additionalCosts, itemID) : nullptr;
}

ManualIncentive* TMeasuresEngine::GetAdditionalProposalIncentive(const QString& proposalID, const QString& itemID) const
{
    Proposal* proposal = GetProposal(proposalID);
    return proposal ? FindByID(proposal->additionalProposalIncentives, itemID) : nullptr;
}

// An empty usage counts as a collector too. CountDocuments repeats this test on its own documents,
// so the two must change together.
std::vector<Measure*> TMeasuresEngine::GetCollectorMeasures() const
{
    std::vector<Measure*> result;
    if (fileMeasures) {
        for (const auto& measure : fileMeasures->items)
            if (measure->usage.isEmpty() || measure->usage == kUsageCollection)
                result.push_back(measure.get());
    }
    return result;
}

// Depth-first walk that adds a measure after everything it depends on, and once only. If A scopes
// B and C, and B scopes C, starting at A gives C, B, A. The result check skips finished measures,
// while path holds those still being walked, so A and B scoping each other give B, A when started
// at A.
void TMeasuresEngine::CollectDependencies(const QString& measureID, std::vector<Measure*>& result,
                                          std::vector<const Measure*>& path) const
{
    Measure* measure = GetMeasure(measureID);
    if (!measure || std::find(result.begin(), result.end(), measure) != result.end())
        return;
    // A measure already on the path closes a cycle: the walk stops there.
    if (std::find(path.begin(), path.end(), measure) != path.end())
        return;
    path.push_back(measure);
    for (const QString& dependency : measure->scopeMeasureIDs)
        CollectDependencies(dependency, result, path);
    path.pop_back();
    result.push_back(measure);
}

// The measure itself comes last, after its dependencies; an unknown id gives an empty list.
std::vector<Measure*> TMeasuresEngine::GetMeasureDependencyList(const QString& measureID) const
{
    std::vector<Measure*> result;
    std::vector<const Measure*> path;
    CollectDependencies(measureID, result, path);
    return result;
}

// All walks share one result, so a dependency of several measures is listed once, at its first
// place. The path is empty again after each walk, because every push is paired with a pop.
std::vector<Measure*> TMeasuresEngine::GetMeasuresForProposal(const QString& proposalID) const
{
    std::vector<Measure*> result;
    if (Proposal* proposal = GetProposal(proposalID)) {
        std::vector<const Measure*> path;
        for (const QString& measureID : proposal->measureIDs)
            CollectDependencies(measureID, result, path);
    }
    return result;
}

// Dependencies are checked as well as the measures the proposal names. A proposal that is unknown
// or has no measures gives true, as nothing in its list contradicts it.
bool TMeasuresEngine::CheckProposalOnlyContainsProposalMeasures(const QString& proposalD) const
{
    for (Measure* measure : GetMeasuresForProposal(proposalD))
        if (measure->usage != kUsageProposal)
            return false;
    return true;
}

// An empty areaID asks for companions in any area, including those without an action. With an area
// given, a companion must have an occurrence there.
std::vector<TransformationV1*> TMeasuresEngine::FindAssociatedItems(const QString& searchMeasureID,
                                                                    const QString& associatedTransformationID,
                                                                    const QString& areaID) const
{
    std::vector<TransformationV1*> result;
    Measure* measure = GetMeasure(searchMeasureID);
    if (!measure)
        return result;
    for (const auto& transformation : measure->transformations) {
        if (!Accompanies(*transformation, associatedTransformationID))
            continue;
        if (!areaID.isEmpty() && !(transformation->actionV1 && FindTarget(*transformation->actionV1, areaID)))
            continue;
        result.push_back(transformation.get());
    }
    return result;
}

// Returns the id of the first match within this one measure, or an empty string when the measure
// or the match is missing.
QString TMeasuresEngine::FindChangeCountTransformation(const QString& itemHash, const QString& measureID) const
{
    if (Measure* measure = GetMeasure(measureID)) {
        for (const auto& transformation : measure->transformations)
            if (transformation->operation == QLatin1String("changeCount") && HasHashFilter(*transformation, itemHash))
                return transformation->id;
    }
    return QString();
}

// Lists the notes on additions and exchanges in collector measures; proposal copies are left out,
// so a note is not repeated for each proposal.
std::vector<TRecommendedNoteInfo> TMeasuresEngine::GetRecommendedNotes() const
{
    std::vector<TRecommendedNoteInfo> result;
    for (Measure* measure : GetCollectorMeasures()) {
        for (const auto& transformation : measure->transformations) {
            if (transformation->operation != QLatin1String("add")
                && transformation->operation != QLatin1String("exchange"))
                continue;
            if (!transformation->actionV1 || transformation->actionV1->note.isEmpty())
                continue;
            // An item that cannot be decoded still yields its note, with an empty name. Dropping
            // it would make this list shorter than GetRecommendedNoteCount says.
            TDecodedItem item = TryDecodeItem(transformation->actionV1->jsonObject);
            result.push_back(
                {measure->id, transformation->id, transformation->actionV1->note, item ? item->Name() : QString()});
        }
    }
    return result;
}

namespace {

// Notes of the collector measures' additions and exchanges.
int RecommendedNoteCount(const std::vector<Measure*>& collectors)
{
    // Uses the same conditions as GetRecommendedNotes but decodes no items, so counting is cheaper
    // and still matches the length of that list.
    int count = 0;
    for (const Measure* measure : collectors)
        for (const auto& transformation : measure->transformations)
            if ((transformation->operation == QLatin1String("add")
                 || transformation->operation == QLatin1String("exchange"))
                && transformation->actionV1 && !transformation->actionV1->note.isEmpty())
                ++count;
    return count;
}

} // namespace

int TMeasuresEngine::GetRecommendedNoteCount() const { return RecommendedNoteCount(GetCollectorMeasures()); }

// Counts from documents read into locals and leaves the engine's own documents alone. A null file
// is read as three empty texts.
TMeasuresEngine::TDocumentCounts TMeasuresEngine::CountDocuments(const TIBF_File* file)
{
    // Read as SetFile reads them, so the same documents raise the same errors.
    const std::unique_ptr<TMeasures> measures = qern::model::ReadStoredDocument(
        file, QStringLiteral("FileMeasures"), file ? file->FileMeasures().value_or(QString()) : QString(),
        [](const QString& text) { return MeasuresFromJSON(text); });
    const std::unique_ptr<Proposals> proposals = qern::model::ReadStoredDocument(
        file, QStringLiteral("FileProposals"), file ? file->FileProposals().value_or(QString()) : QString(),
        [](const QString& text) { return ProposalsFromJSON(text); });
    // The configuration adds nothing to the counts. It is read, and its result dropped, only so
    // that its errors surface here too.
    qern::model::ReadStoredDocument(file, QStringLiteral("Configuration"),
                                    file ? file->Configuration().value_or(QString()) : QString(),
                                    [](const QString& text) { return JSONModel_FileConfigItems::FromString(text); });
    TDocumentCounts counts;
    counts.measures = int(measures->items.size());
    counts.proposals = int(proposals->items.size());
    std::vector<Measure*> collectors;
    // The collector test of GetCollectorMeasures, repeated because that method looks at
    // fileMeasures and not at the local document.
    for (const auto& measure : measures->items)
        if (measure->usage.isEmpty() || measure->usage == kUsageCollection)
            collectors.push_back(measure.get());
    counts.recommendedNotes = RecommendedNoteCount(collectors);
    return counts;
}

// ---------------------------------------------------------------- proposals

QString TMeasuresEngine::AddProposal(const QString& title, const QString& assumptions)
{
    if (!fileProposals)
        fileProposals = std::make_unique<Proposals>();
    auto proposal = std::make_unique<Proposal>();
    proposal->id = NewID();
    proposal->title = title;
    proposal->assumptions = assumptions;
    // Kept before the move below, which leaves the local proposal pointer null.
    const QString id = proposal->id;
    fileProposals->items.push_back(std::move(proposal));
    // Both calls find the proposal by id, so they must come after it has been stored; earlier they
    // would find nothing to work on.
    UpdateLastChanged(id);
    AddCollectorMeasureClonesToProposal(id);
    return id;
}

void TMeasuresEngine::DeleteProposal(const QString& id)
{
    Proposal* proposal = GetProposal(id);
    if (!proposal)
        return;
    // Copied first: deleting a measure also takes its id out of the proposal.
    const QStringList measureIDs = proposal->measureIDs;
    for (const QString& measureID : measureIDs) {
        // Only the proposal's own copies go; a collector measure it names holds
        // the file's recommendations and stays.
        Measure* measure = GetMeasure(measureID);
        if (measure && measure->usage == kUsageProposal)
            DeleteMeasure(measureID);
    }
    // Comes last because DeleteMeasure edits the proposals' id lists, this one included, while the
    // loop runs. After this line the proposal pointer is dead.
    RemoveByID(fileProposals->items, id);
}

// Both ends must exist, otherwise nothing is added, so this does not create a reference to a
// missing measure. The id is appended without looking whether the proposal already names it.
void TMeasuresEngine::AddMeasureToProposal(const QString& proposalID, const QString& measureID)
{
    Proposal* proposal = GetProposal(proposalID);
    if (proposal && GetMeasure(measureID))
        proposal->measureIDs.append(measureID);
}

void TMeasuresEngine::AddCollectorMeasureClonesToProposal(const QString& proposalID)
{
    // AddMeasure appends to the list the collectors come from. The loop runs over a separate
    // vector of pointers, so it neither trips over that growth nor meets the new copies.
    for (Measure* collector : GetCollectorMeasures()) {
        const QString newID = AddMeasure(*collector, true);
        AddMeasureToProposal(proposalID, newID);
    }
}

void TMeasuresEngine::UpdateLastChanged(const QString& proposalID)
{
    Proposal* proposal = GetProposal(proposalID);
    if (!proposal)
        return;
    // Whole days are written as the date alone.
    proposal->lastChanged = qern::FormatDateTimeRule(qern::Now());
    // Without an application context the user id is cleared, so a new date does not stay paired
    // with an earlier user.
    IApplicationContext* app = AppContext();
    proposal->lastChangedUserOID = app ? app->GetUserID() : QString();
}

AdditionalCostItem* TMeasuresEngine::AddAddtionalProposalItem(const QString& proposalID)
{
    Proposal* proposal = GetProposal(proposalID);
    return proposal ? AppendNew(proposal->additionalCosts) : nullptr;
}

void TMeasuresEngine::DeleteAddtionalProposalItem(const QString& proposalID, const QString& itemID)
{
    if (Proposal* proposal = GetProposal(proposalID))
        RemoveByID(proposal->additionalCosts, itemID);
}

ManualIncentive* TMeasuresEngine::AddAdditionalProposalIncentive(const QString& proposalID)
{
    Proposal* proposal = GetProposal(proposalID);
    return proposal ? AppendNew(proposal->additionalProposalIncentives) : nullptr;
}

void TMeasuresEngine::DeleteAdditionalProposalIncentive(const QString& proposalID, const QString& itemID)
{
    if (Proposal* proposal = GetProposal(proposalID))
        RemoveByID(proposal->additionalProposalIncentives, itemID);
}

// ---------------------------------------------------------------- measures and incentives

QString TMeasuresEngine::AddMeasure(const Measure& theMeasure, bool useForProposal)
{
    if (!fileMeasures)
        fileMeasures = std::make_unique<TMeasures>();
    // A copy through the document text shares nothing with the source.
    auto copy = std::make_unique<Measure>();
    Measure::Fields().Read(*copy, Measure::Fields().Write(theMeasure));
    // The measure and its incentives get fresh ids, but transformations keep theirs. Companion
    // filters inside the copy therefore still point at the right transformation, and
    // EqualizeProposalMeasures and CopyProposalCostAndPricing can match copies by id; renewing the
    // ids here would break both.
    copy->id = NewID();
    for (const auto& incentive : copy->manualIncentives)
        incentive->id = NewID();
    for (const auto& incentive : copy->calculatedIncentives)
        incentive->id = NewID();
    // The source is recorded in one of two fields: a proposal copy remembers its collector, which
    // later matching depends on, and a new collector remembers its template.
    if (useForProposal) {
        copy->collectorMeasureID = theMeasure.id;
        copy->usage = kUsageProposal;
    } else {
        copy->templateMeasureID = theMeasure.id;
        copy->usage = kUsageCollection;
    }
    const QString id = copy->id;
    fileMeasures->items.push_back(std::move(copy));
    return id;
}

// The id is read again after the measure is destroyed, so pass a string of your own and not a
// reference to the measure's id field. An unknown id changes nothing.
void TMeasuresEngine::DeleteMeasure(const QString& measureID)
{
    if (!fileMeasures || !RemoveByID(fileMeasures->items, measureID))
        return;
    // References to the deleted measure go next: one from each proposal and one from each
    // remaining measure's scope, the first found in each list.
    if (fileProposals)
        for (const auto& proposal : fileProposals->items)
            proposal->measureIDs.removeOne(measureID);
    for (const auto& measure : fileMeasures->items)
        measure->scopeMeasureIDs.removeOne(measureID);
}

ManualIncentive* TMeasuresEngine::AddMeasureIncentive(const QString& measureID)
{
    Measure* measure = GetMeasure(measureID);
    return measure ? AppendNew(measure->manualIncentives) : nullptr;
}

// The caller need not know the kind of incentive: the calculated list is tried only when the
// manual one had no such id.
void TMeasuresEngine::DeleteMeasureIncentive(const QString& measureID, const QString& itemID)
{
    Measure* measure = GetMeasure(measureID);
    if (measure && !RemoveByID(measure->manualIncentives, itemID))
        RemoveByID(measure->calculatedIncentives, itemID);
}

// ---------------------------------------------------------------- transformations

QString TMeasuresEngine::AppendTransformation(Measure* measure, std::unique_ptr<TransformationV1> transformation)
{
    // A null transformation gives an empty id and leaves the measure as it was.
    if (!transformation)
        return QString();
    const QString id = transformation->id;
    // Without a measure the transformation is destroyed on return, yet its id is still handed
    // back. An id from the Append methods is therefore no proof that something was stored.
    if (!measure)
        return id;
    // Ids must be unique within a measure, since lookup, deletion and companion filters go by id
    // alone. The same id in another measure is allowed and normal for copies.
    if (FindByID(measure->transformations, id))
        throw EProposalEngineError(QStringLiteral("Transformation with same id detected"));
    measure->transformations.push_back(std::move(transformation));
    return id;
}

namespace {

double DefaultLifetimeYears()
{
    IApplicationContext* app = AppContext();
    return app ? app->DefaultLifetimeYears() : 5.0;
}

// The unit costs and lifetime an action takes from its item.
void TakeItemCosts(TransformationActionV1& action, const TIBF_AreaItem& item)
{
    // Costs the item does not give become 0, and both prices restart at 0. For example, a labor
    // cost of 40 with no material cost gives an installation cost of 40 and an item cost of 0.
    // Maintenance labor, taxes and the funding source are not touched.
    action.unitInstallationCost = item.LaborCost().value_or(0);
    action.unitItemCost = item.MaterialCost().value_or(0);
    action.unitMaintenanceItemCost = item.MaintenanceCostPerYear().value_or(0);
    action.unitInstallationPrice = 0;
    action.unitItemPrice = 0;
    action.estimatedUnitLifetimeYears = DefaultLifetimeYears();
}

} // namespace

// Builds the parts that additions, exchanges and companions share. The filter is created here with
// the item's class only; callers that target something set its mode and key before appending.
std::unique_ptr<TransformationV1> TMeasuresEngine::NewItemTransformation(const QString& operation,
                                                                         const QString& itemJSON)
{
    // The item is used below without a null check, so DecodeItem has to deliver one or throw.
    // Reading methods use TryDecodeItem and test its result instead.
    TDecodedItem item = DecodeItem(itemJSON);
    auto transformation = std::make_unique<TransformationV1>();
    transformation->id = NewID();
    transformation->operation = operation;
    transformation->filter = std::make_unique<Filter>();
    transformation->filter->classIdentifier = item->ClassIdentifier();
    transformation->actionV1 = std::make_unique<TransformationActionV1>();
    TransformationActionV1& action = *transformation->actionV1;
    action.jsonObject = itemJSON;
    TakeItemCosts(action, *item);
    action.isControl = IsControlItem(*item);
    // A control item starts out as a network control too.
    action.isNetworkControl = action.isControl;
    return transformation;
}

QString TMeasuresEngine::AppendAddItem(const QString& itemJSON, const QString& measureID)
{
    std::unique_ptr<TransformationV1> transformation = NewItemTransformation(QStringLiteral("add"), itemJSON);
    return AppendTransformation(GetMeasure(measureID), std::move(transformation));
}

QString TMeasuresEngine::AppendExchangeItem(const QString& itemHash, const QString& itemJSON, const QString& measureID)
{
    std::unique_ptr<TransformationV1> transformation = NewItemTransformation(QStringLiteral("exchange"), itemJSON);
    // The hash names the existing item to be replaced, whereas the filter's class, set above,
    // comes from the new item.
    transformation->filter->filterMode = kHash;
    transformation->filter->filterHash = itemHash;
    return AppendTransformation(GetMeasure(measureID), std::move(transformation));
}

QString TMeasuresEngine::AppendAssociateItem(const QString& associatedItemTransformationID, const QString& itemJSON,
                                             const QString& measureID)
{
    std::unique_ptr<TransformationV1> transformation = NewItemTransformation(kAssociated, itemJSON);
    // This mode and id, with the associated operation, are exactly what Accompanies tests. They
    // tie the item to its main transformation, whose removals it then follows. The id is not
    // checked to exist.
    transformation->filter->filterMode = kTransformationMode;
    transformation->filter->transformationID = associatedItemTransformationID;
    return AppendTransformation(GetMeasure(measureID), std::move(transformation));
}

QString TMeasuresEngine::AppendChangeCountItem(const QString& itemHash, const QString& measureID)
{
    // Built by hand because a count change brings no new item. Its action starts empty, and the
    // new counts arrive per area through AppendAreaTargetCount or UpdateItemAreaTargets.
    auto transformation = std::make_unique<TransformationV1>();
    transformation->id = NewID();
    transformation->operation = QStringLiteral("changeCount");
    transformation->filter = std::make_unique<Filter>();
    transformation->filter->filterMode = kHash;
    transformation->filter->filterHash = itemHash;
    transformation->actionV1 = std::make_unique<TransformationActionV1>();
    return AppendTransformation(GetMeasure(measureID), std::move(transformation));
}

// Companions of the deleted transformation stay, as does a measure left empty; the occurrence
// removal methods do that cleanup themselves.
void TMeasuresEngine::DeleteTransformation(const QString& itemID, const QString& measureID)
{
    if (Measure* measure = GetMeasure(measureID))
        RemoveByID(measure->transformations, itemID);
}

QString TMeasuresEngine::ExchangeJSONItemInTransformation(const QString& itemJSON, const QString& measureID,
                                                          const QString& transformationID)
{
    // Decoded before anything is looked up or changed, so an error here leaves the old item in
    // place.
    TDecodedItem item = DecodeItem(itemJSON);
    TransformationV1* transformation = GetTransformation(measureID, transformationID);
    if (!transformation)
        return QString();
    if (!transformation->actionV1)
        transformation->actionV1 = std::make_unique<TransformationActionV1>();
    transformation->actionV1->jsonObject = itemJSON;
    // Costs, prices and lifetime restart from the new item, replacing values entered earlier
    // through UpdateItemCosts or UpdateItemLifetime. Occurrences and the note are kept.
    TakeItemCosts(*transformation->actionV1, *item);
    return QString();
}

// Runs over collectors and proposal copies alike, so both go on naming the same existing item
// after its hash changes. Filters in another mode are left alone.
void TMeasuresEngine::ChangeHashInAllTransformations(const QString& areaItemHash, const QString& newHash)
{
    if (!fileMeasures)
        return;
    for (const auto& measure : fileMeasures->items)
        for (const auto& transformation : measure->transformations)
            if (HasHashFilter(*transformation, areaItemHash))
                transformation->filter->filterHash = newHash;
}

void TMeasuresEngine::UpdateItemCosts(const QString& itemID, double unitCost, double installationCost,
                                      double maintananceItemCost, double maintananceItemInstallationCost,
                                      double maintananceItemOtherCost, double unitPrice, double installationPrice,
                                      double taxMaterial, double taxInstallation, const QString& measureID,
                                      const QString& fundingSourceName)
{
    TransformationV1* transformation = GetTransformation(measureID, itemID);
    if (!transformation)
        return;
    // A removal has one cost, the installation cost passed in, stored as its deinstallation cost.
    // The other values are ignored, and no action is needed.
    if (transformation->operation == QLatin1String("remove")) {
        transformation->optionalDeinstallationCost = installationCost;
        return;
    }
    if (!transformation->actionV1)
        return;
    TransformationActionV1& action = *transformation->actionV1;
    action.unitInstallationCost = installationCost;
    action.unitItemCost = unitCost;
    action.unitMaintenanceItemCost = maintananceItemCost;
    action.unitMaintenanceLaborCost = maintananceItemInstallationCost;
    action.unitMaintenanceOtherCost = maintananceItemOtherCost;
    action.unitInstallationPrice = installationPrice;
    action.unitItemPrice = unitPrice;
    action.selectedFundingSourceName = fundingSourceName;
    action.unitMaterialTax = taxMaterial;
    action.unitInstallationTax = taxInstallation;
}

// Removals and transformations without an action have no lifetime to set, so the call leaves them
// unchanged.
void TMeasuresEngine::UpdateItemLifetime(const QString& itemID, double newLifetime, const QString& measureID)
{
    TransformationV1* transformation = GetTransformation(measureID, itemID);
    if (transformation && transformation->operation != QLatin1String("remove") && transformation->actionV1)
        transformation->actionV1->estimatedUnitLifetimeYears = newLifetime;
}

// Replaces the whole list, so occurrences missing from targets are lost along with their schedules
// and flags. The caller gives up ownership of the list, even when no action is found to take it.
void TMeasuresEngine::UpdateItemAreaTargets(const QString& itemID, const QString& measureID,
                                            TDtoList<AreaTarget> targets)
{
    TransformationV1* transformation = GetTransformation(measureID, itemID);
    if (transformation && transformation->actionV1)
        transformation->actionV1->targets = std::move(targets);
}

void TMeasuresEngine::UpdateItemMultiplier(const QString& itemID, double /*newMultiplier*/, const QString& measureID)
{
    (void)GetTransformation(measureID, itemID);
}

// ---------------------------------------------------------------- occurrences

void TMeasuresEngine::AppendAreaTargetCount(const QString& transformationID, const QString& measureID,
                                            const QString& areaID, int newCOunt)
{
    TransformationV1* transformation = GetTransformation(measureID, transformationID);
    if (!transformation || !transformation->actionV1)
        return;
    // Updates the area's occurrence if there is one and adds one otherwise. This keeps one
    // occurrence per area, which the searches by area count on. Setting area A to 4 and then to 6
    // leaves a single occurrence with 6.
    if (AreaTarget* target = FindTarget(*transformation->actionV1, areaID)) {
        target->count = newCOunt;
        return;
    }
    auto target = std::make_unique<AreaTarget>();
    target->areaCompareID = areaID;
    target->count = newCOunt;
    transformation->actionV1->targets.push_back(std::move(target));
}

// Unlike AppendAreaTargetCount, this does not create an occurrence; an area the transformation
// does not cover is ignored.
void TMeasuresEngine::UpdateSpecificItemAreaTargetCount(const QString& itemID, const QString& measureID,
                                                        const QString& areaID, int newCOunt)
{
    if (AreaTarget* target = GetOccurence(itemID, measureID, areaID))
        target->count = newCOunt;
}

void TMeasuresEngine::UpdateOperatingScheduleInOccurence(const QString& transformationID, const QString& measureID,
                                                         const QString& areaID, bool useOperatingSchedule,
                                                         double newOperatingSchedule, double newOperatingScheduleInPeak)
{
    // Both schedule values are stored even when useOperatingSchedule is false, so readers must
    // look at isOperatingScheduleChanged before using them.
    if (AreaTarget* target = GetOccurence(transformationID, measureID, areaID)) {
        target->isOperatingScheduleChanged = useOperatingSchedule;
        target->newOperatingSchedule = newOperatingSchedule;
        target->newOperatingScheduleInPeak = newOperatingScheduleInPeak;
    }
}

// Takes one area out of a transformation and its companions but deletes no transformation itself.
// The result tells the caller that the main transformation has no occurrences left, and the list
// names the companions emptied by this call. The list is cleared first, so a caller working over
// several areas must gather it after each call.
bool TMeasuresEngine::RemoveOccurence(const QString& transformationID, const QString& measureID, const QString& areaID,
                                      QStringList& removableAssociatedTransformationIDs)
{
    removableAssociatedTransformationIDs.clear();
    Measure* measure = GetMeasure(measureID);
    TransformationV1* transformation = measure ? FindByID(measure->transformations, transformationID) : nullptr;
    if (!transformation)
        return false;

    bool emptied = false;
    if (transformation->actionV1) {
        TDtoList<AreaTarget>& targets = transformation->actionV1->targets;
        // A transformation that had no occurrences to begin with also reports as emptied, whatever
        // the area, and the callers here then delete it.
        if (targets.empty()) {
            emptied = true;
        } else {
            auto it = std::find_if(targets.begin(), targets.end(),
                                   [&](const auto& target) { return target->areaCompareID == areaID; });
            if (it != targets.end()) {
                targets.erase(it);
                emptied = targets.empty();
            }
        }
    }

    // Companions are handled even when the main transformation had no occurrence in the area or
    // has no action.
    for (const auto& companion : measure->transformations) {
        // A companion that is already without occurrences is passed over, so it is reported only
        // by the call that empties it.
        if (!Accompanies(*companion, transformationID) || !companion->actionV1 || companion->actionV1->targets.empty())
            continue;
        TDtoList<AreaTarget>& targets = companion->actionV1->targets;
        for (auto i = targets.size(); i-- > 0;) {
            if (targets[i]->areaCompareID != areaID)
                continue;
            targets.erase(targets.begin() + i);
            // With occurrences in A and B, removing B leaves A and reports nothing; removing A
            // next empties the companion and reports its id.
            if (targets.empty())
                removableAssociatedTransformationIDs.append(companion->id);
            break;
        }
    }
    return emptied;
}

// Second step after RemoveOccurence, once the walk over the measure's transformations has ended.
// It deletes the gathered companions and then the measure if nothing remains. Ids already deleted
// during the walk are simply not found.
void TMeasuresEngine::DeleteEmptiedAfterOccurenceRemoval(const QString& measureID, const QStringList& gathered)
{
    Measure* measure = GetMeasure(measureID);
    if (!measure)
        return;
    // Holds for a measure that had no transformations before the walk as well as for one the walk
    // emptied.
    if (measure->transformations.empty()) {
        DeleteMeasure(measureID);
        return;
    }
    for (const QString& id : gathered)
        DeleteTransformation(id, measureID);
    if (measure->transformations.empty())
        DeleteMeasure(measureID);
}

void TMeasuresEngine::RemoveOccurenceInAllTransformations(const QString& areaID)
{
    if (!fileMeasures)
        return;
    // Walks from the back because the current measure may be deleted at the end of a pass: with
    // three measures, deleting index 2 leaves 0 and 1 in place for the next passes.
    for (auto m = fileMeasures->items.size(); m-- > 0;) {
        if (m >= fileMeasures->items.size())
            continue;
        // A copy, since DeleteMeasure still needs the id after the measure that held it is
        // destroyed.
        const QString measureID = fileMeasures->items[m]->id;
        // Companions emptied in this measure are deleted from this measure only.
        QStringList gathered;
        for (auto t = fileMeasures->items[m]->transformations.size(); t-- > 0;) {
            Measure* measure = fileMeasures->items[m].get();
            if (t >= measure->transformations.size())
                continue;
            const QString transformationID = measure->transformations[t]->id;
            QStringList reported;
            // Deleting the current entry moves only those behind it, which the backward walk has
            // already visited. Reported companions wait in gathered, so the list does not shift at
            // indexes still to come.
            if (RemoveOccurence(transformationID, measureID, areaID, reported))
                DeleteTransformation(transformationID, measureID);
            gathered += reported;
        }
        DeleteEmptiedAfterOccurenceRemoval(measureID, gathered);
    }
}

// Like the removal for all transformations, but limited to transformations that select the item
// hash and to the areas given. With no areas, no occurrence is removed.
void TMeasuresEngine::RemoveOccurencesForHashInAllTransformations(const QString& areaItemHash, const QStringList& areas)
{
    if (!fileMeasures)
        return;
    for (auto m = fileMeasures->items.size(); m-- > 0;) {
        if (m >= fileMeasures->items.size())
            continue;
        const QString measureID = fileMeasures->items[m]->id;
        QStringList gathered;
        for (auto t = fileMeasures->items[m]->transformations.size(); t-- > 0;) {
            Measure* measure = fileMeasures->items[m].get();
            // Companions select by transformation and not by hash, so this test skips them. They
            // are reached only through RemoveOccurence and deleted through gathered.
            if (t >= measure->transformations.size() || !HasHashFilter(*measure->transformations[t], areaItemHash))
                continue;
            const QString transformationID = measure->transformations[t]->id;
            for (const QString& areaID : areas) {
                QStringList reported;
                const bool emptied = RemoveOccurence(transformationID, measureID, areaID, reported);
                // Gathered before the emptied test, so companions reported by the last call before
                // the break are not lost.
                gathered += reported;
                if (emptied) {
                    DeleteTransformation(transformationID, measureID);
                    // The transformation no longer exists, so a further call with its id would
                    // find nothing.
                    break;
                }
            }
        }
        DeleteEmptiedAfterOccurenceRemoval(measureID, gathered);
    }
}
