#pragma once

// The operating schedule popup's frame: the shared popup look with the
// schedule combo box under "Operating Schedule" and, under "Total Annual
// Hours" and "Total Annual Peak Hours", two edits that take digits only. It
// decides nothing: the popup fills it and wires it.

#include "shell/window/PopupFrame.h"

class QComboBox;
class TQuendraEdit;

class TSubViewFrmOperatingSchedule : public TPopupFrame {
public:
    explicit TSubViewFrmOperatingSchedule(QWidget* parent);

    QComboBox* cbOperatingSchedules() const { return m_schedules; }
    TQuendraEdit* edtHoursPerYear() const { return m_hours; }
    TQuendraEdit* edtPeakHoursPerYear() const { return m_peakHours; }

private:
    QComboBox* m_schedules;
    TQuendraEdit* m_hours;
    TQuendraEdit* m_peakHours;
};
