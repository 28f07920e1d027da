/*
 * Builds detail views on real widgets from the mapping and program rules the fixture sets up, and
 * compares what they show with the item behind them. A generator with the one-column strategy
 * turns the mapped properties into expanders, lines and editors, and its adapter leads from a
 * property name to the editor made for it. Typing or choosing in an editor changes the item, and
 * reloading with another item points the same widgets at that one. Order matters: the mapping
 * comes first, then the program, then the layout, and the layout is cleared while the objects it
 * shows still exist.
 */
#include "shell/detailview/DetailViewLayoutGenerator.h"

#include "DetailViewFixture.h"
#include "ThrownMessage.h"
#include "WidgetsOfType.h"
#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraEdit.h"
#include "components/controls/QuendraExpander.h"
#include "components/controls/QuendraNumberBox.h"
#include "shell/detailview/DetailViewValueParsers.h"
#include "shell/detailview/DetailViewWidgets.h"
#include "shell/detailview/LayoutStrategyOneColumn.h"
#include "shell/detailview/OperatingScheduleEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// A layout parent inside a scroll box, as the screens give it.
struct ScrolledLayout {
    // The scroll box owns the layout parent: setWidget takes it over and deletes it with the box.
    // The box is not told to resize its widget, so the parent keeps the height the generator gives
    // it, which the height and scroll tests read.
    QScrollArea scrollBox;
    QWidget* layoutParent = new QWidget;
    ScrolledLayout()
    {
        scrollBox.resize(640, 480);
        // Sized before it is handed over, since setWidget gives a widget that was not resized its
        // size hint instead.
        layoutParent->resize(600, 100);
        scrollBox.setWidget(layoutParent);
    }
};

// Looks at direct children, so an expander nested deeper would not count as a group. Callers index
// the result by position and expect it in display order.
std::vector<TQuendraExpander*> GroupsOf(QWidget* layoutParent)
{
    return WidgetsOfType<TQuendraExpander>(layoutParent, Qt::FindDirectChildrenOnly);
}

class DetailViewLayoutTest : public DetailViewFixture {
protected:
    // Lives as long as the test object, longer than the views, combo boxes and second items
    // declared in the test bodies. That is why tests clear the layout while those locals still
    // exist.
    TLayoutGenerator generator{std::make_unique<TLayoutStrategyOneColumn>()};

    // Goes through the generator's adapter rather than the widget tree, so it finds what the last
    // layout registered under that property name. Null when nothing is registered; the cast relies
    // on the adapter holding the detail view's own item type.
    QWidget* EditorOf(const char* propertyName)
    {
        auto* item = static_cast<TDetailViewBOEditorAdapterItem*>(
            generator.GetBOEditorAdapter()->FindByPropertyName(QString::fromUtf8(propertyName)));
        return item ? item->editor.data() : nullptr;
    }
    // Climbs from the editor to its cell and from the cell to the line, so it depends on exactly
    // those two levels of nesting. Null when the property has no editor or the second parent is
    // not a line.
    TDetailLine* LineOf(const char* propertyName)
    {
        QWidget* editor = EditorOf(propertyName);
        return editor ? dynamic_cast<TDetailLine*>(editor->parentWidget()->parentWidget()) : nullptr;
    }
    // An item-info view: a general line, two lines in "Light" (Count read-only
    // and failing its rule) and the schedule in "Schedule".
    void MapItemInfo()
    {
        // Label and Color name no group, which puts them together in the first one, captioned
        // "General".
        Map({{"Label", "S100_1"},
             {"Color", "S100_2", "", "Colors"},
             {"Watts", "F1", "Light"},
             {"Count", "I1", "Light", "", false, true},
             {"Dimmable", "B1", "Light"},
             {"Operating_Schedule", "Operating_Schedule", "Schedule"}});
        // Count gets its program entry from its rule, and rule entries come after the listed
        // names. The lines of "Light" therefore stand as Watts, Dimmable, Count, unlike the
        // mapping's Watts, Count, Dimmable, and the hidden-line checks rely on that.
        Allow({"Label", "Color", "Watts", "Dimmable", "Operating_Schedule"}, {{"Count", kFailingRule}});
    }
};

} // namespace

