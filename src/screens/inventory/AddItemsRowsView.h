#pragma once

// Copies plain add-items rows onto a multi-detail list: text, tag, detail
// lines, the "Background" and the buttons by name ("ButtonLeft",
// "ButtonMiddleLeft", "ButtonMiddleRight", "ButtonRight", "Checkbox").

#include <vector>

class TQXListView;
struct TAddItemsRow;

// Replaces the list's rows inside one update, with no selection.
void ShowAddItemsRowsOnList(TQXListView& list, const std::vector<TAddItemsRow>& rows);
