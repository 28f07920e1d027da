#pragma once

// The schedule editor's frame: the tool header and the title bar with the
// back button, a plain side bar on the right and the content header over the
// name and hours edits. It forwards the back tap to its controller and
// decides nothing. It owns its controller.

#include "screens/files/schedules/ControllerViewEditOperatingSchedule.h"

#include <QWidget>
#include <memory>

class QLineEdit;
class TContentHeader;
class TControllerPartToolHeader;
class TNavigationHeader;
class TSidebar;
class TToolHeader;

class TViewEditOperatingSchedule : public QWidget, public IViewEditOperatingScheduleView {
public:
    TViewEditOperatingSchedule(TScreenContext context, IFileScreenApplication& files, QWidget* parent = nullptr);
    ~TViewEditOperatingSchedule() override;

    TControllerViewEditOperatingSchedule& Controller() const { return *m_controller; }

    void InitializeToolHeader() override;
    void SetClientNavigationHeader() override;
    void ShowSchedule(const QString& name, const QString& hoursPerYear) override;
    QString ScheduleName() const override;
    QString HoursPerYear() const override;

    TToolHeader* ToolHeader1;
    TNavigationHeader* NavigationHeader1;
    TSidebar* Sidebar1;
    TContentHeader* ContentHeader1;
    QLineEdit* edtName;
    QLineEdit* edtHoursPerYear;

private:
    std::unique_ptr<TControllerPartToolHeader> m_toolHeader;
    std::unique_ptr<TControllerViewEditOperatingSchedule> m_controller;
};
