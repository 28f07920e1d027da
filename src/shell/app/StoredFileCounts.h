#pragma once

// A stored file's area and item counts, read with SQL aggregates: Home counts
// every file of the device, and loading every area and item only to count
// them cost most of its entry. The rules are the in-memory walk's (deleted
// areas and items left out, the no-transformation kinds counting only items
// in one of their states at the last stage); items with the same history are
// counted together, so each distinct history text is read once.

#include "model/FileEnums.h"

class TIBF_File;

namespace qern::orm {
class TSqliteConnection;
}

namespace qern::services {
struct THistoryDigest;
}

// Whether the file's areas are in memory: then the counts walk them, else the
// stored rows are counted.
bool AreFileAreasLoaded(const TIBF_File& file);

// Whether an item of that history counts in a file of that kind at that stage
// (its area not deleted).
bool IsAreaItemHistoryCounted(const qern::services::THistoryDigest& history, TEnumFileType fileType, int stageID);

// The areas not deleted, each counted as often as its area count says.
qint64 StoredAreaCount(qern::orm::TSqliteConnection& connection, const TIBF_File& file);
// The counted items, each as often as its item count times its area's count.
qint64 StoredAreaItemCount(qern::orm::TSqliteConnection& connection, const TIBF_File& file, int stageID);