TEST_F(DetailViewLayoutTest, EditorChoice)
{
    struct Case {
        const char* name;
        TMappedPropertyRow row;
        const char* editor; // the kind of widget, or the error text
    };
    // For a text property with a value list, manual entries decide together with the list's
    // contents: allowed, an empty list gives a plain edit and a filled one an editable combo box;
    // not allowed, it is a fixed combo box even when the list is empty.
    const Case cases[] = {
        {"schedule property as nullable double", {"Operating_Schedule", "Operating_Schedule"}, "schedule"},
        {"nullable Boolean", {"Flag", "B1"}, "check box"},
        {"Boolean with a value list", {"Flag", "B1", "", "Colors"}, "Unsupported value list property type: Flag"},
        {"decimal", {"Price", "F1", "", "", false, false, "decimal"}, "Unkown property type: Price"},
        {"manual entries, empty list, text", {"Color", "S100_1", "", "Empty", true}, "edit"},
        {"manual entries, empty list, number", {"Count", "I1", "", "Empty", true}, "edit"},
        {"no manual entries, empty list", {"Color", "S100_1", "", "Empty", false}, "combo box"},
        {"manual entries with values", {"Color", "S100_1", "", "Colors", true}, "combo edit"},
        {"date-time", {"Changed", "LastModifiedDate"}, "date edit"},
        {"plain string", {"Name", "Name"}, "edit"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Map saves one more module into the same database each time, so a new class name (KIND1,
        // KIND2, ...) keeps the mapping of an earlier case out of this one.
        Map({c.row}, "", QStringLiteral("KIND%1").arg(++n));
        // Lists no property, so nothing is restricted; the call is needed because the program
        // supplies the three values of "Colors". "Empty" gets none from it.
        Allow({});
        TLayoutStrategyOneColumn strategy;
        // Declared after the strategy, so the cell given to the editor as its parent is destroyed
        // first, while the strategy still exists.
        TEditorCell cell(nullptr);
        cell.resize(400, 42);
        double height = 0;
        const TAreaItemClassMappingAccessor mapping(&item);
        const QString kind = QString::fromUtf8(c.editor);
        QWidget* editor = nullptr;
        const QString error = ThrownMessage(
            [&] { editor = strategy.CreateEditor(mapping.GetPropertyAccessor(0), &item, &cell, height); });
        // A blank and a colon together mark an expected error. "check box" has a blank but no
        // colon, so it still counts as a kind of widget.
        if (kind.contains(' ') && kind.contains(':')) {
            EXPECT_EQ(error, kind);
            continue;
        }
        ASSERT_NE(editor, nullptr);
        auto* combo = qobject_cast<QComboBox*>(editor);
        if (kind == "schedule")
            EXPECT_NE(dynamic_cast<TOperatingScheduleEditor*>(editor), nullptr);
        else if (kind == "check box")
            EXPECT_NE(qobject_cast<QCheckBox*>(editor), nullptr);
        else if (kind == "edit")
            EXPECT_NE(dynamic_cast<TQuendraEdit*>(editor), nullptr);
        else if (kind == "date edit")
            EXPECT_NE(qobject_cast<QDateTimeEdit*>(editor), nullptr);
        else if (kind == "combo box")
            EXPECT_TRUE(combo && !combo->isEditable());
        else if (kind == "combo edit") {
            ASSERT_TRUE(combo && combo->isEditable());
            EXPECT_EQ(combo->itemText(0), QStringLiteral("Blue")); // sorted ignoring case
            // The program gives red, Blue, green; the box lists Blue, green, red, so index 2 is
            // the last entry.
            EXPECT_EQ(combo->itemText(2), QStringLiteral("red"));
        }
        // Creating the editor also registers it with the strategy's adapter, together with the
        // object it edits.
        EXPECT_EQ(strategy.BOEditorAdapter()->FindByEditor(editor)->boInstance, &item);
        // The item belongs to the fixture and outlives this turn's strategy, so it must let go of
        // the adapter before the next turn.
        item.SetAdapter(nullptr);
    }
}

TEST_F(DetailViewLayoutTest, ItemInfoLayout)
{
    MapItemInfo();
    ScrolledLayout view;
    // Different top and bottom margins, 4 and 6, so that both show up in the height sum further
    // down.
    view.layoutParent->setContentsMargins(0, 4, 0, 6);
    // Stands for a child the screen itself put into the layout parent. The generator did not make
    // it, so clearing the layout has to leave it alone.
    auto* background = new QWidget(view.layoutParent);
    SetAlign(background, TAlignLayout::Contents);
    item.SetS100(1, QStringLiteral("Hall lamp"));
    item.SetS100(2, QStringLiteral("green"));
    item.SetF(1, 60.0);
    item.SetI(1, 4);
    item.SetB(1, true);
    item.SetOperating_Schedule(2500.0);
    generator.GenerateLayout(&item, view.layoutParent, false);
    // Shown before the marker checks, because isVisible is true for a widget only when its
    // ancestors are shown too.
    view.scrollBox.show();
    // QERN_DETAIL_VIEW_PICTURE=<file.png> keeps a picture of the view.
    if (const QString picture = qEnvironmentVariable("QERN_DETAIL_VIEW_PICTURE"); !picture.isEmpty()) {
        view.scrollBox.resize(640, 900);
        view.scrollBox.grab().save(picture);
    }

    const auto groups = GroupsOf(view.layoutParent);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0]->Text(), QStringLiteral("General"));
    EXPECT_EQ(groups[1]->Text(), QStringLiteral("Light"));
    EXPECT_EQ(groups[2]->Text(), QStringLiteral("Schedule"));
    EXPECT_LT(groups[0]->y() + groups[0]->height(), groups[1]->y());

    // A 28-high editor with a one-line caption.
    ASSERT_NE(LineOf("Label"), nullptr);
    EXPECT_DOUBLE_EQ(LineOf("Label")->LineHeight(), 41.8);
    // Widget heights are whole pixels, so the line's 41.8 becomes 42.
    EXPECT_EQ(LineOf("Label")->height(), 42);
    EXPECT_EQ(EditorOf("Label")->height(), 28);

    // The read-only line that fails its rule: disabled cell, marker shown and clickable.
    TDetailLine* count = LineOf("Count");
    EXPECT_FALSE(count->EditorCell()->isEnabled());
    EXPECT_TRUE(count->Marker()->isVisible());
    // Watts has no rule in the program, so its marker stays hidden although it shares the group
    // with the failing Count.
    EXPECT_FALSE(LineOf("Watts")->Marker()->isVisible());
    count->Marker()->Click();
    ASSERT_FALSE(app.messages.isEmpty());
    EXPECT_TRUE(app.messages.last().startsWith(QStringLiteral("Count is required\n\rFailed: ")))
        << app.messages.last().toStdString();

    // The layout parent's height: the groups with their margins, its padding and 550.
    int expected = 4 + 6 + 550;
    // Each group adds 20 for its margins on top of its own height. With three groups the sum is
    // 560 + 60 = 620 plus the three heights.
    for (TQuendraExpander* group : groups)
        expected += group->height() + 20;
    EXPECT_EQ(view.layoutParent->height(), expected);

    // A hidden line: the next moves up and the group shrinks.
    const int lightHeight = groups[1]->height();
    LineOf("Watts")->hide();
    generator.GetBOEditorAdapter()->ApplyConditionalAppearance();
    // Dimmable follows Watts in the group, so it takes the top place and Count comes directly
    // below it. A hidden widget keeps its height, so the Watts line can still be measured for the
    // group's shrinking.
    EXPECT_EQ(LineOf("Dimmable")->y(), 0);
    EXPECT_EQ(count->y(), LineOf("Dimmable")->height());
    EXPECT_EQ(groups[1]->height(), lightHeight - LineOf("Watts")->height());

    generator.ClearLayout(&item, view.layoutParent);
    // Read right after clearing, with no event loop in between, so the groups must have left the
    // parent at once; deletion merely scheduled for later would fail here.
    const auto left = view.layoutParent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0], background);
    EXPECT_TRUE(generator.GetBOEditorAdapter()->GetItems().empty());
    EXPECT_EQ(item.Adapter(), nullptr);
}

