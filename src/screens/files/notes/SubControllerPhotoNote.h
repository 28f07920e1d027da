#pragma once

// The photo note popup: one photo note of the open file with its picture and
// its text in a memo the assessor may change unless the note is read-only.
// The picture is found only through the photos folder (a name that is not a
// plain file name there shows no picture). Done writes the text back (see
// StorePhotoNoteText) and saves the anchor, also when read-only; Cancel,
// Escape or a tap on the cover writes nothing. Any screen can open it.

#include "screens/files/notes/NoteEditing.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/ScreenContext.h"

#include <memory>

class TSubViewFrmPhotoNote;

struct TSubControllerPhotoNoteDTO {
    TPhotoNotesTargetType target = TPhotoNotesTargetType::nttAreaItem;
    QString text;
    QString photoPath; // the photo URI
    bool isChanged = false; // out: Done stored the text
    QString jsonID;
    bool isReadOnly = false;
};

class TSubControllerPhotoNote : public TPopupHost {
public:
    // Pictures larger than this (decoded) are not shown.
    static constexpr int kPhotoAllocationLimitMB = 256;

    explicit TSubControllerPhotoNote(TScreenContext context);
    ~TSubControllerPhotoNote() override;

    TSubControllerPhotoNoteDTO& dto() { return *m_dto; }
    TSubViewFrmPhotoNote* View() const { return m_view; }

    // The picture of a photo URI from the photos folder; null when the name
    // is refused, the file is missing or it cannot be read.
    static QImage LoadNotePhoto(const QString& photoPath);

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;
    bool DoDone() override;
    void DoCancel() override;

private:
    TScreenContext m_context;
    std::unique_ptr<TSubControllerPhotoNoteDTO> m_dto;
    TSubViewFrmPhotoNote* m_view = nullptr;
    QString m_shownText; // what the memo showed on opening
};
