/*
 * QWidget that doubles as the ICaseDataView its controller writes to. Content arrives through the
 * Show and Set overrides as finished texts and flags, and the controller reads back only the
 * editor text and the widget its popups open over. The frame owns the controller while the
 * controller keeps a reference to the frame, so the two have to live and end together.
 */
#pragma once

// The File Overview's frame: tool and navigation headers, the grey client
// panel, six tiles, the to-do panel (list page and editor page) and the case
// side bar. It forwards taps to its controller and decides nothing. It owns
// its controller.

#include "screens/files/overview/ControllerCaseData.h"

#include <QWidget>
#include <map>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class TControllerPartToolHeader;
class TNavigationHeader;
class TQuendraButton;
class TQuendraImageButton;
class TSideBarCaseData;
class TToolHeader;

class TCaseData : public QWidget, public ICaseDataView {
public:
    TCaseData(TScreenContext context, IFileScreenApplication& files, QWidget* parent = nullptr);
    ~TCaseData() override;

    // Dereferences m_controller without a check, so it may only be called once the constructor has
    // set it.
    TControllerCaseData& Controller() const { return *m_controller; }

    void InitializeToolHeader() override;
    void ShowReadOnly(bool readOnly) override;
    void ShowSideBar(const TCaseDataSideBarVisibility& visible) override;
    void ShowHeader(const TCaseDataHeader& header) override;
    void ShowTiles(const TCaseDataTiles& tiles) override;
    void ShowToDoRows(const std::vector<TToDoRow>& rows) override;
    void SetToDoRowStruck(int index, bool struck) override;
    void ShowToDoEditor(const QString& text) override;
    void ShowToDoList() override;
    QString ToDoEditorText() const override;
    void SetAddToDoEnabled(bool enabled) override;
    QWidget* PopupParent() override { return this; }

    TToolHeader* ToolHeader1;
    TNavigationHeader* NavigationHeader1;
    TSideBarCaseData* SideBarCaseData1;
    QLabel* lblTitle;
    QLabel* lblDetails;
    QLabel* lblProgram;
    QLabel* lblFundingSources;
    TQuendraImageButton* btnDirections;
    TQuendraImageButton* btnCallClient;
    TQuendraImageButton* btnClientInfo;
    TQuendraImageButton* btnInventory;
    QLabel* lblItems;
    QWidget* layOperatingSchedules;
    TQuendraImageButton* btnOperatingSchedules;
    QLabel* lblOperatingSchedules;
    QLabel* lblOperatingScheduleDefault;
    TQuendraImageButton* btnBuildingInfo;
    QLabel* lblBuildingInfo;
    TQuendraImageButton* btnProposals;
    QLabel* lblProposals;
    TQuendraImageButton* btnReadNotes;
    QLabel* lblNotes;
    TQuendraImageButton* btnDocuments;
    QLabel* lblDocuments;
    TQuendraButton* btnAddToDoItem;
    QStackedWidget* tcToDo;
    QScrollArea* sbToDoItems;
    QPlainTextEdit* memToDo;
    TQuendraButton* btnAddToDo;
    TQuendraButton* btnCancelToDo;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TToDoRowWidgets {
        QLabel* text = nullptr;
        TQuendraButton* edit = nullptr;
    };
    // Takes both pointers by reference so that it can set the caller's members, such as a button
    // and its label.
    QWidget* Tile(TQuendraImageButton*& button, QLabel*& label, const QString& glyph, bool yellow);

    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
    // Keyed by QObject* because that is the type in which eventFilter receives the watched object.
    std::map<QObject*, std::function<void()>> m_labelClicks;
    std::map<int, TToDoRowWidgets> m_rows;
    // Declared last, so it is the first member to be destroyed, while the tool header and both
    // maps still exist.
    std::unique_ptr<TControllerCaseData> m_controller;
};
