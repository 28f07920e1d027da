/*
 * Turns the count edit's text into a number and back, keeps stepped counts between 0 and the
 * largest an item can hold, and picks the side of a row where the count dialog stands.
 */
#include "screens/inventory/models/ItemCountRules.h"

#include "proposal/MeasuresEngine.h"

#include <cmath>

// The words name the bound.
static_assert(TMeasuresEngine::kLargestFileUnits == 10'000'000);

QString CountBeyondFileUnitsText()
{
    return QStringLiteral("This count is too large for the file: its items and recommendations, each counted as "
                          "often as its area, would come to more than 10,000,000 units, too many for its costs and "
                          "incentives to be figured to the cent. Enter a smaller count.");
}

int ItemCountFromText(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// A step of -1 on "0" gives -1 and is held at "0"; a step of 1 on "2147483647" gives 2147483648 in
// 64 bits and is held at "2147483647".
QString SteppedItemCountText(const QString& text, int step)
{
    // Counted wide: the edit may hold the largest count and one more step.
    const qint64 count = qint64(ItemCountFromText(text)) + step;
    return QString::number(qBound(qint64(0), count, qint64(kLargestItemCount)));
}

int ItemCountDialogTop(double listHeight, int dialogHeight, const QRectF& rowRect)
{
    // An exact fit still goes below: a list 600 high holds a dialog of 200 under a row ending at
    // 400, but not under one ending at 401.
    if (listHeight >= dialogHeight + rowRect.bottom())
        return int(std::round(rowRect.bottom()));
    return int(std::round(rowRect.top() - dialogHeight));
}
