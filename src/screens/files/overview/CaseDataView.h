#pragma once

// What the File Overview's controller tells its frame.

#include "screens/files/overview/CaseDataTexts.h"

#include <QStringList>

class QWidget;
#include <vector>

struct TCaseDataHeader {
    QString company; // title and navigation subtitle
    QString typeAndState; // "SITE ASSESSMENT    IN PROGRESS"
    QStringList details; // the address block
    QString program;
    QString fundingSources;
    bool operator==(const TCaseDataHeader&) const = default;
};

struct TCaseDataTiles {
    QString items;
    TOperatingSchedulesTile schedules;
    bool schedulesVisible = true;
    QString notes;
    QString documents;
    QString buildingInfo;
    TProposalsTile proposals;
};

// One to-do row; index is the to-do's place in the file's list.
struct TToDoRow {
    QString text;
    bool completed = false; // checked and struck out
    bool editEnabled = true;
    int index = -1;
    bool operator==(const TToDoRow&) const = default;
};

class ICaseDataView {
public:
    virtual ~ICaseDataView() = default;
    virtual void InitializeToolHeader() = 0;
    // Read-only: "Undo Mark File as Done", "New To Do Item" and "Text Notes" disabled.
    virtual void ShowReadOnly(bool readOnly) = 0;
    virtual void ShowSideBar(const TCaseDataSideBarVisibility& visible) = 0;
    virtual void ShowHeader(const TCaseDataHeader& header) = 0;
    virtual void ShowTiles(const TCaseDataTiles& tiles) = 0;
    // Empty: the "There are no to do items." row.
    virtual void ShowToDoRows(const std::vector<TToDoRow>& rows) = 0;
    // A check-box change: the row keeps its place and its Edit state.
    virtual void SetToDoRowStruck(int index, bool struck) = 0;
    virtual void ShowToDoEditor(const QString& text) = 0;
    virtual void ShowToDoList() = 0;
    virtual QString ToDoEditorText() const = 0;
    virtual void SetAddToDoEnabled(bool enabled) = 0;
    // The widget popups open over.
    virtual QWidget* PopupParent() = 0;
};

// Open to-dos in list order, then completed ones (Edit disabled).
std::vector<TToDoRow> MakeToDoRows(const std::vector<std::pair<QString, bool>>& todos);
