#pragma once

// The material list popup's frame: the shared popup look (Done only) with
// the grid of the materials: a tick column without a header, then "Qty",
// "Unit", "Name", "Bin Loc.", "SKU", "Location" (read only), "Lost Qty" and
// "Reason" (editable). It decides nothing: the popup fills it and reads it.

#include "shell/window/PopupFrame.h"

class QLabel;
class QTableWidget;

class TSubViewMaterialList : public TPopupFrame {
public:
    enum Column { scCheck, scQty, scUnit, scName, scLoc, scSKU, scLocation, scLostQty, scLostReason, kColumnCount };

    explicit TSubViewMaterialList(QWidget* parent);

    QTableWidget* sgItems() const { return m_grid; }
    // One row: the tick, the read-only fields and the editable lost cells.
    void AddRow(bool checked, const QStringList& fields, const QString& lostQty, const QString& lostReason);
    bool IsChecked(int row) const;
    QString CellText(int row, int column) const;
    // "Name" takes what the fixed columns leave of the grid's width, at least 50.
    void SetColumnWidths();
    // One line above the empty grid saying why there is nothing; empty: none.
    void ShowEmptyMessage(const QString& text);

private:
    QTableWidget* m_grid;
    QLabel* m_emptyMessage;
};
