#pragma once

// The text note popup: one text note of the open file (of an item, an area or
// the file itself) or the note of a recommended item, in a memo the assessor
// may change unless the note is read-only. Done writes the text back (see
// StoreTextNote) and saves the anchor, also when read-only; Cancel, Escape or
// a tap on the cover writes nothing. Any screen can open it: fill the data
// object, set OnClose, Present over a control, free it on a later tick.

#include "screens/files/notes/NoteEditing.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/ScreenContext.h"

#include <memory>

class TSubViewFrmTextNote;

struct TSubControllerTextNoteDTO {
    TNotesTargetType target = TNotesTargetType::nttAreaItem;
    QString text;
    bool isChanged = false; // out: Done stored the text
    QString jsonID; // empty for a recommended note
    TMeasuresEngine* me = nullptr; // recommended notes: the opener's engine (not owned)
    QString measureID;
    QString tranformationID;
    bool isReadOnly = false;
};

class TSubControllerTextNote : public TPopupHost {
public:
    explicit TSubControllerTextNote(TScreenContext context);
    ~TSubControllerTextNote() override;

    TSubControllerTextNoteDTO& dto() { return *m_dto; }
    TSubViewFrmTextNote* View() const { return m_view; }

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;
    bool DoDone() override;
    void DoCancel() override;

private:
    TScreenContext m_context;
    std::unique_ptr<TSubControllerTextNoteDTO> m_dto;
    TSubViewFrmTextNote* m_view = nullptr;
    QString m_shownText; // what the memo showed on opening
};
