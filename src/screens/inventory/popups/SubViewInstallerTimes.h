#pragma once

// The installer times popup's frame: the shared popup look (Done only) with
// a grid of one row per installer: "Name" (read only), "Duration [hours]" and
// "Duration [minutes]" (editable). It decides nothing: the popup fills it and
// reads it.

#include "shell/window/PopupFrame.h"

class QTableWidget;

class TSubViewInstallerTimes : public TPopupFrame {
public:
    enum Column { scName, scDuration, scDurationMinutes, kColumnCount };

    explicit TSubViewInstallerTimes(QWidget* parent);

    QTableWidget* sgItems() const { return m_grid; }
    void AddRow(const QString& name, const QString& hours, const QString& minutes);
    QString CellText(int row, int column) const;
    // Each duration as wide as its header or its widest value needs; the name
    // takes the rest (at least 50), a name longer than that on more lines,
    // each row at least 40 high. Again whenever the grid's width changes.
    void SetColumnWidths();

private:
    QTableWidget* m_grid;
};
