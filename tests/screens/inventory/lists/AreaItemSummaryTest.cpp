// The item texts the replacement lists read: the three members read directly
// must be what the full item reader gives, and text that is no item gives nothing.

#include "screens/inventory/lists/AreaItemSummary.h"
#include "model/ItemTransport.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Base64.h"

#include <gtest/gtest.h>

TEST(AreaItemSummary, ReadsWhatTheFullReaderGivesAndNothingOfOtherText)
{
    TIBF_AreaItem named;
    named.SetName(QStringLiteral("LED \"Troffer\" 2\u00D74 ft"));
    named.SetClassIdentifier(QStringLiteral("Lighting"));
    named.SetAreaItemHashID(QStringLiteral("ABC123"));
    TIBF_AreaItem unnamed; // null name, class and hash read as empty text
    for (TIBF_AreaItem* item : {&named, &unnamed}) {
        const QString text = SerializeAreaItemToString(item);
        const auto full = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(text);
        const std::optional<TAreaItemSummary> summary = ReadAreaItemSummary(text);
        ASSERT_TRUE(summary.has_value());
        EXPECT_EQ(summary->Name, full->Name());
        EXPECT_EQ(summary->ClassIdentifier, full->ClassIdentifier());
        EXPECT_EQ(summary->AreaItemHashID, full->AreaItemHashID());
    }
    EXPECT_EQ(ReadAreaItemSummary(SerializeAreaItemToString(&named))->Name, named.Name());

    const auto base64 = [](const char* json) { return QString::fromLatin1(qern::BytesToBase64(QByteArray(json))); };
    for (const QString& text :
         {QString(), QStringLiteral("not an item"), base64("[1,2]"), base64(R"({"$typename":"IBF_Area","Name":"A"})"),
          base64(R"({"$typename":"IBF_AreaItem","Name":7,"ClassIdentifier":null,"AreaItemHashID":null})")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(ReadAreaItemSummary(text).has_value());
    }
}
