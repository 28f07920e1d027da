#pragma once

// The rows of the all-items page as plain data: the four list kinds (by
// area, combined, existing, recommended), their row texts, buttons and
// tints, the item count, the empty text and the installation progress
// label. Each filler narrows its lookup with the filter text and builds
// every row from the lookup's objects, the screen's modes and what
// IAllItemsSources reads from the engine and the file; the frame only
// copies the result onto its list.

#include "components/listview/ListStyle.h"
#include "components/listview/ListViewSetups.h"
#include "services/ItemLookup.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TExistingAndRecommendedDTO;
class TFileTransformationItem;
class TAreaItemsAndOptions;
class TIBF_Area;
class TIBF_AreaItem;
struct TransformationV1;

// Which list the three switches ask for.
enum class TAllItemsListKind { byArea, combined, existing, recommended };
TAllItemsListKind AllItemsListKind(bool showArea, bool showExisting, bool showRecommended);

// One object of the all-items lookup: a row of the existing or combined
// kinds, or of the recommended kind. Neither is owned.
struct TAllItemsObject {
    TExistingAndRecommendedDTO* dto = nullptr;
    TFileTransformationItem* transformationItem = nullptr;
};
// The text the filter matches: the DTO's name or the transformation item's title.
QString AllItemsLookupText(const TAllItemsObject* object);
QString AreaLookupText(const TIBF_Area* area);

struct TAllItemsButton {
    bool visible = false;
    QString text;
    QString backgroundGlyph;
    QString foregroundGlyph;
    TAlphaColor backgroundGlyphColor = 0;
    TAlphaColor foregroundGlyphColor = 0;
    bool operator==(const TAllItemsButton&) const = default;
};

struct TAllItemsBackground {
    TAlphaColor color = 0;
    TAlphaColor selectedColor = 0;
    TAlphaColor borderColor = 0;
    TAlphaColor borderSelectedColor = 0;
    int borderSides = 0; // TSide flags
    bool operator==(const TAllItemsBackground&) const = default;
};

struct TAllItemsRow {
    QString text;
    int tag = 0; // the object's index in the filtered lookup
    std::optional<QString> det1; // unset: the row has no such line
    std::optional<QString> det2;
    TAllItemsBackground background;
    // Unset: the row gives the button no data of its own.
    std::optional<TAllItemsButton> buttonLeft;
    std::optional<TAllItemsButton> buttonMiddleLeft;
    std::optional<TAllItemsButton> buttonMiddleRight;
    std::optional<TAllItemsButton> buttonRight;
};

// Everything one fill shows.
struct TAllItemsList {
    TAllItemsListKind kind = TAllItemsListKind::existing;
    // The buttons the list is set up with; unset: the list keeps its set-up.
    std::optional<TGenericListViewSetupButtons> setupButtons;
    std::vector<TAllItemsRow> rows;
    QString countText; // "%d Items", before the hide rule
    QString emptyText; // shown only when emptyVisible
    bool emptyVisible = false;
    std::optional<QString> progressText; // unset: the label keeps its text
};

// The screen's modes as the fillers read them.
struct TAllItemsModes {
    bool recommendationProgress = false;
    bool itemProgress = false;
    bool hideCompleted = false; // the search header's check box
    // The existing kind's Replace button: recommendations enabled and the file
    // no installation or inspection file without transformations.
    bool replaceButton = false;
};

// Units: counts times area counts, beyond an int.
struct TProgressCounts {
    qint64 done = 0;
    qint64 total = 0;
};

// What the fillers read from the measures engine and the current file.
class IAllItemsSources {
public:
    virtual ~IAllItemsSources() = default;
    // Units of the file's items with that content hash, and those with a result at the last stage.
    virtual TProgressCounts HashItemProgress(const QString& hash) = 0;
    // The same over the file's items in scope.
    virtual TProgressCounts FileItemProgress() = 0;
    // Area target units of the file's recommendations, and those available.
    virtual TProgressCounts FileInstallationProgress() = 0;
    virtual const TransformationV1* Transformation(const QString& measureID, const QString& transformationID) = 0;
    // The count of the area with that compare id text; 0 when no area has it.
    virtual int AreaMultiplicity(const QString& areaCompareID) = 0;
    // The area's items with their options (never null).
    virtual std::unique_ptr<TAreaItemsAndOptions> AreaOptions(TIBF_Area* area) = 0;
    // 0 nothing, 1 done, 2 failed at the last stage.
    virtual int ItemInstallationState(const TIBF_AreaItem* item) = 0;
    virtual qint64 AreaItemCountInScope(TIBF_Area* area) = 0;
};

// ---- texts

inline const QString kWholeBuildingAreaName = QStringLiteral("Whole Building (No Area)");
// A percentage as the lists print it: two decimals and a full stop.
QString FormatPercent(double value);
// "%d / %d\r\n (%f%% complete)".
QString InstallationProgressText(qint64 done, qint64 total);

// ---- tints

enum class TRowTintRule { alternating, option, progress };

struct TRowTintInput {
    bool isRecommendation = false;
    int optionIndex = 0;
    bool hasRecommendation = false;
    bool someDone = false;
    bool allDone = false;
    bool forceProgress = false;
};

// The tint a rule gives a row; reads the alternation flag and flips it.
TAlphaColor RowTint(TRowTintRule rule, const TRowTintInput& input, bool& alternation);

// ---- the four fillers: each filters its lookup with filterText first

TAllItemsList FillAllItemsExisting(TItemLookup<TAllItemsObject>& lookup, const QString& filterText,
                                   const TAllItemsModes& modes, IAllItemsSources& sources);
TAllItemsList FillAllItemsRecommended(TItemLookup<TAllItemsObject>& lookup, const QString& filterText,
                                      IAllItemsSources& sources);
TAllItemsList FillAllItemsCombined(TItemLookup<TAllItemsObject>& lookup, const QString& filterText,
                                   const TAllItemsModes& modes, IAllItemsSources& sources);
TAllItemsList FillAllItemsByArea(TItemLookup<TIBF_Area>& lookup, const QString& filterText, const TAllItemsModes& modes,
                                 IAllItemsSources& sources);
