#pragma once

// The operating schedules list's frame: the tool header and the title bar
// with the back button at the top, the add/remove side bar on the right and,
// beside it, the title band, the search header with the counts, the message
// shown instead of an empty list and the list. It forwards taps and typing
// to its controller and decides nothing. It owns its controller.

#include "screens/files/schedules/ControllerOperatingSchedules.h"

#include <QWidget>
#include <memory>

class QLabel;
class TControllerPartToolHeader;
class TNavigationHeader;
class TPlainDetail;
class TQXListView;
class TSearchHeader;
class TSideBarAddRemove;
class TToolHeader;

class TOperatingSchedules : public QWidget, public IOperatingSchedulesView {
public:
    TOperatingSchedules(TScreenContext context, IFileScreenApplication& files, QWidget* parent = nullptr);
    ~TOperatingSchedules() override;

    TControllerOperatingSchedules& Controller() const { return *m_controller; }

    void InitializeToolHeader() override;
    void SetClientNavigationHeader() override;
    void SetUpList() override;
    void ShowSchedules(const std::vector<TOperatingScheduleRow>& rows) override;
    void ShowScheduleCount(const TOperatingScheduleCount& count) override;
    void ShowRowChecked(int row, bool checked) override;
    void SetAddEnabled(bool enabled) override;
    void SetRemoveEnabled(bool enabled) override;
    void SetFilterText(const QString& text) override;

    TToolHeader* ToolHeader1;
    TNavigationHeader* NavigationHeader1;
    TSideBarAddRemove* SideBarAddRemove1;
    TPlainDetail* PlainDetail1;
    TSearchHeader* TSearchHeader1;
    QLabel* lblNoSchedules;
    TQXListView* QXListView1;

private:
    std::unique_ptr<TControllerPartToolHeader> m_toolHeader;
    std::unique_ptr<TControllerOperatingSchedules> m_controller;
};
