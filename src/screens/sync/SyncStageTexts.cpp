/*
 * Turns the runner's stages, step counts and errors into the wording the screen shows, and label
 * text into log lines. One table, built at first use, holds three texts per stage; the start,
 * progress and end functions read it through SyncStageText, which answers an unlisted stage with
 * empty texts. The line break put behind each non-empty table text is the one LogLine searches
 * for, so the two must change together.
 */
#include "screens/sync/SyncStageTexts.h"

#include <QHash>

namespace {

using S = TQRXSyncStage;

const QString kLineBreak = QStringLiteral("\r\n");

TSyncStageText Texts(const char* start, const char* prefix, const char* end)
{
    // An empty text stays empty, without a break, so callers can test for a stage that has nothing
    // to say and a bare progress message gets no blank line above it.
    auto withBreak = [](const char* text) { return *text ? QString::fromLatin1(text) + kLineBreak : QString(); };
    return TSyncStageText{withBreak(start), withBreak(prefix), withBreak(end)};
}

// The texts are the users' own, irregular capitals and spacing included.
const QHash<int, TSyncStageText>& Table()
{
    static const QHash<int, TSyncStageText> table = {
        {int(S::qrxssConnect), Texts("Connecting to server...", "Stage connect: ", "Connected to server")},
        {int(S::qrxssGetUser), Texts("Getting User Data...", "", "Getting User Data finished")},
        {int(S::qrxssGetDefinitions), Texts("Getting Definitions...", "", "Getting Definitions finished")},
        {int(S::qrxssGetValueListItems),
         Texts("Getting value List Items...", "Getting Value List Items: ", "Getting Value List Items finished")},
        {int(S::qrxssGetAreaItems),
         Texts("Getting Catalog Items...", "Getting Catalog Items: ", "Getting Catalog Items finished")},
        {int(S::qrxssGetPrograms), Texts("Getting Programs...", "Getting Programs: ", "Getting Programs finished")},
        {int(S::qrxssGetFiles), Texts("Getting Files...", "Getting Files: ", "Getting Files finished")},
        {int(S::qrxssGetPhotos), Texts("Getting Photos...", "Getting Photos: ", "Updating Photos finished")},
        {int(S::qrxssUpdateAreaItems),
         Texts("Updating Catalog Items...", "Updating Catalog Items: ", "Updating Catalog Items finished")},
        {int(S::qrxssUpdateValueLists),
         Texts("Updating Value Lists...", "Updating Value Lists: ", "Updating Value Lists finished")},
        {int(S::qrxssPostFiles), Texts("Uploading Files...", "Uploading Files: ", "Uploading Files finished")},
        {int(S::qrxssPostPhotos), Texts("Uploading Photos...", "Uploading Photos: ", "Uploading Photos finished")},
        {int(S::qrxssRehashFiles), Texts("", "", "")},
        {int(S::qrxssDisConnect),
         Texts("Disconnecting from server...", "Stage disconnect: ", "Disconnected from server")},
        {int(S::qrxssPostDownloadActivities),
         Texts("Posting Download Activities...",
               "Posting Download Activity: ", "Posting Download Activities finished")},
        {int(S::qrxssPostUploadActivities),
         Texts("Posting Upload Activities...", "Posting Upload Activity: ", "Posting Upload Activities finished")},
        {int(S::qrxssGetLogos), Texts("Getting Logos...", "Getting Logos:", "Getting Logos finished")},
        {int(S::qrxssUpdateUser), Texts("Updating User Data...", "", "Updating User Data finished")},
    };
    return table;
}

} // namespace

const TSyncStageText& SyncStageText(TQRXSyncStage stage)
{
    // Static because the function returns a reference, which must outlive the call; the table is
    // static for the same reason.
    static const TSyncStageText none;
    const auto found = Table().constFind(int(stage));
    return found == Table().constEnd() ? none : *found;
}

QString StageStartText(TQRXSyncStage stage) { return SyncStageText(stage).start; }

QString StageProgressText(TQRXSyncStage stage, const QString& message)
{
    // For qrxssGetFiles and the message "3 of 7" this gives "Getting Files: ", a line break, then
    // "3 of 7"; qrxssGetUser has no prefix and gives the message alone.
    return SyncStageText(stage).progressPrefix + message;
}

QString StageEndText(TQRXSyncStage stage) { return SyncStageText(stage).end; }

QString StageStepText(int index, int count) { return QStringLiteral("Processing step %1 of %2").arg(index).arg(count); }

QString StageFailedText(const QString& error) { return QStringLiteral("Failed: ") + error; }

QString LogLine(const QString& labelText)
{
    // A break after a sentence's end keeps the sentences apart; one after a
    // prefix joins it to its message.
    QString line;
    line.reserve(labelText.size());
    qsizetype from = 0;
    for (qsizetype at = labelText.indexOf(kLineBreak); at >= 0; at = labelText.indexOf(kLineBreak, from)) {
        line += QStringView(labelText).mid(from, at - from);
        from = at + kLineBreak.size();
        // A blank is due only when text follows directly, so two breaks in a row give one blank
        // and a break at the end gives none. "Done.", two breaks and "Next" become "Done. Next",
        // the blank coming from the second break.
        const bool more = from < labelText.size() && !labelText.mid(from).startsWith(kLineBreak);
        // The empty check also guards back(), which needs at least one character: text that opens
        // with a break gets here with nothing copied yet.
        if (more && !line.isEmpty() && QStringLiteral(".!?").contains(line.back()))
            line += QLatin1Char(' ');
    }
    line += QStringView(labelText).mid(from);
    return line;
}
