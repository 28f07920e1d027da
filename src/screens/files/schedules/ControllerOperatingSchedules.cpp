/*
 * Lists the current file's operating schedules and lets the user filter, check, edit, remove or
 * make one the default. Data goes from the file into m_itemLookup, through its filter into rows,
 * and from there to the view. m_checked runs parallel to the filtered rows, so a row number from
 * the view is valid for both just until the next fill. Changes to the file are saved at once and
 * the rows are then rebuilt.
 */
#include "screens/files/schedules/ControllerOperatingSchedules.h"

#include "model/ApplicationContext.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "screens/files/FileScreenApplication.h"
#include "screens/files/schedules/OperatingScheduleEditing.h"
#include "services/FileStates.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/ViewEnum.h"

#include <algorithm>

TControllerOperatingSchedules::TControllerOperatingSchedules(IOperatingSchedulesView& view, TScreenContext context,
                                                             IFileScreenApplication& files)
    : m_view(view), m_context(context), m_files(files), m_posted(context.scheduler)
{
    // Set before a list is loaded, since the lookup filters by the text this returns.
    m_itemLookup.OnItemLookupObjectToString
        = [](const TIBF_OperatingSchedule* schedule) { return OperatingScheduleSearchText(*schedule); };
}

void TControllerOperatingSchedules::BeforeEnterView()
{
    m_view.InitializeToolHeader();
    m_view.SetClientNavigationHeader();
    m_view.SetUpList();
    m_readOnly = IsFileDone(m_context.application.CurrentFile());
    m_view.SetAddEnabled(!m_readOnly);
    m_view.SetRemoveEnabled(false);
    // The lookup was emptied on leaving, its filter with it.
    m_view.SetFilterText(QString());
    // Loads the data alone; the rows are drawn in AfterEnterView.
    LoadScheduleLookup();
}

void TControllerOperatingSchedules::AfterEnterView() { FillScheduleList(); }

void TControllerOperatingSchedules::AfterLeaveView()
{
    // A refill posted by MakeDefault must not run once the lookup has been emptied.
    m_posted.Cancel();
    m_itemLookup.Clear();
    m_checked.clear();
}

void TControllerOperatingSchedules::DoBackClick() { m_context.presentation.BackWithWaitMessage(kStandardWaitText); }

void TControllerOperatingSchedules::DoAddClick()
{
    m_context.presentation.PresentView(TViewEnum::NewOperatingSchedule);
}

void TControllerOperatingSchedules::DoRemoveClick() { RemoveCheckedSchedules(); }

void TControllerOperatingSchedules::DoFilterChange(const QString& text)
{
    m_itemLookup.Filter(text);
    FillScheduleList();
}

// Without a current file the lookup gets an empty list. The rows on screen do not change until
// FillScheduleList runs.
void TControllerOperatingSchedules::LoadScheduleLookup()
{
    std::vector<TIBF_OperatingSchedule*> schedules;
    if (const TIBF_File* file = m_context.application.CurrentFile())
        for (TIBF_OperatingSchedule* schedule : file->Operating_Schedules())
            schedules.push_back(schedule);
    // The search text stays in its box; the new list is filtered by it.
    const QString filter = m_itemLookup.currentFilter();
    m_itemLookup.SetItems(schedules, false);
    if (!filter.isEmpty())
        m_itemLookup.Filter(filter);
}

void TControllerOperatingSchedules::FillScheduleList()
{
    UpdateScheduleCounts();
    const TIBF_File* file = m_context.application.CurrentFile();
    std::vector<TOperatingScheduleRow> rows;
    const auto list = m_itemLookup.FilteredList();
    if (file)
        for (qsizetype i = 0; i < list.count(); ++i)
            rows.push_back(BuildOperatingScheduleRow(*list[i].object, *file));
    // Every fill drops the checks, since row numbers may now mean other schedules. If a filter
    // leaves 3 of 8 schedules, m_checked becomes three times false and Remove is disabled.
    m_checked.assign(rows.size(), false);
    m_view.ShowSchedules(rows);
    UpdateRemoveButton();
}

