#pragma once

// The date and time edits of the date/time popups: both show one date-time
// (days since 1899-12-30), and the value they give back is the date edit's
// whole day plus the time edit's fraction of a day.

class QDateEdit;
class QTimeEdit;

void ShowDateTimeInEdits(double value, QDateEdit* date, QTimeEdit* time);
double DateTimeFromEdits(const QDateEdit* date, const QTimeEdit* time);
