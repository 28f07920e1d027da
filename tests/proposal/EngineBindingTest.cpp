/*
 * Follows a binding between a file's JSON texts and TMeasuresEngine: SetFile reads the texts into
 * documents in memory, edits happen there, and UpdateFile writes them back. UpdateFileAndRelease
 * writes too, then unbinds the engine and leaves the documents for the next SetFile to take. The
 * tests probe the edges of that path: empty columns, added defaults, change reports, reuse of
 * released documents and refused texts. Shorter tests at the end cover configuration stages, area
 * lookups and the cloning of view items.
 */
#include "EngineFixture.h"
#include "model/EditorAdapter.h"
#include "model/documents/JSONModelHistory.h"
#include "platform/json/JsonText.h"
#include "proposal/ProposalEngineErrors.h"

#include <gtest/gtest.h>

namespace {

// Records which properties the notifying setters reported as changed.
class ChangeRecorder : public TDetailViewBOEditorAdapterBase {
public:
    // The first lookup of a name creates its row. A std::map doesn't move its elements, so
    // pointers handed out earlier stay valid while further rows are added.
    TBOEditorAdpaterItem* FindByPropertyName(const QString& name) override { return &rows[name]; }
    bool Changed(const QString& name) { return rows[name].isChanged; }
    std::map<QString, TBOEditorAdpaterItem> rows;
};

// Both handling blocks are present, so there is no default to add. Each of the four flags is the
// opposite of its default, so a default written over a stored value would change the text.
const char* kMeasureWithHandling = R"({"id":"m1","scopeHandling":{"allowExistingItems":false,
    "allowItemsFromMultipleMeasures":true},"areaItemClassHandling":{"allowAreaItems":false,"allowControls":true}})";

// Sends the measure through the engine's own reader and writer, which gives the exact text
// UpdateFile would write for it. A hand-written literal could differ in spacing or member order
// and count as a change.
QString CanonicalMeasures(const char* measureJson)
{
    TMeasures measures;
    measures.items.push_back(MeasureFromText(measureJson));
    return TMeasuresEngine::MeasuresToJSON(&measures);
}

} // namespace

TEST(EngineBinding, EmptyColumnTextsGiveEmptyDocuments)
{
    // Three ways to store no document: no value, an empty text, and the JSON literal null. Each
    // must give a document with an empty list, not a null pointer.
    const std::vector<std::optional<QString>> texts = {std::nullopt, QString(""), QString("null")};
    for (const auto& text : texts) {
        EngineFile f;
        f.file.SetFileMeasures(text);
        f.file.SetFileProposals(text);
        TMeasuresEngine engine;
        engine.SetFile(&f.file);
        SCOPED_TRACE(text.value_or("<null>").toStdString());
        ASSERT_NE(engine.GetMeasures(), nullptr);
        ASSERT_NE(engine.GetProposals(), nullptr);
        EXPECT_TRUE(engine.GetMeasures()->items.empty());
        EXPECT_TRUE(engine.GetProposals()->items.empty());
    }
}

TEST(EngineBinding, MissingHandlingGetsDefaultsWrittenByUpdateFile)
{
    EngineFile f;
    f.file.SetFileMeasures(QStringLiteral(R"({"items":[{"id":"m1","title":"Lights"}]})"));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    engine.UpdateFile();

    // The stored text is parsed anew, so the checks see what reached the file and not what the
    // engine holds in memory.
    auto stored = TMeasuresEngine::MeasuresFromJSON(f.file.FileMeasures().value());
    ASSERT_EQ(stored->items.size(), 1u);
    const Measure& m = *stored->items[0];
    // Both blocks must exist before the flags are read through them. The defaults allow existing
    // items and area items, and forbid items from multiple measures and controls.
    ASSERT_TRUE(m.scopeHandling && m.areaItemClassHandling);
    EXPECT_TRUE(m.scopeHandling->allowExistingItems);
    EXPECT_FALSE(m.scopeHandling->allowItemsFromMultipleMeasures);
    EXPECT_TRUE(m.areaItemClassHandling->allowAreaItems);
    EXPECT_FALSE(m.areaItemClassHandling->allowControls);
    EXPECT_EQ(m.title, "Lights");
}

