/*
 * Checks rows that carry several buttons and detail texts at three levels: which appearances the
 * registry holds, where each layout puts its parts, and what a list set up with them builds,
 * reports and draws. The fixture registers the appearances before each test, since the lists pick
 * them by name, and removes them afterwards. The layout, click and setup tests drive a
 * FakeListView and read computed offsets or recorded clicks without painting. The two figure tests
 * use a real TQXListView and render it first, because they read the text layouts the buttons hold
 * after drawing.
 */
#include "components/listview/appearances/MultiDetailAppearances.h"
#include "FakeListView.h"
#include "components/controls/ComponentFonts.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/ListViewSetups.h"
#include "components/listview/TextLayout.h"
#include "components/listview/appearances/ProgramListItemObjects.h"

#include <gtest/gtest.h>

namespace {

// The program's appearances registered as at start-up, and taken away again
// so the other tests see the registry as the list view alone leaves it.
struct MultiDetailAppearances : ::testing::Test {
    void SetUp() override { RegisterMultiDetailAppearances(); }
    // Also runs after the test that has already unregistered the group itself, so a second call in
    // a row has to be harmless.
    void TearDown() override { UnregisterMultiDetailAppearances(); }
};

// Switches the list to the named appearance, casts the list's row appearance to the expected class
// and lays it out. The list's Width and Spaces have to be set before the call, because UpdateSizes
// computes the offsets the tests read.
template <typename T>
T& Select(FakeListView& list, const char* name)
{
    list.SetItemAppearanceName(QString::fromLatin1(name));
    auto* appearance = dynamic_cast<T*>(list.ItemObjects());
    EXPECT_NE(appearance, nullptr) << name;
    appearance->UpdateSizes();
    return *appearance;
}

// Reads the offset computed by the layout, not the configured PlaceOffset that the setup test
// looks at.
double X(const TQXCommonObjectAppearance* a) { return a->ActualPlaceOffset().x(); }

// Returned as a QObject pointer because SetDataObject takes the data in that form. Visible has to
// be set, since a button refuses presses while its data hides it.
std::unique_ptr<QObject> VisibleButton()
{
    auto data = std::make_unique<TQXActionButtonInstanceData>();
    data->Visible = true;
    data->BackgroundGlyph = QStringLiteral("C");
    data->ForegroundGlyph = QStringLiteral("q");
    return data;
}

} // namespace

TEST_F(MultiDetailAppearances, RegisteredInOrderUnderTheirUnit)
{
    // Keeps only the entries of this unit, since the registry also holds others such as
    // "ListItem". The pairs stay in registry order, so the comparison fails on a changed order as
    // well as on a changed name or option.
    std::vector<std::pair<QString, unsigned>> found;
    for (const TRegisteredAppearance& entry : QXAppearanceRegistry::GetRegisteredAppearances())
        if (entry.UnitName == kMultiDetailUnitName)
            found.push_back({entry.Name, entry.Options});
    const std::vector<std::pair<QString, unsigned>> expected{
        {QStringLiteral("MultiDetailItem"), 4},          {QStringLiteral("MultiDetailItemDelete"), 8},
        {QStringLiteral("MultiDetailItemShowCheck"), 8}, {QStringLiteral("HomeListItem"), 4},
        {QStringLiteral("UpdateItemCountListItem"), 4},  {QStringLiteral("AssignToAreaItem"), 4},
    };
    EXPECT_EQ(found, expected);
    // "ListItem" stays the default row appearance.
    EXPECT_EQ(QXAppearanceRegistry::FindByOption(RegisterDefaultItem), &TListItemAppearance::StaticClass());
    // The name is given in lower case although it is registered as "MultiDetailItemDelete", so the
    // lookup has to ignore case.
    EXPECT_EQ(QXAppearanceRegistry::FindByDisplayName(QStringLiteral("multidetailitemdelete")),
              &TQXMultiDetailDeleteAppearance::StaticClass());

    UnregisterMultiDetailAppearances(); // all six go as a group
    for (const TRegisteredAppearance& entry : QXAppearanceRegistry::GetRegisteredAppearances())
        EXPECT_NE(entry.UnitName, kMultiDetailUnitName) << entry.Name.toStdString();
}

