/*
 * Checks the words a synchronization stage puts on screen and the form they take in the log. The
 * first test walks a table of bare start, prefix and end words and builds from each row what the
 * three text functions must return. The second pins the step counter, the failure prefix and the
 * way LogLine turns a screen text into one log line. Both feed literals to free functions, so they
 * share no state and need no order.
 */
#include "screens/sync/SyncStageTexts.h"
#include "screens/sync/ControllerSynchronize.h"

#include <gtest/gtest.h>

using S = TQRXSyncStage;

TEST(SyncStageTexts, EveryStageHasItsTextsWithLineBreaks)
{
    struct Row {
        S stage;
        const char* start;
        const char* prefix;
        const char* end;
    };
    // The loop below walks this array and not the enum, so a new stage is checked only once it has
    // a row here. The wording is compared exactly, down to the missing space after "Getting
    // Logos:".
    const Row rows[] = {
        {S::qrxssConnect, "Connecting to server...", "Stage connect: ", "Connected to server"},
        {S::qrxssGetUser, "Getting User Data...", "", "Getting User Data finished"},
        {S::qrxssGetDefinitions, "Getting Definitions...", "", "Getting Definitions finished"},
        {S::qrxssGetValueListItems, "Getting value List Items...",
         "Getting Value List Items: ", "Getting Value List Items finished"},
        {S::qrxssGetAreaItems, "Getting Catalog Items...", "Getting Catalog Items: ", "Getting Catalog Items finished"},
        {S::qrxssGetPrograms, "Getting Programs...", "Getting Programs: ", "Getting Programs finished"},
        {S::qrxssGetFiles, "Getting Files...", "Getting Files: ", "Getting Files finished"},
        {S::qrxssGetPhotos, "Getting Photos...", "Getting Photos: ", "Updating Photos finished"},
        {S::qrxssUpdateAreaItems, "Updating Catalog Items...",
         "Updating Catalog Items: ", "Updating Catalog Items finished"},
        {S::qrxssUpdateValueLists, "Updating Value Lists...",
         "Updating Value Lists: ", "Updating Value Lists finished"},
        {S::qrxssPostFiles, "Uploading Files...", "Uploading Files: ", "Uploading Files finished"},
        {S::qrxssPostPhotos, "Uploading Photos...", "Uploading Photos: ", "Uploading Photos finished"},
        {S::qrxssRehashFiles, "", "", ""},
        {S::qrxssDisConnect, "Disconnecting from server...", "Stage disconnect: ", "Disconnected from server"},
        {S::qrxssPostDownloadActivities, "Posting Download Activities...",
         "Posting Download Activity: ", "Posting Download Activities finished"},
        {S::qrxssPostUploadActivities, "Posting Upload Activities...",
         "Posting Upload Activity: ", "Posting Upload Activities finished"},
        {S::qrxssGetLogos, "Getting Logos...", "Getting Logos:", "Getting Logos finished"},
        {S::qrxssUpdateUser, "Updating User Data...", "", "Updating User Data finished"},
    };
    // An empty text gets no break. For qrxssRehashFiles the expected progress text is therefore
    // plain "msg", while qrxssConnect gives "Stage connect: ", a line break and then "msg".
    auto withBreak = [](const char* text) { return *text ? QString(text) + "\r\n" : QString(); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        EXPECT_EQ(StageStartText(row.stage), withBreak(row.start));
        EXPECT_EQ(StageEndText(row.stage), withBreak(row.end));
        EXPECT_EQ(StageProgressText(row.stage, "msg"), withBreak(row.prefix) + "msg");
    }
    EXPECT_EQ(StageStartText(S::qrxssNone), QString());
}

TEST(SyncStageTexts, StepFailureAndLogLines)
{
    EXPECT_EQ(StageStepText(3, 14), "Processing step 3 of 14");
    EXPECT_EQ(StageFailedText("Username or Password is invalid!"), "Failed: Username or Password is invalid!");
    EXPECT_EQ(LogLine(StageProgressText(S::qrxssGetLogos, "logo.png")), "Getting Logos:logo.png");
    // The pairs go without a space in their place, so "a" and "b" end up joined.
    EXPECT_EQ(LogLine("a\r\nb\r\n"), "ab");
    EXPECT_EQ(LogLine("a\nb\rc"), "a\nb\rc"); // only pairs go
    // Two sentences stay two: the end that failed and its cause.
    EXPECT_EQ(LogLine(kSyncEndNotSavedText + "\r\nThe program's data file is in use by another program."),
              "Failed: the end of the synchronization could not be completed. Try again or contact support. The "
              "program's data file is in use by another program.");
    EXPECT_EQ(LogLine("Connecting to server...\r\n"), "Connecting to server...");
}
