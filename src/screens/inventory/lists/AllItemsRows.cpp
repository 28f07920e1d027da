/*
 * Turns a filtered lookup into finished row data for the four list kinds. Each filler calls
 * StartList first, so that the lookup is narrowed and counted, then walks the filtered objects,
 * skips those without data, gathers progress from the sources where a mode asks for it, and builds
 * the row. Rows dropped by hideCompleted are skipped before RowTint runs, because RowTint flips
 * the shared alternation flag on each call and a hidden row would break the stripes. The progress
 * text comes last and covers the file as the sources count it, not just the rows shown.
 */
#include "screens/inventory/lists/AllItemsRows.h"

#include "components/listview/appearances/ProgramListItemObjects.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextHash.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal/UnitsFigureText.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/inventory/models/InventoryViewModels.h"
#include "services/CountUnits.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>

namespace {

constexpr TAlphaColor kButtonDisc = 0xFFEEEEEE;
constexpr TAlphaColor kBlack = 0xFF000000;
constexpr TAlphaColor kWhite = 0xFFFFFFFF;
constexpr TAlphaColor kReplaceGreen = 0xFF287D25;
constexpr TAlphaColor kRowSelected = 0xFFFFFABD;
constexpr TAlphaColor kRowBorder = 0xFFB3B3B3;
constexpr TAlphaColor kCombinedBorder = 0xFF9E9E9E;

// These three hold no alpha byte, unlike the colours above. RowTint has to add one, through
// WithAlpha or by or-ing in the top byte, or the tint would be fully transparent.
constexpr TAlphaColor kGreen = 0x6CD468;
constexpr TAlphaColor kYellow = 0xFFD777;
constexpr TAlphaColor kLightYellow = 0xFFEBBC;

const QString kIndent = QStringLiteral("      "); // six blanks

// The alpha is clamped to 1..255, so the fading by option index can go below zero without wrapping
// into the colour. Option 5 under the green rule asks for 205 - 250 = -45 and gets 1.
TAlphaColor WithAlpha(TAlphaColor rgb, int alpha)
{
    return (TAlphaColor(std::clamp(alpha, 1, 255)) << 24) | (rgb & 0xFFFFFF);
}

TAllItemsButton CountButton(qint64 count)
{
    return {true, QStringLiteral("Items"), QStringLiteral("C"), UnitsFigureText(count), kButtonDisc, kBlack};
}

TAllItemsButton MoreButton()
{
    return {true, QStringLiteral("More..."), QStringLiteral("C"), QStringLiteral("#"), kButtonDisc, kBlack};
}

TAllItemsButton ReplaceButton(bool visible)
{
    return {visible, QStringLiteral("Replace"), QStringLiteral("C"), QStringLiteral("Z"), kReplaceGreen, kWhite};
}

// Only the unselected fill varies between rows; the border has the same colour selected or not and
// is drawn at the bottom alone.
TAllItemsBackground PlainBackground(TAlphaColor tint)
{
    return {tint, kRowSelected, kRowBorder, kRowBorder, sideBottom};
}

// Steps 2 to 4 of every fill: narrow the lookup, count what passes, and say
// when the lookup holds nothing at all.
template <typename T>
TAllItemsList StartList(TAllItemsListKind kind, TItemLookup<T>& lookup, const QString& filterText,
                        const QString& emptyText)
{
    // The filter has to be set before FilterCount is read, or the count would belong to the
    // previous filter text.
    lookup.Filter(filterText);
    TAllItemsList list;
    list.kind = kind;
    list.countText = QStringLiteral("%1 Items").arg(lookup.FilterCount());
    // This tests the total, not the filtered count: a filter that matches nothing shows "0 Items"
    // without the empty text.
    list.emptyVisible = lookup.TotalCount() == 0;
    if (list.emptyVisible)
        list.emptyText = emptyText;
    return list;
}

// done / total x 100; 100 without a total.
double Percent(const TProgressCounts& counts)
{
    // The zero test avoids a division by zero, and the casts keep the fraction: 1 of 3 gives 33.33
    // where integer division would give 0.
    return counts.total == 0 ? 100.0 : double(counts.done) / double(counts.total) * 100.0;
}

const QString kNoItemsText = QStringLiteral("No items have been added to this file yet.");

// Sums the targets in units: a target of 3 in an area that occurs 4 times adds 12 to the total,
// and also to done when its indicator is above 0. A target whose area is not found has
// multiplicity 0 and adds nothing. Without an action the result is 0 of 0.
TProgressCounts TargetCounts(const TransformationV1& transformation, IAllItemsSources& sources)
{
    TProgressCounts counts;
    if (!transformation.actionV1)
        return counts;
    for (const auto& target : transformation.actionV1->targets) {
        // Widened before the multiplication, so that the product of two ints can't overflow an
        // int.
        const qint64 units = qint64(target->count) * sources.AreaMultiplicity(target->areaCompareID);
        counts.total += units;
        if (target->availableIndicator > 0)
            counts.done += units;
    }
    return counts;
}

// Returns null for a missing item, a missing group or an index out of range, so callers can pass a
// DTO's fields unchecked. The negative test must come before the cast to size_t, which would turn
// -1 into a huge number.
const TOptionalFileReplacementSimilarityItem* SimilarityItem(const TFileItemWithOptions* item, int index)
{
    if (!item || !item->similarityGroup || index < 0 || size_t(index) >= item->similarityGroup->items.size())
        return nullptr;
    return item->similarityGroup->items[size_t(index)].get();
}

// The transformation a recommendation row stands for: its option's, or for
// an associated row the association's within that option.
const TransformationV1* RecommendationTransformation(const TExistingAndRecommendedDTO& dto, int optionIndex,
                                                     IAllItemsSources& sources)
{
    // The option is needed in both cases: a plain row reads its ids directly, and an associated
    // row looks up its association inside it.
    const TOptionalFileReplacementSimilarityItem* option = SimilarityItem(dto.optionItem, optionIndex);
    if (!option)
        return nullptr;
    if (!dto.isAssociatedItem)
        return sources.Transformation(option->measureID, option->transformationID);
    const int association = dto.associationIndex;
    if (association < 0 || size_t(association) >= option->associatedItems.size())
        return nullptr;
    const TAssociationSimilarityItem& associated = *option->associatedItems[size_t(association)];
    return sources.Transformation(associated.measureID, associated.transformationID);
}

} // namespace

