// The energy-reduction override pop-over without a display: the editor's
// rows and the text it writes back, and the controller's Update and Cancel
// over a file's TransformationGroups.

#include "screens/files/popovers/ControllerPopOverrideControlEnergyReduction.h"
#include "proposal_dto/DocumentText.h"
#include "screens/files/home/HomeFixture.h"

#include <gtest/gtest.h>

namespace {

// Keeps the rows it was shown and one text per row. customValues is refilled on each showing, so a
// test types its values after opening, and their position ties them to the rows. updateEnabled
// starts as true so that false can come only from the controller.
class TFakeEnergyReductionView : public IPopOverrideControlEnergyReductionView {
public:
    void ShowEnergyReductionRows(const std::vector<TEnergyReductionRow>& value) override
    {
        rows = value;
        customValues.clear();
        for (const TEnergyReductionRow& row : rows)
            customValues << row.customValue;
    }
    void SetUpdateEnabled(bool enabled) override { updateEnabled = enabled; }
    QStringList CustomValueTexts() const override { return customValues; }

    std::vector<TEnergyReductionRow> rows;
    QStringList customValues; // as the user left them
    bool updateEnabled = true;
};

// Two proposals' groups; the second has overrides for Lighting (12) and
// HVAC (none). Written with blanks, as no writer of ours would.
const QString kTwoGroups
    = QStringLiteral(R"({ "items": [ {"id":"g1","name":"Base","chosen":true},)"
                     R"( {"id":"g2","name":"Retrofit","controlEnergyReductionOverride":)"
                     R"({"overrides":[{"tag":"Lighting","value":12},{"tag":"HVAC","value":-1}]}} ] })");

std::vector<TEnergyReductionRow> RowsOf(const QString& groups, int index,
                                        const std::vector<TAggregatedEnergyEntry>& entries = {})
{
    // The file is local, which works because the rows are returned by value and outlive it.
    TIBF_File file;
    file.SetTransformationGroups(groups);
    return TEnergyReductionEditorHelper(file, index, entries).Rows();
}

QStringList Captions(const std::vector<TEnergyReductionRow>& rows)
{
    QStringList captions;
    for (const TEnergyReductionRow& row : rows)
        captions << row.caption;
    return captions;
}

struct EnergyFixture {
    EnergyFixture()
    {
        file.SetTransformationGroups(kTwoGroups);
        kit.selection.SetCurrentFile(&file);
        // Index 1 is g2, the group that has overrides. A test that wants another group sets the
        // index before Open.
        kit.selection.SetCurrentProposalIndex(1);
        kit.presentation.RegisterViewController(TViewEnum::Home, &home);
        kit.presentation.RegisterViewController(TViewEnum::PopOverrideControlEnergyReduction, &controller);
        // Home is presented first so that the pop-over has a screen to go back to when Update or
        // Cancel closes it.
        kit.presentation.PresentView(TViewEnum::Home);
    }
    // A failed ASSERT ends this function only; the calling test would run on.
    void Open() { ASSERT_TRUE(kit.presentation.PresentView(TViewEnum::PopOverrideControlEnergyReduction)); }

    TScreenTestContext kit;
    TFakeFileScreenApplication files{kit};
    TFakeEnergyReductionView view;
    TStubScreen home;
    TIBF_File file;
    TControllerPopOverrideControlEnergyReduction controller{view, kit.Context(), files};
};

} // namespace

TEST(EnergyReductionEditorHelper, EmptyTextsStartFromAnEmptyDocumentWithNothingToEdit)
{
    for (const QString& text : {QString(), QStringLiteral("null")}) {
        SCOPED_TRACE(text.toStdString());
        TIBF_File file;
        file.SetTransformationGroups(text);
        // Index 0 is already out of range in a document without groups, so the Lighting entry
        // produces no row. Writing still gives a complete empty document, not the empty text or
        // null that came in.
        TEnergyReductionEditorHelper helper(file, 0, {{QStringLiteral("Lighting"), 0.9, 0.5}});
        EXPECT_FALSE(helper.HasGroup());
        EXPECT_TRUE(helper.Rows().empty());
        EXPECT_EQ(helper.EnergyReductionJSON({}), QStringLiteral(R"({"items":[]})"));
    }
}

