#pragma once

// What the operating schedules list's controller says to its frame.

#include "screens/files/schedules/OperatingScheduleRow.h"

#include <vector>

class IOperatingSchedulesView {
public:
    virtual ~IOperatingSchedulesView() = default;

    virtual void InitializeToolHeader() = 0;
    // The client's name in the title bar.
    virtual void SetClientNavigationHeader() = 0;
    // Gives the list the schedule rows' look.
    virtual void SetUpList() = 0;
    // Replaces every row, in order, unchecked and with nothing selected.
    virtual void ShowSchedules(const std::vector<TOperatingScheduleRow>& rows) = 0;
    virtual void ShowScheduleCount(const TOperatingScheduleCount& count) = 0;
    virtual void ShowRowChecked(int row, bool checked) = 0;
    virtual void SetAddEnabled(bool enabled) = 0;
    virtual void SetRemoveEnabled(bool enabled) = 0;
    // Sets the search box's text without reporting it back as a change.
    virtual void SetFilterText(const QString& text) = 0;
};
