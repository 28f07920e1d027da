#pragma once

// The new-schedule dialog: a name and hours per year. Create refuses a name
// the file already has (same letter case) or an empty one, then asks for a
// number of hours (any number), adds the schedule to the file, saves and goes
// back. Cancel and the back key leave without asking anything.

#include "screens/files/schedules/NewOperatingScheduleView.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

class IFileScreenApplication;

inline const QString kDuplicateScheduleNameText
    = QStringLiteral("An operating schedule with the same name already exists. Please choose another name.");
inline const QString kEmptyScheduleNameText
    = QStringLiteral("The operating schedule name must not be empty. Please enter a name.");

class TControllerNewOperatingSchedule : public TViewControllerBaseImpl {
public:
    TControllerNewOperatingSchedule(INewOperatingScheduleView& view, TScreenContext context);

    void BeforeEnterView() override;
    // Any other way out than back needs a number of hours.
    bool CanLeaveView() override;
    // Every step back from the dialog is a cancel (after Create the hours
    // were checked already).
    bool CanGoBackView() override;

    // User actions, forwarded by the frame.
    void DoCancelClick();
    void DoCreateClick();

private:
    INewOperatingScheduleView& m_view;
    TScreenContext m_context;
    bool m_cancel = false;
};
