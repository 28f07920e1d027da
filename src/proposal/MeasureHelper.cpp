/*
 * Holds measure documents for editing and for offering as templates. TMeasureHelper owns one
 * document, created by FromJSONString or by the first AddMeasure, and hands out raw pointers into
 * it. TMeasureTemplates gathers shared documents, the program's library before the custom
 * measures. Those custom measures sit in one mutex-guarded store that InitCustomMeasureTemplates
 * fills once; a set gathered earlier sees them too, because it shares the same document.
 */
#include "proposal/MeasureHelper.h"

#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Clock.h"
#include "platform/TextFormats.h"
#include "proposal/MeasureQualification.h"
#include "proposal/ProposalEngineErrors.h"

#include <algorithm>
#include <mutex>

namespace {

QString NewID() { return qern::GuidToString(qern::NewGuid()); }

std::unique_ptr<Measure> CustomMeasure(const QString& title, const QString& description, bool singleArea, bool controls)
{
    auto measure = std::make_unique<Measure>();
    measure->id = NewID();
    measure->title = title;
    measure->description = description;
    measure->isSingleAreaMeasure = singleArea;
    // Without controls no scope handling is set here; TMeasuresEngine::SetFile gives a measure
    // lacking one allowItemsFromMultipleMeasures false, where control measures have true.
    if (controls) {
        measure->scopeHandling = std::make_unique<MeasureScopeHandling>();
        measure->scopeHandling->allowExistingItems = true;
        measure->scopeHandling->allowItemsFromMultipleMeasures = true;
    }
    measure->preCondition = QStringLiteral("None");
    measure->postCondition = QStringLiteral("None");
    measure->uniqueMeasureCode = QStringLiteral("Custom");
    measure->measureType = QStringLiteral("Custom");
    return measure;
}

// The document exists from construction, so GlobalCustomMeasures returns an empty document rather
// than null before the fill.
struct CustomMeasuresStore {
    std::mutex mutex;
    std::shared_ptr<TMeasures> document = std::make_shared<TMeasures>();
    bool filled = false;
};

CustomMeasuresStore& Store()
{
    // A function-local static is built on first use, and the language makes that safe when several
    // threads arrive at once.
    static CustomMeasuresStore store;
    return store;
}

} // namespace

// ---------------------------------------------------------------- TMeasureHelper

void TMeasureHelper::FromJSONString(const QString& jsonstring)
{
    // The old document is destroyed once the new one is parsed, so Measure pointers taken from it
    // must not be used afterwards.
    measures = qern::dto::ParseDocument<TMeasures>(jsonstring);
}

QString TMeasureHelper::ToJSONString() const { return measures ? qern::dto::WriteDocument(*measures) : QString(); }

Measure* TMeasureHelper::GetMeasure(const QString& id) const
{
    if (!measures)
        return nullptr;
    for (const auto& measure : measures->items)
        if (measure->id == id)
            return measure.get();
    return nullptr;
}

Measure* TMeasureHelper::GetMeasure(int index) const
{
    // A missing document counts as an empty one: index 0 then raises "List index out of bounds
    // (0)". The sign is tested before the cast to size_t, which would turn -1 into a huge
    // position.
    if (!measures || index < 0 || index >= int(measures->items.size()))
        throw EProposalEngineError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return measures->items[size_t(index)].get();
}

Measure* TMeasureHelper::AddMeasure(std::unique_ptr<Measure> newMeasure)
{
    if (!newMeasure)
        return nullptr;
    if (!measures)
        measures = std::make_unique<TMeasures>();
    // The old id must be saved before it is replaced, or the link to the template is lost: a
    // measure with id A ends with templateMeasureID A and a new id B.
    newMeasure->templateMeasureID = newMeasure->id;
    newMeasure->id = NewID();
    // Incentives get their own new ids so that adding the same template twice does not leave two
    // measures sharing incentive ids.
    for (const auto& incentive : newMeasure->manualIncentives)
        incentive->id = NewID();
    for (const auto& incentive : newMeasure->calculatedIncentives)
        incentive->id = NewID();
    measures->items.push_back(std::move(newMeasure));
    // newMeasure is empty after the move, so the pointer is taken from the end of the list, which
    // now owns the measure.
    return measures->items.back().get();
}

