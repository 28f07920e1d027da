/*
 * Maps a file type to the history states its stage can record, and reads or writes them in the
 * item's history. GetItemInstallationState only looks a stage up in a digest of the history, while
 * both setters go through EditStage, which parses the history, changes one stage and stores the
 * text again. The reader's switch and the table in StateOf hold the same done and failed states
 * and must change together, or a recorded result would no longer read back.
 */
#include "screens/inventory/lists/ItemInstallationState.h"

#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "services/HistoryDigest.h"

#include <optional>

int GetItemInstallationState(const TIBF_AreaItem* item, TEnumFileType fileType, int lastStageID)
{
    if (!item)
        return 0;
    using S = JSONModel_AreaItemHistoryItemState;
    S done;
    S failed;
    switch (fileType) {
    // Both types record an installation and so share these two states; they differ only in the
    // not-done state, which StateOf keeps apart.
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
    const auto history = qern::model::ReadStoredDocument(
        *item, QStringLiteral("History"), item->History().value_or(QString()),
        [](const QString& text) { return qern::services::ReadAreaItemHistoryDigest(text); });
    const qern::services::THistoryStageDigest* stage = history.FindStage(lastStageID);
    if (!stage)
        return 0;
    if (stage->state == int(done))
        return 1;
    if (stage->state == int(failed))
        return 2;
    // Not done and any state belonging to another kind of file end here: a stage in hisInspected
    // reads 1 for VerificationDataNoTransformations but 0 for InstallationDataNoTransformations.
    return 0;
}

namespace {

std::optional<JSONModel_AreaItemHistoryItemState> StateOf(TEnumFileType fileType, TItemInstallationAction action)
{
    using S = JSONModel_AreaItemHistoryItemState;
    struct Row {
        S notDone, done, failed;
    };
    Row row;
    switch (fileType) {
    case TEnumFileType::SiteAssessmentDataNoTransformations:
        row = {S::hisAssessed, S::hisInstalled, S::hisInstallFailed};
        break;
    case TEnumFileType::InstallationDataNoTransformations:
        row = {S::hisNotInstalled, S::hisInstalled, S::hisInstallFailed};
        break;
    case TEnumFileType::VerificationDataNoTransformations:
        row = {S::hisNotInspected, S::hisInspected, S::hisInspectFailed};
        break;
    case TEnumFileType::CallbackNoTransformations:
        row = {S::hisNotInstalledCallback, S::hisInstalledCallback, S::hisInstallCallbackFailed};
        break;
    default: return std::nullopt;
    }
    switch (action) {
    case TItemInstallationAction::notDone: return row.notDone;
    case TItemInstallationAction::done: return row.done;
    case TItemInstallationAction::failed: return row.failed;
    }
    // Reached only by an action value outside the three, such as one cast from another number; the
    // caller then leaves the state alone.
    return std::nullopt;
}

// Parses the item's history, lets change edit the stage and writes it back.
template <typename F>
void EditStage(TIBF_AreaItem* item, int stageID, F&& change)
{
    auto history = qern::model::ReadStageDocument<JSONModel_AreaItemHistoryItems>(*item, QStringLiteral("History"),
                                                                                  item->History().value_or(QString()));
    change(*history->GetEnsuredStage(stageID));
    // The text is taken only after change has run, since the edit is made in the parsed document
    // and reaches the item through this call.
    item->SetHistory(history->ToString());
}

} // namespace

void SetItemInstallationState(TIBF_AreaItem* item, TEnumFileType fileType, int stageID, double lastChanged,
                              TItemInstallationAction action)
{
    if (!item)
        return;
    EditStage(item, stageID, [&](JSONModel_AreaItemHistoryStage& stage) {
        stage.LastChanged = TDateTime{lastChanged};
        // For other file types StateOf is empty: the time set above is still stored, and the stage
        // keeps the state it had.
        if (const auto state = StateOf(fileType, action))
            stage.State = *state;
    });
}

double GetItemStageLastChanged(const TIBF_AreaItem* item, int stageID)
{
    if (!item)
        return 0;
    // No SetHistory follows, so when the stage is missing, the one made for this lookup is not
    // written to the item and its initial time is returned.
    auto history = qern::model::ReadStageDocument<JSONModel_AreaItemHistoryItems>(*item, QStringLiteral("History"),
                                                                                  item->History().value_or(QString()));
    return history->GetEnsuredStage(stageID)->LastChanged.value;
}

void SetItemStageLastChanged(TIBF_AreaItem* item, int stageID, double lastChanged)
{
    if (!item)
        return;
    EditStage(item, stageID,
              [&](JSONModel_AreaItemHistoryStage& stage) { stage.LastChanged = TDateTime{lastChanged}; });
}
