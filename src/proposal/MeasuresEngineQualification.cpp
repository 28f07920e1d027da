// Measure qualification and the automatic replacement items measures offer.

#include "model/entities/BuildingFoundation.h"
#include "platform/Log.h"
#include "platform/TextFormats.h"
#include "proposal/EngineItems.h"
#include "proposal/MeasureHelper.h"
#include "proposal/MeasureQualification.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/ProposalEngineErrors.h"
#include "services/ExpressionEngine.h"

#include <algorithm>

namespace {

// A number, text or error result counts as false even if its valueBoolean field is set, because
// the data type is checked before the value is read.
bool IsTrue(const TResult& result) { return result.dataType == TResultDatatype::rdtBoolean && result.valueBoolean; }

// Evaluates a condition; a failing evaluation does not hold (and is logged), so
// one broken measure does not stop the others.
bool Holds(TExpressionEngine& exengine, bool local, const Expression* condition, TIBF_Area* area, TIBF_AreaItem* item)
{
    // Only exceptions derived from std::exception are turned into false here. Anything else that
    // is thrown passes through the caller and ends the whole loop over the measures.
    try {
        // The flag has to suit how the engine was prepared: the local callers in this file load it
        // with SetupFileData, the others with SetupCompleteData or SetupSpecificAreaItemData.
        return IsTrue(local ? exengine.CalculateExpressionLocalData(condition, area, item)
                            : exengine.CalculateExpression(condition, area, item));
    } catch (const std::exception& e) {
        LogWarning(QStringLiteral("Measure condition failed: ") + qern::ExceptionMessage(e));
        return false;
    }
}

// For a class scope the scope text is itself the class identifier, so it is compared directly with
// the item's, ignoring case. A null item matches nothing.
bool Matches(const TIBF_AreaItem* item, const QString& scope)
{
    return item && item->ClassIdentifier().toLower() == scope.toLower();
}

} // namespace

// Works on an engine the caller has already loaded, so one setup can serve a whole list of
// measures. Candidate items come from the file's areas here, even when the post-condition is
// tested.
bool TMeasuresEngine::IsMeasureQualified(const Measure& theMeasure, TExpressionEngine& exengine,
                                         bool& level1Qualification, bool& level2Qualification, TIBF_Area* testArea,
                                         TIBF_AreaItem* testAreaItem, bool usePostQualification)
{
    return Qualify(theMeasure, exengine, false, level1Qualification, level2Qualification, testArea, testAreaItem,
                   usePostQualification);
}

// Tests the post-condition against the proposed items rather than the existing ones. The view
// items must have been calculated beforehand, since the candidates are read from their rows;
// without rows a class scope finds nothing to match.
bool TMeasuresEngine::IsMeasurePostQualified(const Measure& theMeasure, bool& level1Qualification,
                                             bool& level2Qualification, TIBF_Area* testArea,
                                             TIBF_AreaItem* testAreaItem)
{
    TExpressionEngine exengine;
    if (fileRef)
        exengine.SetupFileData(fileRef);
    return Qualify(theMeasure, exengine, true, level1Qualification, level2Qualification, testArea, testAreaItem, true);
}