// The area switch wins over the other two. With both switches off the result is the existing list,
// the same as with showExisting alone.
TAllItemsListKind AllItemsListKind(bool showArea, bool showExisting, bool showRecommended)
{
    if (showArea)
        return TAllItemsListKind::byArea;
    if (showExisting && showRecommended)
        return TAllItemsListKind::combined;
    if (!showExisting && showRecommended)
        return TAllItemsListKind::recommended;
    return TAllItemsListKind::existing;
}

// The DTO is asked first, so an object with both pointers set is matched by the DTO's name. A null
// or empty object gives an empty text.
QString AllItemsLookupText(const TAllItemsObject* object)
{
    if (object && object->dto)
        return object->dto->name;
    if (object && object->transformationItem)
        return object->transformationItem->title;
    return QString();
}

QString AreaLookupText(const TIBF_Area* area) { return area ? area->Name() : QString(); }

// The 'f' format of QString::number ignores the locale, which keeps the full stop in every
// language: 12.5 becomes "12.50".
QString FormatPercent(double value) { return QString::number(value, 'f', 2); }

// 1 of 4 gives "1 / 4", a line break and " (25.00% complete)". A total of 0 reads as 100.00%,
// following Percent.
QString InstallationProgressText(qint64 done, qint64 total)
{
    return QStringLiteral("%1 / %2\r\n (%3% complete)").arg(done).arg(total).arg(FormatPercent(Percent({done, total})));
}

