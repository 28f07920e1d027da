/*
 * Fills the edits from the current schedule on entry and stores them again when the user tries to
 * leave, so leaving is the save. CanLeaveView does this work: it parses the hours, writes name and
 * hours, saves, and only then asks about the items still at the old hours. Answering No therefore
 * keeps the schedule's own change.
 */
#include "screens/files/schedules/ControllerViewEditOperatingSchedule.h"

#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "platform/TypedNumbers.h"
#include "screens/files/FileScreenApplication.h"
#include "screens/files/schedules/OperatingScheduleEditing.h"
#include "shell/detailview/OperatingScheduleUXHelper.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/PromptService.h"

namespace {
// Fifteen significant digits print usual hours plainly: 2400 gives 2400 and 2400.5 gives 2400.5.
QString HoursChangedText(double oldHours, double newHours)
{
    return QStringLiteral("The default operating schedule has changed from \r\n%1 hours per year\r\nto\r\n%2 hours per "
                          "year\r\n\r\nDo you want to apply this change to all items that used the old operating "
                          "schedules hours per year?")
        .arg(QString::number(oldHours, 'g', 15), QString::number(newHours, 'g', 15));
}
} // namespace

TControllerViewEditOperatingSchedule::TControllerViewEditOperatingSchedule(IViewEditOperatingScheduleView& view,
                                                                           TScreenContext context,
                                                                           IFileScreenApplication& files)
    : m_view(view), m_context(context), m_files(files)
{ }

void TControllerViewEditOperatingSchedule::BeforeEnterView()
{
    m_view.InitializeToolHeader();
    m_view.SetClientNavigationHeader();
}

void TControllerViewEditOperatingSchedule::AfterEnterView()
{
    const TIBF_OperatingSchedule* schedule = m_files.CurrentOperatingSchedule();
    if (schedule)
        m_view.ShowSchedule(schedule->Name(), qern::ExactFloatText(schedule->HoursPerYear().value_or(0)));
    else
        m_view.ShowSchedule(QString(), QString());
}

void TControllerViewEditOperatingSchedule::DoBackClick()
{
    m_context.presentation.BackWithWaitMessage(kStandardWaitText);
}

bool TControllerViewEditOperatingSchedule::CanLeaveView()
{
    // Without a schedule or a file there is nothing to store, so leaving is allowed.
    TIBF_OperatingSchedule* schedule = m_files.CurrentOperatingSchedule();
    TIBF_File* file = m_context.application.CurrentFile();
    if (!schedule || !file)
        return true;
    const QString hoursText = m_view.HoursPerYear();
    double newHours = 0;
    // The text is parsed before anything is written, so a refused leave changes neither the name
    // nor the hours.
    if (!qern::TryStrToFiniteFloat(hoursText, newHours)) {
        TOperatingScheduleUXHelper::ShowNotAValidValueMessage(hoursText);
        return false;
    }
    // The old hours come back from the write because the schedule itself holds the new ones
    // afterwards.
    const double oldHours = WriteOperatingSchedule(*file, *schedule, m_view.ScheduleName(), newHours);
    SaveFile();
    // A mere rename asks nothing. Going from 2000 to 2400 asks, and Yes moves the items at 2000,
    // whichever schedule they were given them from; the second save stores those items.
    if (newHours != oldHours && m_context.prompts.ConfirmYesNo(HoursChangedText(oldHours, newHours))) {
        MoveItemsToScheduleHours(*file, oldHours, newHours);
        SaveFile();
    }
    return true;
}

void TControllerViewEditOperatingSchedule::SaveFile()
{
    IApplicationContext& application = m_context.application;
    application.UpdateHash(application.CurrentFile(), false, true);
    application.SaveAnchor();
}
