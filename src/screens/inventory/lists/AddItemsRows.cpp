/*
 * Turns the flattened area items and the search results into plain row values: texts, buttons,
 * check box and background. Each list builder walks its input in order and passes one alternation
 * flag through the tint helpers, so neighbouring rows differ in shade even where the kind of row
 * changes. Progress states come in through IAreaItemRowStates, and the check box made from them
 * also decides the tint of recommendation rows. The two search builders share CatalogRow and then
 * overwrite the count on the rows that have one.
 */
#include "screens/inventory/lists/AddItemsRows.h"

#include "components/listview/appearances/ProgramListItemObjects.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/UnitsFigureText.h"
#include "screens/inventory/models/InventoryViewModels.h"
#include "services/UniqueAreas.h"

#include <algorithm>

namespace {

constexpr TAlphaColor kButtonDisc = 0xFFEEEEEE;
constexpr TAlphaColor kBlack = 0xFF000000;
constexpr TAlphaColor kWhite = 0xFFFFFFFF;
constexpr TAlphaColor kLightGrey = 0xFFF5F5F5;
constexpr TAlphaColor kPickGreen = 0xFF287D25;
constexpr TAlphaColor kRowSelected = 0xFFFFFABD;
constexpr TAlphaColor kRowBorder = 0xFFB3B3B3;
// The light tints have the same RGB as the full ones with alpha 0x9B, 155 of 255, so they look
// paler over a light backdrop.
constexpr TAlphaColor kGreenLight = 0x9B6CD468;
constexpr TAlphaColor kGreen = 0xFF6CD468;
constexpr TAlphaColor kYellowLight = 0x9BFFD777;
constexpr TAlphaColor kYellow = 0xFFFFD777;

TAllItemsButton DiscButton(const QString& text, const QString& glyph, bool visible = true)
{
    return {visible, text, QStringLiteral("C"), glyph, kButtonDisc, kBlack};
}

// The search rows keep a More... button hidden: a pick goes by the row.
TAllItemsButton HiddenMoreButton()
{
    return {false, QStringLiteral("More..."), QString(), QStringLiteral("#"), kPickGreen, kBlack};
}

// State 1 and state 2 each get a glyph; any other value gives an empty box that is still visible.
// AreaItemRows reads an empty glyph as not done, so a new state needs a glyph here to count.
TAllItemsButton CheckBox(int state)
{
    const QString glyph = state == 1 ? QStringLiteral("U") : state == 2 ? QStringLiteral("%") : QString();
    return {true, QString(), QStringLiteral("h"), glyph, kRowBorder, kBlack};
}

TAllItemsBackground Background(TAlphaColor color) { return {color, kRowSelected, kRowBorder, kRowBorder, sideBottom}; }

// Returns the colour for the current flag and flips it, so each call uses up one step of the
// alternation.
TAlphaColor Alternate(bool& alternation, TAlphaColor onTrue, TAlphaColor onFalse)
{
    const TAlphaColor color = alternation ? onTrue : onFalse;
    alternation = !alternation;
    return color;
}

// Gives null when the row has no item link or its index is outside the item's options, so callers
// must test the result.
const TOptionalReplacement* OptionOf(const TFlattenedAreaItemsAndOptions& row)
{
    if (!row.itemLink || row.optionIndex < 0 || row.optionIndex >= int(row.itemLink->optionalReplacements.size()))
        return nullptr;
    return row.itemLink->optionalReplacements[row.optionIndex].get();
}

// Resolves the option first and then the association within it; a failure at either step gives
// null.
const TAssociatedItem* AssociationOf(const TFlattenedAreaItemsAndOptions& row)
{
    const TOptionalReplacement* option = OptionOf(row);
    if (!option || row.associationIndex < 0 || row.associationIndex >= int(option->associatedItems.size()))
        return nullptr;
    return option->associatedItems[row.associationIndex].get();
}

// A row whose option can't be resolved reports 0, which shows as an empty check box.
int OptionTargetState(const TFlattenedAreaItemsAndOptions& row, IAreaItemRowStates& states)
{
    const TOptionalReplacement* option = OptionOf(row);
    return option ? states.TargetState(option->responsibleMeasureID, option->transformationID) : 0;
}

// The common shape of a search row. The count starts at "0" and stays so for catalog captions;
// rows from the screen replace it afterwards.
TAddItemsRow CatalogRow(const QString& caption, const TAllItemsButton& pick, TAlphaColor color)
{
    TAddItemsRow row;
    row.text = caption;
    row.background = Background(color);
    row.buttonMiddleLeft = DiscButton(QStringLiteral("Used"), QStringLiteral("0"));
    row.buttonMiddleRight = pick;
    row.buttonRight = HiddenMoreButton();
    return row;
}

} // namespace