TEST_F(MultiDetailAppearances, Layouts)
{
    FakeListView list;
    // Zero margins make the offsets below count from the row's bare edges, and the background then
    // fills the full 400.
    list.Spaces = QMarginsF(0, 0, 0, 0);
    list.Width = 400;
    auto& multi = Select<TQXMultiDetailItemAppearance>(list, "MultiDetailItem");
    EXPECT_FALSE(multi.Checkbox()->Visible());
    EXPECT_EQ(X(multi.ActionButtonLeft()), -3);
    // The three buttons on the right stand 70 apart, at 335, 265 and 195, and the outermost starts
    // 65 before the row's end at 400.
    EXPECT_EQ(X(multi.ActionButtonRight()), 335);
    EXPECT_EQ(X(multi.ActionButtonMiddleRight()), 265);
    EXPECT_EQ(X(multi.ActionButtonMiddleLeft()), 195);
    EXPECT_EQ(X(multi.Text()), 82);
    // The text starts at 82 and ends at 82 + 103 = 185, which leaves 10 before the middle-left
    // button at 195.
    EXPECT_EQ(multi.Text()->InternalWidth(), 103);
    EXPECT_EQ(X(multi.MultiDetail2()), 82);
    EXPECT_EQ(multi.Background()->InternalWidth(), 400);
    // A hidden left button closes the gap: the main text moves to the glyph button's width (hidden: 0).
    multi.ActionButtonLeft()->SetVisible(false);
    // Lays the row out again with the button hidden. The right end of the text stays at 185, so
    // its width grows from 103 to 185 as its start moves from 82 to 0.
    multi.UpdateSizes();
    EXPECT_EQ(X(multi.Text()), 0);
    EXPECT_EQ(multi.Text()->InternalWidth(), 185);

    list.Width = 300;
    auto& assign = Select<TQXAssignToAreaAppearance>(list, "AssignToAreaItem");
    EXPECT_EQ(X(assign.ActionButtonMultiplicity()), 5);
    EXPECT_EQ(X(assign.Text()), 29);
    // From 29 the text runs to 295, 5 short of the row's width of 300, the same distance the
    // multiplicity button keeps on the left.
    EXPECT_EQ(assign.Text()->InternalWidth(), 266);

    auto& count = Select<TQXUpdateItemCountAppearance>(list, "UpdateItemCountListItem");
    EXPECT_EQ(X(count.ActionButtonRight()), 271);
    EXPECT_EQ(X(count.ActionButtonMiddleRight()), 237);
    EXPECT_EQ(X(count.ItemCount()), 187);
    EXPECT_EQ(X(count.ActionButtonMiddleLeft()), 127);
    EXPECT_EQ(X(count.ActionButtonLeft()), 103); // overlaps the middle-left button by 5, as laid out
    EXPECT_EQ(X(count.Text()), 24);
    // The text ends at 24 + 79 = 103, exactly where the left button begins.
    EXPECT_EQ(count.Text()->InternalWidth(), 79);

    list.Width = 400;
    auto& home = Select<TQXHomeListItemAppearance>(list, "HomeListItem");
    EXPECT_EQ(X(home.ActionButtonRight()), 335);
    EXPECT_EQ(home.ActionButtonRight()->ActualPlaceOffset().y(), -12);
    EXPECT_EQ(X(home.Text()), 20);
    // Written as a sum to show what is kept clear: the text starts at 20 and ends at 400 - 65 - 65
    // - 8 = 262, so it is 242 wide.
    EXPECT_EQ(home.Text()->InternalWidth(), 400 - 20 - 65 - 65 - 8);
    EXPECT_EQ(X(home.Tag()), 20);
}

