/*
 * Keeps the rows of the file notes list between the file's stored JSON and the screen. Open parses
 * the notes, clicks and memo edits change them in memory, and Done writes them back. Stored notes
 * and notes added since Open live in separate lists, and a row number counts through both.
 */
#include "screens/files/FileNotesModel.h"

#include "model/entities/BuildingFoundation.h"
#include "platform/DelphiText.h"
#include "platform/Exception.h"

void TFileNotesModel::Open(TIBF_File& file)
{
    if (file.FileNotes().value_or(QString()).toLower() == QLatin1String("null"))
        file.SetFileNotes(QString());
    m_readError.clear();
    m_textNotesAdded.clear();
    try {
        // A parse failure is remembered instead of raised, so the screen can still open; Done then
        // refuses to overwrite the unread text.
        m_noteHelper.FromJson(file.FileNotes().value_or(QString()));
    } catch (const qern::Exception& error) {
        m_readError = QStringLiteral("The file's notes (FileNotes) could not be read: %1").arg(error.Message());
    }
    const QList<TAreaItemTextNote*> notes = m_noteHelper.GetTextNotes();
    m_textNotes.assign(notes.begin(), notes.end());
}

std::vector<TFileNotesRow> TFileNotesModel::Rows() const
{
    std::vector<TFileNotesRow> rows;
    rows.reserve(RowCount());
    for (const TAreaItemTextNote* note : m_textNotes)
        rows.push_back({0, note->Text, qern::FormatShortDate(note->LastChangedDateTime.value), QStringLiteral("X")});
    for (const auto& note : m_textNotesAdded)
        rows.push_back({0, note->Text, QString(), QString()});
    rows.push_back({1, QString(), QString(), QString()});
    return rows;
}

TAreaItemTextNote* TFileNotesModel::NoteOfRow(int row) const
{
    if (row < 0 || IsPlusRow(row) || row >= RowCount())
        return nullptr;
    // With 2 stored notes and 1 added, rows 0 and 1 are stored, row 2 maps to added index 2 - 2 =
    // 0, and row 3 is the plus row.
    if (row < StoredCount())
        return m_textNotes[row];
    return m_textNotesAdded[row - StoredCount()].get();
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
            m_textNotesAdded.push_back(std::move(note));
            click.setMemo = true;
            click.memoText = kNewNoteText;
        } else if (row < StoredCount()) {
            click.showReadOnlyMessage = true;
        } else {
            // Only notes not yet saved can be removed; the memo is reset as well, since it may
            // show the removed text.
            m_textNotesAdded.erase(m_textNotesAdded.begin() + (row - StoredCount()));
            click.setMemo = true;
        }
        click.rebuild = true;
    } else if (column == 1 && !IsPlusRow(row)) {
        click.setMemo = true;
        click.memoText = NoteOfRow(row)->Text;
    }
    return click;
}

// Returns true only when the text became a new note, which adds a row.
bool TFileNotesModel::MemoExit(int selectedRow, const QString& text)
{
    if (TAreaItemTextNote* note = NoteOfRow(selectedRow)) {
        // A stored note keeps its id, date and user.
        note->Text = text;
        return false;
    }
    if (text.isEmpty())
        return false;
    auto note = std::make_unique<TAreaItemTextNote>();
    note->Text = text;
    m_textNotesAdded.push_back(std::move(note));
    return true;
}

void TFileNotesModel::Done(TIBF_File& file)
{
    if (!m_readError.isEmpty())
        throw qern::Exception(m_readError + QStringLiteral("\r\nNothing was saved."));
    for (const auto& note : m_textNotesAdded)
        m_noteHelper.AddTextNote(note->Hash, note->Text);
    // Cleared once the helper has them, so a second Done does not add them twice; the reload below
    // turns them into stored rows.
    m_textNotesAdded.clear();
    file.SetFileNotes(m_noteHelper.ToJson());
    const QList<TAreaItemTextNote*> notes = m_noteHelper.GetTextNotes();
    m_textNotes.assign(notes.begin(), notes.end());
}
