// The measure qualification pop-over without a display: the result texts,
// what it shows of a measure over a small file, who may edit what, and what
// leaving writes into the file's measures.

#include "screens/files/popovers/ControllerPopMeasureInfo.h"
#include "platform/TextFormats.h"
#include "platform/json/JsonFieldMap.h"
#include "proposal/MeasureHelper.h"
#include "proposal_dto/DocumentText.h"
#include "screens/files/home/HomeFixture.h"
#include "screens/files/popovers/MeasureQualificationTexts.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the pop-over's form: the controller pushes fields, editability and lists into it,
// a test overwrites texts as a user would, and the controller reads them back through EditedTexts
// on leaving. Read-only states are recorded but not enforced, so a test can type into a locked
// field and see that the controller ignores it.
class TFakeMeasureInfoView : public IPopMeasureInfoView {
public:
    // Fills texts by position, so the order here must match the members of TMeasureInfoTexts; the
    // values are texts alike, and a swapped pair would compile and store one under another's name.
    // Each call replaces what was typed before, so a test has to edit after entering the pop-over.
    void ShowMeasure(const TMeasureInfoFields& value) override
    {
        fields = value;
        texts = {value.name,         value.description,   value.uniqueMeasureCode, value.measureType,
                 value.preCondition, value.postCondition, value.comment,           value.expectedUsefulLifeYears};
    }
    void SetEditing(TMeasureInfoEditing value) override { editing = value; }
    void ShowTargetArea(bool visible, const QStringList& names) override
    {
        targetAreaVisible = visible;
        targetAreas = names;
    }
    void ShowMeasureScopes(bool visible, const QStringList& value) override
    {
        scopesVisible = visible;
        scopes = value;
    }
    TMeasureInfoTexts EditedTexts() const override { return texts; }

    TMeasureInfoFields fields;
    TMeasureInfoTexts texts; // as the user left them
    TMeasureInfoEditing editing = TMeasureInfoEditing::All;
    // Starts as true, like scopesVisible, so that a test expecting a hidden panel passes only if
    // the controller really called the view.
    bool targetAreaVisible = true;
    QStringList targetAreas;
    bool scopesVisible = true;
    QStringList scopes;
};

const QString kHallID = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
// False for the fixture's lamp, whose area is named Hall. The lamp still falls in the Lighting
// scope, which gives the middle outcome: items are there but the condition rejects them.
const char* kAreaIsNope
    = R"({"_operator":"==","_operand1":{"_type":"variable","_variable":"Area.Name"},"_operand2":{"_type":"literal","_literal":"Nope"}})";

std::unique_ptr<Measure> NewMeasure(const QString& id, const QString& title)
{
    auto m = std::make_unique<Measure>();
    m->id = id;
    m->title = title;
    return m;
}

// The file's measures: a locked one with every text set (line breaks
// included) and an LED retrofit that others take as their scope.
QString FileMeasuresText()
{
    TMeasures measures;
    auto locked = NewMeasure(QStringLiteral("m1"), QStringLiteral("Boiler tune-up"));
    // The CR LF has to survive a leave unchanged; the locked-measure test compares the whole
    // document and would notice a normalised line end.
    locked->description = QStringLiteral("Tune the boiler.\r\nCheck the burner.");
    locked->uniqueMeasureCode = QStringLiteral("BT-01");
    locked->measureType = QStringLiteral("Heating");
    locked->preCondition = QStringLiteral("A boiler is present");
    locked->postCondition = QStringLiteral("Efficiency above 85 %");
    locked->userRemark = QStringLiteral("Old remark");
    locked->lockMeasureKeyAspects = true;
    locked->lifeTimeInYears = 12.5;
    // Has to stay the first item: the locked-measure test patches items[0] in its expected
    // document.
    measures.items.push_back(std::move(locked));
    measures.items.push_back(NewMeasure(QStringLiteral("m2"), QStringLiteral("LED retrofit")));
    return qern::dto::WriteDocument(measures);
}

