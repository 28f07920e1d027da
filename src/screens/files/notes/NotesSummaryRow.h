#pragma once

// What the Notes Summary shows for its gathered notes: one row per note and
// the counts line with the message over the list. Widget-free.

#include "screens/files/notes/NotesGathering.h"

// The names of the row buttons, as the list reports them.
inline const QString kNotesButtonView = QStringLiteral("ButtonRight");
inline const QString kNotesButtonCheckbox = QStringLiteral("Checkbox");

struct TNotesSummaryRow {
    QString text; // the note text
    QString det2; // what it is about and when it changed
    QString leftGlyph; // "P" a text note, "z" a photo
    bool viewVisible = false; // the "View" button
    bool operator==(const TNotesSummaryRow&) const = default;
};

struct TNotesSummaryCount {
    QString countText;
    QString messageText;
    bool messageVisible = false;
    bool operator==(const TNotesSummaryCount&) const = default;
};

TNotesSummaryRow MakeNotesSummaryRow(const TControllerNotesSummaryDTO& note);
// total: notes gathered; shown: notes left by the search. target: what the
// notes were gathered for.
TNotesSummaryCount MakeNotesSummaryCount(int total, int shown, TNoteTarget target);
