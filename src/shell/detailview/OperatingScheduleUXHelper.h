#pragma once

// Ties an operating-schedule combo box to an hours-per-year edit: the combo
// offers the schedules by name (and "Manual Entry"), the edit holds the hours.

#include "platform/rtti/Types.h"

#include <QList>
#include <QString>

class QComboBox;
class QLineEdit;
class TIBF_OperatingSchedule;

class TOperatingScheduleUXHelper {
public:
    using TSchedules = QList<TIBF_OperatingSchedule*>;
    static const QString ManualEntry;

    static void FillComboboxWithOperatingSchedules(QComboBox* cb, QLineEdit* edt, const TSchedules& os,
                                                   const Nullable<double>& currentValue, bool hasManualEntry);
    static QString GetNameFromHoursPerYear(double hours, const TSchedules& os);
    // A schedule without hours leaves the edit as it is.
    static void OperatingScheduleComboboxChange(const TSchedules& os, QComboBox* cb, QLineEdit* edit);
    static void OperatingScheduleValueEditorChange(const TSchedules& os, QComboBox* cb, QLineEdit* edit);
    // Tells the user, through the application's message, what is wrong with
    // the hours text; nothing when it is a valid number of at least 1.
    static void ShowNotAValidValueMessage(const QString& text);
    static bool TryGetValueFromEdit(QLineEdit* edit, Nullable<double>& value);
};
