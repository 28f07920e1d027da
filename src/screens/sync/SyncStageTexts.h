#pragma once

// The texts the synchronization screens show for the runner's events: per
// stage a start text, a progress prefix and an end text (each ending in CR LF,
// so a label shows a progress message on its own line), the step line, the
// failure line, and the log line a label's text becomes.

#include "sync/QRXSyncThread.h"

#include <QString>

struct TSyncStageText {
    QString start; // empty: the stage has no start text
    QString progressPrefix; // empty: progress messages are shown bare
    QString end; // empty: the stage has no end text
};

// The texts of one stage (all empty for qrxssNone).
const TSyncStageText& SyncStageText(TQRXSyncStage stage);

QString StageStartText(TQRXSyncStage stage);
// The progress prefix and the message; the bare message for a stage without a prefix.
QString StageProgressText(TQRXSyncStage stage, const QString& message);
QString StageEndText(TQRXSyncStage stage);
// "Processing step <index> of <count>".
QString StageStepText(int index, int count);
// "Failed: " + the runner's error text.
QString StageFailedText(const QString& error);
// A label's text as one log line: every CR LF pair removed, but one between
// two sentences, which becomes a blank.
QString LogLine(const QString& labelText);
// What the screen says when the end of a run raised (a save that failed);
// the error box beside it gives the cause.
inline const QString kSyncEndNotSavedText
    = QStringLiteral("Failed: the end of the synchronization could not be completed. Try again or contact support.");
// Said beside it when the run's end (its time and log) could not be stored
// either: it is tried again at every change of screen and at the close.
inline const QString kSyncLogNotStoredText
    = QStringLiteral("Its log is not stored yet: it is stored at the next change of screen or when the program "
                     "closes, once the data file can be written again.");
