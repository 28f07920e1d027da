/*
 * Keeps the notes in two lists that together make up the grid, and translates row numbers between
 * them by subtracting StoredCount. Open parses the document into m_noteHelper and keeps pointers
 * to its notes, so a text typed for a stored note changes the helper's own object. CellClick and
 * MemoExit work in memory and tell the popup what to refresh. Done passes the typed additions to
 * the helper, writes the document and reads the pointers anew.
 */
#include "screens/files/notes/FileNotesModel.h"

#include "model/documents/AreaItemNotes.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "platform/TextFormats.h"

void TFileNotesModel::Open(TIBF_File& file)
{
    if (file.FileNotes().value_or(QString()).toLower() == QLatin1String("null"))
        file.SetFileNotes(QString());
    m_readError.clear();
    m_textNotesAdded.clear();
    m_placeholderIndex = -1;
    try {
        qern::model::ReadStoredDocument(file, QStringLiteral("FileNotes"), file.FileNotes().value_or(QString()),
                                        [&](const QString& text) { m_noteHelper.FromJson(text); });
    } catch (const qern::Exception& error) {
        m_readError = qern::model::UnreadableMessage(
            error, QStringLiteral("its notes are not shown and nothing written here is kept"));
    }
    const QList<TAreaItemTextNote*> notes = m_noteHelper.GetTextNotes();
    m_textNotes.assign(notes.begin(), notes.end());
}

std::vector<TFileNotesRow> TFileNotesModel::Rows() const
{
    std::vector<TFileNotesRow> rows;
    rows.reserve(RowCount());
    for (const TAreaItemTextNote* note : m_textNotes)
        rows.push_back({0, note->Text, NoteDateText(note->LastChangedDateTime), QStringLiteral("X")});
    for (const TAddedNote& added : m_textNotesAdded)
        rows.push_back({0, added.note->Text, QString(), QString()});
    rows.push_back({1, QString(), QString(), QString()});
    return rows;
}

TAreaItemTextNote* TFileNotesModel::NoteOfRow(int row) const
{
    // With 2 stored notes and 1 added, RowCount is 4: rows 0 and 1 are stored, row 2 is added
    // entry 0 and row 3 is the plus row, which has no note.
    if (row < 0 || IsPlusRow(row) || row >= RowCount())
        return nullptr;
    if (row < StoredCount())
        return m_textNotes[row];
    return m_textNotesAdded[row - StoredCount()].note.get();
}

// The pointer leads into the vector, so it holds until a note is added or removed.
TFileNotesModel::TAddedNote* TFileNotesModel::AddedOfRow(int row)
{
    if (row < StoredCount() || row >= StoredCount() + AddedCount())
        return nullptr;
    return &m_textNotesAdded[row - StoredCount()];
}

TFileNotesClick TFileNotesModel::CellClick(int column, int row)
{
    TFileNotesClick click;
    if (row < 0 || row >= RowCount())
        return click;
    if (column == 0) {
        if (IsPlusRow(row)) {
            auto note = std::make_unique<TAreaItemTextNote>();
            note->Text = kNewNoteText;
            m_textNotesAdded.push_back({std::move(note), false});
            // Taken after the push, so it is the index of the new entry among the added notes, not
            // its grid row.
            m_placeholderIndex = AddedCount() - 1;
            click.setMemo = true;
            click.memoText = kNewNoteText;
        } else if (row < StoredCount()) {
            click.showReadOnlyMessage = true;
        } else {
            const int index = row - StoredCount();
            // Later entries move down by one and the placeholder index must follow: with the
            // placeholder at 2, removing entry 0 makes it 1. Removing the placeholder's own entry
            // resets it to -1.
            m_textNotesAdded.erase(m_textNotesAdded.begin() + index);
            if (m_placeholderIndex == index)
                m_placeholderIndex = -1;
            else if (m_placeholderIndex > index)
                --m_placeholderIndex;
            // memoText is still empty, so the memo is cleared of the removed note's text.
            click.setMemo = true;
        }
        click.rebuild = true;
    } else if (column == 1 && !IsPlusRow(row)) {
        // The memo now shows this row's note.
        m_placeholderIndex = -1;
        click.setMemo = true;
        click.memoText = NoteOfRow(row)->Text;
    }
    return click;
}

// A selected note takes any text, even an empty one. With no note selected, or the plus row, an
// empty text changes nothing and another text fills the placeholder or adds a row; only then is
// the answer true.
bool TFileNotesModel::MemoExit(int selectedRow, const QString& text)
{
    if (TAreaItemTextNote* note = NoteOfRow(selectedRow)) {
        // A stored note keeps its id, date and user.
        note->Text = text;
        if (TAddedNote* added = AddedOfRow(selectedRow))
            added->typed = true;
        return false;
    }
    if (text.isEmpty())
        return false;
    // Typed over the placeholder the plus picture put into the memo: that
    // row's note takes the text, no second note is made.
    if (m_placeholderIndex >= 0 && m_placeholderIndex < AddedCount()) {
        TAddedNote& added = m_textNotesAdded[m_placeholderIndex];
        added.note->Text = text;
        added.typed = true;
        m_placeholderIndex = -1;
        return true;
    }
    auto note = std::make_unique<TAreaItemTextNote>();
    note->Text = text;
    m_textNotesAdded.push_back({std::move(note), true});
    return true;
}

void TFileNotesModel::Done(TIBF_File& file)
{
    // Thrown before anything is changed, so the added notes are still there afterwards.
    if (!m_readError.isEmpty())
        throw qern::Exception(m_readError + QStringLiteral("\r\nNothing was saved."));
    // Entries that were not typed are dropped by the clear below.
    for (const TAddedNote& added : m_textNotesAdded)
        if (added.typed)
            m_noteHelper.AddTextNote(added.note->Hash, added.note->Text);
    m_textNotesAdded.clear();
    m_placeholderIndex = -1;
    // Nothing added and no text changed: the stored document stays as it is.
    WriteNotesDocument(file, TNotesColumn::FileNotes, m_noteHelper);
    // The typed notes now belong to the helper and count as stored: 2 stored and 1 typed become 3
    // stored and 0 added.
    const QList<TAreaItemTextNote*> notes = m_noteHelper.GetTextNotes();
    m_textNotes.assign(notes.begin(), notes.end());
}
