/*
 * Exercises the adapter that ties editors to properties of business objects. Adding an item
 * attaches its object to the adapter; SetBOProperty writes a value and marks the item;
 * UpdateChangedEditors passes the mark on to the object, reports the change and lays the lines out
 * again. In the fixture's mapping, index 0 writes F(1) and index 1 is Label. The objects outlive
 * the adapters here, so an adapter must let go of them when it is destroyed.
 */
#include "shell/detailview/DetailViewBOEditorAdapter.h"

#include "LampMappingFixture.h"
#include "components/controls/QuendraEdit.h"
#include "components/controls/QuendraExpander.h"
#include "components/controls/QuendraNumberBox.h"
#include "platform/Exception.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class AdapterFixture : public LampMappingFixture {
protected:
    // Adds an editor item for the property at index of the item's mapping.
    TDetailViewBOEditorAdapterItem* AddEditor(TDetailViewBOEditorAdapter& adapter, int index, TBOBaseObject* object)
    {
        TAreaItemClassMappingAccessor accessor(&item);
        auto entry = std::make_unique<TDetailViewBOEditorAdapterItem>();
        entry->editor = new QLineEdit(&view);
        entry->boInstance = object;
        entry->boProperty = accessor.GetPropertyAccessor(index);
        entry->mapping = accessor.Mapping();
        // Taken before the move, which leaves entry empty. The adapter owns the item from then on,
        // so the pointer is good as long as the adapter keeps it.
        TDetailViewBOEditorAdapterItem* raw = entry.get();
        adapter.AddItem(std::move(entry));
        return raw;
    }

    QWidget view;
};

// A context whose change mark refuses, as a setter that raises would.
class RefusingContext : public FakeApplicationContext {
public:
    void MarkCurrentFileAsChanged() override { throw std::runtime_error("refused"); }
};

} // namespace

TEST_F(AdapterFixture, EditsMarkTheItemAndUpdateReportsTheChange)
{
    TDetailViewBOEditorAdapter adapter;
    TDetailViewBOEditorAdapterItem* watts = AddEditor(adapter, 0, &item);
    TDetailViewBOEditorAdapterItem* label = AddEditor(adapter, 1, &item);
    std::vector<TBOBaseObject*> reported;
    adapter.OnBOChanged = [&](TBOBaseObject* sender) { reported.push_back(sender); };
    EXPECT_EQ(item.Adapter(), &adapter);

    adapter.SetBOProperty(watts, 60.0);
    EXPECT_EQ(item.F(1), 60.0);
    EXPECT_TRUE(watts->isChanged);
    EXPECT_FALSE(item.IsChanged()); // only after the update
    adapter.UpdateChangedEditors();
    EXPECT_FALSE(watts->isChanged);
    EXPECT_TRUE(adapter.isBOChanged);
    EXPECT_TRUE(item.IsChanged());
    EXPECT_EQ(reported, std::vector<TBOBaseObject*>{&item});

    // No mark: the report still goes out with the first item's object, the flag stays.
    adapter.UpdateChangedEditors();
    EXPECT_TRUE(adapter.isBOChanged);
    // The adapter's flag follows the object's own at the time of the update: it stayed true above
    // because the object was still changed, and drops once that is reset. Three updates make three
    // reports.
    item.ResetIsChanged();
    adapter.UpdateChangedEditors();
    EXPECT_FALSE(adapter.isBOChanged);
    EXPECT_EQ(reported.size(), 3u);

    qern::rtti::Value value;
    EXPECT_TRUE(adapter.GetBOProperty(watts, value));
    EXPECT_EQ(value.ToDouble(), 60.0);
    adapter.SetBOProperty(label, QStringLiteral("warm"));
    EXPECT_TRUE(adapter.GetBOProperty(label, value));
    EXPECT_EQ(value.ToString(), QStringLiteral("warm"));
}

TEST_F(AdapterFixture, SearchesAndMissingParts)
{
    TDetailViewBOEditorAdapter adapter;
    TDetailViewBOEditorAdapterItem* watts = AddEditor(adapter, 0, &item);
    TDetailViewBOEditorAdapterItem* label = AddEditor(adapter, 1, &item);
    EXPECT_EQ(adapter.FindByPropertyName(QStringLiteral("Label")), label);
    EXPECT_EQ(adapter.FindByPropertyName(QStringLiteral("label")), nullptr);
    EXPECT_EQ(adapter.FindByEditor(watts->editor), watts);
    EXPECT_EQ(adapter.FindByEditor(&view), nullptr);
    EXPECT_EQ(adapter.FindByProperty(label->boProperty->RTTIProperty()), label);
    EXPECT_EQ(adapter.FindByProperty(nullptr), nullptr);

    TDetailViewBOEditorAdapterItem bare;
    // Starts with a value, so that the null below proves that a failed read clears it.
    qern::rtti::Value value(5.0);
    EXPECT_FALSE(adapter.GetBOProperty(&bare, value));
    EXPECT_TRUE(value.IsNull());
    // An item without a property takes no value and gets no mark; a null item is accepted too.
    adapter.SetBOProperty(&bare, 1.0);
    EXPECT_FALSE(bare.isChanged);
    adapter.SetBOProperty(nullptr, 1.0);
    adapter.ExecuteAction(watts); // no method: nothing
}

TEST_F(AdapterFixture, RefusedValueLeavesTheItemUnmarked)
{
    TDetailViewBOEditorAdapter adapter;
    TDetailViewBOEditorAdapterItem* watts = AddEditor(adapter, 0, &item);
    // Nothing hands this context to the adapter, so it has to take effect through its
    // construction, here after the editor was added.
    RefusingContext refusing;
    // The mark must follow a successful write; set earlier, it would stay behind after the
    // exception.
    EXPECT_ANY_THROW(adapter.SetBOProperty(watts, 75.0));
    EXPECT_FALSE(watts->isChanged);
}

