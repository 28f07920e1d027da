#pragma once

// The frame of the areas popup of an existing item: the shared popup look
// (Done only) with a two-line title and one list (lvAreas) of the areas
// that hold the item. It shows the rows it is given and reports the row
// buttons (row index and button name); it decides nothing.

#include "screens/inventory/popups/PopupListRows.h"
#include "shell/window/PopupFrame.h"

#include <functional>

class TQXListView;

class TSubViewFrmAllItemsExistingAreas : public TPopupFrame {
public:
    static constexpr int kRowHeight = 80;

    explicit TSubViewFrmAllItemsExistingAreas(QWidget* parent);

    TQXListView* lvAreas() const { return m_areas; }
    void SetTitle(const QString& text);
    void ShowAreas(const std::vector<TPopupListRow>& rows);

    std::function<void(int row, const QString& buttonName)> OnAreasButtonClick;

private:
    TQXListView* m_areas;
};
