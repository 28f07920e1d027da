/*
 * Turns amounts into currency text and text into finite numbers; both readers parse into a local
 * first, so a failed parse never leaks into the result.
 */
#include "screens/proposals/page/ProposalNumbers.h"

#include "platform/TextFormats.h"

#include <QLocale>
#include <cmath>

QString FormatMoney(double value) { return QLocale().toCurrencyString(value); }

double NumberOrZero(const QString& text)
{
    double value = 0;
    if (!qern::TryStrToFloat(text, value) || !std::isfinite(value))
        return 0;
    return value;
}

bool TryReadNumber(const QString& text, double& value)
{
    double read = 0;
    if (!qern::TryStrToFloat(text, read) || !std::isfinite(read))
        return false;
    value = read;
    return true;
}