TEST(EngineBinding, UpdateFileWithoutEditsReportsChangeOnlyWhereTextDiffers)
{
    struct Case {
        const char* name;
        std::optional<QString> measures;
        bool measuresChanged;
    };
    // A change is judged by the text, not by its meaning: the second case holds an empty list
    // before and after, yet its spacing differs from what the engine writes, so it counts as
    // changed.
    const std::vector<Case> cases = {
        {"canonical text", CanonicalMeasures(kMeasureWithHandling), false},
        {"same document, other spacing", QStringLiteral("{ \"items\" : [] }"), true},
        {"defaults added", QStringLiteral(R"({"items":[{"id":"m1"}]})"), true},
        // A column that stores nothing keeps nothing while there is nothing to write.
        {"null column", std::nullopt, false},
    };
    // Already in the engine's own form, so the proposals stay unchanged in every case and only the
    // measures vary.
    const QString canonicalProposals = TMeasuresEngine::ProposalsToJSON(std::make_unique<Proposals>().get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFile f;
        f.file.SetFileMeasures(c.measures);
        f.file.SetFileProposals(canonicalProposals);
        TMeasuresEngine engine;
        engine.SetFile(&f.file);
        ChangeRecorder recorder;
        // Attached after the texts are set and the file is bound, so only the setters called by
        // UpdateFile are recorded. It is detached again because the recorder is destroyed before
        // the file, which would otherwise keep a pointer to it.
        f.file.SetAdapter(&recorder);
        engine.UpdateFile();
        f.file.SetAdapter(nullptr);
        EXPECT_EQ(recorder.Changed("FileMeasures"), c.measuresChanged);
        EXPECT_FALSE(recorder.Changed("FileProposals"));
        EXPECT_EQ(recorder.rows.count("FileProposals"), 1u); // assigned even though unchanged
    }
}

// A released engine's documents are taken by the next binding of a file
// that still holds the texts written, and by no other: a text set since, a
// file with an equal text of its own, and a binding after another binding
// all parse. Reused or parsed, the documents write the same text.
TEST(EngineBinding, ReleasedDocumentsAreReusedOnlyForTheTextsWritten)
{
    FakeApplicationContext app;
    EngineFile f;
    f.file.SetFileMeasures(QStringLiteral(R"({"items":[{"id":"m1","title":"Lights"}]})"));
    EngineFile other;
    const QString kMarker = QStringLiteral("only in the released documents");
    // Binds, edits and releases; the released documents then get a measure
    // no text has, which tells a reused binding from a parsed one.
    const auto release = [&](EngineFile& file) {
        TMeasuresEngine engine;
        engine.SetFile(&file.file);
        engine.AddProposal(QStringLiteral("P"), QStringLiteral("all of it"));
        // Fetched before the release, since afterwards GetMeasures() returns the engine's new
        // empty document. The pointer is still used below, which relies on the released documents
        // staying alive for the next binding.
        TMeasures* documents = engine.GetMeasures();
        engine.UpdateFileAndRelease();
        EXPECT_EQ(engine.FileRef(), nullptr);
        EXPECT_TRUE(engine.GetMeasures()->items.empty());
        EXPECT_TRUE(engine.GetProposals()->items.empty());
        engine.UpdateFile(); // unbound: writes nothing
        // Added after the texts were written, so the marker exists in the released documents only
        // and a parse of the file can't produce it.
        documents->items.push_back(std::make_unique<Measure>());
        documents->items.back()->id = kMarker;
    };
    const auto reused = [&](const TMeasuresEngine& engine) {
        return !engine.GetMeasures()->items.empty() && engine.GetMeasures()->items.back()->id == kMarker;
    };
    const auto texts = [](EngineFile& file) {
        return file.file.FileMeasures().value_or(QString()) + file.file.FileProposals().value_or(QString());
    };

    {
        release(f);
        const QString written = texts(f);
        TMeasuresEngine engine;
        engine.SetFile(&f.file);
        EXPECT_TRUE(reused(engine));
        // The marker has to go before UpdateFile, or it would be written into the file and the
        // comparison with the earlier text would fail.
        engine.GetMeasures()->items.pop_back();
        ASSERT_EQ(engine.GetProposals()->items.size(), 1u);
        EXPECT_EQ(engine.GetProposals()->items[0]->title, "P");
        engine.UpdateFile();
        EXPECT_EQ(texts(f), written);
        // A fresh parse of the texts writes them the same.
        TMeasuresEngine parsed;
        parsed.SetFile(&f.file);
        // The engine above already took the released documents, so this second binding has to
        // parse.
        EXPECT_FALSE(reused(parsed));
        parsed.UpdateFile();
        EXPECT_EQ(texts(f), written);
    }
    {
        release(f);
        // The new text no longer matches the released documents. Reusing them would bring back m1
        // and lose the m2 just set.
        f.file.SetFileMeasures(QStringLiteral(R"({"items":[{"id":"m2"}]})"));
        TMeasuresEngine engine;
        engine.SetFile(&f.file);
        EXPECT_FALSE(reused(engine));
        ASSERT_EQ(engine.GetMeasures()->items.size(), 1u);
        EXPECT_EQ(engine.GetMeasures()->items[0]->id, "m2");
    }
    {
        release(f);
        // Equal texts in buffers of their own.
        other.file.SetFileMeasures(QString(f.file.FileMeasures().value().data(), f.file.FileMeasures().value().size()));
        other.file.SetFileProposals(
            QString(f.file.FileProposals().value().data(), f.file.FileProposals().value().size()));
        TMeasuresEngine engine;
        engine.SetFile(&other.file);
        EXPECT_FALSE(reused(engine));
        // Each release(f) adds one proposal and writes it to f: one in the first block, a second
        // in the next, a third here. The copied text therefore holds three.
        EXPECT_EQ(engine.GetProposals()->items.size(), 3u);
    }
    {
        release(f);
        TMeasuresEngine between;
        // Binding any file uses up the chance of reuse, even when that file doesn't match. The
        // texts of f are unchanged, but its documents are gone by the next SetFile.
        between.SetFile(&other.file);
        TMeasuresEngine engine;
        engine.SetFile(&f.file);
        EXPECT_FALSE(reused(engine)) << "the binding between dropped them";
    }
}

