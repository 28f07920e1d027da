#include "proposal/UnitsFigureText.h"

#include "proposal/MeasuresEngine.h"

#include <QLocale>

QString UnitsFigureText(qint64 units)
{
    if (units <= TMeasuresEngine::kLargestFileUnits)
        return QString::number(units);
    return QStringLiteral("more than ") + QLocale(QLocale::English).toString(TMeasuresEngine::kLargestFileUnits);
}
