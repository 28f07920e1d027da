/*
 * Checks a typed name and number of hours and adds them to the current file as a schedule. The
 * cancel flag links the user actions to the leave checks: it is cleared on entry and by Create,
 * set by Cancel and by going back, and while it is set CanLeaveView skips the hours check.
 */
#include "screens/files/schedules/ControllerNewOperatingSchedule.h"

#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "platform/TypedNumbers.h"
#include "screens/files/schedules/OperatingScheduleEditing.h"
#include "shell/detailview/OperatingScheduleUXHelper.h"
#include "shell/screenkit/PresentationController.h"

TControllerNewOperatingSchedule::TControllerNewOperatingSchedule(INewOperatingScheduleView& view,
                                                                 TScreenContext context)
    : m_view(view), m_context(context)
{ }

void TControllerNewOperatingSchedule::BeforeEnterView()
{
    m_view.InitializeToolHeader();
    m_view.ShowError(QString());
    m_view.ClearEdits();
    // A cancel of an earlier visit does not carry over.
    m_cancel = false;
}

bool TControllerNewOperatingSchedule::CanLeaveView()
{
    if (m_cancel)
        return true;
    // The number is parsed just to see whether it is valid; the value itself is dropped here.
    const QString hours = m_view.HoursPerYear();
    double value = 0;
    if (qern::TryStrToFiniteFloat(hours, value))
        return true;
    TOperatingScheduleUXHelper::ShowNotAValidValueMessage(hours);
    return false;
}

bool TControllerNewOperatingSchedule::CanGoBackView()
{
    m_cancel = true;
    return true;
}

void TControllerNewOperatingSchedule::DoCancelClick()
{
    m_cancel = true;
    m_context.presentation.CancelWithWaitMessage(kStandardWaitText);
}

void TControllerNewOperatingSchedule::DoCreateClick()
{
    TIBF_File* file = m_context.application.CurrentFile();
    if (!file)
        return;
    const QString name = m_view.ScheduleName();
    // The name is checked before the hours, so with both wrong the user first sees the error about
    // the name.
    if (HasOperatingScheduleNamed(*file, name)) {
        m_view.ShowError(kDuplicateScheduleNameText);
        return;
    }
    if (name.isEmpty()) {
        m_view.ShowError(kEmptyScheduleNameText);
        return;
    }
    // A cancel that did not lead out of the dialog may have left the flag set, which would switch
    // off the check in CanLeaveView.
    m_cancel = false;
    const QString hoursText = m_view.HoursPerYear();
    double hours = 0;
    if (!qern::TryStrToFiniteFloat(hoursText, hours)) {
        TOperatingScheduleUXHelper::ShowNotAValidValueMessage(hoursText);
        return;
    }
    m_view.ShowError(QString());
    // The schedule has to be in the file before the hash is updated and the file saved, or neither
    // would take it in.
    AddOperatingSchedule(*file, name, hours);
    IApplicationContext& application = m_context.application;
    application.UpdateHash(file, false, true);
    application.SaveAnchor();
    m_context.presentation.BackWithWaitMessage(kStandardWaitText);
}
