#pragma once

// The rows of the inventory popups' lists as plain data, and how a frame puts
// them on a TQXListView: text and detail, the "Background" data and the
// named buttons ("ButtonLeft" to "ButtonRight"), which the list reports by
// name when pressed. The popups build the rows; the frames only show them.

#include "screens/inventory/lists/AllItemsRows.h"

#include <optional>
#include <vector>

class TQXListView;

struct TPopupListRow {
    QString text;
    QString detail;
    TAllItemsBackground background;
    // Unset: the row gives the button no data (it is not drawn).
    std::optional<TAllItemsButton> buttonLeft;
    std::optional<TAllItemsButton> buttonMiddleLeft;
    std::optional<TAllItemsButton> buttonMiddleRight;
    std::optional<TAllItemsButton> buttonRight;
};

// The popups' row look: selected 0xFFFFFABD, a bottom border of 0xFFB3B3B3.
TAllItemsBackground PopupRowBackground(TAlphaColor color);
// A round button of the popups' rows.
TAllItemsButton PopupRowButton(bool visible, const QString& text, const QString& backgroundGlyph,
                               const QString& foregroundGlyph, TAlphaColor backgroundGlyphColor,
                               TAlphaColor foregroundGlyphColor);

// Replaces the list's rows (selection cleared) inside one update.
void ShowPopupListRows(TQXListView& list, const std::vector<TPopupListRow>& rows);