// Lays out the same item twice with one generator, without clearing in between. The fold and the
// scroll position of the first view must not carry over to the second.
TEST_F(DetailViewLayoutTest, LayingOutTwiceOpensEveryGroupAtTheTop)
{
    MapItemInfo();
    ScrolledLayout first;
    generator.GenerateLayout(&item, first.layoutParent, false);
    first.scrollBox.show();
    const auto firstGroups = GroupsOf(first.layoutParent);
    firstGroups[1]->SetIsExpanded(false); // as the user folds it: the next group moves up
    // The same 20 between groups as in the height sum, now measured after folding.
    EXPECT_EQ(firstGroups[2]->y(), firstGroups[1]->y() + firstGroups[1]->height() + 20);
    EXPECT_LT(firstGroups[1]->height(), TQuendraExpander::kContentTop);
    first.scrollBox.verticalScrollBar()->setValue(120);

    // A parent and scroll box of its own, shown before the layout is made rather than after it as
    // with the first view.
    ScrolledLayout second;
    second.scrollBox.show();
    generator.GenerateLayout(&item, second.layoutParent, false);
    for (TQuendraExpander* group : GroupsOf(second.layoutParent))
        EXPECT_TRUE(group->IsExpanded()) << group->Text().toStdString();
    EXPECT_EQ(second.scrollBox.verticalScrollBar()->value(), 0);
    generator.ClearLayout(&item, first.layoutParent);
    generator.ClearLayout(&item, second.layoutParent);
}

