/*
 * Turns plain popup row records into list view items: ShowPopupListRows empties the list and adds
 * one item per record, and FillRow copies the texts, the background and the buttons into instance
 * data objects stored on the item by name. PopupRowBackground and PopupRowButton build the values
 * that go into such records.
 */
#include "screens/inventory/PopupListRows.h"

#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/ProgramListItemObjects.h"

namespace {

std::unique_ptr<TQXActionButtonInstanceData> ButtonData(const TAllItemsButton& button)
{
    auto data = std::make_unique<TQXActionButtonInstanceData>();
    data->Visible = button.visible;
    data->Text = button.text;
    data->BackgroundGlyph = button.backgroundGlyph;
    data->ForegroundGlyph = button.foregroundGlyph;
    data->BackgroundGlyphColor = button.backgroundGlyphColor;
    data->ForegroundGlyphColor = button.foregroundGlyphColor;
    return data;
}

void FillRow(TQXListViewItem& item, const TPopupListRow& row)
{
    item.SetText(row.text);
    item.SetDetail(row.detail);
    auto background = std::make_unique<TQXBackgroundInstanceData>();
    background->Color = row.background.color;
    background->SelectedColor = row.background.selectedColor;
    background->borderColor = row.background.borderColor;
    background->borderSelectedColor = row.background.borderSelectedColor;
    background->borderSides = row.background.borderSides;
    item.SetDataObject(QStringLiteral("Background"), std::move(background));
    const std::pair<const char*, const std::optional<TAllItemsButton>*> buttons[] = {
        {"ButtonLeft", &row.buttonLeft},
        {"ButtonMiddleLeft", &row.buttonMiddleLeft},
        {"ButtonMiddleRight", &row.buttonMiddleRight},
        {"ButtonRight", &row.buttonRight},
    };
    // An absent button sets no data object, while one with visible false still sets its data with
    // Visible off. A row with only buttonRight filled gets Background and ButtonRight.
    for (const auto& [name, button] : buttons)
        if (*button)
            item.SetDataObject(QString::fromLatin1(name), ButtonData(**button));
}

} // namespace

// Only the resting colour is the caller's choice; selection colour, border and border side are
// fixed here so that popup rows look alike.
TAllItemsBackground PopupRowBackground(TAlphaColor color)
{
    TAllItemsBackground background;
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

// An exception while a row is built still ends the update before it travels on; the list then
// holds the rows added so far.
void ShowPopupListRows(TQXListView& list, const std::vector<TPopupListRow>& rows)
{
    list.BeginUpdate();
    try {
        // The selection goes first, so the index does not point at an item being cleared.
        list.SetItemIndex(-1);
        list.Items().Clear();
        for (const TPopupListRow& row : rows)
            FillRow(*list.Items().Add(), row);
    } catch (...) {
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}
