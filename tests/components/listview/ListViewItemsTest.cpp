/*
 * Exercises a list view's row collection through FakeListView, whose Changes and ItemChanges tell
 * the tests which notifications went out. AddGroups fills a list with two sections, Contains
 * builds the filter predicate, and Texts reads back the rows the collection shows at that moment.
 * Filtering and editing are checked largely by their effect on indexes: a row pointer stays good
 * while its index moves or becomes -1. Each test makes its own list, so no state passes between
 * them.
 */
#include "FakeListView.h"

#include "components/listview/ComponentExceptions.h"
#include "components/listview/items/ListItemGlyphButton.h"
#include "components/listview/items/ListItemImage.h"
#include "components/listview/items/ListItemText.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

// A parent that is not a list view, so that a row has a parent set and still fails the check for a
// list.
class BareParentForRows : public IQXListItemParent {
public:
    double GetAbsoluteOpacity() const override { return 1; }
    void RepaintParent() override { }
};

// Rows: "H1" header, a, b, "F1" footer, "H2" header, c, d (texts as given).
void AddGroups(FakeListView& list)
{
    auto add = [&](const char* text, TQXListItemPurpose purpose = TQXListItemPurpose::None) {
        TQXListViewItem* row = list.Items().Add();
        row->SetText(QString::fromLatin1(text));
        row->SetPurpose(purpose);
    };
    add("H1", TQXListItemPurpose::Header);
    add("apple");
    add("banana");
    add("F1", TQXListItemPurpose::Footer);
    add("H2", TQXListItemPurpose::Header);
    add("cherry");
    add("date");
}

QStringList Texts(const FakeListView& list)
{
    QStringList texts;
    for (TQXListViewItem* row : list.Items())
        texts << row->Text();
    return texts;
}

// The lambda holds its own QString, so it may outlive the argument. The match respects case, as
// QString::contains does by default.
auto Contains(const char* part)
{
    return [text = QString::fromLatin1(part)](const QString& value) { return value.contains(text); };
}

TEST(ListViewItems, FilterKeepsGroups)
{
    FakeListView list;
    AddGroups(list);
    // Taken by pointer before the filter, since index 5 means another row, or none, once rows are
    // hidden.
    TQXListViewItem* cherry = list.Items()[5];

    list.Items().SetFilter(Contains("an")); // banana only
    // No row after H2 contains "an", so that header goes too; H1 and F1 stay because banana lies
    // between them.
    EXPECT_EQ(Texts(list), QStringList({"H1", "banana", "F1"}));
    EXPECT_TRUE(list.Items().Filtered());
    EXPECT_EQ(cherry->Index(), -1);

    list.Items().SetFilter(Contains("e")); // apple, cherry, date
    // A new filter runs over the full set of rows and not over the last result: apple was hidden a
    // moment ago and is back.
    EXPECT_EQ(Texts(list), QStringList({"H1", "apple", "F1", "H2", "cherry", "date"}));

    // A filter that accepts every row: a filtered list, but not Filtered.
    list.Items().SetFilter([](const QString&) { return true; });
    EXPECT_EQ(list.Items().Count(), 7);
    EXPECT_FALSE(list.Items().Filtered());

    // A row added while filtered shows after the next filter change.
    list.Items().SetFilter(Contains("e"));
    list.Items().Add()->SetText(QStringLiteral("elderberry"));
    EXPECT_EQ(list.Items().Count(), 6);
    // Setting an equal filter again is not skipped; elderberry joins the six rows already shown.
    list.Items().SetFilter(Contains("e"));
    EXPECT_EQ(list.Items().Count(), 7);

    // An empty function removes the filter. Elderberry was added after date, so cherry is back at
    // 5.
    list.Items().SetFilter({});
    EXPECT_EQ(list.Items().Count(), 8);
    EXPECT_EQ(cherry->Index(), 5);
}

TEST(ListViewItems, FilterKeepsTheSelectedRow)
{
    FakeListView list;
    AddGroups(list);
    list.SetItemIndex(5); // cherry
    list.Items().SetFilter(Contains("e"));
    // Banana drops out above cherry, so the selection goes from 5 to 4 with its row.
    EXPECT_EQ(list.ItemIndex(), 4);
    EXPECT_EQ(list.Changes, 1); // the row at the old position changed
    list.Items().SetFilter(Contains("apple"));
    EXPECT_EQ(list.ItemIndex(), -1);
}

TEST(ListViewItems, CheckedIndexesAndCheckAll)
{
    FakeListView list;
    for (int i = 0; i < 5; ++i)
        list.Items().Add();
    list.Items()[1]->SetChecked(true);
    list.Items()[3]->SetChecked(true);
    // The default order is last to first, in which rows can be deleted one by one without shifting
    // the indexes still to come.
    EXPECT_EQ(list.Items().CheckedIndexes(), std::vector<int>({3, 1}));
    EXPECT_EQ(list.Items().CheckedIndexes(TQXListViewItems::TOrder::FirstToLast), std::vector<int>({1, 3}));
    EXPECT_EQ(list.Items().CheckedCount(), 2);
    EXPECT_EQ(list.Items().FirstChecked(false), 0);
    EXPECT_EQ(list.ItemChanges.size(), 2u);

    list.Items().CheckAll([](int index) { return index != 4; }, true);
    EXPECT_EQ(list.Items().CheckedIndexes(TQXListViewItems::TOrder::FirstToLast), std::vector<int>({0, 1, 2, 3}));
    list.Items().CheckAll(false);
    EXPECT_FALSE(list.Items().AnyChecked());
}

