#pragma once

// What the File Overview and the Mark File as Done screen show of the open
// file, as plain functions so each rule can be checked on its own.

#include "model/FileEnums.h"

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

class TIBF_BuildingInfo;
class TIBF_ClientInfo;
class TIBF_File;
class TIBF_OperatingSchedule;

// The file type's caption ("SITE ASSESSMENT" ... "CALLBACK").
QString FileTypeCaption(TEnumFileType type);
// The caption with four blanks and the state: "DONE" when the file is done
// (marked locally or by its state), else " NEW", "IN PROGRESS" or "DONE".
QString FileTypeAndStateText(TEnumFileType type, TEnumFileState state, bool isFileDone);

// How the overview treats a file of a type.
struct TCaseDataFileKind {
    bool isInstallation = false; // 5 and 9
    bool isInspection = false; // 7 and 10
    bool isCallback = false; // 11
    bool isSimplified = false; // every type but the site assessment
};
TCaseDataFileKind CaseDataFileKind(TEnumFileType type);

// Which side-bar buttons the overview shows.
struct TCaseDataSideBarVisibility {
    bool exitChecklist = false;
    bool materialList = false;
    bool operator==(const TCaseDataSideBarVisibility&) const = default;
};
TCaseDataSideBarVisibility CaseDataSideBarVisibility(const TCaseDataFileKind& kind, bool usesRecommendations);

// The address block: street, suite, "City, Zip" (or the one present),
// "Phone " + cell, each only when present; then two empty lines and the file id.
QStringList AddressBlockLines(const TIBF_ClientInfo& client, const QString& fileID);

// The Operating Schedules tile.
struct TOperatingSchedulesTile {
    QString caption;
    QString defaultLine;
    bool operator==(const TOperatingSchedulesTile&) const = default;
};
// defaultHours: the file's default schedule hours (none counts as 0); the
// last schedule whose hours equal them is named.
TOperatingSchedulesTile MakeOperatingSchedulesTile(const std::vector<const TIBF_OperatingSchedule*>& schedules,
                                                   std::optional<double> defaultHours);

// "Building Info (ok)" when anything describes the building, else "(x)".
QString BuildingInfoTileText(const TIBF_BuildingInfo* info);

// "Items (n)", or for the site assessment "Items (n/total)".
// A count that could not be made (none) shows as "?".
QString ItemsTileText(bool isSimplified, std::optional<qint64> items, std::optional<qint64> progressTotal);
// "Notes Summary (3)", "Notes Summary (?)".
QString CountTileText(const QString& caption, std::optional<qint64> count);

// The Proposals tile: "Report" for simplified files, otherwise the count,
// the no-proposals note, or, when the file's proposals could not be read,
// that they cannot be shown.
struct TProposalsTile {
    QString text;
    QColor color;
    int fontSize = 15;
    bool bold = false;
    bool italic = false;
    bool operator==(const TProposalsTile&) const = default;
};
TProposalsTile MakeProposalsTile(bool isSimplified, int proposalCount, bool read = true);

// What the overview says follows from a document of the file that does not
// read, in that part's own terms (after "The History of Bravo cannot be
// read"): ", so changes are not recorded in it; the rest of the file can be
// used." for a History or Configuration, what the drawings screen can still
// do for drawings, and so on.
QString UnreadablePartConsequence(const QString& column);

inline const QString kNoProgramSelected = QStringLiteral("No program selected");
inline const QString kNoToDoItems = QStringLiteral("There are no to do items.");
