/*
 * Covers where measure templates come from and what happens when one is taken into a document.
 * Four built-in custom measures are created in code, and TMeasureTemplates::SetFile lists them
 * after the library of the file's program. Class identifiers are then collected from the scopes of
 * the listed measures. TMeasureHelper holds the document that receives a copy of a template,
 * giving it new ids while remembering where it came from.
 */
#include "EngineFixture.h"
#include "proposal/MeasureHelper.h"
#include "proposal/MeasureQualification.h"
#include "proposal/ProposalEngineErrors.h"

#include <gtest/gtest.h>

TEST(MeasureTemplates, TheFourCustomMeasures)
{
    TMeasures measures;
    TMeasureTemplates::AddCustomMeasures(measures);
    ASSERT_EQ(measures.items.size(), 4u);
    // singleArea is compared with the measure's own flag, while controls is compared with the
    // presence of a scopeHandling object.
    struct Expected {
        const char* title;
        QString description;
        bool singleArea;
        bool controls;
    };
    // Lines are separated by a lone carriage return with no line feed. The area text also has a
    // space before each one, unlike the two control texts, so the comparison is exact to the
    // character.
    const QString cr(QChar(13));
    const std::vector<Expected> expected = {
        {"Custom Measure", "This measure is not part of a program. Use it to create your own measure if needed", false,
         false},
        {"Custom Area Measure",
         "This measure is not part of a program. " + cr + "Use it to create your own measure if needed. " + cr
             + "This measure is specific to one area.",
         true, false},
        {"Custom Control Measure",
         "This measure is not part of a program." + cr + "Use it to create your own measure if needed." + cr
             + "This measure allows creating control measures.",
         false, true},
        {"Custom Area Control Measure",
         "This measure is not part of a program." + cr + "Use it to create your own measure if needed." + cr
             + "This measure allows creating control measures for a single area.",
         true, true},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        const Measure& m = *measures.items[i];
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(m.title, expected[i].title);
        EXPECT_EQ(m.description, expected[i].description);
        EXPECT_EQ(m.isSingleAreaMeasure, expected[i].singleArea);
        // The pointer itself is the switch: the two control measures have the object, with both
        // permissions on, and the other two have none.
        EXPECT_EQ(m.scopeHandling != nullptr, expected[i].controls);
        if (m.scopeHandling) {
            EXPECT_TRUE(m.scopeHandling->allowExistingItems);
            EXPECT_TRUE(m.scopeHandling->allowItemsFromMultipleMeasures);
        }
        EXPECT_EQ(m.preCondition, "None");
        EXPECT_EQ(m.postCondition, "None");
        EXPECT_EQ(m.uniqueMeasureCode, "Custom");
        EXPECT_EQ(m.measureType, "Custom");
        // "None" is only the display text. Without a tree there is nothing to evaluate, and the
        // empty scope names neither an area nor a class.
        EXPECT_FALSE(m.preConditionParseTree);
        EXPECT_TRUE(m.preConditionScope.isEmpty());
        EXPECT_TRUE(IsBracedUpperGuid(m.id));
    }
}

