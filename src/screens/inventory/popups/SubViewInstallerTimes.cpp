#include "screens/inventory/popups/SubViewInstallerTimes.h"

#include "components/controls/NumberEntry.h"
#include "screens/inventory/popups/PopupFormRows.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QResizeEvent>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

constexpr int kRowHeight = 40;
// Room for the grid lines and the rounding of text widths.
constexpr int kWidthSlack = 4;

QTableWidgetItem* NameCell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// A duration is a number box of its own, always shown: a text it cannot
// take is refused beside the cell, as in every other box.
QLineEdit* DurationEdit(QTableWidget& grid, const QString& text)
{
    auto* edit = new QLineEdit(text, &grid);
    edit->setFrame(false);
    edit->setFont(grid.font());
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    TNumberEntry::Attach(edit, kDecimalNumberCharacters);
    return edit;
}

QString ShownText(const QTableWidget& grid, int row, int column)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(grid.cellWidget(row, column)))
        return edit->text();
    const QTableWidgetItem* cell = grid.item(row, column);
    return cell ? cell->text() : QString();
}

// What a column needs to show its header and every cell whole on one line.
int WholeWidth(const QTableWidget& grid, int column)
{
    const QHeaderView& header = *grid.horizontalHeader();
    const int headerMargin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const QTableWidgetItem* title = grid.horizontalHeaderItem(column);
    // The header of the column whose cell is being edited is drawn in bold.
    QFont bold = header.font();
    bold.setBold(true);
    int width = (title ? QFontMetrics(bold).horizontalAdvance(title->text()) : 0) + 2 * headerMargin;
    const int cellMargin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const QFontMetrics cells(grid.font());
    for (int row = 0; row < grid.rowCount(); ++row)
        width = std::max(width, cells.horizontalAdvance(ShownText(grid, row, column)) + 2 * cellMargin);
    return width + kWidthSlack;
}

// A grid that fits its columns again whenever its width changes (the popup
// is a share of the window's size).
class TFittingGrid : public QTableWidget {
public:
    TFittingGrid(QWidget* parent, std::function<void()> fit) : QTableWidget(parent), m_fit(std::move(fit)) { }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QTableWidget::resizeEvent(event);
        if (event->size().width() != event->oldSize().width())
            m_fit();
    }

private:
    std::function<void()> m_fit;
};

} // namespace

TSubViewInstallerTimes::TSubViewInstallerTimes(QWidget* parent) : TPopupFrame(parent, QString(), TPopupButtons::Done)
{
    AlignTitleLeading(this);
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(10, 0, 10, 0);
    m_grid = new TFittingGrid(Content(), [this] { SetColumnWidths(); });
    m_grid->setColumnCount(kColumnCount);
    m_grid->setObjectName(QStringLiteral("sgItems"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Duration [hours]"), QStringLiteral("Duration [minutes]")});
    QFont font = m_grid->font();
    font.setPointSize(18);
    m_grid->setFont(font);
    // The header's own smaller font: the durations' columns are as wide as their headers.
    QFont headerFont = m_grid->horizontalHeader()->font();
    headerFont.setPointSize(9);
    m_grid->horizontalHeader()->setFont(headerFont);
    m_grid->setAlternatingRowColors(true);
    m_grid->setShowGrid(true);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // A name longer than its column goes on in a second line, not cut.
    m_grid->setWordWrap(true);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The durations are number boxes of their own; the names are read only.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_grid);
}

void TSubViewInstallerTimes::AddRow(const QString& name, const QString& hours, const QString& minutes)
{
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    m_grid->setItem(row, scName, NameCell(name));
    m_grid->setCellWidget(row, scDuration, DurationEdit(*m_grid, hours));
    m_grid->setCellWidget(row, scDurationMinutes, DurationEdit(*m_grid, minutes));
}

QLineEdit* TSubViewInstallerTimes::CellEdit(int row, int column) const
{
    return qobject_cast<QLineEdit*>(m_grid->cellWidget(row, column));
}

QString TSubViewInstallerTimes::CellText(int row, int column) const
{
    if (const QLineEdit* edit = CellEdit(row, column))
        return NumberTextOf(edit);
    const QTableWidgetItem* cell = m_grid->item(row, column);
    return cell ? cell->text() : QString();
}

void TSubViewInstallerTimes::SetColumnWidths()
{
    m_grid->setColumnWidth(scDuration, WholeWidth(*m_grid, scDuration));
    m_grid->setColumnWidth(scDurationMinutes, WholeWidth(*m_grid, scDurationMinutes));
    const int rest
        = m_grid->viewport()->width() - m_grid->columnWidth(scDuration) - m_grid->columnWidth(scDurationMinutes);
    m_grid->setColumnWidth(scName, std::max(50, rest));
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        m_grid->resizeRowToContents(row);
        m_grid->setRowHeight(row, std::max(kRowHeight, m_grid->rowHeight(row)));
    }
}
