#pragma once

// What the kind of a file switches on the inventory screen: the flags read
// from the file type, the program and the last configuration stage, the two
// progress modes derived from them, and which controls each kind shows. All
// of it is plain values, computed without the screen.

#include "components/listview/ListViewSetups.h"
#include "model/FileEnums.h"

#include <QString>
#include <optional>

class JSONModel_FileConfigItem;

struct TInventoryFileKind {
    bool IsInstallationFile = false;
    bool IsInstallationFileNoTransformations = false;
    bool IsCallbackFile = false;
    bool IsTransformationFile = false;
    bool IsInspectionFile = false;
    bool IsInspectionFileNoTransformations = false;
    bool UseFundingSourceFilter = false;
    bool EnableRecommendations = false;
    bool IsFlatFile = false;
    bool UseInstallationTimeRecords = false;
    bool IsForceInstallerMode = false;

    // Recommendations are installed or inspected; progress counts area targets.
    bool IsRecommendationProgressMode() const;
    // Only existing items are listed; progress counts their own result states.
    bool IsItemProgressMode() const;
    // The catalog filter for existing items takes the funding sources.
    bool UsesFundingSourcesForExistingItems() const;
};

// The program's two settings as stored (unset counts as false); both unset
// for a file without a program.
struct TInventoryProgramFlags {
    std::optional<bool> UsesRecommendations;
    std::optional<bool> UseFundingSourceFilteringForExistingItems;
};

TInventoryFileKind InventoryFileKind(TEnumFileType fileType, const TInventoryProgramFlags& program,
                                     const JSONModel_FileConfigItem& lastStage);

// Which row of the controls table a file kind takes (the first that matches).
enum class TInventoryControlsCase { RecommendationProgress, ItemProgress, Recommendations, Plain };

// One row of the controls table.
struct TInventoryControlsByFileKind {
    TInventoryControlsCase controlsCase = TInventoryControlsCase::Plain;
    // Switch states to set; unset: the switches keep the states the assessor chose.
    std::optional<bool> showExisting;
    std::optional<bool> showRecommended;
    bool areaSwitchVisible = true;
    bool existingSwitchVisible = false; // with its label
    bool recommendedSwitchVisible = false; // with its label
    bool addMeasureVisible = false;
    bool installationProgressVisible = false;
    // The "hide completed" check box of the search header: shown, its
    // caption (unset: kept as it is) and whether its change refilters the list.
    bool hideCompletedVisible = false;
    std::optional<QString> hideCompletedCaption;
    bool hideCompletedTracked = false;
    // The buttons of the area's item rows on the add-items page.
    TGenericListViewSetupButtons areaItemButtons = 0;
};

TInventoryControlsByFileKind InventoryControlsByFileKind(const TInventoryFileKind& kind);