TEST(EngineBinding, FailedSetFileKeepsTheFileTextAndThePreviousBinding)
{
    EngineFile good;
    good.file.SetFileMeasures(QStringLiteral(R"({"items":[{"id":"m1"}]})"));
    EngineFile bad;
    const QString badMeasures = QStringLiteral(R"({"items":[{"id":"m2"}]})");
    bad.file.SetFileMeasures(badMeasures);
    // The measures are readable and only the proposals fail, so a binding that took over documents
    // one at a time would be left half changed.
    bad.file.SetFileProposals(QStringLiteral("[1,2]"));

    TMeasuresEngine fresh;
    EXPECT_THROW(fresh.SetFile(&bad.file), std::exception);
    // The engine has no file after the failure, so this must write nothing; otherwise its empty
    // documents would replace the texts of the bad file.
    fresh.UpdateFile();
    EXPECT_EQ(bad.file.FileMeasures().value(), badMeasures);
    EXPECT_EQ(bad.file.FileProposals().value(), "[1,2]");

    TMeasuresEngine bound;
    bound.SetFile(&good.file);
    EXPECT_THROW(bound.SetFile(&bad.file), std::exception);
    EXPECT_EQ(bound.FileRef(), &good.file);
    // Finding m1 shows that the documents of the good file are still in place, not just the
    // pointer to it. The update that follows must therefore leave the bad file alone.
    ASSERT_NE(bound.GetMeasure("m1"), nullptr);
    bound.UpdateFile();
    EXPECT_EQ(bad.file.FileMeasures().value(), badMeasures);
}

