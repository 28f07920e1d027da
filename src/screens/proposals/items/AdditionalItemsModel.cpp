/*
 * Presents one grid of additional items to a Qt view without holding rows. The owner sets a cell
 * source and then the row count; the view's requests in data() are passed on to that source.
 */
#include "screens/proposals/items/AdditionalItemsModel.h"

TAdditionalItemsModel::TAdditionalItemsModel(QIcon minusMark, QIcon plusMark, QObject* parent)
    : QAbstractTableModel(parent), m_minusMark(std::move(minusMark)), m_plusMark(std::move(plusMark))
{ }

// A full reset, even when the count is unchanged, because the contents may differ. Views drop
// their selection and current cell with it.
void TAdditionalItemsModel::SetRowCount(int count)
{
    beginResetModel();
    m_rowCount = count;
    endResetModel();
}

// In a table a cell has no children, so a valid parent gives 0.
int TAdditionalItemsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rowCount; }

int TAdditionalItemsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kAdditionalItemColumnCount;
}

QVariant TAdditionalItemsModel::data(const QModelIndex& index, int role) const
{
    // Until a source is set, cells are blank even if a row count was given.
    if (!index.isValid() || !m_source)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const QString text = m_source(index.column(), index.row()).text;
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    // The source is asked again for each role, so one painted cell costs several calls and the
    // source should be cheap.
    case Qt::DecorationRole:
        switch (m_source(index.column(), index.row()).glyph) {
        case TAdditionalItemCell::glyphMinus: return m_minusMark;
        case TAdditionalItemCell::glyphPlus: return m_plusMark;
        default: return {};
        }
    case Qt::TextAlignmentRole:
        if (index.column() == colAdditionalCost)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant TAdditionalItemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return AdditionalItemHeader(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TAdditionalItemsModel::flags(const QModelIndex& index) const
{
    // There is no editable flag, so views open no editor on a cell.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