TAlphaColor RowTint(TRowTintRule rule, const TRowTintInput& input, bool& alternation)
{
    const bool flag = alternation;
    // Flipped on every call, even when the rule then returns another colour, so a caller must call
    // this exactly once for each row it keeps.
    alternation = !alternation;
    const TAlphaColor alternating = flag ? 0xFFFFFFFF : 0xFFF5F5F5;
    switch (rule) {
    case TRowTintRule::alternating: return alternating;
    case TRowTintRule::option:
        if (input.hasRecommendation)
            return 0xFF000000 | kGreen;
        // The first option gets alpha 205 and each further one 50 less: 155, 105, 55, 5, then the
        // clamp holds it at 1.
        if (input.isRecommendation)
            return WithAlpha(kGreen, 205 - 50 * input.optionIndex);
        return alternating;
    case TRowTintRule::progress:
        // Tested before the progress fields, so an existing row with a recommendation gets this
        // faint green (alpha 55) whatever its counts are.
        if (input.hasRecommendation)
            return 0x37000000 | kGreen;
        if (input.isRecommendation || input.forceProgress) {
            // The order matters: nothing done gives yellow, everything done gives green, and what
            // remains is partly done and gets light yellow. Since nothing done is tested first, a
            // row with 0 of 0 is yellow even if allDone is set.
            if (!input.someDone)
                return WithAlpha(kYellow, 255 - 50 * input.optionIndex);
            if (input.allDone)
                return WithAlpha(kGreen, 205 - 50 * input.optionIndex);
            return WithAlpha(kLightYellow, 255 - 50 * input.optionIndex);
        }
        return alternating;
    }
    // Reached only if rule holds a value outside the enumerators.
    return alternating;
}

TAllItemsList FillAllItemsExisting(TItemLookup<TAllItemsObject>& lookup, const QString& filterText,
                                   const TAllItemsModes& modes, IAllItemsSources& sources)
{
    TAllItemsList list = StartList(TAllItemsListKind::existing, lookup, filterText, kNoItemsText);
    list.setupButtons = ActionButtonMiddleLeft | ActionButtonMiddleRight | ActionButtonRight;
    bool alternation = true;
    const auto filtered = lookup.FilteredList();
    for (qsizetype index = 0; index < filtered.count(); ++index) {
        const TExistingAndRecommendedDTO* dto = filtered[index].object->dto;
        if (!dto)
            continue;
        TAllItemsRow row;
        TAlphaColor tint;
        if (modes.itemProgress) {
            const TProgressCounts counts = sources.HashItemProgress(dto->itemHash);
            // Equal counts include 0 of 0, so an item without units is hidden as well. Leaving
            // here, before RowTint, keeps the stripes regular.
            if (modes.hideCompleted && counts.done == counts.total)
                continue;
            // The last field, forceProgress, makes existing items take the progress colours too;
            // without it they would fall back to the alternating tint.
            tint = RowTint(TRowTintRule::progress,
                           {!dto->isExistingItem, dto->optionIndex, dto->hasRecommendation, counts.done > 0,
                            counts.done == counts.total && counts.total > 0, true},
                           alternation);
            row.det1 = QStringLiteral("Recommended item (%1% installed)").arg(FormatPercent(Percent(counts)));
        } else {
            tint = RowTint(TRowTintRule::alternating, {}, alternation);
        }
        row.text = dto->name;
        // The index in the filtered lookup, not the position in rows. Once rows are hidden the two
        // differ: if the object at index 0 is skipped, the first row has tag 1.
        row.tag = int(index);
        row.det2 = dto->mainDetail;
        row.background = PlainBackground(tint);
        row.buttonMiddleLeft = CountButton(dto->itemCount);
        row.buttonMiddleRight = MoreButton();
        // Otherwise the button stays unset, so the row gives it no data, which is not the same as
        // giving it an invisible one.
        if (modes.replaceButton)
            row.buttonRight = ReplaceButton(true);
        list.rows.push_back(std::move(row));
    }
    if (modes.itemProgress) {
        const TProgressCounts file = sources.FileItemProgress();
        list.progressText = InstallationProgressText(file.done, file.total);
    }
    return list;
}