TEST_F(DetailViewLayoutTest, GroupNavigationAndEmptyViews)
{
    MapItemInfo();
    ScrolledLayout view;
    // A low box leaves room to scroll: the 550 of spare height below the groups exceeds the 200 of
    // the box, so even the last group can be brought to the top edge.
    view.scrollBox.resize(640, 200);
    QComboBox groupsBox;
    // Set before the layout is generated, which fills it with one entry per group. The generator
    // holds a plain pointer to this local, and ClearLayout empties the box and drops the pointer
    // before the box goes out of scope.
    generator.inventoryComboBox = &groupsBox;
    generator.GenerateLayout(&item, view.layoutParent, true);
    view.scrollBox.show();
    ASSERT_EQ(groupsBox.count(), 3);
    EXPECT_EQ(groupsBox.itemText(2), QStringLiteral("Schedule"));
    groupsBox.setCurrentIndex(2);
    // Choosing an entry scrolls to the group at the same index, so the scroll bar ends at that
    // group's top.
    EXPECT_EQ(view.scrollBox.verticalScrollBar()->value(), GroupsOf(view.layoutParent)[2]->y());
    generator.ClearLayout(&item, view.layoutParent);
    EXPECT_EQ(groupsBox.count(), 0);
    EXPECT_EQ(generator.inventoryComboBox, nullptr);

    // A class without mapping: no groups, only the spare height.
    TIBF_AreaItem unmapped;
    unmapped.SetClassIdentifier(QStringLiteral("NOPE"));
    QWidget parent;
    parent.setContentsMargins(0, 5, 0, 5);
    generator.GenerateLayout(&unmapped, &parent, false);
    EXPECT_TRUE(GroupsOf(&parent).empty());
    // Margins 5 + 5 and the spare 550 give 560, with no group adding to it.
    EXPECT_EQ(parent.height(), 560);
    generator.ClearLayout(&unmapped, &parent);
}

