#pragma once

// The assessment date popup's frame: the shared popup look (title "File
// Assessment Date", Done only) with one row of a date edit and a time edit.
// It decides nothing: the popup fills it and wires it.

#include "shell/window/PopupFrame.h"

class QDateEdit;
class QTimeEdit;

class TSubViewFrmFileAssessmentDateTime : public TPopupFrame {
public:
    explicit TSubViewFrmFileAssessmentDateTime(QWidget* parent);

    QDateEdit* DateEdit1() const { return m_date; }
    QTimeEdit* TimeEdit1() const { return m_time; }

private:
    QDateEdit* m_date;
    QTimeEdit* m_time;
};