void TMeasureHelper::DeleteMeasure(const QString& measureID)
{
    if (!measures)
        return;
    // Removes the first match and frees it, so pointers to that measure end here; an unknown id
    // changes nothing.
    auto it = std::find_if(measures->items.begin(), measures->items.end(),
                           [&](const auto& measure) { return measure->id == measureID; });
    if (it != measures->items.end())
        measures->items.erase(it);
}

// ---------------------------------------------------------------- TMeasureTemplates

void TMeasureTemplates::SetFile(TIBF_File* theFile, bool ignoreCustomMeasures)
{
    TIBF_Program* program = theFile ? theFile->Program() : nullptr;
    // The cache is asked just for a program that names a library, and a null answer is not added.
    // Documents are appended to what the set already holds, so a second call on the same set adds
    // them again.
    if (program && !program->MeasureLibrary().value_or(QString()).isEmpty()) {
        if (IApplicationContext* app = AppContext())
            if (std::shared_ptr<TMeasures> library = app->programMeasures(program->ID()))
                measures.push_back(std::move(library));
    }
    // This does not depend on the file: a null file still gets the custom measures.
    if (!ignoreCustomMeasures)
        measures.push_back(GlobalCustomMeasures());
}

void TMeasureTemplates::AddCustomMeasures(TMeasures& theMeasures)
{
    // Character 13 is a carriage return alone, with no line feed after it.
    const QString cr(QChar(13));
    theMeasures.items.push_back(CustomMeasure(
        QStringLiteral("Custom Measure"),
        QStringLiteral("This measure is not part of a program. Use it to create your own measure if needed"), false,
        false));
    theMeasures.items.push_back(CustomMeasure(QStringLiteral("Custom Area Measure"),
                                              QStringLiteral("This measure is not part of a program. ") + cr
                                                  + QStringLiteral("Use it to create your own measure if needed. ") + cr
                                                  + QStringLiteral("This measure is specific to one area."),
                                              true, false));
    theMeasures.items.push_back(CustomMeasure(QStringLiteral("Custom Control Measure"),
                                              QStringLiteral("This measure is not part of a program.") + cr
                                                  + QStringLiteral("Use it to create your own measure if needed.") + cr
                                                  + QStringLiteral("This measure allows creating control measures."),
                                              false, true));
    theMeasures.items.push_back(
        CustomMeasure(QStringLiteral("Custom Area Control Measure"),
                      QStringLiteral("This measure is not part of a program.") + cr
                          + QStringLiteral("Use it to create your own measure if needed.") + cr
                          + QStringLiteral("This measure allows creating control measures for a single area."),
                      true, true));
}

QStringList TMeasureTemplates::GetProgramClassIdentifiers(TIBF_Program* /*theProgram*/) const
{
    QStringList identifiers;
    for (const auto& document : measures) {
        if (!document)
            continue;
        for (const auto& measure : document->items) {
            const QString& scope = measure->preConditionScope;
            // File, area and empty scopes are left out. "Lamp" followed by "LAMP" yields just
            // "Lamp", and since documents are walked in set order, the library's spelling comes
            // before that of later documents.
            if (GetScopeKind(scope) == TMeasureScopeKind::classIdentifier
                && !identifiers.contains(scope, Qt::CaseInsensitive))
                identifiers << scope;
        }
    }
    return identifiers;
}

// ---------------------------------------------------------------- custom measures of the run

std::shared_ptr<TMeasures> GlobalCustomMeasures()
{
    std::lock_guard lock(Store().mutex);
    return Store().document;
}

void InitCustomMeasureTemplates()
{
    std::lock_guard lock(Store().mutex);
    // The flag is tested and set under the same lock, so two callers cannot both append; without
    // it each call would add four more measures with new ids.
    if (Store().filled)
        return;
    Store().filled = true;
    TMeasureTemplates::AddCustomMeasures(*Store().document);
}
