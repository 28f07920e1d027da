/*
 * Turns model values into the texts and flags the schedules list shows. Nothing here touches a
 * widget or changes the model.
 */
#include "screens/files/schedules/OperatingScheduleRow.h"

#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "screens/files/schedules/OperatingScheduleEditing.h"

// "Night" at 2000 hours gives "Night 2000", so a filter can match the name or the number.
QString OperatingScheduleSearchText(const TIBF_OperatingSchedule& schedule)
{
    return schedule.Name() + QStringLiteral(" ") + qern::FloatToStr(schedule.HoursPerYear().value_or(0));
}

TOperatingScheduleRow BuildOperatingScheduleRow(const TIBF_OperatingSchedule& schedule, const TIBF_File& file)
{
    // One flag decides both the tag and the button, so a row has either " [Default]" or Make
    // Default.
    const bool isDefault = IsDefaultOperatingSchedule(schedule, file);
    TOperatingScheduleRow row;
    row.text = isDefault ? schedule.Name() + QStringLiteral(" [Default]") : schedule.Name();
    row.det1 = QStringLiteral("Hours Per Year: ") + qern::FloatToStr(schedule.HoursPerYear().value_or(0));
    row.makeDefaultVisible = !isDefault;
    return row;
}

TOperatingScheduleCount OperatingScheduleCountTexts(int total, int shown)
{
    TOperatingScheduleCount count;
    count.messageVisible = total == 0 || shown == 0;
    // Tested first because 0 of 0 would also pass as "all shown" and lose the hint about manual
    // entry.
    if (total == 0) {
        count.countText = QStringLiteral("0 Items");
        count.messageText = QStringLiteral("There are no operating schedules in this file yet. By default it will use "
                                           "Manual Entry (2400 hours per year).");
    } else if (shown == total) {
        count.countText = total == 1 ? QStringLiteral("%1 operating schedule").arg(total)
                                     : QStringLiteral("%1 operating schedules").arg(total);
    } else {
        // Reached only while some schedules are filtered out: 2 of 13 gives just the count, 0 of
        // 13 the message too.
        count.countText = QStringLiteral("Showing %1 of %2 operating schedules").arg(shown).arg(total);
        if (shown == 0)
            count.messageText = QStringLiteral("No items match your criteria.");
    }
    return count;
}
