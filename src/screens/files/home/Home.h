#pragma once

// Home's frame: the tool header, the title bar, the filter box with the
// counts line, the last synchronization's notice, the information panel for
// an empty result, the file list and the side bar. It forwards taps and
// typing to its controller and decides nothing. It owns its controller.

#include "screens/files/home/ControllerHome.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class TControllerPartToolHeaderSimple;
class TNavigationHeader;
class TQuendraButton;
class TQXListView;
class TSearchInfoHeader;
class TSideBarHome;
class TToolHeaderSimple;

class THome : public QWidget, public IHomeView {
public:
    THome(TScreenContext context, IFileScreenApplication& files, QWidget* parent = nullptr);
    ~THome() override;

    TControllerHome& Controller() const { return *m_controller; }

    void InitializeToolHeader() override;
    void SetUpList() override;
    void ShowFiles(const std::vector<THomeFileRow>& rows) override;
    void ShowFileCount(const THomeFileCount& count) override;
    void ShowBadge(const THomeBadge& badge) override;
    void ShowLastSync(const QString& date, const QString& time, const QString& notStored) override;
    void ShowSyncNotice(const QString& text) override;
    void SetListEnabled(bool enabled) override;
    void SetFilterText(const QString& text) override;

    TToolHeaderSimple* ToolHeaderSimple1;
    TNavigationHeader* NavigationHeader1;
    QLineEdit* edtSearch;
    TQuendraButton* btnClear;
    QLabel* lblFileCount;
    TSearchInfoHeader* SearchInfoHeader1;
    // What the last synchronization left to say; hidden when nothing.
    QLabel* lblSyncNotice;
    TQXListView* QXListView1;
    TSideBarHome* SideBarHome1;

private:
    std::unique_ptr<TControllerPartToolHeaderSimple> m_toolHeader;
    std::unique_ptr<TControllerHome> m_controller;
};
