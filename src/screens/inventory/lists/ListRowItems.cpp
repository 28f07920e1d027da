/*
 * Puts a row's look onto a list item as named data objects, and rebuilds the rows of a list.
 * SetRowItemLook fills the background data and passes the four buttons to SetRowItemButton, which
 * a caller can also use alone for one button. ReplaceListRows sets no look itself; that is left to
 * the fill callback.
 */
#include "screens/inventory/lists/ListRowItems.h"

#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/appearances/ProgramListItemObjects.h"

void SetRowItemLook(TQXListViewItem& item, const TAllItemsBackground& background,
                    const std::optional<TAllItemsButton>& buttonLeft,
                    const std::optional<TAllItemsButton>& buttonMiddleLeft,
                    const std::optional<TAllItemsButton>& buttonMiddleRight,
                    const std::optional<TAllItemsButton>& buttonRight)
{
    auto data = std::make_unique<TQXBackgroundInstanceData>();
    data->Color = background.color;
    data->SelectedColor = background.selectedColor;
    data->borderColor = background.borderColor;
    data->borderSelectedColor = background.borderSelectedColor;
    data->borderSides = background.borderSides;
    item.SetDataObject(QStringLiteral("Background"), std::move(data));
    SetRowItemButton(item, QStringLiteral("ButtonLeft"), buttonLeft);
    SetRowItemButton(item, QStringLiteral("ButtonMiddleLeft"), buttonMiddleLeft);
    SetRowItemButton(item, QStringLiteral("ButtonMiddleRight"), buttonMiddleRight);
    SetRowItemButton(item, QStringLiteral("ButtonRight"), buttonRight);
}

void SetRowItemButton(TQXListViewItem& item, const QString& name, const std::optional<TAllItemsButton>& button)
{
    // Returns without touching the item, so data set earlier under this name is not removed. A
    // button whose visible is false does get data, with Visible off.
    if (!button)
        return;
    auto data = std::make_unique<TQXActionButtonInstanceData>();
    data->Visible = button->visible;
    data->Text = button->text;
    data->BackgroundGlyph = button->backgroundGlyph;
    data->ForegroundGlyph = button->foregroundGlyph;
    data->BackgroundGlyphColor = button->backgroundGlyphColor;
    data->ForegroundGlyphColor = button->foregroundGlyphColor;
    item.SetDataObject(name, std::move(data));
}

void ReplaceListRows(TQXListView& list, int count, const std::function<void(TQXListViewItem& item, int index)>& fill)
{
    list.BeginUpdate();
    try {
        list.SetItemIndex(-1);
        list.Items().Clear();
        for (int index = 0; index < count; ++index)
            fill(*list.Items().Add(), index);
    } catch (...) {
        // When fill throws, the update is still closed before the exception goes on, so that
        // BeginUpdate keeps its matching EndUpdate. The rows added so far stay in the list.
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}
