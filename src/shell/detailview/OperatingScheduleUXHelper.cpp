/*
 * Keeps a schedule combo box and an hours edit in step, matching by name in one direction and by
 * hours in the other. Filling picks the entry for the current hours; later one handler copies a
 * chosen schedule's hours into the edit, and the other selects the entry that fits the typed
 * hours. No state is kept between calls, so the caller must pass the list the combo was filled
 * from. Hours are compared exactly, and the first match wins when schedules share them.
 */
#include "shell/detailview/OperatingScheduleUXHelper.h"

#include "components/controls/NumberEntry.h"
#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "platform/TypedNumbers.h"

#include <QComboBox>
#include <QLineEdit>

const QString TOperatingScheduleUXHelper::ManualEntry = QStringLiteral("Manual Entry");

namespace {
bool ToNumber(const QString& text, double& value) { return qern::TryStrToFiniteFloat(text, value); }
} // namespace

void TOperatingScheduleUXHelper::FillComboboxWithOperatingSchedules(QComboBox* cb, QLineEdit* edt, const TSchedules& os,
                                                                    const Nullable<double>& currentValue,
                                                                    bool hasManualEntry)
{
    // Silences the combo only, so refilling it triggers no change handler; setText on the edit
    // below still emits its signal.
    const QSignalBlocker blocker(cb);
    cb->clear();
    if (hasManualEntry)
        cb->addItem(ManualEntry);
    for (const TIBF_OperatingSchedule* schedule : os)
        cb->addItem(schedule->Name());
    const double wanted = currentValue.value_or(0.0);
    int index = 0;
    for (const TIBF_OperatingSchedule* schedule : os)
        if (schedule->HoursPerYear() && *schedule->HoursPerYear() == wanted) {
            // The row is looked up by name because a leading Manual Entry shifts it: the first
            // schedule is then row 1, not 0.
            index = std::max(0, cb->findText(schedule->Name()));
            break;
        }
    cb->setCurrentIndex(cb->count() > 0 ? index : -1);
    if (edt)
        edt->setText(currentValue ? qern::ExactFloatText(*currentValue) : QString());
}

QString TOperatingScheduleUXHelper::GetNameFromHoursPerYear(double hours, const TSchedules& os)
{
    for (const TIBF_OperatingSchedule* schedule : os)
        if (schedule->HoursPerYear() && *schedule->HoursPerYear() == hours)
            return schedule->Name();
    return ManualEntry;
}

void TOperatingScheduleUXHelper::OperatingScheduleComboboxChange(const TSchedules& os, QComboBox* cb, QLineEdit* edit)
{
    const QString text = cb->currentText();
    for (const TIBF_OperatingSchedule* schedule : os)
        if (schedule->Name() == text) {
            if (schedule->HoursPerYear())
                edit->setText(qern::ExactFloatText(*schedule->HoursPerYear()));
            // Manual Entry normally matches no schedule name, so choosing it leaves the typed
            // hours alone.
            return;
        }
}

void TOperatingScheduleUXHelper::OperatingScheduleValueEditorChange(const TSchedules& os, QComboBox* cb,
                                                                    QLineEdit* edit)
{
    double hours = 0;
    // Text that is not yet a number leaves the selection as it was.
    if (!ToNumber(NumberTextOf(edit), hours))
        return;
    for (const TIBF_OperatingSchedule* schedule : os)
        if (schedule->HoursPerYear() && *schedule->HoursPerYear() == hours) {
            cb->setCurrentIndex(std::max(0, cb->findText(schedule->Name())));
            return;
        }
    cb->setCurrentIndex(0);
}

void TOperatingScheduleUXHelper::ShowNotAValidValueMessage(const QString& text)
{
    double value = 0;
    QString message;
    if (text.isEmpty())
        message = QStringLiteral("Hours per Year must not be empty");
    else if (!ToNumber(text, value))
        message = QStringLiteral("Hours per Year is not a valid floating point number");
    else if (value < 1)
        message = QStringLiteral("Hours per Year must be greater than or equal 1.");
    if (!message.isEmpty())
        AppContext()->ShowMessage(message);
}

// On failure value keeps its old content, so callers must check the result before using it.
bool TOperatingScheduleUXHelper::TryGetValueFromEdit(QLineEdit* edit, Nullable<double>& value)
{
    double number = 0;
    if (!ToNumber(NumberTextOf(edit), number))
        return false;
    value = number;
    return true;
}