// Shared core of both qualification calls. The return value says whether the measure qualifies,
// while level1 and level2 tell how far it got: a class scope whose class is present but whose
// condition fails ends with level1 true, level2 false and a false return.
bool TMeasuresEngine::Qualify(const Measure& theMeasure, TExpressionEngine& exengine, bool local, bool& level1,
                              bool& level2, TIBF_Area* testArea, TIBF_AreaItem* testAreaItem, bool usePostQualification)
{
    // Cleared first because several paths below return false without touching the levels, which
    // would otherwise keep the values of the previous measure.
    level1 = false;
    level2 = false;
    const Expression* condition
        = usePostQualification ? theMeasure.postConditionParseTree.get() : theMeasure.preConditionParseTree.get();
    const QString& scope = usePostQualification ? theMeasure.postConditionScope : theMeasure.preConditionScope;
    const TMeasureScopeKind kind = GetScopeKind(scope);
    const auto all = [&] {
        level1 = level2 = true;
        return true;
    };
    // Without a condition there is nothing to fail, so both levels are granted at once. A class
    // scope is the exception: it still needs an item of that class, which the switch below looks
    // for.
    if (!condition && kind != TMeasureScopeKind::classIdentifier)
        return all();
    const auto holds
        = [&](TIBF_Area* area, TIBF_AreaItem* item) { return Holds(exengine, local, condition, area, item); };

    // The items of an area a condition is tested on: the existing ones, or for
    // the post-condition the items the last calculated view items add or exchange in.
    std::vector<TDecodedItem> candidates;
    const auto itemsOf = [&](TIBF_Area* area) {
        QList<TIBF_AreaItem*> items;
        if (!area)
            return items;
        // The non-local path lists what the area holds now. The pointers belong to the area, so
        // nothing has to be kept in candidates for them.
        if (!local) {
            for (TIBF_AreaItem* item : area->AreaItems())
                items << item;
            return items;
        }
        // Rows are looked up by the area's CompareID in text form. An area without one is looked
        // up under the null GUID, and an area without rows gives an empty list.
        const TProposalViewItemDataList* rows
            = GetAreaViewItemData(qern::GuidToString(area->CompareID().value_or(QUuid())));
        if (!rows)
            return items;
        for (const auto& row : *rows) {
            // Rows of other types introduce no replacement or new item, so they offer nothing for
            // the post-condition to examine.
            if (row->itemType != TProposalViewItemType::added && row->itemType != TProposalViewItemType::exchanged)
                continue;
            // The new item exists only as JSON in the action of the transformation that produced
            // the row, so a row whose transformation or action can't be found is passed over.
            const TransformationV1* t = GetTransformation(row->responsibleMeasureID, row->transformationID);
            if (!t || !t->actionV1)
                continue;
            if (TDecodedItem item = TryDecodeItem(t->actionV1->jsonObject)) {
                items << item.get();
                // The list holds only raw pointers, so the decoded item is moved into candidates,
                // which lives until Qualify returns. Without this the item would be destroyed at
                // the end of the if block while the caller still tests it.
                candidates.push_back(std::move(item));
            }
        }
        return items;
    };
    // A given area limits the search to itself; otherwise the whole file is walked. With neither
    // an area nor a file the list is empty, and the loops below fall through to false.
    const auto areasToWalk = [&] {
        QList<TIBF_Area*> areas;
        if (testArea)
            areas << testArea;
        else if (fileRef)
            for (TIBF_Area* area : fileRef->Areas())
                areas << area;
        return areas;
    };

    switch (kind) {
    // A file condition is evaluated once with no area and no item, and its single answer decides
    // both levels together.
    case TMeasureScopeKind::file: return holds(nullptr, nullptr) ? all() : false;
    case TMeasureScopeKind::area:
        // One area that meets the condition is enough, so the walk stops at the first success.
        for (TIBF_Area* area : areasToWalk())
            if (holds(area, nullptr))
                return all();
        return false;
    case TMeasureScopeKind::classIdentifier:
        // With a given item nothing is walked: the class match decides level1 and the condition
        // decides level2. A different class returns false with both levels still cleared.
        if (testAreaItem) {
            if (!Matches(testAreaItem, scope))
                return false;
            if (!condition)
                return all();
            level1 = true;
            // The explicit area wins over the item's own, so an item can be tested as if it stood
            // in another area.
            if (holds(testArea ? testArea : testAreaItem->Area(), testAreaItem))
                level2 = true;
            return level2;
        }
        for (TIBF_Area* area : areasToWalk()) {
            for (TIBF_AreaItem* item : itemsOf(area)) {
                if (!Matches(item, scope))
                    continue;
                if (!condition)
                    return all();
                // Set before the condition is tested and never taken back, so the caller can tell
                // "class present, condition fails" from "class absent". The search goes on with
                // the next item until one meets the condition.
                level1 = true;
                if (holds(area, item)) {
                    level2 = true;
                    return true;
                }
            }
        }
        return false;
    case TMeasureScopeKind::none:
        // Without a scope a given item is judged by the condition alone, with no class check and
        // no separate first level.
        if (testAreaItem)
            return holds(testArea ? testArea : testAreaItem->Area(), testAreaItem) ? all() : false;
        for (TIBF_Area* area : areasToWalk()) {
            for (TIBF_AreaItem* item : itemsOf(area)) {
                // Without a given area, finding any item is the first level.
                if (!testArea && !local)
                    level1 = true;
                // With a given area, or in a local run, success grants both levels together. In
                // the other case level1 was already set when the first item was found, and only
                // level2 is added here.
                if (holds(area, item)) {
                    if (testArea || local)
                        return all();
                    level2 = true;
                    return true;
                }
            }
        }
        return false;
    }
    return false;
}