TEST(EnergyReductionEditorHelper, RowsAreTheGroupsOverridesWithTheNewTagsAppendedOnce)
{
    // A group without overrides gets a list: only the input's tags.
    EXPECT_EQ(Captions(RowsOf(kTwoGroups, 0, {{QStringLiteral("Pumps")}})),
              QStringList{QStringLiteral("Pumps energy reduction:")});
    EXPECT_TRUE(RowsOf(kTwoGroups, 0).empty());
    // "lighting" is the stored "Lighting": not added twice.
    const auto rows
        = RowsOf(kTwoGroups, 1, {{QStringLiteral("lighting"), 0.8, 0.5}, {QStringLiteral("Fans"), 1, 0.75}});
    // Stored overrides come first in their own order, then tags that are new. The match ignores
    // case and the stored spelling stays, so lighting feeds the Lighting row with its figures.
    EXPECT_EQ(Captions(rows),
              (QStringList{QStringLiteral("Lighting energy reduction:"), QStringLiteral("HVAC energy reduction:"),
                           QStringLiteral("Fans energy reduction:")}));
    // The proposal's 0.5 is a reduction of (1 - 0.5) * 100 = 50, the original's 0.8 one of 20; the
    // difference is 30. Fans below go from 1 to 0.75, so 25 less 0.
    EXPECT_EQ(rows[0].calculated, QStringLiteral("30")); // 50 - 20
    EXPECT_EQ(rows[0].customValue, QStringLiteral("12"));
    EXPECT_EQ(rows[1].calculated, QStringLiteral("0")); // no input for the tag
    EXPECT_EQ(rows[1].customValue, QString()); // -1: no custom value
    EXPECT_EQ(rows[2].calculated, QStringLiteral("25"));
    EXPECT_EQ(rows[2].customValue, QString());
}

