#pragma once

// What Home shows of the files on the device, as plain data: one row per
// file, the counts line and the side bar's badge. Built by free functions
// from the entities so the texts can be checked without a screen.

#include "model/FileEnums.h"
#include "platform/rtti/Types.h"

#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

class TIBF_ClientInfo;
class TIBF_File;

// A coloured tag of a row (text colour and background as ARGB).
struct THomeFileTag {
    QString text;
    uint32_t textColor = 0;
    uint32_t backgroundColor = 0;
    bool operator==(const THomeFileTag&) const = default;
};

struct THomeFileRow {
    QUuid fileId;
    QString text; // the client's company
    QString det1; // street
    QString det2; // city, zip
    QString summary;
    THomeFileTag stateTag; // empty text: no state tag
    THomeFileTag dateTag;
    bool deleteVisible = false; // only for files created here and never uploaded
};

// The counts line and the information panel above the list.
struct THomeFileCount {
    QString countText;
    bool infoVisible = false;
    bool infoSmall = false;
    QString infoText;
    bool clearVisible = false;
    bool operator==(const THomeFileCount&) const = default;
};

// What the summary line counts.
// A count that could not be made (a document it needs does not read) is
// none and shows as "?", never as 0.
struct THomeFileSummaryCounts {
    // Units: sums of counts times area counts, beyond an int.
    std::optional<qint64> items = 0;
    std::optional<qint64> areas = 0;
    std::optional<int> measures = 0;
    std::optional<int> proposals = 0;
    std::optional<int> notes = 0;
    int openToDos = 0;
};

// Company, street, city and zip, each that is not empty followed by a blank.
QString FileLookupText(const TIBF_ClientInfo& client);
QString FileSummaryText(const THomeFileSummaryCounts& counts);
// "DONE", "NEW" or "IN PROGRESS"; no text for a state without a tag.
THomeFileTag FileStateTag(bool isDone, TEnumFileState state);
// The site assessment date of the file's last configuration stage.
THomeFileTag AssessmentDateTag(TDateTime assessment);
// The assessment date of the file's last configuration stage (0 without one).
TDateTime LastStageAssessmentDate(const TIBF_File& file);
// total: files on the device; shown: files the filter lets through.
THomeFileCount FileCountTexts(int total, int shown, const QString& filterText);
// A row of the list; the file must have its client information.
THomeFileRow BuildHomeFileRow(const TIBF_File& file, const QString& summary, bool isDone, bool isNewAndLocal);
// The number on the Sync button's badge; hidden at 0.
struct THomeBadge {
    QString text;
    bool visible = false;
};
THomeBadge HomeBadge(int doneCount);
