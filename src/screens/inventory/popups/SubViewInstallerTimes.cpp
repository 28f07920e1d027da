#include "screens/inventory/popups/SubViewInstallerTimes.h"

#include "screens/inventory/popups/PopupFormRows.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kRowHeight = 40;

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

TSubViewInstallerTimes::TSubViewInstallerTimes(QWidget* parent) : TPopupFrame(parent, QString(), TPopupButtons::Done)
{
    AlignTitleLeading(this);
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(10, 0, 10, 0);
    m_grid = new QTableWidget(0, kColumnCount, Content());
    m_grid->setObjectName(QStringLiteral("sgItems"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Duration [hours]"), QStringLiteral("Duration [minutes]")});
    QFont font = m_grid->font();
    font.setPointSize(18);
    m_grid->setFont(font);
    // The header's own smaller font, so "Duration [minutes]" fits its 110.
    QFont headerFont = m_grid->horizontalHeader()->font();
    headerFont.setPointSize(8);
    m_grid->horizontalHeader()->setFont(headerFont);
    m_grid->setAlternatingRowColors(true);
    m_grid->setShowGrid(true);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_grid);
}

void TSubViewInstallerTimes::AddRow(const QString& name, const QString& hours, const QString& minutes)
{
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    m_grid->setItem(row, scName, Cell(name, false));
    m_grid->setItem(row, scDuration, Cell(hours, true));
    m_grid->setItem(row, scDurationMinutes, Cell(minutes, true));
}

QString TSubViewInstallerTimes::CellText(int row, int column) const
{
    const QTableWidgetItem* cell = m_grid->item(row, column);
    return cell ? cell->text() : QString();
}

void TSubViewInstallerTimes::SetColumnWidths()
{
    m_grid->setColumnWidth(scDuration, 110);
    m_grid->setColumnWidth(scDurationMinutes, 110);
    m_grid->setColumnWidth(scName, std::max(50, m_grid->width() - 235));
}
