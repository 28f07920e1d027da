#pragma once

// The proposed-item grid's table model. It holds no rows: it asks its row
// source for the row shown at an index (the controller's shown-row index)
// and knows only how many rows there are, so it never outlives the rows it
// shows. Nothing is edited in place.

#include "screens/proposals/items/ProposedItemRows.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <functional>

class TProposedItemsModel : public QAbstractTableModel {
public:
    using TRowSource = std::function<const TProposalItemCostDTO*(int row)>;

    explicit TProposedItemsModel(QIcon checkMark, QObject* parent = nullptr);

    void SetRowSource(TRowSource source) { m_source = std::move(source); }
    // The rows changed: the view reads them afresh.
    void SetRowCount(int count);
    // Values of these columns changed in every row.
    void RedrawColumns(int first, int last);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QIcon m_checkMark;
    TRowSource m_source;
    int m_rowCount = 0;
};