TEST(MeasureTemplates, SetFileListsProgramThenCustomMeasures)
{
    InitCustomMeasureTemplates();
    InitCustomMeasureTemplates(); // filled once
    ASSERT_EQ(GlobalCustomMeasures()->items.size(), 4u);

    FakeApplicationContext app;
    TIBF_Program program;
    EngineFile f;
    f.file.SetProgram(&program);

    TMeasureTemplates none;
    none.SetFile(&f.file, false); // empty library: the custom measures alone
    ASSERT_EQ(none.measures.size(), 1u);
    EXPECT_EQ(none.measures[0]->items.size(), 4u);

    // The library text is no longer empty, so the program's document is listed too. Its content
    // comes from the application's measures under the program's ID, which is why the same pointer
    // can be compared below.
    program.SetMeasureLibrary(QStringLiteral("{}"));
    auto library = std::make_shared<TMeasures>();
    library->items.push_back(std::make_unique<Measure>());
    library->items.back()->title = "Program measure";
    app.measures.insert(program.ID(), library);

    // SetFile appends to the list and does not clear it. The first call adds the library and the
    // custom measures, the second adds the library alone: 2 + 1 = 3.
    TMeasureTemplates twice;
    twice.SetFile(&f.file, false);
    twice.SetFile(&f.file, true);
    ASSERT_EQ(twice.measures.size(), 3u);
    EXPECT_EQ(twice.measures[0], library);
    EXPECT_EQ(twice.measures[1], GlobalCustomMeasures());
    EXPECT_EQ(twice.measures[2], library);

    // A cache reload drops the application's reference; the set still reads the document.
    app.measures.clear();
    // With the application's entry and this local pointer gone, the template set's own shared
    // references keep the document alive.
    library.reset();
    EXPECT_EQ(twice.measures[0]->items[0]->title, "Program measure");
}

TEST(MeasureTemplates, ProgramClassIdentifiersFoldCase)
{
    TMeasureTemplates templates;
    auto document = std::make_shared<TMeasures>();
    // Six scopes yield two identifiers. "LIGHTING" folds into the earlier "Lighting", whose
    // spelling is kept, and the empty text and the file and area scopes in either spelling are not
    // classes.
    for (const char* scope : {"Lighting", "LIGHTING", "scopeArea", "", "ScopeFile", "Pumps"}) {
        document->items.push_back(std::make_unique<Measure>());
        document->items.back()->preConditionScope = QString::fromUtf8(scope);
    }
    templates.measures.push_back(document);
    EXPECT_EQ(templates.GetProgramClassIdentifiers(nullptr), (QStringList{"Lighting", "Pumps"}));

    EXPECT_EQ(GetScopeKind("scopefile"), TMeasureScopeKind::file);
    EXPECT_EQ(GetScopeKind("SCOPEAREA"), TMeasureScopeKind::area);
    EXPECT_EQ(GetScopeKind(""), TMeasureScopeKind::none);
    // The inner space makes this an ordinary class name; scope words match regardless of case but
    // not of spacing.
    EXPECT_EQ(GetScopeKind("scope file"), TMeasureScopeKind::classIdentifier);
}

TEST(MeasureHelper, DocumentRoundTripAndAddMeasure)
{
    // A new helper has no document and writes an empty text. Reading "null" gives it an empty
    // document, which is written with its items array.
    TMeasureHelper helper;
    EXPECT_TRUE(helper.ToJSONString().isEmpty());
    helper.FromJSONString("null");
    ASSERT_TRUE(helper.measures);
    EXPECT_TRUE(helper.measures->items.empty());
    EXPECT_EQ(helper.ToJSONString(), R"({"items":[]})");
    EXPECT_THROW(helper.GetMeasure(0), EProposalEngineError);

    auto measure = std::make_unique<Measure>();
    measure->id = "template-1";
    measure->manualIncentives.push_back(std::make_unique<ManualIncentive>());
    measure->manualIncentives.back()->id = "i";
    // The helper takes ownership and returns a plain pointer to the stored measure. The old id
    // moves to templateMeasureID, and the measure and its nested incentive get fresh GUIDs, so
    // adding one template twice does not repeat ids.
    Measure* added = helper.AddMeasure(std::move(measure));
    EXPECT_EQ(added->templateMeasureID, "template-1");
    EXPECT_TRUE(IsBracedUpperGuid(added->id));
    EXPECT_TRUE(IsBracedUpperGuid(added->manualIncentives[0]->id));
    EXPECT_EQ(helper.GetMeasure(added->id), added);
    EXPECT_EQ(helper.GetMeasure(0), added);
    // The measure is owned by the document, so the added pointer must not be used after this call.
    helper.DeleteMeasure(added->id);
    EXPECT_TRUE(helper.measures->items.empty());
}