// A list of another kind would be read as an empty list and written back as
// one: the document is refused like malformed text, and the file keeps it.
TEST(EngineBinding, AListOfTheWrongKindIsRefusedAndKept)
{
    // An object and a string stand where a list belongs, once in the proposals and otherwise in
    // the measures. The other column gets an empty text, so the error can only come from the one
    // under test.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral(R"({"items":{"id":"m2"}})"), QString()},
        {QStringLiteral(R"({"items":"m2"})"), QString()},
        {QString(), QStringLiteral(R"({"items":{"id":"p1"}})")},
    };
    for (const auto& [measures, proposals] : cases) {
        SCOPED_TRACE((measures + " | " + proposals).toStdString());
        EngineFile good;
        good.file.SetFileMeasures(QStringLiteral(R"({"items":[{"id":"m1"}]})"));
        EngineFile bad;
        bad.file.SetFileMeasures(measures);
        bad.file.SetFileProposals(proposals);
        TMeasuresEngine engine;
        engine.SetFile(&good.file);
        // The exception type matters here: a wrong kind of list has to arrive as the same parse
        // error that malformed text raises.
        EXPECT_THROW(engine.SetFile(&bad.file), qern::json::EJsonParseError);
        EXPECT_EQ(engine.FileRef(), &good.file);
        EXPECT_EQ(bad.file.FileMeasures().value_or(QString()), measures);
        EXPECT_EQ(bad.file.FileProposals().value_or(QString()), proposals);
    }
    // Null stands for no list.
    EngineFile empty;
    empty.file.SetFileMeasures(QStringLiteral(R"({"items":null})"));
    TMeasuresEngine engine;
    engine.SetFile(&empty.file);
    EXPECT_TRUE(engine.GetMeasures()->items.empty());
}

// Below the top level too: a nested list of another kind is refused with
// its path, and neither document of the file is changed.
TEST(EngineBinding, ANestedListOfTheWrongKindIsRefusedAndKept)
{
    // One of the two texts is empty in each case; path is where the parser must report the wrong
    // member, with list positions counted from 0.
    struct NestedCase {
        QString measures;
        QString proposals;
        QString path;
    };
    // The second case fails in its second measure, hence items[1]. It also shows that
    // scopeMeasureID is a list despite its singular name, so the plain text "M" is refused.
    const NestedCase cases[] = {
        {R"({"items":[{"id":"M","transformations":{"a":1}}]})", "", "items[0].transformations"},
        {R"({"items":[{"id":"M"},{"id":"N","scopeMeasureID":"M"}]})", "", "items[1].scopeMeasureID"},
        {R"({"items":[{"id":"M","transformations":[{"id":"T","actionV1":{"targets":{"x":1}}}]}]})", "",
         "items[0].transformations[0].actionV1.targets"},
        {R"({"items":[{"id":"M","transformations":[{"id":"T","actionV1":{"targets":[{"controlTargets":5}]}}]}]})", "",
         "items[0].transformations[0].actionV1.targets[0].controlTargets"},
        {R"({"items":[{"id":"M","transformations":[{"id":"T","filter":{"propertiesV1":{"items":"x"}}}]}]})", "",
         "items[0].transformations[0].filter.propertiesV1.items"},
        {"", R"({"items":[{"id":"P","measureIDs":"M"}]})", "items[0].measureIDs"},
        {"", R"({"items":[{"id":"P","additionalCosts":{}}]})", "items[0].additionalCosts"},
    };
    for (const NestedCase& c : cases) {
        SCOPED_TRACE((c.measures + " | " + c.proposals).toStdString());
        EngineFile good;
        good.file.SetFileMeasures(QStringLiteral(R"({"items":[{"id":"m1"}]})"));
        EngineFile bad;
        bad.file.SetFileMeasures(c.measures);
        bad.file.SetFileProposals(c.proposals);
        TMeasuresEngine engine;
        engine.SetFile(&good.file);
        try {
            engine.SetFile(&bad.file);
            // ADD_FAILURE records the miss and goes on, so the checks after the try block still
            // run for this case.
            ADD_FAILURE() << "read without an error";
        } catch (const qern::json::EJsonParseError& e) {
            // The document is named first, the parser's detail on a line of its own.
            EXPECT_TRUE(e.Message().endsWith(QStringLiteral("\nMember \"%1\" is not a list").arg(c.path)))
                << e.Message().toStdString();
        }
        EXPECT_EQ(engine.FileRef(), &good.file);
        EXPECT_EQ(bad.file.FileMeasures().value_or(QString()), c.measures);
        EXPECT_EQ(bad.file.FileProposals().value_or(QString()), c.proposals);
    }
    // Null stands for no list at any depth.
    EngineFile nulls;
    nulls.file.SetFileMeasures(
        QStringLiteral(R"({"items":[{"id":"M","transformations":null,"scopeMeasureID":null}]})"));
    TMeasuresEngine engine;
    engine.SetFile(&nulls.file);
    ASSERT_EQ(engine.GetMeasures()->items.size(), 1u);
    EXPECT_TRUE(engine.GetMeasures()->items[0]->transformations.empty());
}

