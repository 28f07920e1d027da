/*
 * Feeds the proposed-item grid from rows that live elsewhere: data asks the row source for the row
 * at an index and derives text, check mark, fill and alignment from it on each call. Until a
 * source is set, or where it returns null, cells stay empty. When the set of rows changes,
 * SetRowCount has to follow, as the model has no other way to learn of it.
 */
#include "screens/proposals/items/ProposedItemsModel.h"

#include <QBrush>

TProposedItemsModel::TProposedItemsModel(QIcon checkMark, QObject* parent)
    : QAbstractTableModel(parent), m_checkMark(std::move(checkMark))
{ }

void TProposedItemsModel::SetRowCount(int count)
{
    // A full reset even when the count stays the same, because other rows may now stand behind the
    // same indexes.
    beginResetModel();
    m_rowCount = count;
    endResetModel();
}

void TProposedItemsModel::RedrawColumns(int first, int last)
{
    // Without rows the last index would ask for row -1, which is no valid index.
    if (m_rowCount > 0)
        emit dataChanged(index(0, first), index(m_rowCount - 1, last));
}

int TProposedItemsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rowCount; }

int TProposedItemsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kProposedItemColumnCount;
}

QVariant TProposedItemsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_source)
        return {};
    const TProposalItemCostDTO* row = m_source(index.row());
    if (!row)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == colProposedItemGlyph)
            return {};
        return ProposedItemCellText(*row, column);
    case Qt::DecorationRole:
        if (column == colProposedItemGlyph && row->use)
            return m_checkMark;
        return {};
    case Qt::BackgroundRole:
        if (std::optional<QColor> fill = ProposedItemRowFill(*row)) {
            // The fill's own alpha is scaled, not replaced: a first option goes from 1.0 to 0.3,
            // the other options from about 0.31 to about 0.09.
            fill->setAlphaF(fill->alphaF() * kProposedItemFillOpacity);
            return QBrush(*fill);
        }
        return {};
    case Qt::TextAlignmentRole:
        if (column == colProposedItemName)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant TProposedItemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return ProposedItemHeader(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TProposedItemsModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