void TMeasuresEngine::GetListOfPrequalifiedMeasures(const std::vector<Measure*>& testMeasures,
                                                    std::vector<Measure*>& qualifiedMeasures,
                                                    TDtoList<TMeasureQualificationResult>& qualificationResults)
{
    // Both outputs are rebuilt from scratch. Afterwards qualificationResults has one entry per
    // tested measure in the same order, including those that failed, while qualifiedMeasures holds
    // only the successes as pointers into the caller's measures.
    qualifiedMeasures.clear();
    qualificationResults.clear();
    TExpressionEngine exengine;
    if (fileRef)
        exengine.SetupCompleteData(fileRef);
    for (Measure* measure : testMeasures) {
        auto result = std::make_unique<TMeasureQualificationResult>();
        result->measureID = measure->id;
        if (IsMeasureQualified(*measure, exengine, result->level1Qualified, result->level2Qualified, nullptr, nullptr,
                               false))
            qualifiedMeasures.push_back(measure);
        qualificationResults.push_back(std::move(result));
    }
}

void TMeasuresEngine::GetListOfPrequalifiedMeasuresForSpecificAreaItem(
    const std::vector<Measure*>& testMeasures, TIBF_AreaItem* testItem, TIBF_Area* testArea,
    std::vector<Measure*>& qualifiedMeasures, TDtoList<TMeasureQualificationResult>& qualificationResults)
{
    qualifiedMeasures.clear();
    qualificationResults.clear();
    TExpressionEngine exengine;
    // The engine is loaded for this one item, so it must not be reused for another; the loop below
    // passes the same testItem for every measure.
    if (fileRef)
        exengine.SetupSpecificAreaItemData(fileRef, testItem);
    for (Measure* measure : testMeasures) {
        auto result = std::make_unique<TMeasureQualificationResult>();
        result->measureID = measure->id;
        if (IsMeasureQualified(*measure, exengine, result->level1Qualified, result->level2Qualified, testArea, testItem,
                               false))
            qualifiedMeasures.push_back(measure);
        qualificationResults.push_back(std::move(result));
    }
}

// Does not go through Qualify. Only file and area scopes are evaluated; a measure with a condition
// and another scope stays out, and one without a condition is accepted whatever its scope.
void TMeasuresEngine::GetListOfPrequalifiedMeasuresForSpecificArea(const std::vector<Measure*>& testMeasures,
                                                                   TIBF_Area* testArea,
                                                                   std::vector<Measure*>& qualifiedMeasures)
{
    qualifiedMeasures.clear();
    TExpressionEngine exengine;
    if (fileRef)
        exengine.SetupFileData(fileRef);
    for (Measure* measure : testMeasures) {
        const Expression* condition = measure->preConditionParseTree.get();
        if (!condition) {
            qualifiedMeasures.push_back(measure);
            continue;
        }
        bool qualified = false;
        if (measure->preConditionScope == QLatin1String("scopeFile"))
            qualified = Holds(exengine, true, condition, nullptr, nullptr);
        else if (measure->preConditionScope == QLatin1String("scopeArea"))
            qualified = Holds(exengine, true, condition, testArea, nullptr);
        if (qualified)
            qualifiedMeasures.push_back(measure);
    }
}

