// The inventory screen's file-kind flags, its two progress modes and the
// controls each kind shows, over every file type, with and without the
// configuration's forced installer mode and for each kind of program.

#include "screens/inventory/page/InventoryFileKind.h"
#include "model/documents/JSONModelHistory.h"

#include <gtest/gtest.h>

namespace {

using T = TEnumFileType;
using C = TInventoryControlsCase;

// What a file type gives. Letters of flags: T transformation file, I
// installation, i installation without transformations, B callback, V
// inspection, v inspection without transformations, F funding-source
// filter without a program. The cases: without forced installer mode for a
// program that does not use recommendations and one that does, then with it.
struct FileTypeRow {
    T type;
    const char* flags;
    C plain;
    C withRecommendations;
    // Used for every program column, because forced mode outranks what the program says. Files
    // with the T flag get recommendation progress here, the others item progress.
    C forced;
    // Compared only when the expected case is a progress mode. For a site assessment file that
    // happens in forced mode alone.
    const char* progressCaption; // the check box caption in the progress modes
};

const std::vector<FileTypeRow> kFileTypes{
    {T::SiteAssessmentData, "T", C::Plain, C::Recommendations, C::RecommendationProgress, "Hide Installed Items"},
    {T::ConsolidatedSiteAssessmentData, "", C::Plain, C::Recommendations, C::ItemProgress, "Hide Installed Items"},
    {T::ProposalData, "T", C::Plain, C::Recommendations, C::RecommendationProgress, "Hide Installed Items"},
    {T::ConsolidatedProposalData, "", C::Plain, C::Recommendations, C::ItemProgress, "Hide Installed Items"},
    {T::AcceptedProposalData, "", C::Plain, C::Recommendations, C::ItemProgress, "Hide Installed Items"},
    {T::InstallationData, "TI", C::RecommendationProgress, C::RecommendationProgress, C::RecommendationProgress,
     "Hide Installed Items"},
    {T::ConsolidatedInstallationData, "", C::Plain, C::Recommendations, C::ItemProgress, "Hide Installed Items"},
    {T::VerificationData, "TV", C::RecommendationProgress, C::RecommendationProgress, C::RecommendationProgress,
     "Hide Inspected Items"},
    {T::SiteAssessmentDataNoTransformations, "F", C::Plain, C::Recommendations, C::ItemProgress,
     "Hide Installed Items"},
    {T::InstallationDataNoTransformations, "i", C::ItemProgress, C::ItemProgress, C::ItemProgress,
     "Hide Installed Items"},
    {T::VerificationDataNoTransformations, "v", C::ItemProgress, C::ItemProgress, C::ItemProgress,
     "Hide Inspected Items"},
    {T::CallbackNoTransformations, "iB", C::ItemProgress, C::ItemProgress, C::ItemProgress,
     "Hide Installed Callback Items"},
};

// One kind of program: the flags handed in and the two answers expected from them.
struct ProgramColumn {
    const char* name;
    TInventoryProgramFlags flags;
    bool usesRecommendations;
    bool fundingSourceFilter;
};

// A flag that is not set counts as false, so having no program, leaving both flags unset and
// setting both to false must give the same answers.
const std::vector<ProgramColumn> kPrograms{
    {"no program", {}, false, false},
    {"program, both unset", {std::nullopt, std::nullopt}, false, false},
    {"program without recommendations", {false, false}, false, false},
    {"program with recommendations", {true, std::nullopt}, true, false},
    {"program filtering existing items", {false, true}, false, true},
};

// The search is case-sensitive, and an empty flags string contains no letter, so every flag is
// then expected to be false.
bool Has(const char* flags, char letter) { return std::string(flags).find(letter) != std::string::npos; }

// The controls of each case.
struct ControlsRow {
    C controlsCase;
    // An empty optional expects that the file kind gives no value for the switch, which is
    // different from expecting it to be off.
    std::optional<bool> existing, recommended;
    bool existingVisible, recommendedVisible, addMeasure, progress, hideCompleted;
    // Compared as a whole set, so a button too many fails as well as a missing one. The middle
    // right button appears in just the rows that also show Add Measure.
    TGenericListViewSetupButtons buttons;
};

// The test picks a row by the numeric value of the case, so the rows must stay in the order of the
// enum's values. A new case needs its row at the matching place.
const std::vector<ControlsRow> kControls{
    {C::RecommendationProgress, true, true, true, true, true, true, true,
     Checkbox | ActionButtonMiddleLeft | ActionButtonMiddleRight | ActionButtonRight},
    {C::ItemProgress, true, false, false, false, false, true, true,
     Checkbox | ActionButtonMiddleLeft | ActionButtonRight},
    {C::Recommendations, std::nullopt, std::nullopt, true, true, true, false, false,
     ActionButtonMiddleLeft | ActionButtonMiddleRight | ActionButtonRight},
    {C::Plain, true, false, false, false, false, false, false, ActionButtonMiddleLeft | ActionButtonRight},
};

} // namespace