// A file with one area and one Lighting item, plus two stored measures, wired to a controller on
// fakes. The model objects are plain members, and the lists in file and hall are handed their
// addresses.
struct MeasureInfoFixture {
    MeasureInfoFixture()
    {
        file.SetFileID(QStringLiteral("F-1"));
        hall.SetName(QStringLiteral("Hall"));
        hall.SetCompareID(qern::StringToGuid(kHallID));
        hall.SetAreaCount(1);
        hall.SetFile(&file);
        file.Areas().Add(&hall);
        lamp.SetName(QStringLiteral("Lamp"));
        lamp.SetClassIdentifier(QStringLiteral("Lighting"));
        lamp.SetAreaItemHashID(QStringLiteral("H1"));
        lamp.SetItemCount(1);
        lamp.SetArea(&hall);
        hall.AreaItems().Add(&lamp);
        file.SetFileMeasures(FileMeasuresText());
        kit.selection.SetCurrentFile(&file);
    }
    // Members die in reverse order, lamp before hall before file, so the lists are emptied first;
    // otherwise hall and file would go down still holding pointers to objects already destroyed.
    ~MeasureInfoFixture()
    {
        hall.AreaItems().Remove(&lamp);
        file.Areas().Remove(&hall);
    }
    // Enters the pop-over on the measure.
    void Show(const Measure& measure, bool isTemplate = false)
    {
        // The measure travels as JSON, so later changes to the argument count only after another
        // Show. Both inputs are set before the enter calls, which work from them.
        files.measureJSON = qern::dto::WriteDocument(measure);
        files.measureJSONIsTemplate = isTemplate;
        controller.BeforeEnterView();
        controller.AfterEnterView();
    }
    // The file's measure as stored now.
    std::unique_ptr<Measure> Stored(const QString& id) const
    {
        // The pointer found is into the local helper's measures, so the measure is written out and
        // parsed again to give the caller a copy that outlives the helper. An unknown id gives
        // null. A test can alter the copy without touching the file.
        TMeasureHelper helper;
        helper.FromJSONString(file.FileMeasures().value_or(QString()));
        Measure* m = helper.GetMeasure(id);
        return m ? qern::dto::ParseDocument<Measure>(qern::dto::WriteDocument(*m)) : nullptr;
    }

    TScreenTestContext kit;
    TFakeFileScreenApplication files{kit};
    TFakeMeasureInfoView view;
    TIBF_File file;
    TIBF_Area hall;
    TIBF_AreaItem lamp;
    // Comes last because it is constructed with the view, the context and the application declared
    // above it, and so is destroyed before them.
    TControllerPopMeasureInfo controller{view, kit.Context(), files};
};

} // namespace

TEST(MeasureQualificationTexts, PreConditionResultByLevelsAndScope)
{
    struct Case {
        bool level1;
        bool level2;
        const char* scope;
        const char* text;
    };
    // level1 decides first: false gives the no-match text even with level2 true, as the Pumps row
    // shows. With level1 true, level2 picks between qualified and not matching. The scope appears
    // in the no-match text alone, in brackets, and an empty scope leaves the brackets out.
    const Case cases[] = {
        {true, true, "", "Qualified items are present in the file."},
        {true, true, "Lighting", "Qualified items are present in the file."},
        {true, false, "", "Applicable Items are present in File but precondition does not match."},
        {true, false, "Lighting", "Applicable Items are present in File but precondition does not match."},
        {false, false, "", "There are no matching items in the File."},
        {false, false, "Lighting", "There are no matching (Lighting) items in the File."},
        {false, true, "Pumps", "There are no matching (Pumps) items in the File."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PreConditionResultText(c.level1, c.level2, QString::fromLatin1(c.scope)),
                  QString::fromLatin1(c.text));
    }
}

