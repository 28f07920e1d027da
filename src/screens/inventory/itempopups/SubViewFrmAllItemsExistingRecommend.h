#pragma once

// The frame of the recommendations popup of an existing item: the shared
// popup look (Done only) with a two-line title, the item's options on top
// (lvOptions), a search band (edtSearch) and the new options below
// (lvItems). It shows the rows it is given and reports typing and row
// buttons (row index and button name); it decides nothing.

#include "screens/inventory/popups/PopupListRows.h"
#include "shell/window/PopupFrame.h"

#include <functional>

class QLineEdit;
class TQXListView;

class TSubViewFrmAllItemsExistingRecommend : public TPopupFrame {
public:
    static constexpr int kRowHeight = 80;

    explicit TSubViewFrmAllItemsExistingRecommend(QWidget* parent);

    QLineEdit* edtSearch() const { return m_search; }
    TQXListView* lvItems() const { return m_items; }
    TQXListView* lvOptions() const { return m_options; }

    void SetTitle(const QString& text);
    void ShowItems(const std::vector<TPopupListRow>& rows);
    void ShowOptions(const std::vector<TPopupListRow>& rows);

    std::function<void(const QString& text)> OnSearchChange;
    std::function<void(int row, const QString& buttonName)> OnItemsButtonClick;
    std::function<void(int row, const QString& buttonName)> OnOptionsButtonClick;

private:
    QLineEdit* m_search;
    TQXListView* m_items;
    TQXListView* m_options;
};
