/*
 * Checks the per-stage history and configuration documents that are stored as JSON text.
 * FromString builds a document, GetEnsuredStage finds a stage by number or appends a new one, and
 * ToString writes the result, which is compared as exact text. New stages take their values from
 * shared state: ids and times from the test clock, user and open file type from the fake context.
 * That state has to be set before a stage is created, and the ids count on across documents, so
 * the order of calls decides the expected texts.
 */
#include "model/documents/JSONModelHistory.h"

#include "DocumentTestClock.h"
#include "FakeApplicationContext.h"

#include <gtest/gtest.h>

using qern::json::EJsonParseError;

namespace {

// The fixture gives each test a fresh clock and context, so the ids start again at Guid(1) and no
// user or file type is carried over from another test.
class JSONModelHistoryTest : public ::testing::Test {
protected:
    JSONModelHistoryTest()
    {
        context.userID = QStringLiteral("U-7");
        context.userFullname = QStringLiteral("Ann Lee");
    }
    DocumentTestClock clock;
    FakeApplicationContext context;
};

} // namespace

// An empty text gives a document without stages, and the ensured stage is then stamped with the
// clock's time and the context's user. The lost material list is created with the stage and is
// written as an empty list, not as null.
TEST_F(JSONModelHistoryTest, FileHistoryFromEmptyTextWithOneStageWritesItsKeysInOrder)
{
    auto history = JSONModel_FileHistoryItems::FromString(QString());
    history->GetEnsuredStage(1);
    EXPECT_EQ(history->ToString(),
              QStringLiteral("{\"stages\":[{\"id\":\"%1\",\"stageID\":1,\"lastChanged\":\"2024-03-05T14:07:09.250Z\","
                             "\"userID\":\"U-7\",\"fullName\":\"Ann Lee\",\"lostMaterial\":{\"items\":[]}}]}")
                  .arg(DocumentTestClock::Guid(1)));
}

// The five documents draw their ids from one counter, from Guid(1) for the file configuration to
// Guid(5) for the item configuration. Moving a block or adding a stage shifts the later ids.
TEST_F(JSONModelHistoryTest, NewStagesOfEveryDocument)
{
    auto config = JSONModel_FileConfigItems::FromString(QString());
    // A new configuration stage has null installer ids but an existing, empty list of additional
    // materials. The assessment time is not stamped: 1899-12-30 is how a zero TDateTime is
    // written.
    config->GetEnsuredStage(1);
    EXPECT_EQ(
        config->ToString(),
        QStringLiteral("{\"stages\":[{\"id\":\"%1\",\"stageID\":1,\"isFlattenedFile\":false,"
                       "\"isMultiInstallerMode\":false,\"isForceInstallerMode\":false,\"useInstallerTimes\":false,"
                       "\"installerIDs\":null,\"assessmentDateTime\":\"1899-12-30T00:00:00.000Z\","
                       "\"additionalMaterials\":{\"items\":[]},\"fileType\":\"SiteAssessmentData\"}]}")
            .arg(DocumentTestClock::Guid(1)));

    auto areaHistory = JSONModel_AreaHistoryItems::FromString(QString());
    areaHistory->GetEnsuredStage(3);
    EXPECT_EQ(
        areaHistory->ToString(),
        QStringLiteral("{\"stages\":[{\"id\":\"%1\",\"stageID\":3,\"state\":\"hisNoChangeArea\",\"reason\":\"\","
                       "\"lastChanged\":\"2024-03-05T14:07:09.250Z\",\"userID\":\"U-7\",\"fullName\":\"Ann Lee\","
                       "\"isCreated\":false,\"isDeleted\":false,\"isRecovered\":false}],\"itemState\":\"iosActive\"}")
            .arg(DocumentTestClock::Guid(2)));

    // The file type has to be set before the stage is created, because the new item state is
    // derived from it: InstallationData gives hisNotInstalled. Unlike the area history above, this
    // stage leaves lastChanged at the zero date.
    context.currentFileType = TEnumFileType::InstallationData;
    auto itemHistory = JSONModel_AreaItemHistoryItems::FromString(QString());
    itemHistory->GetEnsuredStage(2);
    EXPECT_EQ(itemHistory->ToString(),
              QStringLiteral("{\"stages\":[{\"id\":\"%1\",\"stageID\":2,\"state\":\"hisNotInstalled\",\"reason\":\"\","
                             "\"lastChanged\":\"1899-12-30T00:00:00.000Z\",\"userID\":\"U-7\",\"fullName\":\"Ann Lee\","
                             "\"isCreated\":false,\"isDeleted\":false,\"isRecovered\":false,\"propertyChangeItems\":[],"
                             "\"timeRecords\":[]}],\"itemState\":\"iosActive\"}")
                  .arg(DocumentTestClock::Guid(3)));

    auto areaConfig = JSONModel_AreaConfigItems::FromString(QString());
    areaConfig->GetEnsuredStage(1);
    auto itemConfig = JSONModel_AreaItemConfigItems::FromString(QString());
    itemConfig->GetEnsuredStage(1);
    EXPECT_EQ(areaConfig->ToString(),
              QStringLiteral("{\"stages\":[{\"id\":\"%1\",\"stageID\":1}]}").arg(DocumentTestClock::Guid(4)));
    EXPECT_EQ(itemConfig->ToString(),
              QStringLiteral("{\"stages\":[{\"id\":\"%1\",\"stageID\":1}]}").arg(DocumentTestClock::Guid(5)));
}

