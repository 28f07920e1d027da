/*
 * Rebuilds a list from plain row values. ShowAddItemsRowsOnList clears the list and adds one item
 * per row inside a single update; FillRow then copies the row's text, tag, details and background
 * onto the item, and ButtonData turns each button present into an object the item takes over.
 */
#include "screens/inventory/AddItemsRowsView.h"

#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/ProgramListItemObjects.h"
#include "screens/inventory/AddItemsRows.h"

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

void FillRow(TQXListViewItem& item, const TAddItemsRow& row)
{
    item.SetText(row.text);
    item.Tag = row.tag;
    // A missing detail sets nothing; the item is newly added, so no older value can show through.
    if (row.det1)
        item.SetData(QStringLiteral("det1"), *row.det1);
    if (row.det2)
        item.SetData(QStringLiteral("det2"), *row.det2);
    auto background = std::make_unique<TQXBackgroundInstanceData>();
    background->Color = row.background.color;
    background->SelectedColor = row.background.selectedColor;
    background->borderColor = row.background.borderColor;
    background->borderSelectedColor = row.background.borderSelectedColor;
    background->borderSides = row.background.borderSides;
    item.SetDataObject(QStringLiteral("Background"), std::move(background));
    // Points at the row's own optionals to avoid copying them; the row outlives this array. The
    // names are the keys under which the item stores each button.
    const std::pair<const char*, const std::optional<TAllItemsButton>*> buttons[] = {
        {"ButtonLeft", &row.buttonLeft},
        {"ButtonMiddleLeft", &row.buttonMiddleLeft},
        {"ButtonMiddleRight", &row.buttonMiddleRight},
        {"ButtonRight", &row.buttonRight},
        {"Checkbox", &row.checkbox},
    };
    // One star tests whether the optional holds a button, two reach the button itself. An absent
    // button gets no object at all, while one with visible false still gets its data.
    for (const auto& [name, button] : buttons)
        if (*button)
            item.SetDataObject(QString::fromLatin1(name), ButtonData(**button));
}

} // namespace

void ShowAddItemsRowsOnList(TQXListView& list, const std::vector<TAddItemsRow>& rows)
{
    list.BeginUpdate();
    try {
        // The selection is dropped before the rows go, so no index is left pointing at a removed
        // row.
        list.SetItemIndex(-1);
        list.Items().Clear();
        for (const TAddItemsRow& row : rows)
            FillRow(*list.Items().Add(), row);
    } catch (...) {
        // Keeps BeginUpdate and EndUpdate paired when filling a row throws; rows added before that
        // stay in the list.
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}
