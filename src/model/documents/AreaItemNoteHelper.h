#pragma once

// Loads one notes column's document, offers the note operations and writes it
// back as text. Usage: FromJson(column text), work on the notes, ToJson() and
// store the text through the file's setter.

#include "model/documents/AreaItemNotes.h"

#include <QList>
#include <memory>

class TAreaItemNoteHelper {
public:
    TAreaItemNoteHelper() = default;

    // "", blanks and "null" (any case) give an empty document. Text that is
    // not a JSON object raises qern::json::EJsonParseError; the helper is then
    // left holding an empty document, so it stays usable.
    void FromJson(const QString& json);
    QString ToJson();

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
};
