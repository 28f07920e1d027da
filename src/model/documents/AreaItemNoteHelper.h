#pragma once

// Loads one notes column's document, offers the note operations and writes it
// back as text. Usage: FromJson(column text), work on the notes, then
// WriteNotesDocument into the file's column.

#include "model/documents/AreaItemNotes.h"
#include "platform/rtti/Types.h"

#include <QList>
#include <memory>

class TIBF_File;

// The columns of a file that hold a notes document.
enum class TNotesColumn { AreaItemNotes, AreaNotes, FileNotes };

class TAreaItemNoteHelper {
public:
    TAreaItemNoteHelper() = default;

    // "", blanks and "null" (any case) give an empty document. Text that is
    // not a JSON object raises qern::json::EJsonParseError; the helper is then
    // left holding an empty document, so it stays usable.
    // The text given is kept as what was read (an empty one after a failure).
    void FromJson(const QString& json);
    QString ToJson();
    // Whether the document says what the text last given to FromJson said,
    // in whatever form that was written (another writer's escapes or member
    // order, an empty column for an empty document). A helper never read
    // counts as read from an empty column.
    bool SaysWhatWasRead();
    // A helper with a copy of the document, counted as read from the same
    // text as this one.
    TAreaItemNoteHelper Copy();

    void AddPhotoNote(const QString& hash, const QString& photoPath, const QString& text);
    void AddTextNote(const QString& hash, const QString& text);
    void DeletePhotoNote(const QString& id);
    void DeleteTextNote(const QString& id);
    TAreaItemPhotoNote* GetPhotoNoteByID(const QString& id);
    TAreaItemTextNote* GetTextNoteByID(const QString& id);
    // The notes themselves, still owned by Notes, in the order added.
    QList<TAreaItemPhotoNote*> GetPhotoNotes();
    QList<TAreaItemTextNote*> GetTextNotes();
    QList<TAreaItemPhotoNote*> GetPhotoNotesForHash(const QString& hash);
    QList<TAreaItemTextNote*> GetTextNotesForHash(const QString& hash);
    // Moves every note of oldHash to newHash (after an edit changed an item's content hash).
    void ChangeNotesHash(const QString& oldHash, const QString& newHash);

    // Whether uri is a device photo URI ("mobile://", any case).
    static bool IsMobile(const QString& uri);

    // The document; null until FromJson, ToJson or a note operation creates it.
    std::unique_ptr<TAreaItemNotes> Notes;

private:
    // Operations on a helper that was never loaded work on an empty document
    // instead of failing on a missing one.
    TAreaItemNotes& EnsureNotes();

    QString m_readText;
};

// The column's text as the file holds it.
const Nullable<QString>& NotesColumnText(const TIBF_File& file, TNotesColumn column);
// Sets the column exactly as given, through the file's notifying setter (a
// text kept before a failed write, put back).
void SetNotesColumnText(TIBF_File& file, TNotesColumn column, const Nullable<QString>& text);

// The one way a notes document is written into its column: only when it says
// something else than what the helper read. An untouched document leaves the
// stored text byte for byte (so its fingerprint, and the file unmarked), and
// an empty document is never written over none. True when it was written.
bool WriteNotesDocument(TIBF_File& file, TNotesColumn column, TAreaItemNoteHelper& helper);