TEST(ListViewItems, CheckedReadsTheGlyphButton)
{
    FakeListView list;
    list.ItemAppearanceProperties().SetName(QStringLiteral("ListItemShowCheck"));
    TQXListViewItem* row = list.Items().Add();
    row->Objects()->GlyphButton()->Click();
    // Checked reads the glyph, which the click has already turned, while the stored value lags
    // until it is copied over.
    EXPECT_TRUE(row->Checked());
    EXPECT_FALSE(row->StoredChecked());
    row->UpdateCheckedFromGlyphButton();
    EXPECT_TRUE(row->StoredChecked());
    EXPECT_EQ(list.ItemChanges.size(), 1u);
}

TEST(ListViewItems, DataByName)
{
    FakeListView list;
    list.ItemAppearanceProperties().SetName(QStringLiteral("Custom"));
    TQXListViewItem* row = list.Items().Add();
    row->SetData(QStringLiteral("Price"), QStringLiteral("12.50"));
    row->SetData(QStringLiteral("Price"), QVariant()); // an empty value keeps the stored one
    EXPECT_TRUE(row->HasData(QStringLiteral("Price")));
    EXPECT_EQ(row->Data(QStringLiteral("Price")).toString(), QStringLiteral("12.50"));
    EXPECT_FALSE(row->HasData(QStringLiteral("price")));

    // A bitmap by name: one private picture, reused; not in the data table.
    QImage first(4, 4, QImage::Format_ARGB32), second(6, 6, QImage::Format_ARGB32);
    row->SetData(QStringLiteral("I"), first);
    const QImage* kept = row->DataBitmap(QStringLiteral("I"));
    row->SetData(QStringLiteral("I"), second);
    EXPECT_EQ(row->DataBitmap(QStringLiteral("I")), kept);
    // The second picture replaced the content at the same address, so a pointer obtained earlier
    // shows the new size.
    EXPECT_EQ(kept->size(), QSize(6, 6));
    EXPECT_FALSE(row->HasData(QStringLiteral("I")));
    EXPECT_EQ(row->Objects()->ImageObject()->Bitmap(), kept);
    // An image object that owns its bitmap cannot show one by name.
    row->Objects()->ImageObject()->SetOwnsBitmap(true);
    EXPECT_THROW(row->SetData(QStringLiteral("I"), first), EAssertionFailed);
    // The refusal comes before the kept picture is overwritten: it is still 6 x 6 and not 4 x 4.
    EXPECT_EQ(kept->size(), QSize(6, 6));

    // The text object of that name takes a value.
    row->SetData(QStringLiteral("T"), 42);
    EXPECT_EQ(row->Objects()->TextObject()->Text(), QStringLiteral("42"));

    // An object value no drawable takes is freed.
    auto* object = new QObject;
    // QPointer turns null when the object is destroyed, which lets the test see the deletion
    // without touching freed memory.
    QPointer<QObject> watch(object);
    row->SetDataObject(QStringLiteral("Nobody"), std::unique_ptr<QObject>(object));
    EXPECT_TRUE(watch.isNull());
}

TEST(ListViewItems, BitmapRules)
{
    FakeListView list;
    TQXListViewItem* row = list.Items().Add();
    row->SetBitmap(nullptr);
    EXPECT_FALSE(row->HasOwnBitmap());
    QImage picture(3, 3, QImage::Format_ARGB32);
    row->SetBitmap(&picture);
    ASSERT_TRUE(row->HasOwnBitmap());
    EXPECT_EQ(row->Bitmap().size(), QSize(3, 3));
    row->SetBitmap(nullptr);
    EXPECT_TRUE(row->Bitmap().isNull());
}

TEST(ListViewItems, RangeErrorsLeaveTheCollection)
{
    FakeListView list;
    list.Items().Add();
    EXPECT_THROW(list.Items().GetItem(1), EArgumentOutOfRangeException);
    EXPECT_THROW(list.Items().GetItem(-1), EArgumentOutOfRangeException);
    EXPECT_THROW(list.Items().Delete(1), EArgumentOutOfRangeException);
    EXPECT_THROW(list.Items().AddItem(2), EArgumentOutOfRangeException);
    EXPECT_EQ(list.Items().Count(), 1);
    // 1 equals Count here: insertion accepts the place after the last row, which GetItem and
    // Delete refuse.
    list.Items().Insert(1);
    EXPECT_EQ(list.Items().Count(), 2);
}

TEST(ListViewItems, DeletionKeepsTheSelectionSound)
{
    FakeListView list;
    for (const char* text : {"a", "b", "c", "d"})
        list.Items().Add()->SetText(QString::fromLatin1(text));
    // The last row is selected; deleting another row keeps it selected.
    list.SetItemIndex(3);
    // Row b goes from above the selection, so d moves from 3 to 2 and the selection with it.
    list.Items().Delete(1);
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(list.Items()[list.ItemIndex()]->Text(), QStringLiteral("d"));
    // Deleting the selected row clears the selection.
    list.Items().Delete(2);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(Texts(list), QStringList({"a", "c"}));
    // An insert above the selection moves it with its row.
    list.SetItemIndex(1);
    list.Items().Insert(0)->SetText(QStringLiteral("z"));
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(list.Items()[2]->Text(), QStringLiteral("c"));
    EXPECT_EQ(list.Items()[2]->Index(), 2);
    list.Items().Clear();
    EXPECT_EQ(list.Items().Count(), 0);
}

TEST(ListViewItems, RowsNeedAListViewParent)
{
    BareParentForRows parent;
    TQXListViewItem row;
    row.SetParent(&parent);
    EXPECT_THROW(row.ListView(), EAssertionFailed);
    EXPECT_THROW(row.Objects(), EAssertionFailed);
}

} // namespace
