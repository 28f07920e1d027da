/*
 * Finds a measure by walking the engine's measures or the templates in document order and taking
 * the first that matches.
 */
#include "screens/inventory/models/RecommendationMeasures.h"

#include "proposal/MeasureHelper.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"

Measure* FindOrAddCollectorMeasure(TMeasuresEngine& engine)
{
    static const QString kUsageCollection = QStringLiteral("Collection");
    // A measure may come without scopeHandling, so the pointer is tested before its flag is read.
    if (TMeasures* measures = engine.GetMeasures())
        for (const auto& measure : measures->items)
            if ((measure->usage.isEmpty() || measure->usage == kUsageCollection) && measure->programID.isEmpty()
                && measure->scopeHandling && !measure->isSingleAreaMeasure
                && !measure->scopeHandling->allowItemsFromMultipleMeasures)
                return measure.get();
    // No file measure takes them: a copy of the first custom measure does.
    InitCustomMeasureTemplates();
    TMeasureTemplates templates;
    templates.SetFile(nullptr, false);
    // The template itself ends with the local templates object, so the pointer returned is the one
    // the engine gives for the measure just added.
    for (const auto& group : templates.measures)
        if (group && !group->items.empty())
            return engine.GetMeasure(engine.AddMeasure(*group->items.front(), false));
    return nullptr;
}

std::shared_ptr<const Measure> FindTemplateMeasure(TIBF_File* file, const QString& measureID)
{
    InitCustomMeasureTemplates();
    TMeasureTemplates templates;
    templates.SetFile(file, false);
    // The returned pointer shares ownership of the whole group while pointing at one measure in
    // it, so it stays valid after the local templates object is gone.
    for (const auto& group : templates.measures)
        if (group)
            for (const auto& measure : group->items)
                if (measure->id == measureID)
                    return std::shared_ptr<const Measure>(group, measure.get());
    return nullptr;
}
