/*
 * Changes the model objects directly, with no screen and no save. Because schedules are matched by
 * hours, two schedules at 2000 both count as the default when the default is 2000. Writing a
 * schedule and moving the items are separate calls, which lets a caller ask the user in between.
 */
#include "screens/files/schedules/OperatingScheduleEditing.h"

#include "model/entities/BuildingFoundation.h"
#include "services/NullableDoubleText.h"

double DefaultScheduleHours(const TIBF_File& file) { return file.Default_Operating_Schedule().value_or(0); }

bool IsDefaultOperatingSchedule(const TIBF_OperatingSchedule& schedule, const TIBF_File& file)
{
    // The check for a value matters: a file without a default counts as 0, and so would a schedule
    // without hours. A schedule with a real 0 does match such a file.
    return schedule.HoursPerYear().has_value() && *schedule.HoursPerYear() == DefaultScheduleHours(file);
}

bool HasOperatingScheduleNamed(const TIBF_File& file, const QString& name)
{
    for (const TIBF_OperatingSchedule* schedule : file.Operating_Schedules())
        if (schedule->Name() == name)
            return true;
    return false;
}

// Does not look for a duplicate name; a caller that wants unique names asks
// HasOperatingScheduleNamed first. Name and hours are set before the schedule joins the list.
TIBF_OperatingSchedule* AddOperatingSchedule(TIBF_File& file, const QString& name, double hoursPerYear)
{
    auto* schedule = new TIBF_OperatingSchedule;
    schedule->SetName(name);
    schedule->SetHoursPerYear(hoursPerYear);
    file.Operating_Schedules().Add(schedule);
    schedule->SetFile(&file);
    return schedule;
}

void MakeDefaultOperatingSchedule(TIBF_File& file, const TIBF_OperatingSchedule& schedule)
{
    // The values are copied even when empty, so a schedule without peak hours also clears the
    // file's peak default.
    file.SetDefault_Operating_Schedule(schedule.HoursPerYear());
    file.SetDefault_Operating_ScheduleInPeak(schedule.HoursPerYearInPeak());
}

double WriteOperatingSchedule(TIBF_File& file, TIBF_OperatingSchedule& schedule, const QString& name,
                              double hoursPerYear)
{
    // The old hours and the default test must both be taken before the setters overwrite the
    // hours.
    const double oldHours = schedule.HoursPerYear().value_or(0);
    // Otherwise the file default would name no schedule any more.
    const bool wasDefault = IsDefaultOperatingSchedule(schedule, file);
    schedule.SetName(name);
    schedule.SetHoursPerYear(hoursPerYear);
    // With the default at 2000, changing a 2000 schedule to 2400 moves the default to 2400.
    // Another schedule still at 2000 then stops being the default.
    if (wasDefault && oldHours != hoursPerYear)
        file.SetDefault_Operating_Schedule(hoursPerYear);
    return oldHours;
}

int MoveItemsToScheduleHours(TIBF_File& file, double oldHours, double newHours)
{
    // Items at 2000, 2000 and 1500 with a move from 2000 to 2400 give 2.
    int changed = 0;
    for (TIBF_Area* area : file.Areas())
        for (TIBF_AreaItem* item : area->AreaItems())
            if (item->Operating_Schedule().value_or(0) == oldHours) {
                item->SetOperating_Schedule(newHours);
                ++changed;
            }
    return changed;
}

void WriteTieredCost(TIBF_TieredCost& cost, const QString& name, const QString& maxUnits, const QString& costPerUnit)
{
    cost.SetName(name.isEmpty() ? kUnnamedTieredCost : name);
    cost.SetMaxUnit(StrToNullableDouble(maxUnits));
    cost.SetCostPerUnit(StrToNullableDouble(costPerUnit));
}

TIBF_TieredCost* AddTieredCost(TIBF_Utility& utility, const QString& name, const QString& maxUnits,
                               const QString& costPerUnit)
{
    auto* cost = new TIBF_TieredCost;
    // Sharing WriteTieredCost gives new and edited costs the same rules for empty texts.
    WriteTieredCost(*cost, name, maxUnits, costPerUnit);
    utility.TieredCosts().Add(cost);
    cost->SetUtility(&utility);
    return cost;
}
