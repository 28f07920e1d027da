#pragma once

// The document popup's frame: a light yellow panel with a white stroke; the
// title at the top; the tool strip (Pen and Move at the left, page label and
// page buttons at the right) above the page area with the image paint box;
// at the bottom the red notice that the name is taken and, from the right
// edge, Done, Cancel and Overwrite. It decides nothing: the popup controller
// fills it and wires its buttons.

#include <QRgb>
#include <QWidget>

class QLabel;
class TDocumentToolButton;
class TImagePaintBox;
class TQuendraButton;

class TSubViewFrmDocument : public QWidget {
public:
    static constexpr QRgb kPanelFill = 0xFFFFFABD;
    static constexpr QRgb kPanelStroke = 0xFFFFFFFF;

    explicit TSubViewFrmDocument(QWidget* parent);

    QLabel* lblTitle() const { return m_title; }
    TQuendraButton* btnDone() const { return m_done; }
    TQuendraButton* btnCancel() const { return m_cancel; }
    TQuendraButton* btnOverwrite() const { return m_overwrite; }
    QLabel* lblDocumentExists() const { return m_documentExists; }
    TDocumentToolButton* pPen() const { return m_pen; }
    TDocumentToolButton* pMove() const { return m_move; }
    TQuendraButton* btnFirst() const { return m_first; }
    TQuendraButton* btnPrevious() const { return m_previous; }
    TQuendraButton* btnNext() const { return m_next; }
    TQuendraButton* btnLast() const { return m_last; }
    QLabel* lblPageNumber() const { return m_pageNumber; }
    TImagePaintBox* ImagePaintBox1() const { return m_paintBox; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
    TQuendraButton* m_done;
    TQuendraButton* m_cancel;
    TQuendraButton* m_overwrite;
    QLabel* m_documentExists;
    TDocumentToolButton* m_pen;
    TDocumentToolButton* m_move;
    TQuendraButton* m_first;
    TQuendraButton* m_previous;
    TQuendraButton* m_next;
    TQuendraButton* m_last;
    QLabel* m_pageNumber;
    TImagePaintBox* m_paintBox;
};