void TControllerOperatingSchedules::UpdateScheduleCounts()
{
    m_view.ShowScheduleCount(
        OperatingScheduleCountTexts(int(m_itemLookup.TotalCount()), int(m_itemLookup.FilterCount())));
}

void TControllerOperatingSchedules::UpdateRemoveButton()
{
    // A file marked as done keeps its schedules, checked or not.
    const bool anyChecked = std::find(m_checked.begin(), m_checked.end(), true) != m_checked.end();
    m_view.SetRemoveEnabled(!m_readOnly && anyChecked);
}

void TControllerOperatingSchedules::DoRowButtonClick(int row, const QString& button)
{
    const auto list = m_itemLookup.FilteredList();
    // The two lengths can differ: between BeforeEnterView and AfterEnterView the lookup is already
    // loaded while m_checked is still empty. An out-of-range row is ignored.
    if (row < 0 || row >= list.count() || std::size_t(row) >= m_checked.size())
        return;
    TIBF_OperatingSchedule* schedule = list[row].object;
    if (button == kScheduleButtonCheck) {
        m_checked[std::size_t(row)] = !m_checked[std::size_t(row)];
        // Updates the one row in place, so the list is not rebuilt during its own click.
        m_view.ShowRowChecked(row, m_checked[std::size_t(row)]);
        UpdateRemoveButton();
    } else if (button == kScheduleButtonEdit) {
        m_files.SetCurrentOperatingSchedule(schedule);
        m_context.presentation.PresentView(TViewEnum::ViewEditOperatingSchedule);
    } else if (button == kScheduleButtonMakeDefault) {
        MakeDefault(schedule);
    }
}

void TControllerOperatingSchedules::MakeDefault(TIBF_OperatingSchedule* schedule)
{
    TIBF_File* file = m_context.application.CurrentFile();
    if (!file)
        return;
    m_files.SetCurrentOperatingSchedule(schedule);
    MakeDefaultOperatingSchedule(*file, *schedule);
    // The counts can be refreshed right away; the rows have to wait for the posted fill.
    UpdateScheduleCounts();
    SaveFile();
    // Not inside the click of the row that is rebuilt.
    m_posted.Post(kDeferMs, [this] { FillScheduleList(); });
}

void TControllerOperatingSchedules::RemoveCheckedSchedules()
{
    TIBF_File* file = m_context.application.CurrentFile();
    if (!file || m_readOnly)
        return;
    // The current schedule may be among those removed, and the pointer to it would then outlive
    // the object.
    m_files.SetCurrentOperatingSchedule(nullptr);
    auto* manager = m_context.database.ObjectManager();
    const auto list = m_itemLookup.FilteredList();
    std::vector<TIBF_OperatingSchedule*> checked;
    // Collects the objects from the bottom row up before anything is removed: with rows 1 and 3
    // checked, row 3 goes first. After this the row numbers are no longer needed.
    for (int row = int(m_checked.size()) - 1; row >= 0; --row)
        if (m_checked[std::size_t(row)] && row < list.count())
            checked.push_back(list[row].object);
    for (TIBF_OperatingSchedule* schedule : checked) {
        // Each schedule is taken out of the file and that state saved before the object is
        // destroyed, so the saved file does not refer to a deleted schedule.
        file->Operating_Schedules().Remove(schedule);
        SaveFile();
        if (manager->IsManaged(schedule))
            manager->Remove(schedule);
        else
            delete schedule; // never saved: nobody else holds it
    }
    // The lookup still holds pointers to the destroyed schedules, so it must be reloaded before
    // the fill, which reads through them.
    LoadScheduleLookup();
    FillScheduleList();
}

// The hash is brought up to date first, so that the save includes it. Callers change the file
// before calling this.
void TControllerOperatingSchedules::SaveFile()
{
    IApplicationContext& application = m_context.application;
    application.UpdateHash(application.CurrentFile(), false, true);
    application.SaveAnchor();
}
