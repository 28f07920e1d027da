#pragma once

// The rows of the add-items page as plain data: the named area's items with
// their recommendations (texts, count, Replace and More... buttons, the check
// box of the progress modes, the tints), and the search list of existing
// items, replacement options and catalog entries. The frame copies them onto
// its two lists.

#include "screens/inventory/lists/AllItemsRows.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TFlattenedAreaItemsAndOptions;
class TIBF_AreaItem;
class TUniqueAreaItem;
class TViewModelReplacementTableData;

// A row of either list: the all-items row with the check box button.
struct TAddItemsRow : TAllItemsRow {
    std::optional<TAllItemsButton> checkbox;
};

// The catalog rows the search list shows at most: one more when recommending.
constexpr int kAddExistingCatalogRows = 200;
constexpr int kRecommendCatalogRows = 201;

// How the area's rows look for the file's kind.
struct TAreaItemRowModes {
    bool recommendationProgress = false;
    bool itemProgress = false;
    // The Replace button of an existing item without recommendation.
    bool replaceOnExisting = false;
    // Recommendations turn green only once done.
    bool installerColors = false;
};

// What the area's rows read besides the rows themselves.
class IAreaItemRowStates {
public:
    virtual ~IAreaItemRowStates() = default;
    // 0 nothing, 1 done, 2 failed at the file's last stage.
    virtual int ItemState(const TIBF_AreaItem* item) = 0;
    // The available indicator of the area's target in the transformation; 0 without either.
    virtual int TargetState(const QString& measureID, const QString& transformationID) = 0;
};

// The tint of the next area row; reads the alternation flag and flips it.
TAlphaColor NextAreaItemRowColor(bool& alternation, bool isOption, bool installerColors, bool done);

// One row per flattened row, in order.
std::vector<TAddItemsRow> AreaItemRows(const std::vector<std::unique_ptr<TFlattenedAreaItemsAndOptions>>& flattened,
                                       const TAreaItemRowModes& modes, IAreaItemRowStates& states);

// The search list when adding existing items: the screen's rows (groups of
// the file's items), then at most 200 catalog captions.
std::vector<TAddItemsRow> AddExistingSearchRows(const std::vector<const TUniqueAreaItem*>& screenRows,
                                                const QStringList& catalogCaptions);
// The search list when recommending: the options, then at most 201 catalog captions.
std::vector<TAddItemsRow> RecommendSearchRows(const std::vector<const TViewModelReplacementTableData*>& screenRows,
                                              const QStringList& catalogCaptions);
