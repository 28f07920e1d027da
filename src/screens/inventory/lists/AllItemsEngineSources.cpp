/*
 * Answers questions about progress, area counts and replacement options from the engine and the
 * file. Three results are kept after first use: the progress per item hash, the multiplicity per
 * area id, and the option views of all areas. Later calls read those stored results, so they don't
 * pick up changes made to the file in between. The file type and last stage given at construction
 * apply to every installation state asked for here.
 */
#include "screens/inventory/lists/AllItemsEngineSources.h"

#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "proposal/MeasuresEngine.h"
#include "screens/inventory/lists/ItemInstallationState.h"
#include "services/CaseHelpers.h"
#include "services/CountUnits.h"
#include "services/FileStates.h"

#include <algorithm>

TAllItemsEngineSources::TAllItemsEngineSources(TMeasuresEngine* engine, TIBF_File* file, TEnumFileType fileType,
                                               int lastStageID)
    : m_engine(engine), m_file(file), m_fileType(fileType), m_lastStageID(lastStageID)
{ }

TAllItemsEngineSources::~TAllItemsEngineSources() = default;

// Fills the whole map in one pass, so later lookups by hash don't walk the file again. The map is
// created before the file check, so a null file leaves an empty map and isn't tried again.
void TAllItemsEngineSources::CountHashProgress()
{
    // Every item of every area, as the per-hash count takes them: an item's
    // units times its area's factor.
    m_hashProgress.emplace();
    if (!m_file)
        return;
    for (TIBF_Area* area : m_file->Areas()) {
        const qint64 areaUnits = qern::services::AreaFactor(*area);
        for (TIBF_AreaItem* item : area->AreaItems()) {
            const qint64 units = qern::services::MultiplyUnits(areaUnits, qern::services::ItemUnits(*item));
            // Items with the same hash add up in one entry: an area factor of 3 and 4 units add 12
            // to the total.
            TProgressCounts& counts = (*m_hashProgress)[item->AreaItemHashID()];
            counts.total = qern::services::AddUnits(counts.total, units);
            // Any positive state counts as done, not only state 1.
            if (GetItemInstallationState(item, m_fileType, m_lastStageID) > 0)
                counts.done = qern::services::AddUnits(counts.done, units);
        }
    }
}

// A hash that no item has gives default counts and adds nothing to the map.
TProgressCounts TAllItemsEngineSources::HashItemProgress(const QString& hash)
{
    if (!m_hashProgress)
        CountHashProgress();
    return m_hashProgress->value(hash);
}

TProgressCounts TAllItemsEngineSources::FileItemProgress()
{
    TProgressCounts counts;
    GetFileProgressCounts(m_file, counts.done, counts.total);
    return counts;
}

TProgressCounts TAllItemsEngineSources::FileInstallationProgress()
{
    TProgressCounts counts;
    if (m_engine)
        m_engine->CollectInstallationProgressForFile(false, QString(), counts.done, counts.total);
    return counts;
}

const TransformationV1* TAllItemsEngineSources::Transformation(const QString& measureID,
                                                               const QString& transformationID)
{
    return m_engine ? m_engine->GetTransformation(measureID, transformationID) : nullptr;
}

// The count is stored even when it is 0, so an unknown id is looked up only once.
int TAllItemsEngineSources::AreaMultiplicity(const QString& areaCompareID)
{
    const auto found = m_areaMultiplicity.find(areaCompareID);
    if (found != m_areaMultiplicity.end())
        return found->second;
    // An id no area has counts 0.
    const int count = m_engine ? GetAreaCount(m_file, m_engine->GetAreaForID(areaCompareID)) : 0;
    m_areaMultiplicity.emplace(areaCompareID, count);
    return count;
}

// Uses the engine without a null check; AreaOptions tests it before calling.
void TAllItemsEngineSources::CollectEveryAreaOptions()
{
    m_areaOptions.emplace();
    if (!m_file)
        return;
    QStringList areaIDs;
    for (TIBF_Area* area : m_file->Areas())
        if (const Nullable<QUuid>& id = area->CompareID())
            areaIDs.append(qern::GuidToString(*id));
    // Areas sharing an id are collected once here.
    areaIDs.removeDuplicates();
    std::vector<std::unique_ptr<TAreaItemsAndOptions>> views
        = m_engine->CollectItemsAndReplacementOptionsForAreas(areaIDs, false, QString());
    for (auto& view : views) {
        const QString areaID = view->areaID;
        // The first view for an id is kept; try_emplace leaves a later one untouched.
        m_areaOptions->try_emplace(areaID, std::move(view));
    }
}

std::unique_ptr<TAreaItemsAndOptions> TAllItemsEngineSources::AreaOptions(TIBF_Area* area)
{
    const Nullable<QUuid>& id = area ? area->CompareID() : Nullable<QUuid>();
    // Without an area, an engine or an id the caller gets an empty object, not null.
    if (!m_engine || !id)
        return std::make_unique<TAreaItemsAndOptions>();
    const QString areaID = qern::GuidToString(*id);
    if (!m_areaOptions)
        CollectEveryAreaOptions();
    // Each collected view is handed out once; an id asked for again (areas
    // sharing an id) is collected anew.
    if (const auto found = m_areaOptions->find(areaID); found != m_areaOptions->end() && found->second)
        return std::move(found->second);
    return m_engine->CollectItemsAndReplacementOptionsForArea(areaID, false, QString());
}

// Takes the same file type and stage as CountHashProgress, so a single item's state agrees with
// the hash totals.
int TAllItemsEngineSources::ItemInstallationState(const TIBF_AreaItem* item)
{
    return GetItemInstallationState(item, m_fileType, m_lastStageID);
}

qint64 TAllItemsEngineSources::AreaItemCountInScope(TIBF_Area* area)
{
    return GetAreaItemCountInScope(area, m_fileType, m_lastStageID);
}
