#pragma once

// What the operating schedules list shows, as plain data: one row per
// schedule and the counts above the list. Built by free functions so the
// texts can be checked without a screen.

#include <QString>

class TIBF_File;
class TIBF_OperatingSchedule;

// The names of the row buttons, as the list reports them.
inline const QString kScheduleButtonCheck = QStringLiteral("Checkbox");
inline const QString kScheduleButtonMakeDefault = QStringLiteral("ButtonMiddleRight");
inline const QString kScheduleButtonEdit = QStringLiteral("ButtonRight");

struct TOperatingScheduleRow {
    QString text; // the name, with " [Default]" for the file default
    QString det1; // "Hours Per Year: 2000"
    bool makeDefaultVisible = false; // only when the hours differ from the default
    bool operator==(const TOperatingScheduleRow&) const = default;
};

// The counts line and the message shown instead of an empty list.
struct TOperatingScheduleCount {
    QString countText;
    QString additionalCountText;
    bool messageVisible = false;
    QString messageText;
    bool operator==(const TOperatingScheduleCount&) const = default;
};

// The text the search box looks in: the name and the hours (0 when none).
QString OperatingScheduleSearchText(const TIBF_OperatingSchedule& schedule);
TOperatingScheduleRow BuildOperatingScheduleRow(const TIBF_OperatingSchedule& schedule, const TIBF_File& file);
// total: the file's schedules; shown: those the search lets through.
TOperatingScheduleCount OperatingScheduleCountTexts(int total, int shown);
