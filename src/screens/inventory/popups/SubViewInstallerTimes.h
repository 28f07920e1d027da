#pragma once

// The installer times popup's frame: the shared popup look (Done only) with
// a grid of one row per installer: "Name" (read only), "Duration [hours]" and
// "Duration [minutes]" (a number box in each cell, always shown). It decides
// nothing: the popup fills it and reads it.

#include "shell/window/PopupFrame.h"

class QLineEdit;
class QTableWidget;

class TSubViewInstallerTimes : public TPopupFrame {
public:
    enum Column { scName, scDuration, scDurationMinutes, kColumnCount };

    explicit TSubViewInstallerTimes(QWidget* parent);

    QTableWidget* sgItems() const { return m_grid; }
    void AddRow(const QString& name, const QString& hours, const QString& minutes);
    // A name, or the number text of a duration's box.
    QString CellText(int row, int column) const;
    // The box of a duration cell; null for a name.
    QLineEdit* CellEdit(int row, int column) const;
    // Each duration as wide as its header or its widest value needs; the name
    // takes the rest (at least 50), a name longer than that on more lines,
    // each row at least 40 high. Again whenever the grid's width changes.
    void SetColumnWidths();

private:
    QTableWidget* m_grid;
};