TEST_F(DetailViewLayoutTest, FailuresNameTheLine)
{
    Map({{"Label", "S100_1"}, {"Price", "F1", "", "", false, false, "decimal"}});
    QWidget parent;
    parent.resize(600, 100);
    // The generator's message names the property whose line failed. The strategy's own text about
    // the property type, which EditorChoice expects, does not appear in it.
    EXPECT_EQ(ThrownMessage([&] { generator.GenerateLayout(&item, &parent, false); }),
              QStringLiteral("Error in GenerateControls: Price"));
    // Label is mapped before Price, so the failure comes part-way through the layout. Clearing
    // lets the next call start without leftovers.
    generator.ClearLayout(&item, &parent);
    // A null object fails earlier, while the groups are being collected, so there is no property
    // to name.
    EXPECT_EQ(ThrownMessage([&] { generator.GenerateLayout(nullptr, &parent, false); }),
              QStringLiteral("Error in collect groups"));
}

namespace {

// A strategy that cannot make string editors.
class NoStringEditors : public TLayoutStrategyOneColumn {
public:
    // Null means "no editor here" and is no error: the line shows a text in place of the editor.
    // The height is left untouched and the line ends up at its default height.
    QWidget* CreateStringEditor(const TAreaItemPropertyMappingAccessor*, QWidget*, double&) override { return nullptr; }
};

} // namespace

TEST_F(DetailViewLayoutTest, AnEditorThatCannotBeMadeShowsSeeSidebar)
{
    Map({{"Name", "Name"}});
    TLayoutGenerator sidebar(std::make_unique<NoStringEditors>());
    QWidget parent;
    parent.resize(600, 100);
    sidebar.GenerateLayout(&item, &parent, false);
    const auto lines = WidgetsOfType<TDetailLine>(&parent);
    ASSERT_EQ(lines.size(), 1u);
    const auto texts = WidgetsOfType<QLabel>(lines[0]->EditorCell());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text(), QStringLiteral("See Sidebar"));
    EXPECT_DOUBLE_EQ(lines[0]->LineHeight(), TDetailLine::kDefaultHeight);
    // isHidden rather than isVisible: the parent is not shown, so isVisible would be false for a
    // marker that was switched on as well.
    EXPECT_TRUE(lines[0]->Marker()->isHidden());
    sidebar.ClearLayout(&item, &parent);
}

