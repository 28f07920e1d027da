/*
 * Stacks the combo box above the hours edit and stretches both to the widget's width on every
 * resize, while each part keeps whatever height it was given.
 */
#include "shell/detailview/OperatingScheduleEditor.h"

#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraEdit.h"

#include <QComboBox>

TOperatingScheduleEditor::TOperatingScheduleEditor(QWidget* owner)
    : QWidget(owner), comboBox(new QComboBox(this)), numberEdit(new TQuendraEdit(this))
{
    comboBox->resize(20, 20);
    numberEdit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Hours per year: never negative, so no sign.
    TNumberEntry::Attach(numberEdit, kDecimalNumberCharacters);
    Arrange();
}

// Adds up the same offsets Arrange uses: two parts of 28 with the gap of 10 need 66.
int TOperatingScheduleEditor::ContentHeight() const { return comboBox->height() + kGap + numberEdit->height(); }

void TOperatingScheduleEditor::Arrange()
{
    comboBox->setGeometry(0, 0, width(), comboBox->height());
    numberEdit->setGeometry(0, comboBox->height() + kGap, width(), numberEdit->height());
}

void TOperatingScheduleEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}
