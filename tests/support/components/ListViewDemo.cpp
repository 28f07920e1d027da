/*
 * Builds a list view with sample content computed from the row number alone.
 */
#include "ListViewDemo.h"

void FillListViewDemo(TQXCustomListView& list, int rows)
{
    list.BeginUpdate();
    for (int i = 0; i < rows; ++i) {
        // The header goes in ahead of the first row of each ten: at i = 10, "Area 2" is added,
        // then "Item 11" with "1320 kWh".
        if (i % 10 == 0) {
            TQXListViewItem* header = list.Items().Add();
            header->SetPurpose(TQXListItemPurpose::Header);
            header->SetText(QStringLiteral("Area %1").arg(i / 10 + 1));
        }
        TQXListViewItem* row = list.Items().Add();
        row->SetText(QStringLiteral("Item %1").arg(i + 1));
        row->SetDetail(QStringLiteral("%1 kWh").arg((i + 1) * 120));
    }
    list.EndUpdate();
}

std::unique_ptr<TQXListView> CreateListViewDemo(const TQXListViewFeatures& features)
{
    auto list = std::make_unique<TQXListView>(nullptr, features);
    list->resize(360, 600);
    list->ItemAppearanceProperties().SetName(QStringLiteral("ListItemRightDetail"));
    FillListViewDemo(*list);
    return list;
}