TEST(MeasureQualificationTexts, PostConditionResultByPreQualificationAndLevels)
{
    struct Case {
        bool preQualified;
        bool scopeLevel;
        bool conditionLevel;
        const char* scope;
        const char* text;
    };
    // A measure that is not pre qualified gets that answer even when both levels hold. Past that,
    // scopeLevel false speaks of missing items and names the scope if there is one, while
    // conditionLevel false with items present speaks of the condition.
    const Case cases[] = {
        {false, true, true, "Lighting", "Measure is not pre qualified."},
        {true, true, true, "Lighting", "Measure is post qualified."},
        {true, true, false, "", "Recommended Items are present in File but postcondition does not match."},
        {true, false, false, "", "There are no matching recommended items in the File."},
        {true, false, false, "LED", "There are no matching (LED) recommended items in the File."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PostConditionResultText(c.preQualified, c.scopeLevel, c.conditionLevel, QString::fromLatin1(c.scope)),
                  QString::fromLatin1(c.text));
    }
    EXPECT_EQ(ConditionScopeText(QString()), QStringLiteral("All Items"));
    EXPECT_EQ(ConditionScopeText(QStringLiteral("scopeFile")), QStringLiteral("scopeFile"));
}

TEST(ControllerPopMeasureInfo, ShowsTheMeasureAndHowTheFileQualifiesForIt)
{
    MeasureInfoFixture f;
    struct Case {
        const char* name;
        const char* preScope;
        const char* preCondition; // parse tree JSON, or none
        const char* preResult;
        const char* postResult;
    };
    // Traced against the lamp of class Lighting: an empty scope without a condition lets it
    // through; scope Pumps finds nothing, so the text names Pumps; scope Lighting finds it, but
    // Area.Name is Hall, not Nope. In the last two rows the failed pre-qualification settles the
    // post result, though the measure has no post condition.
    const Case cases[] = {
        {"no conditions", "", nullptr, "Qualified items are present in the file.", "Measure is post qualified."},
        {"no item of the class", "Pumps", nullptr, "There are no matching (Pumps) items in the File.",
         "Measure is not pre qualified."},
        {"the condition fails", "Lighting", kAreaIsNope,
         "Applicable Items are present in File but precondition does not match.", "Measure is not pre qualified."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto measure = NewMeasure(QStringLiteral("t1"), QStringLiteral("Lighting upgrade"));
        measure->preConditionScope = QString::fromLatin1(c.preScope);
        if (c.preCondition) {
            // The tree stays null for rows without a condition; a missing tree counts as met and
            // is shown as the expression true.
            measure->preConditionParseTree = std::make_unique<Expression>();
            Expression::Fields().Read(*measure->preConditionParseTree,
                                      qern::json::ParseJsonObject(QString::fromLatin1(c.preCondition)));
        }
        measure->lifeTimeInYears = 12.5;
        f.Show(*measure);
        EXPECT_EQ(f.view.fields.preConditionResult, QString::fromLatin1(c.preResult));
        EXPECT_EQ(f.view.fields.postConditionResult, QString::fromLatin1(c.postResult));
        EXPECT_EQ(f.view.fields.name, QStringLiteral("Lighting upgrade"));
        EXPECT_EQ(f.view.fields.expectedUsefulLifeYears, QStringLiteral("12.5"));
        EXPECT_EQ(f.view.fields.postConditionExpression, QStringLiteral("true"));
        EXPECT_EQ(f.view.fields.preConditionExpression == QStringLiteral("true"), c.preCondition == nullptr);
        EXPECT_EQ(f.view.fields.preConditionScope, c.preScope[0] ? QString::fromLatin1(c.preScope) : "All Items");
        EXPECT_EQ(f.view.fields.postConditionScope, QStringLiteral("All Items"));
    }
    EXPECT_EQ(f.files.centredPopOvers.back(), QSize(600, 800));
}

TEST(ControllerPopMeasureInfo, ATemplateIsReadOnlyAndLeavingStoresNothing)
{
    MeasureInfoFixture f;
    const QString before = *f.file.FileMeasures();
    // Shares its id with a stored measure, so a write by id would find a target. The template flag
    // alone has to stop it.
    auto measure = f.Stored(QStringLiteral("m2")); // a template with an id of the file's
    // Single area and several scope measures would otherwise open both panels, so their being
    // hidden below is the template's doing.
    measure->isSingleAreaMeasure = true;
    measure->scopeHandling = std::make_unique<MeasureScopeHandling>();
    measure->scopeHandling->allowItemsFromMultipleMeasures = true;
    f.Show(*measure, true);
    EXPECT_EQ(f.view.editing, TMeasureInfoEditing::ReadOnly);
    EXPECT_FALSE(f.view.targetAreaVisible);
    EXPECT_FALSE(f.view.scopesVisible);
    f.view.texts.comment = QStringLiteral("typed anyway");
    f.controller.BeforeLeaveView();
    EXPECT_EQ(*f.file.FileMeasures(), before);
    EXPECT_EQ(f.kit.application.updateHashCalls, 0);
}

TEST(ControllerPopMeasureInfo, ALockedMeasureStoresItsCommentAndTheOtherTextsUnchanged)
{
    MeasureInfoFixture f;
    f.Show(*f.Stored(QStringLiteral("m1")));
    EXPECT_EQ(f.view.editing, TMeasureInfoEditing::CommentOnly);
    EXPECT_EQ(f.view.fields.description, QStringLiteral("Tune the boiler.\r\nCheck the burner."));
    f.view.texts.comment = QStringLiteral("Burner replaced in 2019");
    f.view.texts.expectedUsefulLifeYears = QStringLiteral("99"); // read-only: not taken
    f.controller.BeforeLeaveView();

    auto stored = f.Stored(QStringLiteral("m1"));
    EXPECT_EQ(stored->userRemark, QStringLiteral("Burner replaced in 2019"));
    // Starts from the original text, takes over the one field that may change, and compares whole
    // documents. That covers the useful life too: the typed 99 must leave 12.5 in place, and the
    // second measure must be as it was.
    auto expected = qern::dto::ParseDocument<TMeasures>(FileMeasuresText());
    expected->items[0]->userRemark = stored->userRemark;
    EXPECT_EQ(*f.file.FileMeasures(), qern::dto::WriteDocument(*expected)); // nothing else changed
    EXPECT_EQ(f.kit.application.updateHashCalls, 1);
}

TEST(ControllerPopMeasureInfo, AFreeMeasureStoresTheSevenTextsAndAUsefulLifeThatIsANumber)
{
    MeasureInfoFixture f;
    f.Show(*f.Stored(QStringLiteral("m2")));
    EXPECT_EQ(f.view.editing, TMeasureInfoEditing::All);
    // Filled by position: name, description, code, type, pre, post, comment, useful life, as in
    // ShowMeasure.
    f.view.texts
        = {QStringLiteral("LED high bay"), QStringLiteral("d"),    QStringLiteral("LED-7"), QStringLiteral("Lighting"),
           QStringLiteral("pre"),          QStringLiteral("post"), QStringLiteral("c"),     QStringLiteral("20.5")};
    f.controller.BeforeLeaveView();
    auto stored = f.Stored(QStringLiteral("m2"));
    const QStringList texts{stored->title,        stored->description,   stored->uniqueMeasureCode, stored->measureType,
                            stored->preCondition, stored->postCondition, stored->userRemark};
    EXPECT_EQ(texts, (QStringList{"LED high bay", "d", "LED-7", "Lighting", "pre", "post", "c"}));
    EXPECT_EQ(stored->lifeTimeInYears, 20.5);
    EXPECT_EQ(f.Stored(QStringLiteral("m1"))->userRemark, QStringLiteral("Old remark"));

    // A useful life that is no number of years keeps the stored one.
    for (const QString& text : {QString(), QStringLiteral("."), QStringLiteral("-3")}) {
        // The pop-over is left again without being entered anew; the controller still has m2, so
        // each pass goes to that measure. Empty and a lone point do not parse as a number, and -3
        // is no span of years, so 20.5 stays.
        SCOPED_TRACE(text.toStdString());
        f.view.texts.expectedUsefulLifeYears = text;
        f.controller.BeforeLeaveView();
        EXPECT_EQ(f.Stored(QStringLiteral("m2"))->lifeTimeInYears, 20.5);
    }
}

TEST(ControllerPopMeasureInfo, AnEmptyInputAfterAnotherMeasureClearsTheFormAndStoresNothing)
{
    for (const QString& input : {QString(), QStringLiteral("null")}) {
        SCOPED_TRACE(input.toStdString());
        MeasureInfoFixture f;
        const QString before = *f.file.FileMeasures();
        // A real measure goes in first so that there is something stale to clear: its id, name and
        // results.
        f.Show(*f.Stored(QStringLiteral("m1")));
        EXPECT_EQ(f.controller.MeasureID(), QStringLiteral("m1"));
        f.files.measureJSON = input;
        f.controller.BeforeEnterView();
        f.controller.AfterEnterView();
        EXPECT_TRUE(f.controller.MeasureID().isEmpty());
        EXPECT_TRUE(f.view.fields.name.isEmpty());
        EXPECT_TRUE(f.view.fields.preConditionResult.isEmpty());
        // Without a measure id there is nowhere to write the comment. Had the id m1 lingered, this
        // text would have replaced that measure's remark.
        f.view.texts.comment = QStringLiteral("typed into the empty form");
        f.controller.BeforeLeaveView();
        EXPECT_EQ(*f.file.FileMeasures(), before);
        EXPECT_EQ(f.kit.application.updateHashCalls, 0);
    }
}

TEST(ControllerPopMeasureInfo, TargetAreaByExactBracedCompareID)
{
    struct Case {
        bool singleArea;
        QString areaID;
        bool visible;
        QStringList shown;
    };
    // Visibility follows isSingleAreaMeasure alone; the id decides only whether a name is listed.
    // An id unknown to the file, an empty one or one in another letter case keeps the panel
    // visible with an empty list. The lower-case row is the same GUID as the hall's and still
    // misses, because texts are compared.
    const Case cases[] = {
        {true, kHallID, true, {QStringLiteral("Hall")}},
        {true, kHallID.toLower(), true, {}}, // compared exactly
        {true, QStringLiteral("{00000000-0000-0000-0000-0000000000AA}"), true, {}},
        {true, QString(), true, {}},
        {false, kHallID, false, {}},
    };
    MeasureInfoFixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.areaID.toStdString());
        auto measure = NewMeasure(QStringLiteral("m3"), QStringLiteral("Hall lighting"));
        measure->isSingleAreaMeasure = c.singleArea;
        measure->singleAreaID = c.areaID;
        f.Show(*measure);
        EXPECT_EQ(f.view.targetAreaVisible, c.visible);
        EXPECT_EQ(f.view.targetAreas, c.shown);
    }
}

