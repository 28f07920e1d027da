/*
 * Copies row values onto list items, the shared part through one function and the check box
 * through another, and rebuilds a whole list from a vector of rows.
 */
#include "screens/inventory/lists/AddItemsRowsView.h"

#include "components/listview/ListViewItems.h"
#include "screens/inventory/lists/AddItemsRows.h"
#include "screens/inventory/lists/ListRowItems.h"

void FillAllItemsRowItem(TQXListViewItem& item, const TAllItemsRow& row)
{
    item.SetText(row.text);
    item.Tag = row.tag;
    if (row.det1)
        item.SetData(QStringLiteral("det1"), *row.det1);
    if (row.det2)
        item.SetData(QStringLiteral("det2"), *row.det2);
    SetRowItemLook(item, row.background, row.buttonLeft, row.buttonMiddleLeft, row.buttonMiddleRight, row.buttonRight);
}

// The shared part knows nothing of the check box, so it is set here by name.
void FillAddItemsRowItem(TQXListViewItem& item, const TAddItemsRow& row)
{
    FillAllItemsRowItem(item, row);
    SetRowItemButton(item, QStringLiteral("Checkbox"), row.checkbox);
}

void ShowAddItemsRowsOnList(TQXListView& list, const std::vector<TAddItemsRow>& rows)
{
    // The callback holds rows by reference and uses the item's index to pick the row.
    ReplaceListRows(list, static_cast<int>(rows.size()),
                    [&rows](TQXListViewItem& item, int index) { FillAddItemsRowItem(item, rows[index]); });
}
