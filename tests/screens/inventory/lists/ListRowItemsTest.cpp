// The plain rows on a list's items, as every inventory list shows them: each
// set button's data under its own name, none for an unset one, and a
// replacement that drops the old rows and the selection.

#include "screens/inventory/lists/ListRowItems.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/ListViewSetups.h"
#include "components/listview/appearances/MultiDetailAppearances.h"
#include "components/listview/appearances/ProgramListItemObjects.h"
#include "screens/inventory/lists/AddItemsRows.h"
#include "screens/inventory/lists/AddItemsRowsView.h"
#include "screens/inventory/popups/PopupListRows.h"

#include <gtest/gtest.h>

namespace {

// Callers vary nothing but the text, so the text ButtonText reads back tells which slot's data
// reached which named object.
TAllItemsButton Button(const char* text)
{
    return TAllItemsButton{true,      QString::fromLatin1(text), QStringLiteral("C"), QStringLiteral("q"), 0xFF287D25,
                           0xFFFFFFFF};
}

// The text of the button data the item gave the named object; "<none>" without data.
QString ButtonText(TQXListViewItem& item, const char* name)
{
    // The lookup by name goes through the item's objects, so they are created first; later checks
    // that read Objects() directly rely on this too.
    item.CreateObjects();
    auto* button = item.Objects()->FindObjectT<TQXListItemActionButton>(QString::fromLatin1(name));
    if (!button)
        return QStringLiteral("<no object>");
    return button->InstanceData() ? button->InstanceData()->Text : QStringLiteral("<none>");
}

// Sets up a list with the checkbox and all four action buttons switched on, so that a button
// without data comes from the row and not from the list's configuration.
struct ListRowItems : ::testing::Test {
    TQXListView list;
    ListRowItems()
    {
        RegisterMultiDetailAppearances();
        TGenericListViewSetup(list, 0xFFFFFFFF, 0xFFDCECFF,
                              Checkbox | ActionButtonLeft | ActionButtonMiddleLeft | ActionButtonMiddleRight
                                  | ActionButtonRight);
    }
};

} // namespace

TEST_F(ListRowItems, AddItemsRowsGiveEachSetButtonItsNamedObjectAndReplaceTheOldRows)
{
    // The last of three old rows is selected. Index 2 does not exist in the one-row list shown
    // next, so a selection that survived would point past the end.
    TAddItemsRow old;
    old.text = QStringLiteral("old");
    ShowAddItemsRowsOnList(list, {old, old, old});
    list.SetItemIndex(2);

    TAddItemsRow row;
    row.text = QStringLiteral("Lamp");
    row.tag = 7;
    row.det1 = QStringLiteral("Existing item");
    row.background = PopupRowBackground(0xFF6CD468);
    row.buttonLeft = Button("left");
    row.buttonMiddleRight = Button("middle right");
    row.buttonRight = Button("right");
    row.checkbox = Button("check");
    ShowAddItemsRowsOnList(list, {row});

    ASSERT_EQ(list.Items().Count(), 1);
    EXPECT_EQ(list.ItemIndex(), -1);
    TQXListViewItem& item = *list.Items()[0];
    EXPECT_EQ(item.Text(), QStringLiteral("Lamp"));
    EXPECT_EQ(item.Tag, 7);
    EXPECT_EQ(item.Data(QStringLiteral("det1")).toString(), QStringLiteral("Existing item"));
    EXPECT_FALSE(item.HasData(QStringLiteral("det2")));
    EXPECT_EQ(ButtonText(item, "ButtonLeft"), QStringLiteral("left"));
    EXPECT_EQ(ButtonText(item, "ButtonMiddleLeft"), QStringLiteral("<none>"));
    EXPECT_EQ(ButtonText(item, "ButtonMiddleRight"), QStringLiteral("middle right"));
    EXPECT_EQ(ButtonText(item, "ButtonRight"), QStringLiteral("right"));
    EXPECT_EQ(ButtonText(item, "Checkbox"), QStringLiteral("check"));
    // No CreateObjects call is needed at this point, as ButtonText has already made one for this
    // item.
    auto* background = item.Objects()->FindObjectT<TQXListItemBackground>(QStringLiteral("Background"));
    ASSERT_TRUE(background && background->InstanceData());
    // The test hands over 0xFF6CD468 alone; the selected colour and the border on the bottom side
    // are added by the code under test.
    EXPECT_EQ(background->InstanceData()->Color, 0xFF6CD468u);
    EXPECT_EQ(background->InstanceData()->SelectedColor, 0xFFFFFABDu);
    EXPECT_EQ(background->InstanceData()->borderSides, int(sideBottom));
}

TEST_F(ListRowItems, PopupRowsShowTheirDetailAndButtons)
{
    TPopupListRow row;
    row.text = QStringLiteral("Kitchen");
    row.detail = QStringLiteral("2 items");
    row.background = PopupRowBackground(0xFFFFFFFF);
    row.buttonMiddleLeft = Button("middle left");
    // The same row is given twice and the second item is read, which shows that rows after the
    // first get their data as well.
    ShowPopupListRows(list, {row, row});

    ASSERT_EQ(list.Items().Count(), 2);
    TQXListViewItem& item = *list.Items()[1];
    EXPECT_EQ(item.Text(), QStringLiteral("Kitchen"));
    EXPECT_EQ(item.Detail(), QStringLiteral("2 items"));
    EXPECT_EQ(ButtonText(item, "ButtonLeft"), QStringLiteral("<none>"));
    EXPECT_EQ(ButtonText(item, "ButtonMiddleLeft"), QStringLiteral("middle left"));
}
