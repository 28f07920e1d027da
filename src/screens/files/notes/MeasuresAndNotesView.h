#pragma once

// What the Notes Summary's controller says to its frame.

#include "screens/files/notes/NotesSummaryRow.h"

#include <vector>

class QWidget;

class IMeasuresAndNotesView {
public:
    virtual ~IMeasuresAndNotesView() = default;

    // The navigation header with the client's company and the title "Notes Summary".
    virtual void SetUpHeader() = 0;
    // Gives the list the rows' look; the rows' check box only where asked.
    virtual void SetUpList(bool checkboxVisible) = 0;
    // Replaces every row, in order, and clears the selection.
    virtual void ShowNotes(const std::vector<TNotesSummaryRow>& rows) = 0;
    virtual void ShowCount(const TNotesSummaryCount& count) = 0;
    // Switches a row's check mark on or off.
    virtual void ToggleCheck(int rowIndex) = 0;
    // The control the note popups cover.
    virtual QWidget* PopupParent() = 0;
};
