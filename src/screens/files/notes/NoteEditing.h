#pragma once

// Writing one changed note text back into the open file: the text and photo
// note popups end here on Done, without widgets. A note lives in one of the
// file's three notes documents (AreaItemNotes, AreaNotes, FileNotes), or, for
// a recommended item, in the action of a transformation of the file's
// measures, edited through the caller's measures engine.

#include "platform/rtti/Types.h"

#include <QString>
#include <functional>

class IApplicationContext;
class TIBF_File;
class TMeasuresEngine;

// Who owns a note, and so where it is kept.
enum class TNotesTargetType { nttAreaItem, nttArea, nttFile, nttRecommendedItem };
// Photo notes are kept in the same three documents; a recommended item has none.
using TPhotoNotesTargetType = TNotesTargetType;

// The notes column of the file that holds target's notes, for messages
// ("AreaItemNotes", "AreaNotes", "FileNotes"); empty for recommended notes.
QString NotesColumnName(TNotesTargetType target);

// Where a text note is found.
struct TNoteAddress {
    TNotesTargetType target = TNotesTargetType::nttAreaItem;
    QString jsonID; // the note's id in its document
    TMeasuresEngine* engine = nullptr; // recommended notes: the caller's engine
    QString measureID; // recommended notes
    QString tranformationID; // recommended notes
};

// Sets the text of the text note at address and writes its document back
// through the file's notifying setter (a recommended note: the action's note,
// then the engine's UpdateFile). The note keeps its id, date and user. A note
// or transformation that no longer exists, or the text the note holds, writes
// nothing. A notes document that cannot be read raises and writes nothing.
void StoreTextNote(TIBF_File& file, const TNoteAddress& address, const QString& text);

// The same for the text of a photo note; the picture is not changed.
void StorePhotoNoteText(TIBF_File& file, TPhotoNotesTargetType target, const QString& jsonID, const QString& text);

// The text a note popup's Done stores: the note's own text while the memo
// shows what it showed on opening (the memo gives "\r\n" and "\r" back as
// "\n": no change of the assessor's), else what the memo holds.
QString NoteTextOfMemo(const QString& noteText, const QString& memoOnOpening, const QString& memoNow);

// The document a note lives in, as it is now: PutBack sets it again. A Done
// whose save fails puts the document back, so that a Cancel after it leaves
// nothing of the note to be stored by a later save; Done again stores it.
class TKeptNoteDocument {
public:
    TKeptNoteDocument(TIBF_File& file, const TNoteAddress& address);
    void PutBack();

private:
    TIBF_File& m_file;
    TNoteAddress m_address;
    Nullable<QString> m_column; // the notes column (not for recommended notes)
    std::optional<QString> m_recommendedNote; // the action's note, when there is one
};

// A note popup's Done: a read-only note only saves; otherwise `store` writes
// the note into the open file and the file is saved. When either fails the
// note's document is put back as it was and the failure goes on: the popup
// stays with the text typed, and a Cancel after it leaves nothing of the note
// for a later save.
void StoreNoteAndSave(IApplicationContext& application, bool readOnly, const TNoteAddress& address,
                      const std::function<void(TIBF_File&)>& store);