TAllItemsList FillAllItemsRecommended(TItemLookup<TAllItemsObject>& lookup, const QString& filterText,
                                      IAllItemsSources& sources)
{
    // setupButtons is left unset for this kind, so the list keeps the buttons it was set up with.
    TAllItemsList list = StartList(TAllItemsListKind::recommended, lookup, filterText,
                                   QStringLiteral("No items have been recommended yet."));
    bool alternation = true;
    const auto filtered = lookup.FilteredList();
    for (qsizetype index = 0; index < filtered.count(); ++index) {
        const TFileTransformationItem* item = filtered[index].object->transformationItem;
        if (!item)
            continue;
        TAllItemsRow row;
        row.text = item->title;
        row.tag = int(index);
        row.background = PlainBackground(RowTint(TRowTintRule::alternating, {}, alternation));
        // Without a transformation, or with another operation than these three, det1 stays unset
        // and the row has no such line.
        if (const TransformationV1* transformation = sources.Transformation(item->measureID, item->transformationID)) {
            if (transformation->operation == QStringLiteral("add"))
                row.det1 = QStringLiteral("-- Additional Recommendation --");
            else if (transformation->operation == QStringLiteral("exchange"))
                row.det1 = QStringLiteral("Recommended Item");
            else if (transformation->operation == QStringLiteral("associated"))
                row.det1 = QStringLiteral("-- Associated Item --");
        }
        row.buttonMiddleLeft = CountButton(item->totalCount);
        row.buttonMiddleRight = MoreButton();
        // The button is given as hidden with its text and front glyph cleared, rather than left
        // unset, so the row does state data for it.
        TAllItemsButton hidden = ReplaceButton(false);
        hidden.text.clear();
        hidden.foregroundGlyph.clear();
        row.buttonRight = hidden;
        list.rows.push_back(std::move(row));
    }
    return list;
}