// Runs 12 file types, forced mode off and on, and 5 programs: 120 combinations, each checked first
// for its flags and then for the controls that follow from them.
TEST(InventoryFileKind, FlagsModesAndControlsOverEveryFileTypeForcedModeAndProgram)
{
    for (const FileTypeRow& row : kFileTypes)
        for (bool forced : {false, true})
            for (const ProgramColumn& program : kPrograms) {
                // Names the combination in each failure message, since the line number alone is
                // the same for all of them.
                SCOPED_TRACE(testing::Message()
                             << "file type " << int(row.type) << (forced ? ", forced" : "") << ", " << program.name);
                JSONModel_FileConfigItem stage;
                stage.IsForceInstallerMode = forced;
                const TInventoryFileKind kind = InventoryFileKind(row.type, program.flags, stage);

                EXPECT_EQ(kind.IsTransformationFile, Has(row.flags, 'T'));
                EXPECT_EQ(kind.IsInstallationFile, Has(row.flags, 'I'));
                EXPECT_EQ(kind.IsInstallationFileNoTransformations, Has(row.flags, 'i'));
                EXPECT_EQ(kind.IsCallbackFile, Has(row.flags, 'B'));
                EXPECT_EQ(kind.IsInspectionFile, Has(row.flags, 'V'));
                EXPECT_EQ(kind.IsInspectionFileNoTransformations, Has(row.flags, 'v'));
                // This flag follows the program even in forced mode. Forced mode changes which
                // controls are shown, not this answer.
                EXPECT_EQ(kind.EnableRecommendations, program.usesRecommendations);
                // Either source is enough: a site assessment without transformations uses the
                // filter with no program at all, and a program that asks for it gets it for every
                // file type.
                EXPECT_EQ(kind.UseFundingSourceFilter, program.fundingSourceFilter || Has(row.flags, 'F'));
                EXPECT_EQ(kind.IsForceInstallerMode, forced);

                // Forced mode is looked at first. A site assessment with a recommending program
                // expects recommendation progress when forced, and the recommendations case
                // otherwise.
                const C expected = forced         ? row.forced
                    : program.usesRecommendations ? row.withRecommendations
                                                  : row.plain;
                // At most one of the two modes holds, and in the plain and recommendations cases
                // both must be false.
                EXPECT_EQ(kind.IsRecommendationProgressMode(), expected == C::RecommendationProgress);
                EXPECT_EQ(kind.IsItemProgressMode(), expected == C::ItemProgress);

                const TInventoryControlsByFileKind controls = InventoryControlsByFileKind(kind);
                EXPECT_EQ(controls.controlsCase, expected);
                const ControlsRow& want = kControls[size_t(expected)];
                EXPECT_EQ(controls.showExisting, want.existing);
                EXPECT_EQ(controls.showRecommended, want.recommended);
                EXPECT_TRUE(controls.areaSwitchVisible);
                EXPECT_EQ(controls.existingSwitchVisible, want.existingVisible);
                EXPECT_EQ(controls.recommendedSwitchVisible, want.recommendedVisible);
                EXPECT_EQ(controls.addMeasureVisible, want.addMeasure);
                EXPECT_EQ(controls.installationProgressVisible, want.progress);
                EXPECT_EQ(controls.hideCompletedVisible, want.hideCompleted);
                EXPECT_EQ(controls.hideCompletedTracked, want.hideCompleted);
                EXPECT_EQ(controls.areaItemButtons, want.buttons);
                // The caption: the kind's in the progress modes; untouched with recommendations.
                if (expected == C::Recommendations)
                    EXPECT_EQ(controls.hideCompletedCaption, std::nullopt);
                else if (expected == C::Plain)
                    EXPECT_EQ(controls.hideCompletedCaption, QStringLiteral("Hide Installed Items"));
                else
                    EXPECT_EQ(controls.hideCompletedCaption, QString::fromLatin1(row.progressCaption));
            }
}

TEST(InventoryFileKind, TheLastStageGivesFlatFileAndInstallerTimes)
{
    JSONModel_FileConfigItem stage;
    stage.IsFlattenedFile = true;
    stage.UseInstallerTimes = true;
    // The program flags are left empty, so the answers checked here can come only from the stage
    // and the file type.
    const TInventoryFileKind kind = InventoryFileKind(T::InstallationData, {}, stage);
    EXPECT_TRUE(kind.IsFlatFile);
    EXPECT_TRUE(kind.UseInstallationTimeRecords);
    EXPECT_FALSE(kind.IsForceInstallerMode);
    // The same file type with a default stage is not flat, which shows that the answer comes from
    // the stage.
    EXPECT_FALSE(InventoryFileKind(T::InstallationData, {}, JSONModel_FileConfigItem()).IsFlatFile);
}
