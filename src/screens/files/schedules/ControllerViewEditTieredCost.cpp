/*
 * Carries one tiered cost from the model to the edits and back. m_shown ties the steps together:
 * BeforeEnterView takes it, AfterEnterView goes back when it is null, and BeforeLeaveView writes
 * to it and clears it.
 */
#include "screens/files/schedules/ControllerViewEditTieredCost.h"

#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Log.h"
#include "screens/files/FileScreenApplication.h"
#include "screens/files/schedules/OperatingScheduleEditing.h"
#include "services/NullableDoubleText.h"
#include "shell/screenkit/PresentationController.h"

TControllerViewEditTieredCost::TControllerViewEditTieredCost(ITieredCostView& view, TScreenContext context,
                                                             IFileScreenApplication& files)
    : m_view(view), m_context(context), m_files(files), m_posted(context.scheduler)
{ }

void TControllerViewEditTieredCost::BeforeEnterView()
{
    m_view.InitializeToolHeader();
    m_shown = m_files.CurrentTieredCost();
    if (!m_shown) {
        // Empties the edits, so that no texts of an earlier visit stay on screen.
        m_view.ShowTieredCost({});
        return;
    }
    m_view.ShowTieredCost(
        {m_shown->Name(), NullableDoubleToStr(m_shown->MaxUnit()), NullableDoubleToStr(m_shown->CostPerUnit())});
}

void TControllerViewEditTieredCost::AfterEnterView()
{
    if (m_shown)
        return;
    LogDebug(QStringLiteral("The Tiered Cost screen went back: no tiered cost was chosen"));
    // Posted instead of called here, so that going back does not start inside the entry that is
    // still running.
    m_posted.Post(0, [this] { m_context.presentation.Back(); });
}

void TControllerViewEditTieredCost::BeforeLeaveView()
{
    // The automatic way back also ends here, with nothing to write or save.
    if (!m_shown)
        return;
    const TTieredCostTexts texts = m_view.TieredCost();
    WriteTieredCost(*m_shown, texts.name, texts.maxUnits, texts.costPerUnit);
    // Each entry sets the pointer anew, so it is not kept between visits.
    m_shown = nullptr;
    m_context.application.SaveAnchor();
}

void TControllerViewEditTieredCost::DoBackClick() { m_context.presentation.BackWithWaitMessage(kStandardWaitText); }
