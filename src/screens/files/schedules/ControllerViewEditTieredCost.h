#pragma once

// The editor of one tiered cost (the application's current one): shows its
// name and numbers and writes them back, and saves, on every leave. Without
// a current tiered cost the screen goes back at once.

#include "screens/files/schedules/TieredCostView.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

class IFileScreenApplication;
class TIBF_TieredCost;

class TControllerViewEditTieredCost : public TViewControllerBaseImpl {
public:
    TControllerViewEditTieredCost(ITieredCostView& view, TScreenContext context, IFileScreenApplication& files);

    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;

    void DoBackClick();

private:
    ITieredCostView& m_view;
    TScreenContext m_context;
    IFileScreenApplication& m_files;
    TIBF_TieredCost* m_shown = nullptr; // the tiered cost the edits show
    TPostedWork m_posted; // last member: dropped first, so no posted work outlives the rest
};