// The state of a new item stage depends on the open file's type. Consolidated installation files
// go with the proposal types and give hisUnchanged, while plain installation files give
// hisNotInstalled. A new file type needs a row here.
TEST_F(JSONModelHistoryTest, NewItemHistoryStateByOpenFileType)
{
    using S = JSONModel_AreaItemHistoryItemState;
    const struct {
        TEnumFileType type;
        const char* state;
    } cases[] = {
        {TEnumFileType::SiteAssessmentData, "hisAssessed"},
        {TEnumFileType::ConsolidatedSiteAssessmentData, "hisAssessed"},
        {TEnumFileType::SiteAssessmentDataNoTransformations, "hisAssessed"},
        {TEnumFileType::ProposalData, "hisUnchanged"},
        {TEnumFileType::ConsolidatedProposalData, "hisUnchanged"},
        {TEnumFileType::AcceptedProposalData, "hisUnchanged"},
        {TEnumFileType::ConsolidatedInstallationData, "hisUnchanged"},
        {TEnumFileType::InstallationData, "hisNotInstalled"},
        {TEnumFileType::InstallationDataNoTransformations, "hisNotInstalled"},
        {TEnumFileType::VerificationData, "hisNotInspected"},
        {TEnumFileType::VerificationDataNoTransformations, "hisNotInspected"},
        {TEnumFileType::CallbackNoTransformations, "hisNotInstalledCallback"},
    };
    for (const auto& c : cases) {
        context.currentFileType = c.type;
        // A new document is needed for each case, since GetEnsuredStage would return an existing
        // stage 1 with the state it already has.
        auto history = JSONModel_AreaItemHistoryItems::FromString(QString());
        const S state = history->GetEnsuredStage(1)->State;
        // The state is compared by its name in the enum's table, and the next check looks for the
        // same name in the JSON, so the value and its written form cannot drift apart.
        EXPECT_EQ(EnumInfoFor(S{}).names.value(int(state)), QString::fromLatin1(c.state))
            << EnumInfoFor(TEnumFileType{}).names.value(int(c.type)).toStdString();
        EXPECT_TRUE(history->ToString().contains(QStringLiteral("\"state\":\"%1\"").arg(QLatin1String(c.state))));
    }
}