TEST(EnergyReductionEditorHelper, CalculatedValueIsTheProposalsReductionLessTheOriginalOne)
{
    struct Case {
        double original;
        double proposal;
        const char* shown;
    };
    // With 0.5 and 0.8 the original reduces by 50 and the proposal by 20, so the result is -30: it
    // is not cut off at zero. The last row pins the text to fifteen significant digits.
    const Case cases[] = {
        {1, 1, "0"},       {1, 0.9, "10"}, {0.9, 0.6, "30"},
        {0.5, 0.8, "-30"}, {1, 0, "100"},  {1, 2.0 / 3, "33.3333333333333"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const TAggregatedEnergyEntry entry{QStringLiteral("t"), c.original, c.proposal};
        // Compared as text, since differences of fractions such as 0.9 and 0.6 need not be exact
        // in binary; the formatting rounds that away.
        EXPECT_EQ(qern::FloatToStr(CalculatedEnergyReduction(entry)), QString::fromLatin1(c.shown));
    }
}

TEST(EnergyReductionEditorHelper, CustomTextsAreStoredAsTypedOrAsNoValue)
{
    struct Case {
        const char* text;
        double stored;
        const char* shownNextTime;
    };
    // -1 is the stored mark for no custom value and shows as an empty text next time. Blank and
    // unreadable texts end up there, while 0 is a value of its own and is kept. 250 is stored as
    // typed, with no upper limit at 100.
    const Case cases[] = {
        {"12", 12, "12"}, {"250", 250, "250"}, {"0", 0, "0"},       {"", -1, ""},
        {"  ", -1, ""},   {"abc", -1, ""},     {"7.5", 7.5, "7.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TIBF_File file;
        file.SetTransformationGroups(kTwoGroups);
        TEnergyReductionEditorHelper helper(file, 1);
        // Texts are matched to rows by position; the constant 5 for HVAC shows that an unreadable
        // first text does not disturb the next row.
        file.SetTransformationGroups(helper.EnergyReductionJSON({QString::fromLatin1(c.text), QStringLiteral("5")}));
        auto groups = qern::dto::ParseDocument<TransformationGroups>(file.TransformationGroups());
        const auto& overrides = groups->items[1]->controlEnergyReductionOverride->overrides;
        EXPECT_EQ(overrides[0]->value, c.stored);
        EXPECT_EQ(overrides[1]->value, 5);
        EXPECT_EQ(RowsOf(file.TransformationGroups(), 1)[0].customValue, QString::fromLatin1(c.shownNextTime));
    }
}

TEST(ControllerPopOverrideControlEnergyReduction, OpensCentredWithTheCurrentProposalsRows)
{
    EnergyFixture f;
    f.Open();
    EXPECT_EQ(f.files.centredPopOvers, std::vector<QSize>{QSize(600, 680)});
    EXPECT_EQ(Captions(f.view.rows),
              (QStringList{QStringLiteral("Lighting energy reduction:"), QStringLiteral("HVAC energy reduction:")}));
    EXPECT_TRUE(f.view.updateEnabled);
    EXPECT_FALSE(TControllerPopOverrideControlEnergyReduction::CalloutInfo().findBestPosition);
    EXPECT_TRUE(TControllerPopOverrideControlEnergyReduction::CalloutInfo().hideCallout);
}

TEST(ControllerPopOverrideControlEnergyReduction, UpdateStoresTheCustomValuesSavesAndGoesBack)
{
    EnergyFixture f;
    f.Open();
    // An empty text takes away the stored 12, and HVAC gets its first value.
    f.view.customValues = QStringList{QString(), QStringLiteral("250")};
    f.controller.Update();
    // The whole document is rewritten compactly, blanks gone and absent members filled with
    // defaults: g1 gains an empty description and a null override although it was not edited.
    EXPECT_EQ(f.file.TransformationGroups(),
              QStringLiteral(R"({"items":[{"id":"g1","name":"Base","description":"","chosen":true,)"
                             R"("transformationsV1":[],"controlEnergyReductionOverride":null},)"
                             R"({"id":"g2","name":"Retrofit","description":"","chosen":false,"transformationsV1":[],)"
                             R"("controlEnergyReductionOverride":{"overrides":[{"tag":"Lighting","value":-1},)"
                             R"({"tag":"HVAC","value":250}]}}]})"));
    EXPECT_EQ(f.kit.application.updateHashCalls, 1);
    EXPECT_TRUE(f.kit.presentation.IsWaitSwitchUnderWay()); // going back
}

TEST(ControllerPopOverrideControlEnergyReduction, CancelAndAMissingGroupStoreNothing)
{
    {
        EnergyFixture f; // Cancel after editing
        f.Open();
        f.view.customValues = QStringList{QStringLiteral("40"), QStringLiteral("50")};
        f.controller.Cancel();
        // Any write would have removed the blanks of kTwoGroups, so exact equality shows that
        // nothing was written, not even the same data.
        EXPECT_EQ(f.file.TransformationGroups(), kTwoGroups);
        EXPECT_EQ(f.kit.application.updateHashCalls, 0);
        EXPECT_TRUE(f.kit.presentation.IsWaitSwitchUnderWay());
    }
    // One index before and one after the valid 0 and 1.
    for (int index : {-1, 2}) {
        SCOPED_TRACE(index);
        EnergyFixture f;
        f.kit.selection.SetCurrentProposalIndex(index);
        f.Open();
        EXPECT_TRUE(f.view.rows.empty());
        EXPECT_FALSE(f.view.updateEnabled);
        // Called directly although the button is disabled: without a group, Update itself leaves
        // the file alone.
        f.controller.Update();
        EXPECT_EQ(f.file.TransformationGroups(), kTwoGroups);
        EXPECT_EQ(f.kit.application.updateHashCalls, 0);
    }
}
