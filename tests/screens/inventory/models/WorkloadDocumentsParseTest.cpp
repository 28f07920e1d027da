#include "InventoryWorkload.h"
#include "JsonDomDifference.h"
#include "ScreenTestContext.h"
#include "platform/json/JsonParse.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"

#include <gtest/gtest.h>

using namespace qern::json;

// The generated file's measures and proposals documents (the inventory
// benchmark's shape, a quarter of its areas) parse fast to the streaming
// parser's very DOM, and read into documents that write the same text.
TEST(WorkloadDocumentsParse, FastParseGivesTheStreamingParsersDom)
{
    TScreenTestContext context;
    TInventoryWorkloadSizes sizes;
    sizes.areas = 75;
    sizes.collectorMeasures = 30;
    sizes.catalogEntries = 10;
    const TInventoryWorkload made = GenerateInventoryWorkload(sizes, context.application);
    const QString measuresText = made.file->FileMeasures().value_or(QString());
    const QString proposalsText = made.file->FileProposals().value_or(QString());
    for (const QString& text : {measuresText, proposalsText}) {
        const QByteArray utf8 = text.toUtf8();
        const std::string_view view(utf8.constData(), std::size_t(utf8.size()));
        const std::optional<Json> fast = ParseJsonFast(view, std::size_t(utf8.capacity()), kDefaultMaxDepth);
        ASSERT_TRUE(fast.has_value());
        const Json streaming = ParseJsonStreaming(view, kDefaultMaxDepth);
        EXPECT_EQ(JsonDomDifference(*fast, streaming), "");
    }
    ASSERT_GT(measuresText.size(), 1000000);

    TMeasures fromStreaming;
    TMeasures::Fields().Read(fromStreaming, ParseJsonStreaming(measuresText.toStdString(), kDefaultMaxDepth));
    EXPECT_EQ(TMeasuresEngine::MeasuresToJSON(TMeasuresEngine::MeasuresFromJSON(measuresText).get()),
              TMeasuresEngine::MeasuresToJSON(&fromStreaming));
}
