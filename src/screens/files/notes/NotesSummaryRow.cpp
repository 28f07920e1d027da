/*
 * Turns gathered notes into the texts and flags the summary displays. MakeNotesSummaryRow handles
 * one note, choosing its second line, glyph and View button by the kind of note.
 * MakeNotesSummaryCount works from two totals alone and picks the counts line and the message for
 * an empty list.
 */
#include "screens/files/notes/NotesSummaryRow.h"

#include "model/documents/AreaItemNotes.h"
#include "platform/TextFormats.h"
#include "shell/app/QXApplication.h"

namespace {

// A date stored as another kind than a date is not shown.
QString OnItemText(const TControllerNotesSummaryDTO& note)
{
    const QString date = NoteDateText(note.lastChangedTime);
    // The two-argument arg fills both places in one pass, so a "%2" inside an item's name is not
    // taken for the date's place. An empty date drops the "last update" part altogether.
    return date.isEmpty() ? QStringLiteral("On item: %1").arg(note.areaItemName)
                          : QStringLiteral("On item: %1, last update: %2").arg(note.areaItemName, date);
}

} // namespace

TNotesSummaryRow MakeNotesSummaryRow(const TControllerNotesSummaryDTO& note)
{
    TNotesSummaryRow row;
    row.text = note.Text;
    switch (note.noteType) {
    case TControllerNotesSummaryDTOType::typeRecommendedNoteText:
        row.det2 = QStringLiteral("On recommended item: %1").arg(note.areaItemName);
        row.leftGlyph = QStringLiteral("P");
        // Shown although GatherNotes marks every recommended note read-only; only photo rows let
        // isReadOnly decide.
        row.viewVisible = true;
        break;
    case TControllerNotesSummaryDTOType::typeJSONNotePhoto:
        row.det2 = OnItemText(note);
        row.leftGlyph = QStringLiteral("z");
        row.viewVisible = !note.isReadOnly;
        break;
    case TControllerNotesSummaryDTOType::typeIBFNote:
    case TControllerNotesSummaryDTOType::typeJSONNoteText:
        row.det2 = OnItemText(note);
        row.leftGlyph = QStringLiteral("P");
        // Text notes are always read-only here.
        row.viewVisible = false;
        break;
    }
    return row;
}

TNotesSummaryCount MakeNotesSummaryCount(int total, int shown, TNoteTarget target)
{
    TNotesSummaryCount count;
    // Visible in both empty cases, which get different messages below: nothing gathered, or
    // nothing left by the search.
    count.messageVisible = total == 0 || shown == 0;
    if (total == 0) {
        count.countText = QStringLiteral("0 Items");
        if (target == TNoteTarget::AllInFileTarget) {
            count.messageText = QStringLiteral("There are no notes in this file..");
        } else {
            const QString owner = target == TNoteTarget::FileTarget ? QStringLiteral("file")
                : target == TNoteTarget::AreaTarget                 ? QStringLiteral("area")
                                                                    : QStringLiteral("item");
            count.messageText
                = QStringLiteral("This %1 has no notes yet. Add some by tapping the Type Note or Photo Note buttons.")
                      .arg(owner);
        }
    } else if (shown == total) {
        // Nothing is filtered out: 1 gives "1 note" and 5 gives "5 notes".
        count.countText = total == 1 ? QStringLiteral("%1 note").arg(total) : QStringLiteral("%1 notes").arg(total);
    } else {
        // With 12 notes and 3 matches this reads "Showing 3 of 12 notes"; with no match it reads
        // "Showing 0 of 12 notes" and the message is filled too.
        count.countText = QStringLiteral("Showing %1 of %2 notes").arg(shown).arg(total);
        if (shown == 0)
            count.messageText = QStringLiteral("No notes match your criteria.");
    }
    return count;
}