// Compares the measure's transformations with those of the measures already in the proposal. Two
// collide when their filters have the same hash and class identifier and their actions target a
// common area. An unknown proposal or measure gives false with an empty list.
bool TMeasuresEngine::IsMeasureConcurrentWithProposal(const QString& proposalID, const QString& measureID,
                                                      QStringList& concurrencies)
{
    concurrencies.clear();
    const Proposal* proposal = GetProposal(proposalID);
    const Measure* measure = GetMeasure(measureID);
    if (!proposal || !measure)
        return false;
    std::vector<const TransformationV1*> gathered;
    for (const QString& id : proposal->measureIDs)
        if (const Measure* member = GetMeasure(id))
            for (const auto& t : member->transformations)
                gathered.push_back(t.get());

    const auto shareAnArea = [](const TransformationActionV1& a, const TransformationActionV1& b) {
        for (const auto& x : a.targets)
            for (const auto& y : b.targets)
                if (x->areaCompareID == y->areaCompareID)
                    return true;
        return false;
    };
    for (const auto& t : measure->transformations) {
        // Added items replace nothing, so they can't compete for an existing item; a
        // transformation without a filter or an action has nothing to compare.
        if (t->operation == QLatin1String("add") || !t->filter || !t->actionV1)
            continue;
        for (const TransformationV1* u : gathered) {
            if (!u->filter || !u->actionV1 || u->filter->filterHash != t->filter->filterHash
                || u->filter->classIdentifier != t->filter->classIdentifier)
                continue;
            // The area of the first target of t that u also names.
            QString areaID;
            for (const auto& x : t->actionV1->targets) {
                for (const auto& y : u->actionV1->targets)
                    if (x->areaCompareID == y->areaCompareID) {
                        areaID = x->areaCompareID;
                        // This leaves only the inner loop; the null test on areaID below ends the
                        // outer one, so the first shared area is the one named in the message.
                        break;
                    }
                if (!areaID.isNull())
                    break;
            }
            if (!shareAnArea(*t->actionV1, *u->actionV1))
                continue;
            TDecodedItem item = TryDecodeItem(t->actionV1->jsonObject);
            const Measure* holder = FindMeasureForTransformation(u->id);
            concurrencies << QStringLiteral("\"%1\" in Area \"%2\" (from Measure \"%3\".)")
                                 .arg(item ? item->Name() : QString(), GetAreaNameForGUID(areaID),
                                      holder ? holder->title : QString());
            // One message per transformation is enough, so later matches for the same
            // transformation are not listed.
            break;
        }
    }
    return !concurrencies.isEmpty();
}

bool TMeasuresEngine::IsMeasureApplicableForPreCondition(const Measure&, const QList<TIBF_AreaItem*>&)
{
    throw EProposalEngineError(QStringLiteral("Method needs to be converted to class identifiers"));
}

bool TMeasuresEngine::IsMeasureApplicableForPreConditionAndSpecificAreaItem(const Measure&, TIBF_AreaItem*)
{
    throw EProposalEngineError(QStringLiteral("Method needs to be converted to class identifiers"));
}

// ---------------------------------------------------------------- automatic replacement items

std::vector<AutomaticAreaItemReplacement*>
TMeasuresEngine::GetAutomaticReplacementItems(Measure* theMeasure, TIBF_AreaItem* testItem, TIBF_Area* testArea)
{
    // The returned pointers refer to entries owned by the measure and become invalid when its
    // automaticAreaItems change.
    if (!theMeasure || (!testItem && !testArea))
        return {};
    TExpressionEngine exengine;
    // The file's data (every area and item) serves only choice conditions.
    const bool anyCondition = std::any_of(theMeasure->automaticAreaItems.begin(), theMeasure->automaticAreaItems.end(),
                                          [](const auto& entry) { return entry->choiceConditionParseTree != nullptr; });
    // Loading the complete file data is skipped when no entry has a condition, because such
    // entries are offered without asking the engine.
    if (fileRef && anyCondition)
        exengine.SetupCompleteData(fileRef);
    return AutomaticItemsWith(exengine, theMeasure, testItem, testArea);
}

