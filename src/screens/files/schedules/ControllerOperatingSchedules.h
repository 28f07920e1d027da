#pragma once

// The operating schedules of the open file: a filtered list with counts, a
// check mark per row for Remove (no confirmation), Make Default (the file
// default takes the schedule's hours) and Edit. Add opens the new-schedule
// dialog. Every change is saved when it is made.

#include "screens/files/schedules/OperatingSchedulesView.h"
#include "services/ItemLookup.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

#include <vector>

class IFileScreenApplication;
class TIBF_OperatingSchedule;

class TControllerOperatingSchedules : public TViewControllerBaseImpl {
public:
    // Make Default rebuilds the list this much later, outside the click.
    static constexpr int kDeferMs = 10;

    TControllerOperatingSchedules(IOperatingSchedulesView& view, TScreenContext context, IFileScreenApplication& files);

    void BeforeEnterView() override;
    void AfterEnterView() override;
    void AfterLeaveView() override;

    // User actions, forwarded by the frame.
    void DoBackClick();
    void DoAddClick();
    void DoRemoveClick();
    void DoFilterChange(const QString& text);
    // row: the row's place in the list shown; button: the button's name.
    void DoRowButtonClick(int row, const QString& button);

    const TItemLookup<TIBF_OperatingSchedule>& Lookup() const { return m_itemLookup; }

private:
    void LoadScheduleLookup();
    void FillScheduleList();
    void UpdateScheduleCounts();
    void UpdateRemoveButton();
    void RemoveCheckedSchedules();
    void MakeDefault(TIBF_OperatingSchedule* schedule);
    void SaveFile();

    IOperatingSchedulesView& m_view;
    TScreenContext m_context;
    IFileScreenApplication& m_files;
    TItemLookup<TIBF_OperatingSchedule> m_itemLookup;
    std::vector<bool> m_checked; // per row shown
    bool m_readOnly = false;
    TPostedWork m_posted; // last member: dropped first, so no posted work outlives the rest
};
