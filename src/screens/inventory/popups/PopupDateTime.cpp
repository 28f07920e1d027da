/*
 * Splits a date-time value over a date edit and a time edit, and joins the two again.
 */
#include "screens/inventory/popups/PopupDateTime.h"

#include "platform/TextFormats.h"

#include <QDateEdit>
#include <QDateTime>
#include <QTimeEdit>

void ShowDateTimeInEdits(double value, QDateEdit* date, QTimeEdit* time)
{
    const QDateTime shown = qern::QDateTimeFromDateTime(value);
    date->setDate(shown.date());
    time->setTime(shown.time());
}

double DateTimeFromEdits(const QDateEdit* date, const QTimeEdit* time)
{
    const QDate day = date->date();
    constexpr double kMsPerDay = 24.0 * 60 * 60 * 1000;
    // 18:00 is 64800000 of 86400000 ms and adds 0.75 to the day.
    return qern::EncodeDate(day.year(), day.month(), day.day()) + time->time().msecsSinceStartOfDay() / kMsPerDay;
}
