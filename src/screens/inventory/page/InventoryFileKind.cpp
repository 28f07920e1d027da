/*
 * Turns a file's type, the program's settings and the last configuration stage into plain flags,
 * and those flags into the set of controls the inventory screen shows. InventoryFileKind compares
 * the type once, and the other functions read the flags alone. InventoryControlsByFileKind takes
 * the first case that matches and then lets inspection and callback files replace the check box
 * caption. Nothing here keeps state or touches a widget.
 */
#include "screens/inventory/page/InventoryFileKind.h"

#include "model/documents/JSONModelHistory.h"

// The force-installer stage counts here only together with transformations. SiteAssessmentData in
// such a stage gives this mode, while SiteAssessmentDataNoTransformations in the same stage gives
// IsItemProgressMode.
bool TInventoryFileKind::IsRecommendationProgressMode() const
{
    return IsInstallationFile || IsInspectionFile || (IsTransformationFile && IsForceInstallerMode);
}

bool TInventoryFileKind::IsItemProgressMode() const
{
    return IsInstallationFileNoTransformations || IsInspectionFileNoTransformations
        || (!IsTransformationFile && IsForceInstallerMode);
}

bool TInventoryFileKind::UsesFundingSourcesForExistingItems() const
{
    return IsInstallationFile || IsInstallationFileNoTransformations || UseFundingSourceFilter || IsInspectionFile
        || IsInspectionFileNoTransformations;
}

TInventoryFileKind InventoryFileKind(TEnumFileType fileType, const TInventoryProgramFlags& program,
                                     const JSONModel_FileConfigItem& lastStage)
{
    using T = TEnumFileType;
    TInventoryFileKind kind;
    kind.IsInstallationFile = fileType == T::InstallationData;
    // A callback file sets this flag as well as IsCallbackFile, so it takes the item progress mode
    // and differs from an installation file without transformations in its caption.
    kind.IsInstallationFileNoTransformations
        = fileType == T::InstallationDataNoTransformations || fileType == T::CallbackNoTransformations;
    kind.IsCallbackFile = fileType == T::CallbackNoTransformations;
    kind.IsTransformationFile = fileType == T::SiteAssessmentData || fileType == T::ProposalData
        || fileType == T::InstallationData || fileType == T::VerificationData;
    kind.IsInspectionFile = fileType == T::VerificationData;
    kind.IsInspectionFileNoTransformations = fileType == T::VerificationDataNoTransformations;
    // SiteAssessmentDataNoTransformations takes the filter whatever the program's setting says.
    kind.UseFundingSourceFilter = program.UseFundingSourceFilteringForExistingItems.value_or(false)
        || fileType == T::SiteAssessmentDataNoTransformations;
    kind.EnableRecommendations = program.UsesRecommendations.value_or(false);
    kind.IsFlatFile = lastStage.IsFlattenedFile;
    kind.UseInstallationTimeRecords = lastStage.UseInstallerTimes;
    kind.IsForceInstallerMode = lastStage.IsForceInstallerMode;
    return kind;
}

TInventoryControlsByFileKind InventoryControlsByFileKind(const TInventoryFileKind& kind)
{
    const QString hideInstalled = QStringLiteral("Hide Installed Items");
    TInventoryControlsByFileKind row;
    // The progress modes are asked before the program's setting: an InstallationData file takes
    // the first case even when EnableRecommendations is false.
    if (kind.IsRecommendationProgressMode()) {
        row.controlsCase = TInventoryControlsCase::RecommendationProgress;
        row.showExisting = true;
        row.showRecommended = true;
        row.existingSwitchVisible = true;
        row.recommendedSwitchVisible = true;
        row.addMeasureVisible = true;
        row.installationProgressVisible = true;
        row.hideCompletedVisible = true;
        row.hideCompletedCaption = hideInstalled;
        row.hideCompletedTracked = true;
        row.areaItemButtons = Checkbox | ActionButtonMiddleLeft | ActionButtonMiddleRight | ActionButtonRight;
    } else if (kind.IsItemProgressMode()) {
        row.controlsCase = TInventoryControlsCase::ItemProgress;
        row.showExisting = true;
        // The switch for recommended items stays hidden in this case, so its state is set here;
        // one left on could not be turned off by the user.
        row.showRecommended = false;
        row.installationProgressVisible = true;
        row.hideCompletedVisible = true;
        row.hideCompletedCaption = hideInstalled;
        row.hideCompletedTracked = true;
        row.areaItemButtons = Checkbox | ActionButtonMiddleLeft | ActionButtonRight;
    } else if (kind.EnableRecommendations) {
        // Both switches are visible here, so showExisting and showRecommended stay unset.
        row.controlsCase = TInventoryControlsCase::Recommendations;
        row.existingSwitchVisible = true;
        row.recommendedSwitchVisible = true;
        row.addMeasureVisible = true;
        row.areaItemButtons = ActionButtonMiddleLeft | ActionButtonMiddleRight | ActionButtonRight;
    } else {
        row.controlsCase = TInventoryControlsCase::Plain;
        row.showExisting = true;
        row.showRecommended = false;
        row.hideCompletedCaption = hideInstalled;
        row.areaItemButtons = ActionButtonMiddleLeft | ActionButtonRight;
    }
    // The check box names what the kind completes.
    if (kind.IsInspectionFile || kind.IsInspectionFileNoTransformations)
        row.hideCompletedCaption = QStringLiteral("Hide Inspected Items");
    // A callback file has the ItemProgress row by now, with "Hide Installed Items"; the caption is
    // replaced and the rest of the row stays.
    if (kind.IsCallbackFile)
        row.hideCompletedCaption = QStringLiteral("Hide Installed Callback Items");
    return row;
}