TEST_F(DetailViewLayoutTest, EditsAreWrittenOnEveryKeystroke)
{
    MapItemInfo();
    QWidget parent;
    parent.resize(600, 100);
    generator.GenerateLayout(&item, &parent, false);
    parent.show();

    auto* watts = dynamic_cast<TQuendraEdit*>(EditorOf("Watts"));
    ASSERT_NE(watts, nullptr);
    // Typed over the whole text, a key at a time, after the box was left.
    const auto type = [watts](const QString& text) {
        // A focus event starts each call as a new visit to the box, and selecting everything makes
        // the first key replace the old text.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(watts, &in);
        watts->selectAll();
        if (text.isEmpty()) {
            QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QApplication::sendEvent(watts, &backspace);
        }
        for (const QChar c : text) {
            // The character code can serve as the key code because Qt's codes for digits, point
            // and minus equal their character codes. Letters in lower case would not match.
            QKeyEvent key(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(watts, &key);
        }
    };
    type(QStringLiteral("1.5"));
    EXPECT_EQ(item.F(1), 1.5);
    // No number: the box keeps 1.5 and marks the text (its message is under
    // the box, not in a message box at every key).
    const qsizetype messages = app.messages.size();
    type(QStringLiteral("1.2.3"));
    // The beginnings "1" and "1.2" are valid numbers, yet the item ends with 1.5, the value from
    // before this typing, not with 1.2.
    EXPECT_EQ(item.F(1), 1.5);
    EXPECT_TRUE(TNumberEntry::Of(watts)->HoldsRefused());
    EXPECT_EQ(app.messages.size(), messages);
    type(QStringLiteral("-"));
    // A lone minus may be the start of a number, so it leaves the stored value as it is, whereas
    // emptying the box removes the value.
    EXPECT_EQ(item.F(1), 1.5);
    type(QString());
    EXPECT_FALSE(item.F(1).has_value());
    EXPECT_TRUE(generator.IsBOChanged());

    auto* schedule = dynamic_cast<TOperatingScheduleEditor*>(EditorOf("Operating_Schedule"));
    ASSERT_NE(schedule, nullptr);
    // The file's two schedules and the entry for manual hours.
    ASSERT_EQ(schedule->comboBox->count(), 3);
    EXPECT_EQ(schedule->comboBox->currentText(), kManualEntry); // no hours yet
    schedule->comboBox->setCurrentText(QStringLiteral("Warehouse"));
    EXPECT_EQ(item.Operating_Schedule(), 4000.0);
    EXPECT_EQ(schedule->numberEdit->text(), QStringLiteral("4000"));
    schedule->comboBox->setCurrentText(kManualEntry);
    // Switching to manual entry keeps the hours of the schedule chosen before, as a starting point
    // for editing.
    EXPECT_EQ(item.Operating_Schedule(), 4000.0);
    schedule->numberEdit->setText(QStringLiteral("2500"));
    EXPECT_EQ(item.Operating_Schedule(), 2500.0);
    // The link works both ways: typed hours equal to a schedule's select it, so 2500 gives
    // "Office", while 2600 matches neither schedule and falls back to manual entry.
    EXPECT_EQ(schedule->comboBox->currentText(), QStringLiteral("Office"));
    schedule->numberEdit->setText(QStringLiteral("2600"));
    EXPECT_EQ(schedule->comboBox->currentText(), kManualEntry);

    // Enter moves on to the next text or number editor (the combo boxes and check boxes are passed over).
    parent.show();
    // A widget has the keyboard focus only in the active window, so without this the focus check
    // below could not succeed.
    QApplication::setActiveWindow(&parent);
    EditorOf("Label")->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(EditorOf("Label"), &enter);
    // Color stands between Label and Watts, but it is a combo box.
    EXPECT_TRUE(EditorOf("Watts")->hasFocus());

    auto* color = qobject_cast<QComboBox*>(EditorOf("Color"));
    ASSERT_NE(color, nullptr);
    color->setCurrentText(QStringLiteral("red"));
    EXPECT_EQ(item.S100(2), QStringLiteral("red"));
    static_cast<QCheckBox*>(EditorOf("Dimmable"))->setChecked(true);
    EXPECT_EQ(item.B(1), true);

    // Reloading the editors from another object of the class; the schedule editor keeps what it shows.
    TIBF_AreaItem other;
    other.SetClassIdentifier(item.ClassIdentifier());
    other.SetS100(1, QStringLiteral("other"));
    other.SetOperating_Schedule(4000.0);
    generator.UpdateLayout(&other, &parent);
    EXPECT_EQ(static_cast<QLineEdit*>(EditorOf("Label"))->text(), QStringLiteral("other"));
    // The other item has no color and no value for Dimmable, which show as no selected entry and
    // an unchecked box.
    EXPECT_EQ(color->currentIndex(), -1);
    EXPECT_FALSE(static_cast<QCheckBox*>(EditorOf("Dimmable"))->isChecked());
    EXPECT_EQ(schedule->numberEdit->text(), QStringLiteral("2600"));
    EXPECT_EQ(item.Adapter(), nullptr); // the object shown before lets go of the view
    static_cast<QLineEdit*>(EditorOf("Label"))->setText(QStringLiteral("typed"));
    // The same edit widget now writes to the other item; the first one, whose label was not set in
    // this test, stays without a value.
    EXPECT_EQ(other.S100(1), QStringLiteral("typed"));
    EXPECT_EQ(item.S100(1), std::nullopt);
    // Cleared with the object now shown. That object is declared after the parent and so destroyed
    // before it, while the editors would still be there.
    generator.ClearLayout(&other, &parent);
}

TEST_F(DetailViewLayoutTest, ChangeExpressionsRunOnTheShownObject)
{
    MapItemInfo();
    // The item's program expression: every property change stores 7 in Watts.
    const QString storeWatts = QStringLiteral(
        R"({"evaluateOnItemInfoPropertyChange":true,"isStoreResultInItem":true,"_expressions":[)"
        R"({"_operator":"=","_operand1":{"_type":"literal","_literal":"7"},"resultStoragePropertyName":"Watts"}]})");
    item.SetSExpressions(1, storeWatts);
    QWidget parent;
    parent.resize(600, 100);
    generator.GenerateLayout(&item, &parent, false);
    static_cast<QLineEdit*>(EditorOf("Label"))->setText(QStringLiteral("typed"));
    EXPECT_EQ(item.F(1), 7.0);
    // The stored result also reaches the editor of Watts, though the edit was made in Label.
    EXPECT_EQ(static_cast<QLineEdit*>(EditorOf("Watts"))->text(), QStringLiteral("7"));

    // Shown in the same editors, another object gets the expression's result, not the first one.
    TIBF_AreaItem other;
    other.SetClassIdentifier(item.ClassIdentifier());
    other.SetArea(&area);
    other.SetSExpressions(1, storeWatts);
    // A value other than 7, so an expression that still ran on the first item would be noticed.
    item.SetF(1, 1.0);
    generator.UpdateLayout(&other, &parent);
    // Nothing was typed for the other item: loading it into the editors is enough to run its
    // expression.
    EXPECT_EQ(other.F(1), 7.0);
    EXPECT_EQ(item.F(1), 1.0);
    EXPECT_EQ(static_cast<QLineEdit*>(EditorOf("Watts"))->text(), QStringLiteral("7"));
    generator.ClearLayout(&other, &parent);
}

TEST_F(DetailViewLayoutTest, MarkersFollowTheShownObject)
{
    Map({{"Label", "S100_1"}, {"Watts", "F1"}});
    const QString labelIsOk
        = QStringLiteral(R"({"_operator":"==","_operand1":{"_type":"variable","_variable":"Label"},)"
                         R"("_operand2":{"_type":"literal","_literal":"ok"}})");
    Allow({"Watts"}, {{"Label", labelIsOk}});
    // The rule compares the item's own label with "ok", so unlike the fixture's literal rules its
    // answer changes with the item shown and with each edit.
    item.SetS100(1, QStringLiteral("bad"));
    QWidget parent;
    parent.resize(600, 100);
    generator.GenerateLayout(&item, &parent, false);
    // Kept across the reload below, which refills the existing lines instead of making new ones.
    TValidationMarker* marker = LineOf("Label")->Marker();
    EXPECT_FALSE(marker->isHidden());

    // Another object whose label passes: the marker goes, and a click explains nothing.
    TIBF_AreaItem other;
    other.SetClassIdentifier(item.ClassIdentifier());
    other.SetS100(1, QStringLiteral("ok"));
    generator.UpdateLayout(&other, &parent);
    EXPECT_TRUE(marker->isHidden());
    const auto shown = app.messages.size();
    marker->Click();
    EXPECT_EQ(app.messages.size(), shown);

    // Typed into the other object: the marker returns and its click explains the rule.
    static_cast<QLineEdit*>(EditorOf("Label"))->setText(QStringLiteral("nope"));
    EXPECT_FALSE(marker->isHidden());
    marker->Click();
    // Exactly one message more, so the earlier click on the hidden marker added nothing.
    ASSERT_EQ(app.messages.size(), shown + 1);
    EXPECT_TRUE(app.messages.last().startsWith(QStringLiteral("Label is required\n\r")));
    generator.ClearLayout(&other, &parent);
}