// Blank text and the word null in upper, lower or mixed case all read as a document without
// stages. The two area histories still write their itemState, which starts as iosActive.
TEST_F(JSONModelHistoryTest, EmptyTextsReadAsEmptyDocuments)
{
    for (const char* text : {"", "   ", "\t\n", "null", "NULL", "Null"}) {
        const QString t = QString::fromLatin1(text);
        EXPECT_EQ(JSONModel_FileConfigItems::FromString(t)->ToString(), QStringLiteral("{\"stages\":[]}")) << text;
        EXPECT_EQ(JSONModel_FileHistoryItems::FromString(t)->ToString(), QStringLiteral("{\"stages\":[]}"));
        EXPECT_EQ(JSONModel_AreaConfigItems::FromString(t)->ToString(), QStringLiteral("{\"stages\":[]}"));
        EXPECT_EQ(JSONModel_AreaItemConfigItems::FromString(t)->ToString(), QStringLiteral("{\"stages\":[]}"));
        EXPECT_EQ(JSONModel_AreaHistoryItems::FromString(t)->ToString(),
                  QStringLiteral("{\"stages\":[],\"itemState\":\"iosActive\"}"));
        EXPECT_EQ(JSONModel_AreaItemHistoryItems::FromString(t)->ToString(),
                  QStringLiteral("{\"stages\":[],\"itemState\":\"iosActive\"}"));
    }
}

TEST_F(JSONModelHistoryTest, TextThatIsNoObjectRaises)
{
    // These are an array, a number, a string, an unfinished object and a cut-off null. They raise
    // an error instead of giving an empty document, which a later save would write over the stored
    // text.
    for (const char* text : {"[]", "42", "\"stages\"", "{\"stages\":[", "nul"}) {
        EXPECT_THROW(JSONModel_FileConfigItems::FromString(QString::fromLatin1(text)), EJsonParseError) << text;
        EXPECT_THROW(JSONModel_AreaItemHistoryItems::FromString(QString::fromLatin1(text)), EJsonParseError) << text;
    }
    // The 300 opening and 300 closing brackets balance, so this text is not refused for being
    // unfinished.
    const QString deep = QStringLiteral("{\"stages\":") + QString(300, QLatin1Char('['))
        + QString(300, QLatin1Char(']')) + QStringLiteral("}");
    EXPECT_THROW(JSONModel_AreaHistoryItems::FromString(deep), EJsonParseError);
    // Lists of another kind, at the top and below it, are refused rather than read (and written back) empty.
    for (const char* text : {"{\"stages\":{}}", "{\"stages\":[{\"stageID\":1,\"installerIDs\":{\"items\":\"I-1\"}}]}",
                             "{\"stages\":[{\"stageID\":1,\"additionalMaterials\":{\"items\":{\"a\":1}}}]}"})
        EXPECT_THROW(JSONModel_FileConfigItems::FromString(QString::fromLatin1(text)), EJsonParseError) << text;
    // A stage number far outside the integer range reads as 0 instead of overflowing.
    EXPECT_EQ(JSONModel_AreaConfigItems::FromString(QStringLiteral("{\"stages\":[{\"stageID\":1e300}]}"))
                  ->Stages.at(0)
                  ->StageID,
              0);
}

