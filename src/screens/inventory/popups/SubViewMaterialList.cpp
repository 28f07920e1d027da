/*
 * Shows the materials in a grid whose rows are added one at a time, and gives back ticks and cell
 * texts by row and column. Only the tick, the lost quantity and the reason can be changed, which
 * the item flags set for each cell. The grid holds the only copy of what the user enters here, so
 * it has to be read before the frame goes away. A message label above the grid stays hidden until
 * it is given a text.
 */
#include "screens/inventory/popups/SubViewMaterialList.h"

#include "screens/inventory/popups/PopupFormRows.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The grid takes ownership of the item once it is set in a cell.
QTableWidgetItem* Cell(const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

} // namespace

TSubViewMaterialList::TSubViewMaterialList(QWidget* parent) : TPopupFrame(parent, QString(), TPopupButtons::Done)
{
    AlignTitleLeading(this);
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(10, 0, 10, 0);
    m_grid = new QTableWidget(0, kColumnCount, Content());
    m_grid->setObjectName(QStringLiteral("sgItems"));
    m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Qty"), QStringLiteral("Unit"), QStringLiteral("Name"),
                                       QStringLiteral("Bin Loc."), QStringLiteral("SKU"), QStringLiteral("Location"),
                                       QStringLiteral("Lost Qty"), QStringLiteral("Reason")});
    m_grid->setAlternatingRowColors(true);
    m_grid->setShowGrid(true);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(kPopupControlHeight);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A style's own minimum can be wider than 20 and would then hold the tick column open.
    m_grid->horizontalHeader()->setMinimumSectionSize(20); // the tick column's width
    // These triggers apply to the whole grid, but an editor opens only in cells flagged editable,
    // so a click on a name or SKU starts none.
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_emptyMessage = new QLabel(Content());
    m_emptyMessage->setObjectName(QStringLiteral("lblEmpty"));
    m_emptyMessage->setAlignment(Qt::AlignCenter);
    m_emptyMessage->setWordWrap(true);
    m_emptyMessage->setStyleSheet(QStringLiteral("color: #595959; font-size: 15px; padding: 8px;"));
    m_emptyMessage->hide();
    layout->addWidget(m_emptyMessage);
    layout->addWidget(m_grid);
}

// An empty text hides the label again. The grid's own visibility is not touched.
void TSubViewMaterialList::ShowEmptyMessage(const QString& text)
{
    m_emptyMessage->setText(text);
    m_emptyMessage->setVisible(!text.isEmpty());
}

void TSubViewMaterialList::AddRow(bool checked, const QStringList& fields, const QString& lostQty,
                                  const QString& lostReason)
{
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    auto* tick = new QTableWidgetItem;
    tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    tick->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_grid->setItem(row, scCheck, tick);
    // The fields must come in column order from Qty to Location. Extra ones are dropped, so they
    // cannot land in Lost Qty, and a short list leaves cells without an item, which CellText reads
    // as empty.
    for (int i = 0; i < fields.size() && scQty + i <= scLocation; ++i)
        m_grid->setItem(row, scQty + i, Cell(fields.at(i), false));
    m_grid->setItem(row, scLostQty, Cell(lostQty, true));
    m_grid->setItem(row, scLostReason, Cell(lostReason, true));
}

// A row outside the grid has no item and counts as not ticked.
bool TSubViewMaterialList::IsChecked(int row) const
{
    const QTableWidgetItem* tick = m_grid->item(row, scCheck);
    return tick && tick->checkState() == Qt::Checked;
}

QString TSubViewMaterialList::CellText(int row, int column) const
{
    const QTableWidgetItem* cell = m_grid->item(row, column);
    return cell ? cell->text() : QString();
}

// Reads the grid's current width, so it has to run once the grid has been laid out, and again if
// its size changes.
void TSubViewMaterialList::SetColumnWidths()
{
    m_grid->setColumnWidth(scCheck, 20);
    m_grid->setColumnWidth(scQty, 30);
    m_grid->setColumnWidth(scUnit, 40);
    for (int column : {scLoc, scSKU, scLocation, scLostQty})
        m_grid->setColumnWidth(column, 60);
    m_grid->setColumnWidth(scLostReason, 70);
    // The fixed columns add up to 20 + 30 + 40 + 4 * 60 + 70 = 400, and 10 more are kept spare. A
    // grid 700 wide gives the name 290; at 430 only 20 would be left, so the name gets 50 and the
    // columns run wider than the grid.
    m_grid->setColumnWidth(scName, std::max(50, m_grid->width() - 410));
}
