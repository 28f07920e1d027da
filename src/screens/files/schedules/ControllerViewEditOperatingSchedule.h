#pragma once

// The editor of one operating schedule (the application's current one).
// Leaving it needs a number of hours; it then stores name and hours and
// saves, and when the hours changed it offers to move every item at the old
// hours to the new ones. The file default follows the hours of the schedule
// that was the default.

#include "screens/files/schedules/ViewEditOperatingScheduleView.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

class IFileScreenApplication;

class TControllerViewEditOperatingSchedule : public TViewControllerBaseImpl {
public:
    TControllerViewEditOperatingSchedule(IViewEditOperatingScheduleView& view, TScreenContext context,
                                         IFileScreenApplication& files);

    void BeforeEnterView() override;
    void AfterEnterView() override;
    bool CanLeaveView() override;

    void DoBackClick();

private:
    void SaveFile();

    IViewEditOperatingScheduleView& m_view;
    TScreenContext m_context;
    IFileScreenApplication& m_files;
};
