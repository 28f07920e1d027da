/*
 * Edits the notes of a file record as an in-memory document. FromJson reads a column's text and
 * remembers it, the add, delete and change methods work on the document, and WriteNotesDocument
 * stores it again only when its content differs from what was read. The document owns its notes;
 * the lookups hand out plain pointers into it. It is created on first use, so a helper that has
 * read nothing can take notes at once.
 */
#include "model/documents/AreaItemNoteHelper.h"

#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Clock.h"
#include "platform/TextFormats.h"

#include <algorithm>

namespace {

const QString kMobilePrefix = QStringLiteral("mobile://");

// The pointer stays good while other notes are added, as the vector holds owning pointers and the
// notes themselves do not move. Deleting the note or reading another document ends it.
template <typename N>
N* FindByID(const std::vector<std::unique_ptr<N>>& notes, const QString& id)
{
    for (const auto& note : notes)
        if (note->ID == id)
            return note.get();
    return nullptr;
}

// Erasing frees the note, so pointers handed out for it die here. An unknown id changes nothing.
template <typename N>
void DeleteByID(std::vector<std::unique_ptr<N>>& notes, const QString& id)
{
    const auto it = std::find_if(notes.begin(), notes.end(), [&](const auto& note) { return note->ID == id; });
    if (it != notes.end())
        notes.erase(it);
}

// A null hash selects all notes; a pointer to an empty text selects just those whose Hash is
// empty. Document order is kept.
template <typename N>
QList<N*> Select(const std::vector<std::unique_ptr<N>>& notes, const QString* hash)
{
    QList<N*> result;
    for (const auto& note : notes)
        if (!hash || note->Hash == *hash)
            result << note.get();
    return result;
}

} // namespace

TAreaItemNotes& TAreaItemNoteHelper::EnsureNotes()
{
    if (!Notes)
        Notes = std::make_unique<TAreaItemNotes>();
    return *Notes;
}

void TAreaItemNoteHelper::FromJson(const QString& json)
{
    // Parse into a fresh document, so a failed read never leaves the helper
    // without one.
    auto notes = std::make_unique<TAreaItemNotes>();
    try {
        qern::json::DocumentFromObjectString(*notes, json);
    } catch (...) {
        // The notes held before are dropped as well, together with the remembered text, so a
        // failed read does not leave old notes posing as the new document's.
        Notes = std::make_unique<TAreaItemNotes>();
        m_readText.clear();
        throw;
    }
    Notes = std::move(notes);
    m_readText = json;
}

QString TAreaItemNoteHelper::ToJson() { return qern::json::DocumentToString(EnsureNotes()); }

// Compares content, not spelling: a stored text that differs only in spacing still counts as
// unchanged.
bool TAreaItemNoteHelper::SaysWhatWasRead()
{
    const QString now = ToJson();
    if (now == m_readText)
        return true;
    // Another form of the same document reads into the same notes: read it
    // again and compare as this program writes it. The text read before
    // reads again.
    TAreaItemNotes read;
    // Read into a scratch document, so the notes being edited and the pointers to them stay
    // untouched.
    qern::json::DocumentFromObjectString(read, m_readText);
    return qern::json::DocumentToString(read) == now;
}

// Goes through JSON because the notes are held by unique owners and cannot simply be copied.
TAreaItemNoteHelper TAreaItemNoteHelper::Copy()
{
    TAreaItemNoteHelper copy;
    copy.FromJson(ToJson());
    // FromJson has just remembered the current text. Putting the original back keeps unsaved
    // changes visible: if A was read and edited into B, the copy holds B but still compares
    // against A.
    copy.m_readText = m_readText;
    return copy;
}

void TAreaItemNoteHelper::AddPhotoNote(const QString& hash, const QString& photoPath, const QString& text)
{
    auto note = std::make_unique<TAreaItemPhotoNote>();
    note->ID = qern::GuidToString(qern::NewGuid());
    note->Hash = hash;
    note->Text = text;
    note->LastChangedDateTime = TDateTime{qern::Now()};
    note->IsReadOnly = false;
    note->PhotoPath = kMobilePrefix + photoPath;
    EnsureNotes().PhotoNotes.push_back(std::move(note));
}

