#pragma once

// The new-schedule dialog's frame: the tool header at the top over a
// dark-grey backdrop with the white dialog panel (name, hours per year, the
// error row, Cancel and Create) and the build label. It forwards taps to its
// controller and decides nothing. It owns its controller.

#include "screens/files/schedules/ControllerNewOperatingSchedule.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class TControllerPartToolHeader;
class TScreenDialogPanel;
class TToolHeader;

class TNewOperatingSchedule : public QWidget, public INewOperatingScheduleView {
public:
    explicit TNewOperatingSchedule(TScreenContext context, QWidget* parent = nullptr);
    ~TNewOperatingSchedule() override;

    TControllerNewOperatingSchedule& Controller() const { return *m_controller; }

    void InitializeToolHeader() override;
    QString ScheduleName() const override;
    QString HoursPerYear() const override;
    void ClearEdits() override;
    void ShowError(const QString& text) override;

    TToolHeader* ToolHeader1;
    TScreenDialogPanel* Dialog;
    QLineEdit* edtScheduleName;
    QLineEdit* edtHoursPerYear;
    QLabel* lblBuildNumber;

private:
    std::unique_ptr<TControllerPartToolHeader> m_toolHeader;
    std::unique_ptr<TControllerNewOperatingSchedule> m_controller;
};
