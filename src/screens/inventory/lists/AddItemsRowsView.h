#pragma once

// Copies plain all-items and add-items rows onto a multi-detail list: text,
// tag, detail lines, the "Background" and the buttons by name ("ButtonLeft",
// "ButtonMiddleLeft", "ButtonMiddleRight", "ButtonRight", "Checkbox").

#include <vector>

class TQXListView;
class TQXListViewItem;
struct TAllItemsRow;
struct TAddItemsRow;

// Fills one item from the row; what the row leaves unset the item keeps.
void FillAllItemsRowItem(TQXListViewItem& item, const TAllItemsRow& row);
void FillAddItemsRowItem(TQXListViewItem& item, const TAddItemsRow& row);

// Replaces the list's rows inside one update, with no selection.
void ShowAddItemsRowsOnList(TQXListView& list, const std::vector<TAddItemsRow>& rows);
