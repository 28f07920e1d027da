#pragma once

// The frame of both controlled-items popups: the shared popup look (Done
// only), a search band ("Search the Items") and a grid whose first column
// "Ctl" shows a check mark on controlled rows and whose last column is
// "[Area] - Name"; the popup names the columns between. The grid shows
// what its source answers, so filtering only changes the row count; a click
// in column 0 toggles the row. It decides nothing.

#include "shell/window/PopupFrame.h"

class QLineEdit;
class QTableView;
class TControlledItemsModel;

// What the grid shows and what it hands back; rows are the filtered rows.
class IControlledItemsGridSource {
public:
    virtual ~IControlledItemsGridSource() = default;
    virtual int RowCount() const = 0;
    virtual bool IsChecked(int row) const = 0;
    virtual QString CellText(int row, int column) const = 0;
    virtual bool IsEditable(int column) const = 0;
    virtual void Toggle(int row) = 0;
    virtual void SetCellText(int row, int column, const QString& text) = 0;
    virtual void SearchChanged(const QString& text) = 0;
};

class TSubViewControlledItemsExisting : public TPopupFrame {
public:
    static constexpr int kRowHeight = 50;

    // headers: every column; widths: the fixed widths of each column.
    TSubViewControlledItemsExisting(QWidget* parent, const QStringList& headers, const QList<int>& widths);
    ~TSubViewControlledItemsExisting() override;

    void SetSource(IControlledItemsGridSource* source);
    QLineEdit* edtSearch() const { return m_search; }
    QTableView* sgControlledItems() const { return m_grid; }
    // The source's rows changed (count or contents).
    void Refresh();
    // A click in a cell, as the user makes it.
    void ClickCell(int row, int column);

private:
    QLineEdit* m_search;
    QTableView* m_grid;
    TControlledItemsModel* m_model;
};
