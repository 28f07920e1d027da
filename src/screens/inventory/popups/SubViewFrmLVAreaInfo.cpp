/*
 * Builds the area info form from top to bottom through one TPopupFormRows, which pairs each
 * caption with a control made as a child of its body. The helpers make the controls that repeat:
 * number edits for the dimensions and plain labels for the two values the user cannot type. The
 * object names match the accessors in the header, so renaming one means renaming the other.
 */
#include "screens/inventory/popups/SubViewFrmLVAreaInfo.h"

#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraEdit.h"
#include "screens/inventory/popups/PopupFormRows.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Dimensions: digits and the decimal point (a length is never negative),
// on the numbers keyboard.
TQuendraEdit* DimensionEdit(QWidget* parent, const QString& name)
{
    auto* edit = new TQuendraEdit(parent);
    edit->setObjectName(name);
    TNumberEntry::Attach(edit, kDecimalNumberCharacters);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return edit;
}

// A read-only value that shows "0" until other code sets its text.
QLabel* ValueLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TSubViewFrmLVAreaInfo::TSubViewFrmLVAreaInfo(QWidget* parent) : TPopupFrame(parent, QStringLiteral("Area Info"))
{
    AlignTitleLeading(this);
    TPopupFormRows rows(Content(), kLabelWidth);

    m_areaName = new TQuendraEdit(rows.Body());
    m_areaName->setObjectName(QStringLiteral("edtAreaName"));
    rows.Add(QStringLiteral("Area Name"), m_areaName, kRowHeight);

    m_areaType = new QComboBox(rows.Body());
    m_areaType->setObjectName(QStringLiteral("cbAreaType"));
    rows.Add(QStringLiteral("Area Type"), m_areaType, kRowHeight);

    m_width = DimensionEdit(rows.Body(), QStringLiteral("edtWidth"));
    rows.Add(QStringLiteral("Width"), m_width, kRowHeight);
    // The depth edit carries the caption "Length": code that reads edtDepth gets what the user
    // typed as the length.
    m_depth = DimensionEdit(rows.Body(), QStringLiteral("edtDepth"));
    rows.Add(QStringLiteral("Length"), m_depth, kRowHeight);
    m_height = DimensionEdit(rows.Body(), QStringLiteral("edtHeight"));
    rows.Add(QStringLiteral("Height"), m_height, kRowHeight);

    m_squareFootage = ValueLabel(rows.Body(), QStringLiteral("lblSquareFootage"));
    rows.Add(QStringLiteral("Square Footage"), m_squareFootage, kRowHeight);
    m_areaCount = ValueLabel(rows.Body(), QStringLiteral("lblAreaCount"));
    rows.Add(QStringLiteral("Identical Area Count"), m_areaCount, kRowHeight);

    // A row takes one widget, so the combo box and the hours edit are stacked in a container of
    // their own. Its margins are zero to keep both in line with the controls of the other rows.
    auto* schedule = new QWidget(rows.Body());
    auto* stack = new QVBoxLayout(schedule);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    m_schedules = new QComboBox(schedule);
    m_schedules->setObjectName(QStringLiteral("cbOperatingSchedules"));
    m_hoursPerYear = new TQuendraEdit(schedule);
    m_hoursPerYear->setObjectName(QStringLiteral("edtHoursPerYear"));
    m_hoursPerYear->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // These hours accept a decimal point, unlike the edits of the operating schedule popup, which
    // take digits only.
    TNumberEntry::Attach(m_hoursPerYear, kDecimalNumberCharacters);
    stack->addWidget(m_schedules);
    stack->addWidget(m_hoursPerYear);
    rows.Add(QStringLiteral("Default Operating Schedule"), schedule, kScheduleRowHeight);
    rows.Finish();
    // The schedule controls are listed themselves, not their container, whose height has to hold
    // both.
    SetTouchHeight({m_areaName, m_areaType, m_width, m_depth, m_height, m_schedules, m_hoursPerYear});
}
