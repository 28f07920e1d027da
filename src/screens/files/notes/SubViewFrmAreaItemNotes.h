#pragma once

// The file notes popup's frame: the shared popup look (title "Notes for ...",
// Done and a red Cancel) with the label "Notes", the grid of notes (a picture
// column, "Note", "Updated", "Read Only"; rows 40 high), the label "Note" and
// the memo under it. It decides nothing: the popup fills and wires it.

#include "shell/window/PopupFrame.h"

#include <QIcon>

class QPlainTextEdit;
class QTableWidget;

class TSubViewFrmAreaItemNotes : public TPopupFrame {
public:
    static constexpr int kRowHeight = 40;
    static constexpr int kGlyphColumnWidth = 40;
    static constexpr int kDateColumnWidth = 110;
    static constexpr int kReadOnlyColumnWidth = 90;

    explicit TSubViewFrmAreaItemNotes(QWidget* parent);

    QTableWidget* sgNotes() const { return m_grid; }
    QPlainTextEdit* Memo1() const { return m_memo; }
    // The grid's pictures: 0 a filled circle with a minus sign, 1 a plus sign.
    static QIcon Picture(int index);
    // The note column takes what the other columns leave, less 10.
    void SizeColumns();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTableWidget* m_grid;
    QPlainTextEdit* m_memo;
};