TEST_F(MultiDetailAppearances, RowsBuildTheirDrawablesAndReportClicks)
{
    FakeListView list;
    // With the appearance chosen before the row is added, the row already has its drawables when
    // they are listed below; no painting is needed to create them.
    list.SetItemAppearanceName(QStringLiteral("MultiDetailItem"));
    TQXListViewItem* row = list.Items().Add();
    row->SetText(QStringLiteral("Kitchen"));
    row->SetData(QStringLiteral("det1"), QStringLiteral("3 items"));
    std::vector<QString> names;
    for (int i = 0; i < row->Objects()->Count(); ++i)
        names.push_back(row->Objects()->GetObject(i)->Name);
    // Comparing vectors checks the order as well as the presence of the parts, so a changed
    // creation order fails here too.
    EXPECT_EQ(names,
              (std::vector<QString>{"Background", "T", "det1", "det2", "TagObject", "ButtonLeft", "ButtonRight",
                                    "ButtonMiddleRight", "ButtonMiddleLeft", "Checkbox", "I"}));

    auto* button = row->Objects()->FindObjectT<TQXListItemActionButton>(QStringLiteral("ButtonRight"));
    ASSERT_NE(button, nullptr);
    // The button needs visible data before it accepts a press, and its rectangle is set by hand
    // because this test never draws the row. The point 320, 30 lies inside the area from 300 to
    // 340 across and 10 to 50 down.
    row->SetDataObject(QStringLiteral("ButtonRight"), VisibleButton());
    button->LocalRect = QRectF(300, 10, 40, 40);
    button->MouseDown(TMouseButton::Left, {}, {320, 30});
    button->MouseUp(TMouseButton::Left, {}, {320, 30});
    EXPECT_EQ(list.ButtonClicks, (std::vector<TQXListItemSimpleControl*>{button}));

    // The edit variant of the same family refreshes the drawables; the file list's rebuilds them.
    TQXListItemObject* before = row->Objects()->FindObject(QStringLiteral("ButtonRight"));
    list.SetItemAppearanceName(QStringLiteral("MultiDetailItemDelete"));
    // Compared by address, so an equal but newly created drawable would fail.
    EXPECT_EQ(row->Objects()->FindObject(QStringLiteral("ButtonRight")), before);
    list.SetItemAppearanceName(QStringLiteral("HomeListItem"));
    EXPECT_NE(row->Objects()->FindObject(QStringLiteral("TextBottom")), nullptr);
    // The new appearance has no such part, so its absence shows that the old set was replaced and
    // not merely added to. Pointers taken before this switch should not be used after it.
    EXPECT_EQ(row->Objects()->FindObject(QStringLiteral("ButtonLeft")), nullptr);
}

