/*
 * Stacks three captioned controls in one column: the schedule combo box, the yearly hours and the
 * peak hours. The title is left empty because it depends on the item, and the popup sets it after
 * making the frame.
 */
#include "screens/inventory/popups/SubViewFrmOperatingSchedule.h"

#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraEdit.h"
#include "screens/inventory/popups/PopupFormRows.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Whole hours on the number pad.
TQuendraEdit* HoursEdit(QWidget* parent, const QString& name, const QString& prompt)
{
    // The prompt is a placeholder, so it shows only while the edit is empty and is never read back
    // as text.
    auto* edit = new TQuendraEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(prompt);
    TNumberEntry::Attach(edit, kWholeNumberCharacters);
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    return edit;
}

QLabel* Caption(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    // The top margin ties a caption to the control below it: with the layout's spacing of 6, a
    // caption has 16 units above it after a control and 6 beneath.
    label->setContentsMargins(0, 10, 0, 0);
    return label;
}

} // namespace

TSubViewFrmOperatingSchedule::TSubViewFrmOperatingSchedule(QWidget* parent) : TPopupFrame(parent, QString())
{
    AlignTitleLeading(this);
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(20, 0, 20, 0);
    layout->setSpacing(6);
    m_schedules = new QComboBox(Content());
    m_schedules->setObjectName(QStringLiteral("cbOperatingSchedules"));
    m_hours = HoursEdit(Content(), QStringLiteral("edtHoursPerYear"), QStringLiteral("Total Hours per Year"));
    m_peakHours
        = HoursEdit(Content(), QStringLiteral("edtPeakHoursPerYear"), QStringLiteral("Total Peak Hours per Year"));
    layout->addWidget(Caption(Content(), QStringLiteral("Operating Schedule")));
    layout->addWidget(m_schedules);
    layout->addWidget(Caption(Content(), QStringLiteral("Total Annual Hours")));
    layout->addWidget(m_hours);
    layout->addWidget(Caption(Content(), QStringLiteral("Total Annual Peak Hours")));
    layout->addWidget(m_peakHours);
    // Spare height gathers below the last edit instead of spreading the rows apart.
    layout->addStretch(1);
    SetTouchHeight({m_schedules, m_hours, m_peakHours});
}
