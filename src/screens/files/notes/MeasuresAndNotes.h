#pragma once

// The Notes Summary's frame: the navigation header (client company, title
// "Notes Summary", back), the search header ("Filter Notes" and the counts),
// the list of notes and, over it, the message shown when no row is listed.
// It builds the widgets, forwards the user's actions and decides nothing.

#include "screens/files/notes/ControllerNotesSummary.h"

#include <QWidget>
#include <memory>

class QLabel;
class TNavigationHeader;
class TQXListView;
class TSearchHeader;

class TMeasuresAndNotes : public QWidget, public IMeasuresAndNotesView {
public:
    TMeasuresAndNotes(TScreenContext context, IFileScreenApplication& files, QWidget* parent = nullptr);
    ~TMeasuresAndNotes() override;

    TControllerNotesSummary& Controller() const { return *m_controller; }

    void SetUpHeader() override;
    void SetUpList(bool checkboxVisible) override;
    void ShowNotes(const std::vector<TNotesSummaryRow>& rows) override;
    void ShowCount(const TNotesSummaryCount& count) override;
    void ToggleCheck(int rowIndex) override;
    QWidget* PopupParent() override { return this; }

    TNavigationHeader* NavigationHeader1;
    TSearchHeader* SearchHeader1;
    TQXListView* QXListView1;
    QLabel* lblNoSchedules;

private:
    std::unique_ptr<TControllerNotesSummary> m_controller;
};
