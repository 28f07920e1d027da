#pragma once

// Every note of the open file as one list, in the order the Notes Summary
// shows them: item photos, item texts, file photos, file texts, area photos,
// area texts, then the notes of recommended items. Widget-free.

#include "platform/rtti/Types.h"
#include "screens/files/notes/NoteEditing.h"

#include <QString>
#include <QStringList>
#include <vector>

class TIBF_File;
class TMeasuresEngine;
enum class TNoteTarget;

// The kind of a summary row (no row is of the first kind).
enum class TControllerNotesSummaryDTOType { typeIBFNote, typeJSONNoteText, typeJSONNotePhoto, typeRecommendedNoteText };
// What a row's note belongs to; the same order as the popups' targets.
using TControllerNotesTargetType = TNotesTargetType;

struct TControllerNotesSummaryDTO {
    TControllerNotesSummaryDTOType noteType = TControllerNotesSummaryDTOType::typeIBFNote;
    QString jsonID; // empty for recommended notes
    QString photoPath;
    QString Text; // the row's main text and what the search matches
    QString areaItemName; // item or area name, "File", the recommended item, or "Item was removed"
    QString measureID;
    QString transformationID;
    TControllerNotesTargetType target = TControllerNotesTargetType::nttAreaItem;
    TDateTime lastChangedTime; // 0 for recommended notes
    bool isReadOnly = false;
};

struct TGatheredNotes {
    std::vector<TControllerNotesSummaryDTO> notes;
    // The notes columns that could not be read ("AreaItemNotes", ...); their
    // notes are missing, the others are listed.
    QStringList unreadableColumns;
};

inline const QString kItemWasRemoved = QStringLiteral("Item was removed");
inline const QString kFileNoteOwner = QStringLiteral("File");

// The notes of file for target: only AllInFileTarget gathers any. Items are
// named by the first item whose AreaItemHashID is the note's hash, areas by
// the first area whose CompareID text is it (each found through a map built
// once). engine (may be null) gives the recommended notes.
TGatheredNotes GatherNotes(TIBF_File* file, const TMeasuresEngine* engine, TNoteTarget target);