TEST_F(MultiDetailAppearances, ListSetupsShowOnlyTheButtonsAskedFor)
{
    FakeListView list;
    // One call sets the row and edit appearances, both heights, the header and the colours. The
    // flags name the buttons to show; those left out, here the left one and the two middle ones,
    // end up hidden.
    TGenericListViewSetup(list, 0xFF111111, 0xFF222222, Checkbox | ActionButtonRight);
    auto* item = dynamic_cast<TQXMultiDetailItemAppearance*>(list.ItemObjects());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(list.ItemHeight(), 90);
    EXPECT_EQ(list.ItemEditHeight(), 90);
    EXPECT_EQ(list.HeaderAppearanceProperties().AppearanceClass(), &TListHeaderObjects::StaticClass());
    EXPECT_TRUE(item->Checkbox()->Visible());
    EXPECT_TRUE(item->ActionButtonRight()->Visible());
    EXPECT_FALSE(item->ActionButtonLeft()->Visible());
    EXPECT_FALSE(item->ActionButtonMiddleLeft()->Visible());
    EXPECT_FALSE(item->ActionButtonMiddleRight()->Visible());
    EXPECT_EQ(item->Checkbox()->AppearanceData()->BackGroundGlyphSize, 24);
    EXPECT_EQ(item->ActionButtonRight()->AppearanceData()->borderStrokeDash, TStrokeDash::Dot);
    EXPECT_EQ(item->Tag()->AppearanceData()->Gap, 8);
    // The first colour passed to the setup arrives here as the line colour of the tags.
    EXPECT_EQ(item->Tag()->AppearanceData()->BackgroundLineColor, 0xFF111111u);
    // The edit appearance is held apart from the row appearance but has the same class. Its text
    // is checked by the configured offset, not by a computed one.
    auto* edit = dynamic_cast<TQXMultiDetailItemAppearance*>(list.ItemEditAppearanceProperties().Objects());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Text()->PlaceOffset().x(), 95);
    EXPECT_TRUE(edit->GlyphButton()->Visible());

    // Checked rows: a "Checkbox" button showing "U".
    TQXListViewItem* row = list.Items().Add();
    // Three states are tried in turn: no check data at all, data with another glyph, and data with
    // "U". Only the last counts as checked.
    EXPECT_FALSE(HasCheckedListItem(list));
    auto unchecked = std::make_unique<TQXActionButtonInstanceData>();
    unchecked->ForegroundGlyph = QStringLiteral("%");
    row->SetDataObject(QStringLiteral("Checkbox"), std::move(unchecked));
    EXPECT_FALSE(HasCheckedListItem(list));
    auto checked = std::make_unique<TQXActionButtonInstanceData>();
    checked->ForegroundGlyph = QStringLiteral("U");
    // The check goes on a second row while the first still holds "%", so the search has to pass
    // over an unchecked row instead of stopping there.
    list.Items().Add()->SetDataObject(QStringLiteral("Checkbox"), std::move(checked));
    EXPECT_TRUE(HasCheckedListItem(list));

    // The file list: rows 120 high without check boxes.
    FakeListView files;
    THomeListViewSetup(files, 0, 0);
    EXPECT_EQ(files.ItemHeight(), 120);
    EXPECT_NE(dynamic_cast<TQXHomeListItemAppearance*>(files.ItemObjects()), nullptr);
    // A row without check data has to give false and not fail on the absent data.
    files.Items().Add();
    EXPECT_FALSE(HasCheckedListItem(files));
}

// A total past what the figures hold, said in words in the count's disc:
// the words on a line of their own over the figure's groups, large enough to
// read, never one line shrunk to a few pixels.
TEST_F(MultiDetailAppearances, AFigureInWordsInTheDiscKeepsItsWordsOverItsGroups)
{
    // The fonts have to be loaded before anything is drawn, because the font size and line breaks
    // checked below depend on how large the text measures.
    LoadComponentFonts();
    TQXListView list;
    list.resize(768, 600);
    TGenericListViewSetup(list, 0xFFFFFFFF, 0xFFDCECFF, ActionButtonMiddleLeft);
    TQXListViewItem* row = list.Items().Add();
    row->SetText(QStringLiteral("T8 fluorescent troffer 2x4, 3-lamp"));
    // The figure travels as ForegroundGlyph and the caption as Text, so the long wording lands in
    // the disc, where other buttons show a single glyph.
    auto count = std::make_unique<TQXActionButtonInstanceData>();
    count->Visible = true;
    count->Text = QStringLiteral("Items");
    count->BackgroundGlyph = QStringLiteral("C");
    count->ForegroundGlyph = QStringLiteral("more than 9,007,199,254,740,991");
    row->SetDataObject(QStringLiteral("ButtonMiddleLeft"), std::move(count));
    list.show();
    (void)list.grab(); // draws the row

    const auto* button = row->Objects()->FindObjectT<TQXListItemActionButton>(QStringLiteral("ButtonMiddleLeft"));
    ASSERT_NE(button, nullptr);
    const TQXTextLayout* drawn = button->FigureLayout();
    ASSERT_NE(drawn, nullptr);
    QStringList lines = drawn->DisplayText().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2) << drawn->DisplayText().toStdString();
    // takeFirst also removes the words, so the join below sees only the figure. That figure may
    // break over several lines; with breaks and separators taken out, its digits have to come back
    // in full.
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("more than"));
    EXPECT_EQ(lines.join(QString()).remove(kFigureGroupSeparator), QStringLiteral("9007199254740991"));
    // A floor for the size: without it, a text shrunk until it fits would pass the two box checks
    // that follow, which tolerate an overrun of up to 1.
    EXPECT_GE(drawn->FontSize, 8);
    EXPECT_LE(drawn->TextSize().width(), drawn->MaxSize.width() + 1);
    EXPECT_LE(drawn->TextSize().height(), drawn->MaxSize.height() + 1);
}