TEST_F(JSONModelHistoryTest, EnsuredStageFindsOrAppends)
{
    // The second stage has no fileType and no additionalMaterials, to show what reading does with
    // missing keys.
    auto config = JSONModel_FileConfigItems::FromString(
        QStringLiteral("{\"stages\":[{\"id\":\"a\",\"stageID\":1,\"fileType\":\"InstallationData\"},"
                       "{\"id\":\"b\",\"stageID\":2}]}"));
    EXPECT_EQ(config->Stages[0]->FileType, TEnumFileType::InstallationData);
    // Stages are found by stageID and not by position or id: number 2 returns the stage with id
    // "b", and the size check below confirms that nothing was appended.
    EXPECT_EQ(config->GetEnsuredStage(2)->ID, QStringLiteral("b"));
    EXPECT_EQ(config->Stages.size(), 2u);
    // Keys the text lacks keep their initial values.
    EXPECT_EQ(config->Stages[1]->AdditionalMaterials, nullptr);

    auto history = JSONModel_AreaItemHistoryItems::FromString(QStringLiteral("{\"stages\":[{\"stageID\":1}]}"));
    EXPECT_EQ(history->GetLastStageID(), 1);
    // Asking whether a stage is available does not create it. GetEnsuredStage does, and from then
    // on the last stage number is 2.
    EXPECT_FALSE(history->IsStageAvailable(2));
    history->GetEnsuredStage(2);
    EXPECT_EQ(history->GetLastStageID(), 2);
    EXPECT_TRUE(history->IsStageAvailable(2));
    EXPECT_EQ(history->Stages.size(), 2u);

    auto empty = JSONModel_FileConfigItems::FromString(QString());
    // Without stages GetLast returns null, so callers must check it before use, while
    // GetLastStageID returns 0.
    EXPECT_EQ(empty->GetLast(), nullptr);
    EXPECT_EQ(empty->GetLastStageID(), 0);
    EXPECT_EQ(JSONModel_FileHistoryItems::FromString(QString())->GetLast(), nullptr);
    EXPECT_EQ(JSONModel_AreaConfigItems::FromString(QString())->GetLast(), nullptr);
    EXPECT_EQ(JSONModel_AreaHistoryItems::FromString(QString())->GetLast(), nullptr);
}

// The first call finds no stage 1 and creates it with Guid(1), then adds the Watts entry with
// Guid(2). A later change of the same property overwrites that entry.
TEST_F(JSONModelHistoryTest, AddPropertyChangeKeepsOneEntryPerProperty)
{
    auto history = JSONModel_AreaItemHistoryItems::FromString(QString());
    history->AddPropertyChange(1, QStringLiteral("Watts"), QStringLiteral("40"), QStringLiteral("60"));
    // Clock and user change between the two calls, so the result shows which values the second
    // call replaces.
    qern::SetClock([] { return qern::EncodeDateTime({2024, 3, 6, 8, 0, 0, 0}); });
    context.userID = QStringLiteral("U-9");
    // The old value becomes the 60 passed here, and the 40 of the first call is gone: the entry
    // holds the latest change, not the whole span from 40 to 75.
    history->AddPropertyChange(1, QStringLiteral("Watts"), QStringLiteral("60"), QStringLiteral("75"));
    history->AddPropertyChange(1, QStringLiteral("watts"), QString(), QStringLiteral("1"));

    ASSERT_EQ(history->Stages.size(), 1u);
    const auto& items = history->Stages[0]->PropertyChangeItems;
    ASSERT_EQ(items.size(), 2u); // names compare case-sensitively
    // User, time and both values come from the second call, while the id is still Guid(2), so the
    // entry was updated and not replaced by a new one.
    EXPECT_EQ(qern::json::DocumentToString(*items[0]),
              QStringLiteral("{\"id\":\"%1\",\"userID\":\"U-9\",\"lastChange\":\"2024-03-06T08:00:00.000Z\","
                             "\"propertyName\":\"Watts\",\"oldPropertyValue\":\"60\",\"newPropertyValue\":\"75\"}")
                  .arg(DocumentTestClock::Guid(2)));
}

TEST_F(JSONModelHistoryTest, ParseThenWriteKeepsTheText)
{
    const QString text = QStringLiteral(
        "{\"stages\":[{\"id\":\"{A}\",\"stageID\":4,\"state\":\"hisInstallFailed\",\"reason\":\"broken\\/missing "
        "\\\"x\\\"\\n\","
        "\"lastChanged\":\"2023-11-02T09:15:00.125Z\",\"userID\":\"u\",\"fullName\":\"Z\\u0001\\u001F\",\"isCreated\":"
        "true,"
        "\"isDeleted\":false,\"isRecovered\":false,\"propertyChangeItems\":[],\"timeRecords\":[{\"id\":\"t\","
        "\"userID\":\"u\",\"duration\":1.5,\"durationMinutes\":90,\"date\":\"2023-11-02T00:00:00.000Z\"}]}],"
        "\"itemState\":\"iosDeleted\"}");
    EXPECT_EQ(JSONModel_AreaItemHistoryItems::FromString(text)->ToString(), text);
}
