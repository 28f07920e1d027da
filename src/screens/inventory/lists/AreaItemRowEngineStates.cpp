/*
 * Answers what state an area item row shows: the installed result of an existing item, or the
 * availability of a recommendation's target in the one area given at construction.
 */
#include "screens/inventory/lists/AreaItemRowEngineStates.h"

#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/lists/ItemInstallationState.h"

TAreaItemRowEngineStates::TAreaItemRowEngineStates(TMeasuresEngine* engine, QString areaCompareID,
                                                   TEnumFileType fileType, int lastStageID)
    : m_engine(engine), m_areaCompareID(std::move(areaCompareID)), m_fileType(fileType), m_lastStageID(lastStageID)
{ }

int TAreaItemRowEngineStates::ItemState(const TIBF_AreaItem* item)
{
    return GetItemInstallationState(item, m_fileType, m_lastStageID);
}

int TAreaItemRowEngineStates::TargetState(const QString& measureID, const QString& transformationID)
{
    const TransformationV1* transformation
        = m_engine ? m_engine->GetTransformation(measureID, transformationID) : nullptr;
    // A missing engine, transformation or action gives 0, the same answer as an area without a
    // target.
    if (!transformation || !transformation->actionV1)
        return 0;
    // The last target of the area counts, as the engine appends a newer one after an older.
    const AreaTarget* found = nullptr;
    // The loop has no early exit, because a later match must replace an earlier one.
    for (const auto& target : transformation->actionV1->targets)
        if (target->areaCompareID == m_areaCompareID)
            found = target.get();
    return found ? found->availableIndicator : 0;
}
