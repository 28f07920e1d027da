/*
 * Turns plain row descriptions into items of the shared list view. Two functions build the
 * background and button looks that such a description carries, and ShowPopupListRows replaces the
 * list's rows with one item for each entry, in the same order.
 */
#include "screens/inventory/popups/PopupListRows.h"

#include "components/listview/ListViewItems.h"
#include "components/listview/appearances/ProgramListItemObjects.h"
#include "screens/inventory/lists/ListRowItems.h"

TAllItemsBackground PopupRowBackground(TAlphaColor color)
{
    TAllItemsBackground background;
    // The resting colour is the caller's choice; the selection colour and the bottom border are
    // the same for every row made here.
    background.color = color;
    background.selectedColor = 0xFFFFFABD;
    background.borderColor = 0xFFB3B3B3;
    background.borderSelectedColor = 0xFFB3B3B3;
    background.borderSides = sideBottom;
    return background;
}

TAllItemsButton PopupRowButton(bool visible, const QString& text, const QString& backgroundGlyph,
                               const QString& foregroundGlyph, TAlphaColor backgroundGlyphColor,
                               TAlphaColor foregroundGlyphColor)
{
    return TAllItemsButton{visible, text, backgroundGlyph, foregroundGlyph, backgroundGlyphColor, foregroundGlyphColor};
}

void ShowPopupListRows(TQXListView& list, const std::vector<TPopupListRow>& rows)
{
    // The lambda holds rows by reference, so it must not be kept beyond this call. An empty vector
    // asks for zero rows.
    ReplaceListRows(list, static_cast<int>(rows.size()), [&rows](TQXListViewItem& item, int index) {
        const TPopupListRow& row = rows[index];
        item.SetText(row.text);
        item.SetDetail(row.detail);
        SetRowItemLook(item, row.background, row.buttonLeft, row.buttonMiddleLeft, row.buttonMiddleRight,
                       row.buttonRight);
    });
}
