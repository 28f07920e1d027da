/*
 * Fills the operating schedule popup from its data object, keeps the schedule combo box and the
 * hours edit in step while it is open, and writes both edits back on Done. The opener sets the
 * caption and the hours before CreateFrame runs, because they are read there once. CreateFrame
 * also sets m_view, which DoDone needs.
 */
#include "screens/inventory/popups/SubControllerOperatingSchedule.h"

#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraEdit.h"
#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "platform/TypedNumbers.h"
#include "screens/inventory/popups/SubViewFrmOperatingSchedule.h"
#include "shell/detailview/OperatingScheduleUXHelper.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Turns an edit's text into hours: "2000" gives 2000, while text that does not parse to a finite
// number gives 0, so Done never fails on it.
double NumberOrZero(const QString& text)
{
    double value = 0;
    return qern::TryStrToFiniteFloat(text, value) ? value : 0;
}

} // namespace

TSubControllerOperatingSchedule::TSubControllerOperatingSchedule(TScreenContext context)
    : TPopupHost(TPopupCoverAction::Cancel), m_context(context),
      m_dto(std::make_unique<TSubControllerOperatingScheduleDTO>())
{ }

TSubControllerOperatingSchedule::~TSubControllerOperatingSchedule() = default;

QWidget* TSubControllerOperatingSchedule::CreateFrame(QWidget* cover)
{
    m_view = new TSubViewFrmOperatingSchedule(cover);
    m_view->lblTitle()->setText(QStringLiteral("Operating Schedule for ") + m_dto->caption);

    // Without a current file the list stays empty and the popup still opens. Both handlers below
    // capture the list by value, since they run after this function has returned.
    TOperatingScheduleUXHelper::TSchedules schedules;
    if (TIBF_File* file = m_context.application.CurrentFile())
        for (TIBF_OperatingSchedule* schedule : file->Operating_Schedules())
            schedules << schedule;
    QComboBox* combo = m_view->cbOperatingSchedules();
    TQuendraEdit* hours = m_view->edtHoursPerYear();
    // Filled before the signals are connected, so setting the opening values starts neither
    // handler.
    TOperatingScheduleUXHelper::FillComboboxWithOperatingSchedules(combo, hours, schedules,
                                                                   m_dto->operatingHoursPerYear, true);
    m_view->edtPeakHoursPerYear()->setText(qern::ExactFloatText(m_dto->operatingHoursPerYearInPeak));

    // Typing picks the schedule of exactly those hours; the pick must not write the edit back.
    QObject::connect(hours, &QLineEdit::textEdited, Receiver(), [schedules, combo, hours] {
        const QSignalBlocker blocker(combo);
        TOperatingScheduleUXHelper::OperatingScheduleValueEditorChange(schedules, combo, hours);
    });
    // Writing the hours from here cannot start the handler above: textEdited is emitted for the
    // user's typing, not for setText.
    QObject::connect(combo, &QComboBox::currentIndexChanged, Receiver(), [schedules, combo, hours] {
        TOperatingScheduleUXHelper::OperatingScheduleComboboxChange(schedules, combo, hours);
    });
    ConnectButtons(m_view->btnDone(), m_view->btnCancel());
    return m_view;
}

bool TSubControllerOperatingSchedule::DoDone()
{
    m_dto->doChange = true;
    m_dto->operatingHoursPerYear = NumberOrZero(NumberTextOf(m_view->edtHoursPerYear()));
    m_dto->operatingHoursPerYearInPeak = NumberOrZero(NumberTextOf(m_view->edtPeakHoursPerYear()));
    return true;
}

void TSubControllerOperatingSchedule::DoCancel() { m_dto->doChange = false; }
