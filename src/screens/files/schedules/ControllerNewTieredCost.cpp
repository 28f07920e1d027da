/*
 * Takes the typed texts of a tiered cost, adds them to the current utility, saves and goes back.
 * The utility is chosen before this screen opens; without one, entering leads straight back out.
 */
#include "screens/files/schedules/ControllerNewTieredCost.h"

#include "model/ApplicationContext.h"
#include "platform/Log.h"
#include "screens/files/FileScreenApplication.h"
#include "screens/files/schedules/OperatingScheduleEditing.h"
#include "shell/screenkit/PresentationController.h"

TControllerNewTieredCost::TControllerNewTieredCost(ITieredCostView& view, TScreenContext context,
                                                   IFileScreenApplication& files)
    : m_view(view), m_context(context), m_files(files), m_posted(context.scheduler)
{ }

void TControllerNewTieredCost::BeforeEnterView()
{
    m_view.InitializeToolHeader();
    m_view.ShowTieredCost({});
}

void TControllerNewTieredCost::AfterEnterView()
{
    if (m_files.CurrentUtility())
        return;
    LogDebug(QStringLiteral("The New Tiered Cost screen went back: no utility was chosen"));
    // Posted rather than called directly, so that the step back does not start while the screen is
    // still being entered.
    m_posted.Post(0, [this] { m_context.presentation.Back(); });
}

void TControllerNewTieredCost::DoCancelClick() { m_context.presentation.CancelWithWaitMessage(kStandardWaitText); }

void TControllerNewTieredCost::DoCreateClick()
{
    // Asked for again, because the step back on entry is merely posted and a click may come before
    // it runs.
    TIBF_Utility* utility = m_files.CurrentUtility();
    if (!utility)
        return;
    const TTieredCostTexts texts = m_view.TieredCost();
    AddTieredCost(*utility, texts.name, texts.maxUnits, texts.costPerUnit);
    m_context.application.SaveAnchor();
    m_context.presentation.BackWithWaitMessage(kStandardWaitText);
}
