#pragma once

// What the schedule editor's controller says to its frame.

#include <QString>

class IViewEditOperatingScheduleView {
public:
    virtual ~IViewEditOperatingScheduleView() = default;

    virtual void InitializeToolHeader() = 0;
    // The client's name in the title bar.
    virtual void SetClientNavigationHeader() = 0;
    virtual void ShowSchedule(const QString& name, const QString& hoursPerYear) = 0;
    virtual QString ScheduleName() const = 0;
    virtual QString HoursPerYear() const = 0;
};