// The figures of a row's buttons, the largest count a box takes and a total
// built from such counts, are drawn whole in the lists' own look: the count
// in the disc ("This Area", "Used") and the caption of an area's count
// ("2147483647x"), never cut to "21474...".
TEST_F(MultiDetailAppearances, LargeFiguresInTheButtonsAreDrawnWhole)
{
    LoadComponentFonts();
    TQXListView list;
    list.resize(768, 600);
    TGenericListViewSetup(list, 0xFFFFFFFF, 0xFFDCECFF,
                          ActionButtonLeft | ActionButtonMiddleLeft | ActionButtonMiddleRight | ActionButtonRight);
    // 2147483647 is the largest signed 32-bit number and 25769803764 is twelve times that, so it
    // needs more than 32 bits. The single digit is the case that needs no shrinking.
    const QStringList figures{QStringLiteral("7"), QStringLiteral("2147483647"), QStringLiteral("25769803764")};
    for (const QString& figure : figures) {
        TQXListViewItem* row = list.Items().Add();
        row->SetText(QStringLiteral("Kitchen"));
        auto area = std::make_unique<TQXActionButtonInstanceData>();
        area->Visible = true;
        // Each figure is tried in two places: with an "x" as the caption of the left button, and
        // as the ForegroundGlyph in the disc of the middle-left one.
        area->Text = figure + QLatin1Char('x');
        area->BackgroundGlyph = QStringLiteral("C");
        area->ForegroundGlyph = QStringLiteral("v");
        row->SetDataObject(QStringLiteral("ButtonLeft"), std::move(area));
        auto count = std::make_unique<TQXActionButtonInstanceData>();
        count->Visible = true;
        count->Text = QStringLiteral("This Area");
        count->BackgroundGlyph = QStringLiteral("C");
        count->ForegroundGlyph = figure;
        row->SetDataObject(QStringLiteral("ButtonMiddleLeft"), std::move(count));
    }
    list.show();
    (void)list.grab(); // draws the rows

    // A failed ASSERT returns from this lambda alone, so the remaining layouts are still checked,
    // and the trace names the text concerned. Comparing the text catches a figure that was cut;
    // the size limits catch one that is whole but spills out of its box.
    const auto expectWhole = [](const TQXTextLayout* drawn, const QString& text) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_NE(drawn, nullptr);
        // Read as drawn, the thousands' spaces and line breaks left out.
        QString read = drawn->DisplayText();
        read.remove(kFigureGroupSeparator).remove(QLatin1Char('\n'));
        EXPECT_EQ(read, text);
        EXPECT_LE(drawn->TextSize().width(), drawn->MaxSize.width() + 1);
        EXPECT_LE(drawn->TextSize().height(), drawn->MaxSize.height() + 1);
    };
    for (int i = 0; i < figures.size(); ++i) {
        // The rows were added in the order of the figures, so one index serves both.
        TQXListViewItem* row = list.Items()[i];
        const auto* area = row->Objects()->FindObjectT<TQXListItemActionButton>(QStringLiteral("ButtonLeft"));
        const auto* count = row->Objects()->FindObjectT<TQXListItemActionButton>(QStringLiteral("ButtonMiddleLeft"));
        ASSERT_NE(area, nullptr);
        ASSERT_NE(count, nullptr);
        expectWhole(area->TextLayout(), figures[i] + QLatin1Char('x'));
        expectWhole(count->FigureLayout(), figures[i]);
        // The caption's plain space has to survive the removals in expectWhole, so this check
        // relies on kFigureGroupSeparator being something other than an ordinary space.
        expectWhole(count->TextLayout(), QStringLiteral("This Area"));
    }
    // A figure that fits keeps its size.
    EXPECT_EQ(list.Items()[0]
                  ->Objects()
                  ->FindObjectT<TQXListItemActionButton>(QStringLiteral("ButtonMiddleLeft"))
                  ->FigureLayout()
                  ->FontSize,
              18);
}
