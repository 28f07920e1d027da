#pragma once

// The installation date/time popup's frame: the shared popup look with one
// row of a date edit (long date), a time edit and "Now". It decides nothing:
// the popup fills it and wires it.

#include "shell/window/PopupFrame.h"

class QDateEdit;
class QTimeEdit;

class TSubViewFrmInstallationDateTime : public TPopupFrame {
public:
    static constexpr int kNowWidth = 64;

    explicit TSubViewFrmInstallationDateTime(QWidget* parent);

    QDateEdit* DEInstallationDate() const { return m_date; }
    QTimeEdit* TEInstallationTime() const { return m_time; }
    QPushButton* btnNow() const { return m_now; }

private:
    QDateEdit* m_date;
    QTimeEdit* m_time;
    QPushButton* m_now;
};
