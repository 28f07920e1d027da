/*
 * Turns plain values into finished popup rows: text, background and a fixed set of buttons for
 * each kind of row. The caller owns the alternation flag and passes the same one to consecutive
 * rows, so the stripes run on across rows from different sources.
 */
#include "screens/inventory/itempopups/RecommendationPopupRows.h"

#include "proposal/UnitsFigureText.h"
#include "services/CountUnits.h"

#include <algorithm>

namespace {

constexpr TAlphaColor kGlyphGrey = 0xFFEEEEEE;
constexpr TAlphaColor kBlack = 0xFF000000;
constexpr TAlphaColor kActionGreen = 0xFF287D25;
const QString kCircle = QStringLiteral("C");

// The right-hand button shared by the search rows and the area rows; it is filled in completely
// but passed false as its first argument, unlike their other buttons.
TAllItemsButton HiddenMore()
{
    return PopupRowButton(false, QStringLiteral("More..."), QString(), QStringLiteral("#"), kActionGreen, kBlack);
}

// The colour follows the flag's value before the flip. Starting from true, a match followed by a
// non-match gives 0x9B6CD468 and then 0xFFF5F5F5.
TAlphaColor Alternate(bool isMatch, bool& alternation)
{
    const bool flag = alternation;
    alternation = !alternation;
    if (isMatch)
        return flag ? 0x9B6CD468 : 0xFF6CD468;
    return flag ? 0xFFFFFFFF : 0xFFF5F5F5;
}

} // namespace

TPopupListRow RecommendSearchRow(const QString& title, bool isMatch, qint64 useCount, bool& alternation)
{
    TPopupListRow row;
    row.text = title;
    row.background = PopupRowBackground(Alternate(isMatch, alternation));
    row.buttonMiddleLeft
        = PopupRowButton(true, QStringLiteral("Used"), kCircle, QString::number(useCount), kGlyphGrey, kBlack);
    row.buttonMiddleRight
        = PopupRowButton(true, QStringLiteral("Replace"), kCircle, QStringLiteral("c"), kActionGreen, kBlack);
    row.buttonRight = HiddenMore();
    return row;
}

TPopupListRow RecommendOptionRow(const TSCRecommendedItem& entry)
{
    TPopupListRow row;
    row.text = entry.title;
    row.background = PopupRowBackground(0); // the list's own colour shows
    row.buttonMiddleLeft
        = PopupRowButton(false, QStringLiteral("Used"), kCircle, QString::number(entry.count), kGlyphGrey, kBlack);
    row.buttonMiddleRight
        = PopupRowButton(true, QStringLiteral("Delete"), kCircle, QStringLiteral("t"), 0xFFBF4343, 0xFFFFFFFF);
    row.buttonRight = PopupRowButton(false, QStringLiteral("Delete"), kCircle, QStringLiteral("t"), 0xFFBF4343, kBlack);
    return row;
}

TPopupListRow ExistingAreaRow(const QString& name, const QString& areaID, std::optional<int> areaCount,
                              qint64 usedCount, bool& alternation)
{
    TPopupListRow row;
    row.text = name;
    // The areas popup reads the id back from here when "-> Area" is clicked, so it must stay the
    // raw id.
    row.detail = areaID;
    row.background = PopupRowBackground(Alternate(false, alternation));
    const qint64 multiplicity = qern::services::CountUnits(areaCount);
    row.buttonLeft = PopupRowButton(true, QStringLiteral("%1x").arg(multiplicity), kCircle, QStringLiteral("v"),
                                    kGlyphGrey, kBlack);
    // A count of 0, which the areas popup passes when its list of counts is too short, is shown as
    // 1.
    row.buttonMiddleLeft = PopupRowButton(true, QStringLiteral("Used"), kCircle,
                                          UnitsFigureText(std::max<qint64>(usedCount, 1)), kGlyphGrey, kBlack);
    row.buttonMiddleRight
        = PopupRowButton(true, QStringLiteral("-> Area"), kCircle, QStringLiteral("q"), kGlyphGrey, kBlack);
    row.buttonRight = HiddenMore();
    return row;
}
