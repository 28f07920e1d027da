#pragma once

// What the file notes popup edits, without widgets: the text notes stored
// with the open file (its FileNotes document) followed by the notes added in
// the popup and a last "plus" row. Stored notes cannot be removed; their text
// can be changed. The file changes only on Done (and when its FileNotes reads
// "null", which is emptied on opening).

#include "model/documents/AreaItemNoteHelper.h"

#include <QString>
#include <memory>
#include <vector>

class TIBF_File;

// One grid row as shown.
struct TFileNotesRow {
    int picture = 0; // 0 the minus picture, 1 the plus picture
    QString text;
    QString date; // stored notes only
    QString readOnly; // "X" for stored notes
    bool operator==(const TFileNotesRow&) const = default;
};

// What the popup does after a click on a cell.
struct TFileNotesClick {
    bool setMemo = false; // replace the memo's text by memoText
    QString memoText;
    bool showReadOnlyMessage = false;
    bool rebuild = false; // rebuild the grid (10 ms later)
};

class TFileNotesModel {
public:
    static inline const QString kNewNoteText = QStringLiteral("New Note");
    static inline const QString kReadOnlyMessage = QStringLiteral("This is a read-only note. It could not be edited.");

    // Reads the file's FileNotes; a text "null" (any case) is first set empty
    // in the file. A document that cannot be read leaves the list empty and
    // ReadError set: Done then refuses, so the stored notes are never lost.
    void Open(TIBF_File& file);
    const QString& ReadError() const { return m_readError; }

    int StoredCount() const { return int(m_textNotes.size()); }
    int AddedCount() const { return int(m_textNotesAdded.size()); }
    int RowCount() const { return StoredCount() + AddedCount() + 1; }
    bool IsPlusRow(int row) const { return row == RowCount() - 1; }
    std::vector<TFileNotesRow> Rows() const;

    TFileNotesClick CellClick(int column, int row);
    // The memo was left with text, the selected row being selectedRow (-1:
    // none). Answers whether the rows must be rebuilt now.
    bool MemoExit(int selectedRow, const QString& text);
    // Adds the new notes whose text was typed (new id, now, the signed-in
    // user, no hash) and writes the document into the file's FileNotes, when
    // it differs from the one opened: an untouched Done writes nothing. A row
    // still holding only the "New Note" placeholder is not a note. The caller
    // saves.
    void Done(TIBF_File& file);

private:
    // A note added in the popup; typed once its text came from the memo.
    struct TAddedNote {
        std::unique_ptr<TAreaItemTextNote> note;
        bool typed = false;
    };

    // The note of a stored or added row; null for the plus row or out of range.
    TAreaItemTextNote* NoteOfRow(int row) const;
    TAddedNote* AddedOfRow(int row);

    TAreaItemNoteHelper m_noteHelper;
    std::vector<TAreaItemTextNote*> m_textNotes; // owned by m_noteHelper
    std::vector<TAddedNote> m_textNotesAdded;
    // The added row whose placeholder the memo shows since the plus picture
    // was pressed (-1: none): what is typed next is that note's text.
    int m_placeholderIndex = -1;
    QString m_readError;
};