std::vector<AutomaticAreaItemReplacement*> TMeasuresEngine::AutomaticItemsWith(TExpressionEngine& exengine,
                                                                               Measure* theMeasure,
                                                                               TIBF_AreaItem* testItem,
                                                                               TIBF_Area* testArea)
{
    std::vector<AutomaticAreaItemReplacement*> result;
    for (size_t i = 0; i < theMeasure->automaticAreaItems.size(); ++i) {
        AutomaticAreaItemReplacement* entry = theMeasure->automaticAreaItems[i].get();
        // The position is written into the entry even when it is not offered, so it refers to the
        // measure's full list and not to the filtered result: if entry 0 fails and entry 1 holds,
        // the first returned entry carries index 1.
        entry->arrayIndex = int(i);
        if (!entry->choiceConditionParseTree) {
            result.push_back(entry);
            continue;
        }
        TIBF_Area* area = testArea ? testArea : (testItem ? testItem->Area() : nullptr);
        TIBF_AreaItem* item = testArea && !testItem ? nullptr : testItem;
        if (Holds(exengine, false, entry->choiceConditionParseTree.get(), area, item))
            result.push_back(entry);
    }
    return result;
}

bool TMeasuresEngine::TryGetAutomaticReplacementItem(Measure* theMeasure, TIBF_AreaItem* testItem,
                                                     AutomaticAreaItemReplacement*& replacementItem)
{
    replacementItem = nullptr;
    // Picks the first entry whose condition holds, in list order, so the order of
    // automaticAreaItems is the priority.
    if (!theMeasure || !testItem)
        return false;
    TExpressionEngine exengine;
    if (fileRef)
        exengine.SetupCompleteData(fileRef);
    for (const auto& entry : theMeasure->automaticAreaItems) {
        // An entry without a condition gives an error result and is never chosen.
        if (Holds(exengine, false, entry->choiceConditionParseTree.get(), testItem->Area(), testItem)) {
            replacementItem = entry.get();
            return true;
        }
    }
    return false;
}

bool TMeasuresEngine::CheckProgramHasAutomaticReplacementItemsForAreaItem(TIBF_AreaItem* testItem)
{
    if (!testItem)
        return false;
    TMeasureTemplates templates;
    // The templates object owns the measures collected below, so it has to stay alive until the
    // function returns; only a bool leaves it, never a measure pointer.
    templates.SetFile(fileRef, false);
    std::vector<Measure*> testMeasures;
    for (const auto& document : templates.measures)
        if (document)
            for (const auto& measure : document->items)
                testMeasures.push_back(measure.get());
    std::vector<Measure*> qualified;
    TDtoList<TMeasureQualificationResult> results;
    // The pre-condition filters first, so replacement entries are evaluated only for measures that
    // apply to this item.
    GetListOfPrequalifiedMeasuresForSpecificAreaItem(testMeasures, testItem, testItem->Area(), qualified, results);
    // One engine with the file's complete data serves every measure of the pass.
    std::unique_ptr<TExpressionEngine> exengine;
    for (Measure* measure : qualified) {
        if (measure->automaticAreaItems.empty())
            continue;
        // Created on the first measure that has entries, so a pass without any never pays for
        // loading the complete data.
        if (!exengine) {
            exengine = std::make_unique<TExpressionEngine>();
            if (fileRef)
                exengine->SetupCompleteData(fileRef);
        }
        // No area is passed, so the conditions run in the item's own area. The first measure with
        // an offer settles the answer.
        if (!AutomaticItemsWith(*exengine, measure, testItem, nullptr).empty())
            return true;
    }
    return false;
}
