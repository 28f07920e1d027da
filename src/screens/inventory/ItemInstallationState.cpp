#include "screens/inventory/ItemInstallationState.h"

#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "services/HistoryDigest.h"

int GetItemInstallationState(const TIBF_AreaItem* item, TEnumFileType fileType, int lastStageID)
{
    if (!item)
        return 0;
    using S = JSONModel_AreaItemHistoryItemState;
    S done;
    S failed;
    switch (fileType) {
    case TEnumFileType::SiteAssessmentDataNoTransformations:
    case TEnumFileType::InstallationDataNoTransformations:
        done = S::hisInstalled;
        failed = S::hisInstallFailed;
        break;
    case TEnumFileType::VerificationDataNoTransformations:
        done = S::hisInspected;
        failed = S::hisInspectFailed;
        break;
    case TEnumFileType::CallbackNoTransformations:
        done = S::hisInstalledCallback;
        failed = S::hisInstallCallbackFailed;
        break;
    default: return 0;
    }
    // A stage the history lacks starts as "not done" for every one of these
    // types, so reading the digest needs no ensured copy of the stage.
    const auto history = qern::services::ReadAreaItemHistoryDigest(item->History().value_or(QString()));
    const qern::services::THistoryStageDigest* stage = history.FindStage(lastStageID);
    if (!stage)
        return 0;
    if (stage->state == int(done))
        return 1;
    if (stage->state == int(failed))
        return 2;
    return 0;
}