TEST(EngineBinding, ConfigurationStages)
{
    EngineFile none;
    TMeasuresEngine engine;
    engine.SetFile(&none.file);
    // Without a configuration the last stage is 0, yet ConfigItem() still returns an item, so
    // callers need no null check in this case.
    EXPECT_EQ(engine.LastFileStageID(), 0);
    ASSERT_NE(engine.ConfigItem(), nullptr);
    EXPECT_FALSE(none.file.Configuration().has_value()); // the added stage stays in memory

    EngineFile staged;
    JSONModel_FileConfigItems config;
    // Stages 1 and 4 leave a gap, and only stage 4 is marked as flattened. Reading 4 and true
    // below shows that the engine picks the highest id and not the number of stages, which would
    // be 2.
    config.GetEnsuredStage(1);
    config.GetEnsuredStage(4)->IsFlattenedFile = true;
    staged.file.SetConfiguration(config.ToString());
    engine.SetFile(&staged.file);
    EXPECT_EQ(engine.LastFileStageID(), 4);
    EXPECT_TRUE(engine.ConfigItem()->IsFlattenedFile);
}

TEST(EngineAreas, LookupsByCompareID)
{
    EngineFile f;
    // Two areas share kAreaA on purpose, because the two lookups settle duplicates differently:
    // GetAreaForID returns the one added last, GetAreaNameForGUID the name of the first.
    f.AddArea("First", kAreaA);
    f.AddArea("Other", kAreaB);
    TIBF_Area* later = f.AddArea("Second", kAreaA);
    TMeasuresEngine engine;
    EXPECT_EQ(engine.GetAreaForID(kAreaA), nullptr); // unbound
    engine.SetFile(&f.file);
    EXPECT_EQ(engine.GetAreaForID(kAreaA), later);
    EXPECT_EQ(engine.GetAreaNameForGUID(kAreaA), "First");
    // Ids are compared with their case, so a lower-cased id finds nothing. An unknown id gives a
    // null area from one lookup and an empty name from the other.
    EXPECT_EQ(engine.GetAreaForID(kAreaA.toLower()), nullptr);
    EXPECT_EQ(engine.GetAreaNameForGUID("{33333333-3333-3333-3333-333333333333}"), "");
}

TEST(EngineViewItems, CloneOfNullRaisesTheEngineError)
{
    try {
        TProposalViewItemData::CreateClone(nullptr, "t", "exchange", "m");
        // Reached only when the call returns normally. An exception of another type isn't caught
        // here and fails the test as well.
        FAIL() << "no exception";
    } catch (const EProposalEngineError& e) {
        EXPECT_TRUE(e.Message().contains("UProposalEngine"));
    }
}

TEST(EngineViewItems, ExchangeCloneKeepsCountAndExistingRates)
{
    TFuelConsumptionArray rates = NewFuelConsumptionArray();
    rates[0].value = 0.06;
    TOperatingScheduleAndCountPairList pairs;
    pairs.push_back({4000, 0, 10});
    TProposalViewItemData row(10, TProposalViewItemType::original, "Lamp", "", "", "H1", "", "", rates,
                              std::move(pairs), false, 1.0, false, 0);
    // The two rates are set apart so the clone shows its source: the row was built with 0.06 and
    // now has a modified rate of 0.025. The clone's modified rate must be 0.06, so it starts from
    // the original rate and not from an earlier change.
    row.modifiedEnergyConsumption[0].value = 0.025;
    row.associatedTransformationID = "assoc";

    auto clone = TProposalViewItemData::CreateClone(&row, "T2", "exchange", "M2");
    EXPECT_EQ(clone->itemType, TProposalViewItemType::exchanged);
    EXPECT_EQ(clone->itemCount, 10);
    EXPECT_EQ(clone->transformationID, "T2");
    EXPECT_EQ(clone->modifiedEnergyConsumption[0].value, 0.06);
    EXPECT_EQ(clone->originalItemHash, "H1");
    EXPECT_EQ(clone->associatedTransformationID, "assoc");
    // The measure id stays empty although "M2" was passed in, while the transformation id "T2" is
    // taken over.
    EXPECT_TRUE(clone->measureID.isEmpty());
    ASSERT_EQ(clone->osAndCountPairs.size(), 1u);
    EXPECT_EQ(clone->osAndCountPairs[0].operatingSchedule, 4000);
}
