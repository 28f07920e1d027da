/*
 * Picks digits or fixed wording with one comparison; the limit itself still prints digits.
 */
#include "proposal/UnitsFigureText.h"

#include <QLocale>

QString UnitsFigureText(qint64 units)
{
    if (units <= kLargestExactFigure)
        return QString::number(units);
    return QStringLiteral("more than ") + QLocale(QLocale::English).toString(kLargestExactFigure);
}
