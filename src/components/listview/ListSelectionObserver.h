#pragma once

// Data binding of a list: whoever mirrors the selected row elsewhere (a
// detail panel, a bound value) registers an observer with the list and is told
// once per change of the selected row, whatever changed it: a tap or click,
// a key, the program setting the index, or the row going away.

class TQXListViewHost;
class TQXListViewItem;

class IQXListSelectionObserver {
public:
    virtual ~IQXListSelectionObserver() = default;
    // Row is the newly selected row, or nullptr when nothing is selected any more.
    virtual void SelectedRowChanged(TQXListViewHost& list, TQXListViewItem* row) = 0;
};
