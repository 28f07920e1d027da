/*
 * Puts a searchable, checkable grid over a source object that owns the rows. The table model keeps
 * no row data: row count, check state and cell text are asked of the source each time the grid
 * needs them. User input goes the other way, as search text, toggles and edited cells are passed
 * to the source first and the grid is then told to read again. That order must hold, since a
 * notification sent before the source has changed would show the old state.
 */
#include "screens/inventory/itempopups/SubViewControlledItemsExisting.h"

#include "screens/inventory/popups/PopupFormRows.h"

#include <QAbstractTableModel>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The one image of the check column: a green check mark.
QPixmap CheckImage()
{
    QPixmap image(28, 28);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x2E, 0x9E, 0x3E), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // With a pen 4 wide the stroke spans about 3 to 25 across and 5 to 23 down, so the round caps
    // stay inside the 28 pixel image.
    painter.drawPolyline(QPolygonF({QPointF(5, 15), QPointF(11, 21), QPointF(23, 7)}));
    return image;
}

} // namespace

// Adapter between the source and the table view. Without a source it reports no rows and refuses
// edits, so the grid can exist before SetSource is called.
class TControlledItemsModel : public QAbstractTableModel {
public:
    TControlledItemsModel(const QStringList& headers, QObject* parent)
        : QAbstractTableModel(parent), m_headers(headers), m_check(CheckImage())
    { }

    IControlledItemsGridSource* source = nullptr;

    int rowCount(const QModelIndex& parent) const override
    {
        // A valid parent means a cell, and cells of a flat table have no children; the same holds
        // for columnCount.
        return parent.isValid() || !source ? 0 : source->RowCount();
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_headers.size()); }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_headers.value(section);
        return {};
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!source || !index.isValid())
            return {};
        // Column 0 answers with the check image or nothing, so CellText is not asked for that
        // column.
        if (index.column() == 0) {
            if (role == Qt::DecorationRole && source->IsChecked(index.row()))
                return m_check;
            return {};
        }
        // The edit role gives the same text, so an editor opens with what the cell shows.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return source->CellText(index.row(), index.column());
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Column 0 is kept out whatever the source says, which leaves a click there free to
        // toggle.
        if (source && index.column() > 0 && source->IsEditable(index.column()))
            flags |= Qt::ItemIsEditable;
        return flags;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!source || role != Qt::EditRole)
            return false;
        // The new text is not stored here; after the signal the cell shows what the source then
        // answers.
        source->SetCellText(index.row(), index.column(), value.toString());
        emit dataChanged(index, index);
        return true;
    }
    // Used when the row count may have changed. A reset also drops the selection and any open
    // editor, so toggling uses CheckColumnChanged instead.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    void CheckColumnChanged()
    {
        // Covers the whole check column, so it holds for whichever rows a toggle changed: with 3
        // rows, rows 0 to 2. With no rows there is no last index to name.
        if (rowCount({}) > 0)
            emit dataChanged(index(0, 0), index(rowCount({}) - 1, 0));
    }

private:
    QStringList m_headers;
    QPixmap m_check;
};

TSubViewControlledItemsExisting::TSubViewControlledItemsExisting(QWidget* parent, const QStringList& headers,
                                                                 const QList<int>& widths)
    : TPopupFrame(parent, QString(), TPopupButtons::Done)
{
    AlignTitleLeading(this);
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(10, 0, 10, 0);

    auto* searchBand = new QFrame(Content());
    searchBand->setObjectName(QStringLiteral("searchBand"));
    searchBand->setStyleSheet(
        QStringLiteral("#searchBand { border-top: 1px solid #A0A0A0; border-bottom: 1px solid #A0A0A0; }"));
    auto* searchLayout = new QHBoxLayout(searchBand);
    searchLayout->setContentsMargins(0, 6, 0, 6);
    m_search = new QLineEdit(searchBand);
    m_search->setObjectName(QStringLiteral("edtSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search the Items"));
    m_search->setClearButtonEnabled(true);
    QFont searchFont = m_search->font();
    searchFont.setPointSize(14);
    m_search->setFont(searchFont);
    SetTouchHeight({m_search});
    searchLayout->addWidget(m_search);
    layout->addWidget(searchBand);

    m_grid = new QTableView(Content());
    m_grid->setObjectName(QStringLiteral("sgControlledItems"));
    // The grid is the parent and deletes the model with itself.
    m_model = new TControlledItemsModel(headers, m_grid);
    m_grid->setModel(m_model);
    m_grid->setAlternatingRowColors(true);
    m_grid->setShowGrid(true);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->setWordWrap(false);
    // The size of the check image, so it is drawn unscaled.
    m_grid->setIconSize(QSize(28, 28));
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Editing starts on a plain click too, but only in cells whose flags allow it.
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Must follow setModel, as the header has no columns to size before that. The last column
    // stretches, so its width here does not hold.
    for (int column = 0; column < widths.size(); ++column)
        m_grid->setColumnWidth(column, widths.at(column));
    layout->addWidget(m_grid);

    // The source filters first; the reset then makes the grid ask for the new row count.
    QObject::connect(m_search, &QLineEdit::textChanged, m_grid, [this](const QString& text) {
        if (m_model->source)
            m_model->source->SearchChanged(text);
        m_model->Reset();
    });
    QObject::connect(m_grid, &QTableView::clicked, m_grid,
                     [this](const QModelIndex& index) { ClickCell(index.row(), index.column()); });
}

TSubViewControlledItemsExisting::~TSubViewControlledItemsExisting() = default;

// The source is not owned and is read at each repaint, so it must stay alive until it is replaced;
// null empties the grid.
void TSubViewControlledItemsExisting::SetSource(IControlledItemsGridSource* source)
{
    m_model->source = source;
    m_model->Reset();
}

void TSubViewControlledItemsExisting::Refresh() { m_model->Reset(); }

void TSubViewControlledItemsExisting::ClickCell(int row, int column)
{
    // Public callers may pass any cell. With 3 filtered rows only rows 0 to 2 in column 0 get
    // through.
    if (column != 0 || !m_model->source || row < 0 || row >= m_model->source->RowCount())
        return;
    m_model->source->Toggle(row);
    m_model->CheckColumnChanged();
}
