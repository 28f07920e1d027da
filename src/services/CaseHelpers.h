#pragma once

// Small services on the open file: value lists, lookups of areas and items,
// counts. Lookups answer null and counts 0 when the file or area is null;
// none of them skips deleted areas or items.

#include "model/FileEnums.h"
#include "platform/Exception.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

class TIBF_Program;
class TIBF_File;
class TIBF_Area;
class TIBF_AreaItem;

// ---- Value lists

// The values of a named value list. With a program they come from its
// documents, and the manual-entry flag is set when the program overrides it
// for the list; a program document that is not a JSON object raises
// qern::json::EJsonParseError. Without a program they come from "<name>.csv"
// in the CSV folder (the second field of each line) and the flag is left
// alone; that path never raises: a missing or unreadable file, or a name that
// is no plain file name, gives an empty list.
QStringList GetValueListValues(TIBF_Program* program, const QString& valueListName, bool& isManualEntry);

// ---- Lookups

// Through the local database; null without one or for an unknown id.
TIBF_AreaItem* FindAreaItemByID(const QUuid& id);
// First item (areas and items in list order) whose AreaItemHashID is hash exactly.
TIBF_AreaItem* FindAreaItemByHash(TIBF_File* file, const QString& hash);
// First area whose CompareID written braced upper-case (the all-zero GUID
// when unset) equals compareID exactly.
TIBF_Area* FindAreaByCompareID(TIBF_File* file, const QString& compareID);
QList<TIBF_AreaItem*> GetAreaItemsByHash(TIBF_Area* area, const QString& hash);
QList<TIBF_AreaItem*> GetFileAreaItemsByHash(TIBF_File* file, const QString& hash);

// ---- Counts

// The area's factor (services/CountUnits.h); 0 without an area. The file is
// not consulted.
int GetAreaCount(TIBF_File* file, TIBF_Area* area);
// Sum of the units of the area's items in scope.
qint64 GetAreaItemCountInScope(TIBF_Area* area, TEnumFileType fileType, int stageID);
// Photo and text notes of the file's three notes documents, plus the measures
// engine's recommended notes.
int GetFileNoteCount(TIBF_File* file);
// Entries of the file's signable-documents document; 0 when it is empty.
int GetSignableDocumentCount(TIBF_File* file);

// A screen that cannot open a file because one of its documents does not
// read; the message says so in the assessor's words (UnreadableFileMessage).
class EUnreadableFile : public qern::Exception {
public:
    using Exception::Exception;
};

// A document of a file, one of its areas or one of its items whose stored
// text does not read, and why.
struct TUnreadableFileColumn {
    QString column; // the stored column's name, e.g. "FileMeasures" or "History"
    QString reason; // the reader's message
    // The part in the assessor's words: "measures", "History of area Hall",
    // "History of item T8 troffer in Reception".
    QString part;
    bool ofFile = true; // the file's own document, not one of an area or item
};
// The first document (DocumentColumns: the file's own, then each area's and
// its items', in list order) whose text does not read; none when all read.
// A walk that failed calls it to tell whether the file's documents are at
// fault and which. Without the deferred texts (measures, proposals, notes:
// megabytes, read by whoever needs them) only the small documents are read.
std::optional<TUnreadableFileColumn> FindUnreadableFileColumn(TIBF_File* file, bool withDeferredTexts = true);

// How log lines name a file: its FileID, else its id.
QString FileLogName(TIBF_File* file);
// How the assessor knows a file: its client's company, else its FileID, else its id.
QString FileDisplayName(TIBF_File* file);
// "Harbor View Dental Clinic (History of item T8 troffer in Reception)".
QString UnreadableFileText(TIBF_File* file, const TUnreadableFileColumn& unreadable);
// "The measures of Harbor View Dental Clinic cannot be read" or "The History
// of item T8 troffer in Reception cannot be read in Harbor View Dental Clinic".
QString UnreadablePartSentence(TIBF_File* file, const TUnreadableFileColumn& unreadable);
// What a screen says of a file it cannot show whole: the sentence above, what
// follows from it (", so its inventory cannot be opened."), what to do (that
// the device's work is kept as a backup only where it holds work the server
// lacks; no server's copy for a file the server has never received), and the
// reader's message on a line of its own.
QString UnreadableFileMessage(TIBF_File* file, const TUnreadableFileColumn& unreadable, const QString& consequence);
// What the next synchronization does with a file a part of which does not
// read, as a sentence after the one that says so: it brings the server's
// copy, or, for a file the server has never received, keeps the device's.
QString NextSynchronizationSentence(const TIBF_File* file);
// The one log line of a walk that leaves a file as stored because of a damaged document.
void LogUnreadableFileColumn(const QString& walk, TIBF_File* file, const TUnreadableFileColumn& unreadable);

// Runs one file's step of a walk over every file of the device (the start-up's
// rehash, the synchronization's preparation and stages). A step that fails
// while one of the file's documents does not read answers that document,
// after one log line naming the walk, the file and the part: the walk leaves
// the file as stored and goes on with the next one, so one damaged file never
// stops the device. Any other failure goes on; a step that ran answers none.
std::optional<TUnreadableFileColumn> GuardFileStep(TIBF_File* file, const QString& walk,
                                                   const std::function<void()>& step);

// The measures engine's count of recommended notes of a file. The proposal
// library installs it at start-up; with none installed the count is 0. An
// empty function uninstalls.
using TRecommendedNoteCounter = std::function<int(TIBF_File*)>;
void SetRecommendedNoteCounter(TRecommendedNoteCounter counter);
// Whether one is installed (counts kept between runs depend on it).
bool HasRecommendedNoteCounter();