TEST_F(AdapterFixture, AnAdapterWithoutItemsDoesNothing)
{
    TDetailViewBOEditorAdapter adapter;
    int reports = 0;
    adapter.OnBOChanged = [&](TBOBaseObject*) { ++reports; };
    adapter.ApplyConditionalAppearance();
    // The report carries the first item's object, so without items there is nothing to send.
    adapter.UpdateChangedEditors();
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(adapter.isBOChanged);
}

TEST_F(AdapterFixture, ADestroyedAdapterDetachesFromItsObjects)
{
    TIBF_AreaItem other;
    other.SetClassIdentifier(QStringLiteral("LAMP"));
    {
        TDetailViewBOEditorAdapter adapter;
        AddEditor(adapter, 0, &item);
        AddEditor(adapter, 1, &other);
        TDetailViewBOEditorAdapter newer; // the other object has moved on to another view
        other.SetAdapter(&newer);
        // The adapter still has an item for other, but must detach an object only while that
        // object points to this adapter.
        adapter.Clear();
        EXPECT_EQ(other.Adapter(), &newer);
        // newer goes out of scope before other does, so other must not keep the pointer.
        other.SetAdapter(nullptr);
        // Attached again, so that this time the destructor has to do the detaching.
        AddEditor(adapter, 0, &item);
    }
    EXPECT_EQ(item.Adapter(), nullptr);
    // Edited afterwards (AddressSanitizer shows a use of the freed adapter).
    item.SetF(1, 12.0);
    EXPECT_FALSE(item.IsChanged());
}

namespace {

// Two groups of lines (each line a widget of height 40 holding its editor).
struct GroupedView {
    QWidget view;
    std::vector<TQuendraExpander*> groups;
    std::vector<QWidget*> lines;

    QWidget* AddLine(TQuendraExpander* group, QWidget* editor)
    {
        auto* line = new QWidget(group->Content());
        // The new line is already among the content's children, hence the minus one: the third
        // line goes to (3 - 1) * 40 = 80, given that the content holds nothing but lines.
        line->setGeometry(0, int(group->Content()->children().size() - 1) * 40, 300, 40);
        editor->setParent(line);
        lines.push_back(line);
        return line;
    }
    TQuendraExpander* AddGroup()
    {
        auto* group = new TQuendraExpander(&view);
        group->setGeometry(0, 0, 300, 300);
        groups.push_back(group);
        return group;
    }
};

} // namespace

TEST_F(AdapterFixture, HiddenLinesLeaveNoGapAndShrinkTheirGroup)
{
    TDetailViewBOEditorAdapter adapter;
    GroupedView grouped;
    TQuendraExpander* group = grouped.AddGroup();
    std::vector<TDetailViewBOEditorAdapterItem*> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(AddEditor(adapter, i % 2, &item));
        grouped.AddLine(group, items.back()->editor);
    }
    grouped.lines[1]->hide();
    adapter.ApplyConditionalAppearance();
    EXPECT_EQ(grouped.lines[0]->y(), 0);
    EXPECT_EQ(grouped.lines[2]->y(), 40);
    EXPECT_EQ(group->height(), TQuendraExpander::kContentTop + 80);
    grouped.lines[1]->show();
    adapter.UpdateChangedEditors();
    EXPECT_EQ(grouped.lines[1]->y(), 40);
    EXPECT_EQ(grouped.lines[2]->y(), 80);
    EXPECT_EQ(group->height(), TQuendraExpander::kContentTop + 120);
}

TEST_F(AdapterFixture, FocusMovesToTheNextTextOrNumberEditor)
{
    TDetailViewBOEditorAdapter adapter;
    GroupedView grouped;
    TQuendraExpander* first = grouped.AddGroup();
    TQuendraExpander* second = grouped.AddGroup();
    const auto add = [&](TQuendraExpander* group, QWidget* editor) {
        TDetailViewBOEditorAdapterItem* entry = AddEditor(adapter, 0, &item);
        // AddEditor made a QLineEdit of its own; it gives way to the control under test.
        delete entry->editor.data();
        entry->editor = editor;
        grouped.AddLine(group, editor);
        return entry;
    };
    TDetailViewBOEditorAdapterItem* text = add(first, new TQuendraEdit);
    TDetailViewBOEditorAdapterItem* plain = add(first, new QLineEdit); // not one of ours: skipped
    TDetailViewBOEditorAdapterItem* disabled = add(first, new TQuendraEdit);
    disabled->editor->setEnabled(false);
    TDetailViewBOEditorAdapterItem* number = add(second, new TQuendraNumberBox);
    // Shown after the lines were added, since Qt doesn't by itself show children added to a
    // visible parent.
    grouped.view.show();
    second->SetIsExpanded(false);

    // Passes over plain and disabled and lands on number, in the other group.
    EXPECT_TRUE(adapter.FocusOnNextItem(text));
    EXPECT_TRUE(second->IsExpanded()); // the collapsed group of the next editor opens first
    EXPECT_FALSE(adapter.FocusOnNextItem(number)); // the last editor
    EXPECT_FALSE(adapter.FocusOnNextItem(nullptr));
    TDetailViewBOEditorAdapterItem stranger;
    EXPECT_FALSE(adapter.FocusOnNextItem(&stranger));
    // The focus doesn't stop at plain, but the search may start from it.
    EXPECT_TRUE(adapter.FocusOnNextItem(plain));
}