// Existing items alternate white and grey; options alternate green, or yellow while
// installerColors is set and the row isn't done. All pairs share the one flag: starting from true,
// an existing row is white and an option after it takes the full green, not the light one.
TAlphaColor NextAreaItemRowColor(bool& alternation, bool isOption, bool installerColors, bool done)
{
    if (!isOption)
        return Alternate(alternation, kWhite, kLightGrey);
    if (installerColors && !done)
        return Alternate(alternation, kYellowLight, kYellow);
    return Alternate(alternation, kGreenLight, kGreen);
}

std::vector<TAddItemsRow> AreaItemRows(const std::vector<std::unique_ptr<TFlattenedAreaItemsAndOptions>>& flattened,
                                       const TAreaItemRowModes& modes, IAreaItemRowStates& states)
{
    std::vector<TAddItemsRow> rows;
    rows.reserve(flattened.size());
    bool alternation = true;
    for (const auto& source : flattened) {
        const TFlattenedAreaItemsAndOptions& flat = *source;
        TAddItemsRow row;
        // A count of zero or less is shown as 1.
        row.buttonMiddleLeft = DiscButton(QStringLiteral("This Area"), QString::number(std::max(1, flat.itemCount)));
        // The Replace button is always created, hidden at first, because the cases below write to
        // its visible field through the optional.
        row.buttonMiddleRight = DiscButton(QStringLiteral("Replace"), QStringLiteral("Z"), false);
        row.buttonRight = DiscButton(QStringLiteral("More..."), QStringLiteral("#"));
        TIBF_AreaItem* item = flat.itemLink ? flat.itemLink->areaItem : nullptr;
        bool isOption = true;
        switch (flat.kind) {
        case TFlattenedAreaItemsAndOptionsType::isExisting:
            isOption = false;
            row.text = flat.name;
            // Both values go into one arg call, so a "%1" inside the detail text is not taken for
            // a placeholder.
            row.det2 = QStringLiteral("Operating schedule: %1 [hours/year]  /  %2")
                           .arg(qern::FloatToStr(flat.operatingSchedule), flat.detail);
            // For this kind the mode decides whether Replace shows; a row with a recommendation
            // shows it in every mode.
            row.buttonMiddleRight->visible = modes.replaceOnExisting;
            if (modes.itemProgress && item)
                row.checkbox = CheckBox(states.ItemState(item));
            if (flat.hasOriginalName)
                row.det1 = QStringLiteral("Replaces: %1").arg(flat.originalName);
            break;
        case TFlattenedAreaItemsAndOptionsType::isExistingWithRecommendation:
            row.text = flat.name;
            // One recommendation is named alone. With three, the text reads " (+2 more options) ->
            // " and the name, since the named one isn't counted among the others.
            row.det1 = flat.recommendationCount == 1
                ? QStringLiteral("-> %1").arg(flat.recommendationName)
                : QStringLiteral(" (+%1 more options) -> %2")
                      .arg(QString::number(flat.recommendationCount - 1), flat.recommendationName);
            row.buttonMiddleRight->visible = true;
            // The recommendation's own state comes first; the item's state is used only when just
            // itemProgress is set.
            if (modes.recommendationProgress)
                row.checkbox = CheckBox(OptionTargetState(flat, states));
            else if (modes.itemProgress)
                row.checkbox = CheckBox(states.ItemState(item));
            break;
        case TFlattenedAreaItemsAndOptionsType::isAssociated:
            row.text = QStringLiteral("      --Associated Measure--");
            row.det1 = QStringLiteral("      %1").arg(flat.name);
            // Associated and added rows have no existing item state to show, so they get a check
            // box in recommendation mode only.
            if (modes.recommendationProgress) {
                const TAssociatedItem* associated = AssociationOf(flat);
                row.checkbox = CheckBox(
                    associated ? states.TargetState(associated->responsibleMeasureID, associated->transformationID)
                               : 0);
            }
            break;
        case TFlattenedAreaItemsAndOptionsType::isAdded:
            row.text = QStringLiteral("--Additional Measure--");
            row.det1 = QStringLiteral("-> %1").arg(flat.name);
            if (modes.recommendationProgress)
                row.checkbox = CheckBox(OptionTargetState(flat, states));
            break;
        }
        // A failed unit counts as done too: the row has a result.
        const bool done = row.checkbox && !row.checkbox->foregroundGlyph.isEmpty();
        // Must follow the switch, which sets both isOption and the check box. A row without a
        // check box is never done, so under installerColors such an option stays yellow.
        row.background = Background(NextAreaItemRowColor(alternation, isOption, modes.installerColors, done));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<TAddItemsRow> AddExistingSearchRows(const std::vector<const TUniqueAreaItem*>& screenRows,
                                                const QStringList& catalogCaptions)
{
    std::vector<TAddItemsRow> rows;
    bool alternation = true;
    const TAllItemsButton add = DiscButton(QStringLiteral("This Area"), QStringLiteral("c"));
    for (const TUniqueAreaItem* group : screenRows) {
        // A group without items still gets a row, with an empty caption, so the rows keep matching
        // screenRows by index.
        const QString name = group->areaItems.isEmpty() ? QString() : group->areaItems.first()->Name();
        TAddItemsRow row = CatalogRow(name, add, Alternate(alternation, kWhite, kLightGrey));
        row.buttonMiddleLeft->foregroundGlyph = UnitsFigureText(group->totalItemCount);
        rows.push_back(std::move(row));
    }
    // Catalog rows carry on the alternation: after three screen rows the flag is false and the
    // first catalog row is grey.
    const int catalogRows = std::min<int>(kAddExistingCatalogRows, int(catalogCaptions.size()));
    for (int i = 0; i < catalogRows; ++i)
        rows.push_back(CatalogRow(catalogCaptions[i], add, Alternate(alternation, kWhite, kLightGrey)));
    return rows;
}

// The same layout as AddExistingSearchRows, with a green Replace button as the pick and the use
// count on the left.
std::vector<TAddItemsRow> RecommendSearchRows(const std::vector<const TViewModelReplacementTableData*>& screenRows,
                                              const QStringList& catalogCaptions)
{
    std::vector<TAddItemsRow> rows;
    bool alternation = true;
    const TAllItemsButton pick{true,  QStringLiteral("Replace"), QStringLiteral("C"), QStringLiteral("c"), kPickGreen,
                               kBlack};
    for (const TViewModelReplacementTableData* option : screenRows) {
        // Matches are tinted green, but both pairs flip the same flag, so a match after a white
        // row takes the full green.
        const TAlphaColor color = option->isMatch ? Alternate(alternation, kGreenLight, kGreen)
                                                  : Alternate(alternation, kWhite, kLightGrey);
        TAddItemsRow row = CatalogRow(option->title, pick, color);
        row.buttonMiddleLeft->foregroundGlyph = QString::number(option->useCount);
        rows.push_back(std::move(row));
    }
    // The cap covers the catalog captions only; the options above them are all listed.
    const int catalogRows = std::min<int>(kRecommendCatalogRows, int(catalogCaptions.size()));
    for (int i = 0; i < catalogRows; ++i)
        rows.push_back(CatalogRow(catalogCaptions[i], pick, Alternate(alternation, kWhite, kLightGrey)));
    return rows;
}
