#pragma once

// The new-tiered-cost dialog: a name (a default one when left empty) and two
// optional numbers, added to the application's current utility on Create.
// Without a current utility the screen goes back at once.

#include "screens/files/schedules/TieredCostView.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

class IFileScreenApplication;

class TControllerNewTieredCost : public TViewControllerBaseImpl {
public:
    TControllerNewTieredCost(ITieredCostView& view, TScreenContext context, IFileScreenApplication& files);

    void BeforeEnterView() override;
    void AfterEnterView() override;

    // User actions, forwarded by the frame.
    void DoCancelClick();
    void DoCreateClick();

private:
    ITieredCostView& m_view;
    TScreenContext m_context;
    IFileScreenApplication& m_files;
    TPostedWork m_posted; // last member: dropped first, so no posted work outlives the rest
};