void TAreaItemNoteHelper::AddTextNote(const QString& hash, const QString& text)
{
    auto note = std::make_unique<TAreaItemTextNote>();
    note->ID = qern::GuidToString(qern::NewGuid());
    note->Hash = hash;
    note->Text = text;
    note->LastChangedDateTime = TDateTime{qern::Now()};
    // Text notes also record their author, so the application context must exist by now.
    note->UserID = AppContext()->GetUserID();
    note->UserName = AppContext()->GetUserFullname();
    EnsureNotes().TextNotes.push_back(std::move(note));
}

void TAreaItemNoteHelper::DeletePhotoNote(const QString& id) { DeleteByID(EnsureNotes().PhotoNotes, id); }

void TAreaItemNoteHelper::DeleteTextNote(const QString& id) { DeleteByID(EnsureNotes().TextNotes, id); }

TAreaItemPhotoNote* TAreaItemNoteHelper::GetPhotoNoteByID(const QString& id)
{
    return FindByID(EnsureNotes().PhotoNotes, id);
}

TAreaItemTextNote* TAreaItemNoteHelper::GetTextNoteByID(const QString& id)
{
    return FindByID(EnsureNotes().TextNotes, id);
}

QList<TAreaItemPhotoNote*> TAreaItemNoteHelper::GetPhotoNotes() { return Select(EnsureNotes().PhotoNotes, nullptr); }

QList<TAreaItemTextNote*> TAreaItemNoteHelper::GetTextNotes() { return Select(EnsureNotes().TextNotes, nullptr); }

QList<TAreaItemPhotoNote*> TAreaItemNoteHelper::GetPhotoNotesForHash(const QString& hash)
{
    return Select(EnsureNotes().PhotoNotes, &hash);
}

QList<TAreaItemTextNote*> TAreaItemNoteHelper::GetTextNotesForHash(const QString& hash)
{
    return Select(EnsureNotes().TextNotes, &hash);
}

void TAreaItemNoteHelper::ChangeNotesHash(const QString& oldHashRef, const QString& newHash)
{
    // oldHash may be a note's own Hash: the first change would rewrite it.
    const QString oldHash = oldHashRef;
    // Both kinds are moved, so an item's text and photo notes stay together under the new hash.
    // Ids and change times are kept.
    TAreaItemNotes& notes = EnsureNotes();
    for (const auto& note : notes.TextNotes)
        if (note->Hash == oldHash)
            note->Hash = newHash;
    for (const auto& note : notes.PhotoNotes)
        if (note->Hash == oldHash)
            note->Hash = newHash;
}

bool TAreaItemNoteHelper::IsMobile(const QString& uri) { return uri.startsWith(kMobilePrefix, Qt::CaseInsensitive); }

const Nullable<QString>& NotesColumnText(const TIBF_File& file, TNotesColumn column)
{
    switch (column) {
    case TNotesColumn::AreaItemNotes: return file.AreaItemNotes();
    case TNotesColumn::AreaNotes: return file.AreaNotes();
    case TNotesColumn::FileNotes: break;
    }
    // FileNotes ends up here, as would a value outside the enum. The reference belongs to file and
    // must not outlive it.
    return file.FileNotes();
}

void SetNotesColumnText(TIBF_File& file, TNotesColumn column, const Nullable<QString>& text)
{
    switch (column) {
    case TNotesColumn::AreaItemNotes: file.SetAreaItemNotes(text); return;
    case TNotesColumn::AreaNotes: file.SetAreaNotes(text); return;
    case TNotesColumn::FileNotes: file.SetFileNotes(text); return;
    }
}

// Returns whether the column was set. An unchanged document leaves the stored text exactly as it
// was, even if this program would write it differently.
bool WriteNotesDocument(TIBF_File& file, TNotesColumn column, TAreaItemNoteHelper& helper)
{
    if (helper.SaysWhatWasRead())
        return false;
    SetNotesColumnText(file, column, helper.ToJson());
    return true;
}
