#pragma once

// The table model of one "Other Cost / Savings" grid. Like the proposed-item
// grid's model it holds no rows: it asks its cell source for every cell and
// knows only how many rows there are (the items and the add row). Nothing is
// edited in place.

#include "screens/proposals/items/AdditionalItemRows.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <functional>

class TAdditionalItemsModel : public QAbstractTableModel {
public:
    using TCellSource = std::function<TAdditionalItemCell(int column, int row)>;

    TAdditionalItemsModel(QIcon minusMark, QIcon plusMark, QObject* parent = nullptr);

    void SetCellSource(TCellSource source) { m_source = std::move(source); }
    // The rows changed: the view reads them afresh.
    void SetRowCount(int count);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QIcon m_minusMark;
    QIcon m_plusMark;
    TCellSource m_source;
    int m_rowCount = 0;
};
