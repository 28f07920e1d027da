#pragma once

// The screens' shared list looks: a list of the program's multi-detail rows
// (90 high, with the buttons asked for) or of the file list's rows (120
// high), and a test for checked rows. A setup changes the list it is given
// and keeps nothing.

#include "components/listview/ListStyle.h"

class TQXListViewHost;

enum TGenericListViewSetupButton : unsigned {
    Checkbox = 1,
    ActionButtonLeft = 2,
    ActionButtonMiddleLeft = 4,
    ActionButtonMiddleRight = 8,
    ActionButtonRight = 16,
};
using TGenericListViewSetupButtons = unsigned;

class TGenericListViewSetup {
public:
    TGenericListViewSetup(TQXListViewHost& listview, TAlphaColor tagLineColor, TAlphaColor tagLineColorSelected,
                          TGenericListViewSetupButtons displayedButtons);

    TAlphaColor tagLineColor;
    TAlphaColor tagLineColorSelected;

protected:
    // Only the stored colours (the file list's setup does the rest itself).
    TGenericListViewSetup(TAlphaColor tagLineColor, TAlphaColor tagLineColorSelected);
};

class THomeListViewSetup : public TGenericListViewSetup {
public:
    THomeListViewSetup(TQXListViewHost& listview, TAlphaColor tagLineColor, TAlphaColor tagLineColorSelected);
};

// Whether a row's "Checkbox" button shows the checked glyph "U".
bool HasCheckedListItem(TQXListViewHost& listview);
