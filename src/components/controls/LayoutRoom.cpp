#include "components/controls/LayoutRoom.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QSpacerItem>
#include <QWidget>
#include <tuple>

namespace {

// The layouts from the one that holds target up to layout, innermost first,
// each with the index of the item on the way to target.
bool PathTo(QLayout* layout, const QWidget* target, QList<QPair<QLayout*, int>>& path)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == target || (item->layout() && PathTo(item->layout(), target, path))) {
            path.append({layout, i});
            return true;
        }
    }
    return false;
}

// Moves every item of the grid from row `from` on by `by` rows, with the
// rows' stretch and minimum height.
void ShiftGridRows(QGridLayout* grid, int from, int by)
{
    QList<std::tuple<QLayoutItem*, int, int, int, int>> moved;
    for (int i = grid->count() - 1; i >= 0; --i) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        if (row >= from)
            moved.append({grid->takeAt(i), row, column, rows, columns});
    }
    const int last = grid->rowCount() - 1;
    if (by > 0) {
        for (int row = last; row >= from; --row) {
            grid->setRowStretch(row + by, grid->rowStretch(row));
            grid->setRowMinimumHeight(row + by, grid->rowMinimumHeight(row));
        }
    } else {
        for (int row = from; row <= last; ++row) {
            grid->setRowStretch(row + by, grid->rowStretch(row));
            grid->setRowMinimumHeight(row + by, grid->rowMinimumHeight(row));
        }
        for (int row = last + by + 1; row <= last; ++row) {
            grid->setRowStretch(row, 0);
            grid->setRowMinimumHeight(row, 0);
        }
    }
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        const auto& [item, row, column, rows, columns] = *it;
        grid->addItem(item, row + by, column, rows, columns, item->alignment());
    }
}

} // namespace

bool TLayoutRoomBelow::Open(QWidget* widget, QWidget* host, int height)
{
    Close();
    for (QWidget* item = widget; item && item != host; item = item->parentWidget()) {
        if (auto* maker = dynamic_cast<IMakesRoomBelow*>(item)) {
            maker->SetRoomBelow(height);
            m_maker = item;
            m_open = true;
            m_height = height;
            // The panels that place their children themselves do not grow
            // with them; one with a layout does.
            for (QWidget* w = item->parentWidget(); w && !w->layout(); w = w->parentWidget()) {
                w->resize(w->width(), w->height() + height);
                m_stretched.append(w);
                if (w == host)
                    break;
            }
            return true;
        }
        QWidget* owner = item->parentWidget();
        if (!owner || !owner->layout())
            continue;
        QList<QPair<QLayout*, int>> path;
        if (!PathTo(owner->layout(), item, path))
            continue;
        for (const auto& [layout, index] : std::as_const(path)) {
            auto* column = qobject_cast<QBoxLayout*>(layout);
            auto* grid = qobject_cast<QGridLayout*>(layout);
            if (column && column->direction() == QBoxLayout::TopToBottom) {
                m_spacer = new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
                column->insertItem(index + 1, m_spacer);
            } else if (grid) {
                int row = 0, at = 0, rows = 0, columns = 0;
                grid->getItemPosition(index, &row, &at, &rows, &columns);
                m_gridRow = row + rows;
                ShiftGridRows(grid, m_gridRow, 1);
                m_spacer = new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
                grid->addItem(m_spacer, m_gridRow, 0, 1, qMax(1, grid->columnCount()));
            } else {
                continue;
            }
            m_layout = layout;
            m_height = height;
            m_open = true;
            // A panel of a fixed height would squeeze its rows together; one
            // that holds its children without a layout (an expander's content)
            // tells nobody it wants more room unless asked.
            for (QWidget* w = owner; w && w != host; w = w->parentWidget()) {
                if (w->minimumHeight() == w->maximumHeight()) {
                    m_grown.append({w, w->minimumHeight()});
                    w->setFixedHeight(w->minimumHeight() + height);
                }
                w->updateGeometry();
                m_asked.append(w);
            }
            return true;
        }
        if (owner == host)
            break;
    }
    return false;
}

void TLayoutRoomBelow::Forget()
{
    m_open = false;
    m_layout = nullptr;
    m_maker = nullptr;
    m_spacer = nullptr;
    m_gridRow = -1;
    m_grown.clear();
    m_asked.clear();
    m_stretched.clear();
    m_height = 0;
}

void TLayoutRoomBelow::Close()
{
    if (!m_open)
        return;
    // A line gone, or going (no longer the line it was), takes its panels
    // with it: nothing is left to give back.
    auto* maker = dynamic_cast<IMakesRoomBelow*>(m_maker.data());
    if (maker) {
        maker->SetRoomBelow(0);
        for (const QPointer<QWidget>& w : std::as_const(m_stretched))
            if (w)
                w->resize(w->width(), qMax(0, w->height() - m_height));
    }
    m_stretched.clear();
    m_maker = nullptr;
    if (m_layout && m_spacer) {
        const int index = m_layout->indexOf(m_spacer);
        if (index >= 0)
            delete m_layout->takeAt(index);
        if (auto* grid = qobject_cast<QGridLayout*>(m_layout.data()); grid && m_gridRow >= 0)
            ShiftGridRows(grid, m_gridRow + 1, -1);
    }
    for (const auto& [w, was] : std::as_const(m_grown))
        if (w)
            w->setFixedHeight(was);
    m_grown.clear();
    for (const QPointer<QWidget>& w : std::as_const(m_asked))
        if (w)
            w->updateGeometry();
    m_asked.clear();
    m_spacer = nullptr;
    m_open = false;
    m_gridRow = -1;
    m_layout = nullptr;
    m_height = 0;
}