TAllItemsList FillAllItemsCombined(TItemLookup<TAllItemsObject>& lookup, const QString& filterText,
                                   const TAllItemsModes& modes, IAllItemsSources& sources)
{
    TAllItemsList list = StartList(TAllItemsListKind::combined, lookup, filterText, kNoItemsText);
    list.setupButtons = ActionButtonMiddleLeft | ActionButtonMiddleRight | ActionButtonRight;
    // Many rows share a transformation; its targets are counted once per fill.
    QHash<const TransformationV1*, TProgressCounts> countsByTransformation;
    // Keyed by the transformation's address, so only rows that resolve to the same object share a
    // count. The result is returned by value, so a later insert into the hash can't leave a caller
    // with a dangling reference.
    const auto targetCounts = [&](const TransformationV1& transformation) {
        auto found = countsByTransformation.constFind(&transformation);
        if (found == countsByTransformation.constEnd())
            found = countsByTransformation.insert(&transformation, TargetCounts(transformation, sources));
        return *found;
    };
    bool alternation = true;
    const auto filtered = lookup.FilteredList();
    for (qsizetype index = 0; index < filtered.count(); ++index) {
        const TExistingAndRecommendedDTO* dto = filtered[index].object->dto;
        if (!dto)
            continue;
        // Stays 0 of 0 outside recommendationProgress, where the option rule doesn't look at the
        // counts.
        TProgressCounts counts;
        if (modes.recommendationProgress) {
            // A recommendation whose transformation is gone keeps 0 of 0.
            if (!dto->isExistingItem)
                if (const TransformationV1* transformation
                    = RecommendationTransformation(*dto, dto->optionIndex, sources))
                    counts = targetCounts(*transformation);
            if (modes.hideCompleted) {
                // An existing item without a recommendation has nothing left to install, so the
                // hide rule drops it.
                if (dto->isExistingItem && !dto->hasRecommendation)
                    continue;
                // An existing item is judged by its first option alone. These counts serve only
                // the hide test: the row has a recommendation, so RowTint gives it the fixed faint
                // green, and its det1 shows no percentage. With optionCount 0 the row stays.
                if (dto->isExistingItem && dto->optionCount > 0) {
                    counts = {};
                    if (const TOptionalFileReplacementSimilarityItem* first = SimilarityItem(dto->optionItem, 0))
                        if (const TransformationV1* transformation
                            = sources.Transformation(first->measureID, first->transformationID))
                            counts = targetCounts(*transformation);
                    if (counts.done == counts.total)
                        continue;
                } else if (!dto->isExistingItem && counts.done == counts.total) {
                    // A recommendation with 0 of 0 is hidden here too, since its two counts are
                    // equal.
                    continue;
                }
            }
        }
        const TRowTintInput input{!dto->isExistingItem,
                                  dto->optionIndex,
                                  dto->hasRecommendation,
                                  counts.done > 0,
                                  counts.done == counts.total && counts.total > 0,
                                  false};
        // The option rule fades by option index alone; the progress rule also picks the colour
        // from the counts.
        const TAlphaColor tint
            = RowTint(modes.recommendationProgress ? TRowTintRule::progress : TRowTintRule::option, input, alternation);
        TAllItemsRow row;
        row.text = dto->name;
        row.tag = int(index);
        if (dto->isExistingItem) {
            row.det1 = QStringLiteral("Existing item");
            row.det2 = dto->mainDetail;
        } else if (modes.recommendationProgress) {
            const QString percent = FormatPercent(Percent(counts));
            // Added is tested before associated, here and in the branches below, so a row with
            // both flags reads as an additional recommendation.
            if (dto->isAddedItem)
                row.det1 = QStringLiteral("Additional Recommended item (%1% installed)").arg(percent);
            else if (dto->isAssociatedItem)
                row.det1 = QStringLiteral("Associated Recommended item (%1% installed)").arg(percent);
            else
                row.det1 = QStringLiteral("Recommended item (%1% installed)").arg(percent);
        } else if (dto->isAddedItem) {
            row.det1 = QStringLiteral("-- Additional Recommendation --");
            row.det2 = dto->mainDetail;
        } else if (dto->isAssociatedItem) {
            // All three texts are indented, so that the associated row stands in from the item it
            // belongs to.
            row.text = kIndent + dto->name;
            row.det1 = kIndent + QStringLiteral("-- Associated --");
            row.det2 = kIndent + dto->mainDetail;
        } else if (dto->optionCount < 2) {
            row.det1 = QStringLiteral("Recommended item");
        } else {
            // optionIndex counts from 0 and the text from 1: index 1 with 3 options reads "option
            // 2 of 3".
            row.det1
                = QStringLiteral("Recommended item (option %1 of %2)").arg(dto->optionIndex + 1).arg(dto->optionCount);
        }
        row.background = {tint, kRowSelected, kCombinedBorder, kRowBorder, 0};
        row.buttonMiddleLeft = CountButton(dto->itemCount);
        row.buttonMiddleRight = MoreButton();
        // Recommendation rows get the button too, but invisible.
        row.buttonRight = ReplaceButton(dto->isExistingItem);
        list.rows.push_back(std::move(row));
    }
    if (modes.recommendationProgress) {
        const TProgressCounts file = sources.FileInstallationProgress();
        list.progressText = InstallationProgressText(file.done, file.total);
    }
    return list;
}

