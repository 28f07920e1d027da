#pragma once

// The file notes popup: the text notes stored with the open file in a grid,
// new notes added with the plus picture (or by typing into the memo with no
// row selected), note texts changed in the memo. Done writes the file's
// FileNotes and saves the anchor; Cancel, Escape or a tap on the cover writes
// nothing. The editing itself is TFileNotesModel; this class wires it to the
// frame. Any screen can open it.

#include "screens/files/notes/FileNotesModel.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"

#include <memory>

class TSubViewFrmAreaItemNotes;

struct TSubControllerFileNotesDTO {
    QString title; // shown as "Notes for <title>"
};

class TSubControllerFileNotes : public TPopupHost {
public:
    static constexpr int kRebuildDelay = 10;

    explicit TSubControllerFileNotes(TScreenContext context);
    ~TSubControllerFileNotes() override;

    TSubControllerFileNotesDTO& dto() { return *m_dto; }
    TSubViewFrmAreaItemNotes* View() const { return m_view; }
    const TFileNotesModel& Model() const { return m_model; }

    // The frame's events end here.
    void DoCellClick(int column, int row);
    // The memo lost the focus: commits a typed text.
    void DoMemoExit();
    // Rebuilds the grid from the model and clears the selection.
    void UpdateGrid();

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;
    bool DoDone() override;
    void DoCancel() override;

private:
    void SetMemo(const QString& text);
    int SelectedRow() const;

    TScreenContext m_context;
    std::unique_ptr<TSubControllerFileNotesDTO> m_dto;
    TFileNotesModel m_model;
    TSubViewFrmAreaItemNotes* m_view = nullptr;
    bool m_memoEdited = false; // typed into since the popup last filled the memo
    bool m_ended = false; // Done or Cancel has begun: the frame's events are ignored
    TPostedWork m_posted; // last member: dropped first
};
