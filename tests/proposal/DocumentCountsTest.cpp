/*
 * Runs a table of texts for the three document columns through both SetFile and CountDocuments,
 * with the bound engine as the reference. Where SetFile throws, CountDocuments has to throw too;
 * otherwise the counts of measures, proposals and recommended notes must agree. Agreement alone
 * would not notice both sides being wrong in the same way, so a last part compares CountDocuments
 * with fixed numbers.
 */
#include "EngineFixture.h"

#include <gtest/gtest.h>

// A file's summary counts read from its documents alone against binding the
// file to an engine and asking it: the same numbers, and an error where
// binding raises one.

namespace {

// An empty optional is a column that stores nothing, which is a different input from a stored
// empty text; the cases cover both.
struct CountsCase {
    const char* name;
    std::optional<QString> measures;
    std::optional<QString> proposals;
    std::optional<QString> configuration;
};

} // namespace

TEST(DocumentCounts, SameAsTheBoundEngine)
{
    // Three measures with usages "", "Collection" and "Template" mix add, exchange and remove
    // steps, one of them with an empty note, so that a count of all six transformations would be
    // wrong.
    const QString measures = QStringLiteral(
        R"({"items":[)"
        R"({"id":"a","usage":"","transformations":[{"id":"t1","operation":"add","actionV1":{"note":"Seal it"}},)"
        R"({"id":"t2","operation":"exchange","actionV1":{"note":"Swap"}},{"id":"t3","operation":"remove","actionV1":{"note":"x"}}]},)"
        R"({"id":"b","usage":"Collection","transformations":[{"id":"t4","operation":"add","actionV1":{"note":""}},)"
        R"({"id":"t5","operation":"exchange","actionV1":{"note":"Lamp"}}]},)"
        R"({"id":"c","usage":"Template","transformations":[{"id":"t6","operation":"add","actionV1":{"note":"Not counted"}}]}]})");
    const QString proposals = QStringLiteral(R"({"items":[{"id":"p1","title":"One"},{"id":"p2","title":"Two"}]})");
    const std::vector<CountsCase> cases = {
        {"nothing", std::nullopt, std::nullopt, std::nullopt},
        {"measures and proposals", measures, proposals, QStringLiteral(R"({"items":[{"stageID":1}]})")},
        {"empty texts", QString(), QString(), QString()},
        {"measures that do not read", QStringLiteral("{\"items\":[{"), proposals, std::nullopt},
        {"proposals that do not read", measures, QStringLiteral("[1,"), std::nullopt},
        {"configuration that does not read", measures, proposals, QStringLiteral("{")},
    };
    for (const CountsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFile f;
        f.file.SetFileMeasures(c.measures);
        f.file.SetFileProposals(c.proposals);
        f.file.SetConfiguration(c.configuration);
        TMeasuresEngine engine;
        bool bound = true;
        // The cases don't state whether binding succeeds: the outcome of SetFile decides which of
        // the two checks below applies.
        try {
            engine.SetFile(&f.file);
        } catch (const std::exception&) {
            bound = false;
        }
        if (!bound) {
            EXPECT_ANY_THROW(TMeasuresEngine::CountDocuments(&f.file));
            continue;
        }
        const TMeasuresEngine::TDocumentCounts counts = TMeasuresEngine::CountDocuments(&f.file);
        EXPECT_EQ(counts.measures, int(engine.GetMeasures()->items.size()));
        EXPECT_EQ(counts.proposals, int(engine.GetProposals()->items.size()));
        EXPECT_EQ(counts.recommendedNotes, engine.GetRecommendedNoteCount());
    }
    EngineFile f;
    f.file.SetFileMeasures(measures);
    f.file.SetFileProposals(proposals);
    const TMeasuresEngine::TDocumentCounts counts = TMeasuresEngine::CountDocuments(&f.file);
    EXPECT_EQ(counts.measures, 3);
    EXPECT_EQ(counts.proposals, 2);
    // Three fits t1, t2 and t5: the remove step t3, the empty note of t4 and the template's t6
    // stay out. The template is still one of the three measures counted above.
    EXPECT_EQ(counts.recommendedNotes, 3);
}