TAllItemsList FillAllItemsByArea(TItemLookup<TIBF_Area>& lookup, const QString& filterText, const TAllItemsModes& modes,
                                 IAllItemsSources& sources)
{
    TAllItemsList list = StartList(TAllItemsListKind::byArea, lookup, filterText,
                                   QStringLiteral("No areas have been added to this file yet."));
    list.setupButtons = ActionButtonLeft | ActionButtonMiddleLeft | ActionButtonMiddleRight | ActionButtonRight;
    const bool progress = modes.recommendationProgress || modes.itemProgress;
    // The last target of each area in each transformation a row asks about,
    // found in one walk of the transformation's targets.
    std::unordered_map<const TransformationV1*, TTextMap<const AreaTarget*>> lastTargets;
    const auto lastTargetOfArea
        = [&](const TransformationV1* transformation, const QString& areaID) -> const AreaTarget* {
        if (!transformation || !transformation->actionV1)
            return nullptr;
        // try_emplace adds an empty map only for a transformation not met before, so the targets
        // are walked once and later areas just look themselves up. Assigning through the area id
        // lets a later target overwrite an earlier one. The stored pointers are not owned; the
        // transformation's targets own them.
        auto [found, added] = lastTargets.try_emplace(transformation);
        if (added)
            for (const auto& target : transformation->actionV1->targets)
                found->second[target->areaCompareID] = target.get();
        const auto target = found->second.find(areaID);
        return target != found->second.end() ? target->second : nullptr;
    };
    bool alternation = true;
    const auto filtered = lookup.FilteredList();
    for (qsizetype index = 0; index < filtered.count(); ++index) {
        TIBF_Area* area = filtered[index].object;
        if (!area)
            continue;
        // Serves twice: as the factor for the item units below and as the "3x" text on the left
        // button.
        const qint64 areaCount = qern::services::AreaFactor(*area);
        TProgressCounts counts;
        if (progress) {
            std::unique_ptr<TAreaItemsAndOptions> options = sources.AreaOptions(area);
            // An empty set stands in for a null result, which leaves the area at 0 of 0.
            if (!options)
                options = std::make_unique<TAreaItemsAndOptions>();
            for (const auto& item : options->itemsAndOptions) {
                // With both modes on, recommendationProgress decides. It counts items, one each,
                // and skips those without a replacement, while the other branch counts units.
                if (modes.recommendationProgress) {
                    if (item->optionalReplacements.empty())
                        continue;
                    ++counts.total;
                    // Only the first replacement is looked at. The reference points into options,
                    // which lives until the end of this block.
                    const TOptionalReplacement& first = *item->optionalReplacements.front();
                    const AreaTarget* target = lastTargetOfArea(
                        sources.Transformation(first.responsibleMeasureID, first.transformationID), options->areaID);
                    if (target && target->availableIndicator > 0)
                        ++counts.done;
                } else {
                    // An entry without an area item counts as one unit before the area's count is
                    // applied.
                    const qint64 itemUnits = item->areaItem ? qern::services::ItemUnits(*item->areaItem) : 1;
                    const qint64 units = qern::services::MultiplyUnits(areaCount, itemUnits);
                    counts.total = qern::services::AddUnits(counts.total, units);
                    // Any state above 0 counts, so an item that failed at the last stage is
                    // included along with those done.
                    if (sources.ItemInstallationState(item->areaItem) > 0)
                        counts.done = qern::services::AddUnits(counts.done, units);
                }
            }
        }
        // Without a progress mode every area row keeps this colour, and the alternation flag isn't
        // used.
        TAlphaColor tint = kRowSelected;
        if (progress) {
            // An area with nothing to count is hidden like a completed one.
            if (modes.hideCompleted && (counts.total == 0 || counts.done == counts.total))
                continue;
            // Passing isRecommendation as true with option index 0 selects the progress colours at
            // their strongest: alpha 255 for both yellows and 205 for green.
            tint = RowTint(TRowTintRule::progress,
                           {true, 0, false, counts.done > 0, counts.done == counts.total, false}, alternation);
        }
        TAllItemsRow row;
        row.text = area->Name();
        row.tag = int(index);
        if (modes.itemProgress)
            row.det1 = QStringLiteral("Recommended items (%1% installed)").arg(FormatPercent(Percent(counts)));
        row.background = PlainBackground(tint);
        row.buttonLeft
            = TAllItemsButton{true,
                              area->Name() == kWholeBuildingAreaName ? QString() : QStringLiteral("%1x").arg(areaCount),
                              QStringLiteral("C"),
                              QStringLiteral("v"),
                              kButtonDisc,
                              kBlack};
        row.buttonMiddleLeft = CountButton(sources.AreaItemCountInScope(area));
        row.buttonMiddleRight = MoreButton();
        // The right button is set but invisible and has no text or front glyph.
        row.buttonRight = TAllItemsButton{false, QString(), QStringLiteral("C"), QString(), kReplaceGreen, kBlack};
        list.rows.push_back(std::move(row));
    }
    // The same precedence as in the counting above, so the label and the rows measure the same
    // thing when both modes are on.
    if (modes.recommendationProgress) {
        const TProgressCounts file = sources.FileInstallationProgress();
        list.progressText = InstallationProgressText(file.done, file.total);
    } else if (modes.itemProgress) {
        const TProgressCounts file = sources.FileItemProgress();
        list.progressText = InstallationProgressText(file.done, file.total);
    }
    return list;
}