TEST(ControllerPopMeasureInfo, ScopeListIsExistingItemsThenTheScopeMeasuresFound)
{
    MeasureInfoFixture f;
    auto measure = NewMeasure(QStringLiteral("m3"), QStringLiteral("Controls"));
    // The list follows this order, not the file's: m2 comes before m1 here although the file
    // stores m1 first. The id that matches no measure is dropped without leaving a blank line.
    measure->scopeMeasureIDs = {QStringLiteral("unknown"), QStringLiteral("m2"), QStringLiteral("m1")};
    f.Show(*measure);
    EXPECT_FALSE(f.view.scopesVisible); // no scope handling

    measure->scopeHandling = std::make_unique<MeasureScopeHandling>();
    measure->scopeHandling->allowExistingItems = true;
    f.Show(*measure);
    EXPECT_FALSE(f.view.scopesVisible); // items from one measure only

    measure->scopeHandling->allowItemsFromMultipleMeasures = true;
    f.Show(*measure);
    EXPECT_TRUE(f.view.scopesVisible);
    EXPECT_EQ(f.view.scopes, (QStringList{"Existing Items", "LED retrofit", "Boiler tune-up"}));

    // This flag puts Existing Items in front as an entry of its own; without it the measures found
    // stay, in the same order.
    measure->scopeHandling->allowExistingItems = false;
    f.Show(*measure);
    EXPECT_EQ(f.view.scopes, (QStringList{"LED retrofit", "Boiler tune-up"}));
}
