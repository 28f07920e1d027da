/*
 * Checks a fast reader of item history texts, which takes only the object state and each stage's
 * id and state, against the full document reader. ScanHistoryDigest reports whether it could read
 * a text alone, and ReadAreaItemHistoryDigest must give the right digest either way. Both digests
 * are turned into short strings for comparison, so a failure shows the differing values.
 */
#include "services/HistoryDigest.h"

#include "FakeApplicationContext.h"
#include "model/documents/JSONModelHistory.h"
#include "platform/json/JsonText.h"

#include <gtest/gtest.h>

using namespace qern::services;

namespace {

// The digest as the full document reader gives it.
THistoryDigest ReaderDigest(const QString& text)
{
    const auto document = JSONModel_AreaItemHistoryItems::FromString(text);
    THistoryDigest digest;
    digest.itemState = int(document->ItemState);
    for (const auto& stage : document->Stages)
        digest.stages.push_back(THistoryStageDigest{stage->StageID, int(stage->State)});
    return digest;
}

QString Describe(const THistoryDigest& d)
{
    // The object state comes first, then one id:state pair per stage, as in "2 1:1 -7:7".
    QString text = QString::number(d.itemState);
    for (const auto& s : d.stages)
        text += QStringLiteral(" %1:%2").arg(s.stageID).arg(s.state);
    return text;
}

} // namespace

// The single scan must agree with the document reader on every text, and
// raise where it raises; the plain form the documents are written in must
// not need the reader.
TEST(HistoryDigest, AgreesWithTheDocumentReader)
{
    FakeApplicationContext context;
    context.userFullname = QStringLiteral("Jos\u00E9 \"JJ\" O/Neil");
    JSONModel_AreaItemHistoryItems written;
    written.ItemState = JSONModel_AreaItemObjectState::iosDeleted;
    written.GetEnsuredStage(1)->State = JSONModel_AreaItemHistoryItemState::hisAssessed;
    JSONModel_AreaItemHistoryStage* second = written.GetEnsuredStage(-7);
    second->State = JSONModel_AreaItemHistoryItemState::hisInspectFailed;
    // The property name and the JSON inside the value look like members the scan searches for, but
    // they are plain strings here and must not change the digest.
    second->AddPropertyChange(QStringLiteral("stageID"), QStringLiteral("1"), QStringLiteral("{\"state\":\"x\"}"));
    const QString plain = written.ToString();

    struct Case {
        QString text;
        // False means that the scan gives up on the text, not that the text is wrong; the digest
        // must still match the reader's.
        bool plainForm; // read by the scan alone
    };
    // The scan must ignore stages nested in other members and cope with list entries that are no
    // objects. It gives up on escapes in names or values, repeated keys, and numbers that are not
    // plain integers in range: 12345678901 does not fit a 32-bit int. A number such as 1e3 is
    // enough for that even in a member it does not need.
    const Case cases[] = {
        {plain, true},
        {QStringLiteral(" \r\n{ \"stages\" : [ ] , \"itemState\" : \"iosNewlyCreated\" }\t"), true},
        {QStringLiteral(R"({"stages":[null,1,{"stageID":4},{"state":"hisInstalled","stageID":0}]})"), true},
        {QStringLiteral(R"({"stages":[{"stageID":4,"state":"noSuchState"}],"itemState":"bogus"})"), true},
        {QStringLiteral(R"({"x":{"stages":[{"stageID":9}]},"stages":[{"stageID":3,"more":{"stageID":8}}]})"), true},
        {QStringLiteral(R"({"itemState":"\u0069osDeleted"})"), false}, // escaped name
        {QStringLiteral(R"({"item\u0053tate":"iosDeleted"})"), false}, // escaped key
        {QStringLiteral(R"({"itemState":"iosDeleted","itemState":"iosActive"})"), false},
        {QStringLiteral(R"({"stages":[{"stageID":4,"stageID":5}]})"), false},
        {QStringLiteral(R"({"stages":[{"stageID":"5"}]})"), false},
        {QStringLiteral(R"({"stages":[{"stageID":5.0}]})"), false},
        {QStringLiteral(R"({"stages":[{"stageID":12345678901}]})"), false},
        {QStringLiteral(R"({"stages":[{"stageID":1,"x":1e3}]})"), false},
        {QStringLiteral(R"({"itemState":2})"), false},
        {QStringLiteral(R"({"reason":"\ud83d\ude00"})"), false},
    };
    for (const Case& c : cases) {
        THistoryDigest scanned;
        EXPECT_EQ(ScanHistoryDigest(c.text, EnumInfoFor(JSONModel_AreaItemHistoryItemState{}), scanned), c.plainForm)
            << c.text.toStdString();
        EXPECT_EQ(Describe(ReadAreaItemHistoryDigest(c.text)), Describe(ReaderDigest(c.text))) << c.text.toStdString();
    }
    // The object state is 2, stage 1 has state 1 and stage -7 has state 7, in the order the stages
    // were added and not sorted by id.
    EXPECT_EQ(Describe(ReadAreaItemHistoryDigest(plain)), QStringLiteral("2 1:1 -7:7"));

    // Blank texts and the word null, in either case and with blanks around it, count as a history
    // without stages and with object state 0.
    for (const char* empty : {"", "  ", "null", " NULL "})
        EXPECT_EQ(Describe(ReadAreaItemHistoryDigest(QString::fromUtf8(empty))), QStringLiteral("0"));
    // These must raise and not give a partial digest. They include text after the end, a number
    // with a leading zero, a raw tab inside a string, a cut-off literal and a top level that is no
    // object.
    for (const char* bad : {"[1]", "{\"stages\":[}", "{\"a\":1} x", "{\"a\":01}", "{\"a\":\"\t\"}", "{\"a\":tru}", "42",
                            "{\"stages\":{\"stageID\":1}}"}) // a list member of another kind is refused
        EXPECT_THROW(ReadAreaItemHistoryDigest(QString::fromUtf8(bad)), qern::json::EJsonParseError) << bad;
}
