#pragma once

// The PDF popup's frame: a light yellow panel with a white stroke; the
// document's name at the top; the page label and the page buttons at the
// right of the navigation strip; the scroll box with the page filling the
// middle; Done at the bottom right. It decides nothing: the popup fills it
// and wires its buttons.

#include <QRgb>
#include <QWidget>

class QLabel;
class TPdfPageView;
class TPdfScrollBox;
class TQuendraButton;

class TSubViewFrmPDF : public QWidget {
public:
    static constexpr QRgb kPanelFill = 0xFFFFFABD;
    static constexpr QRgb kPanelStroke = 0xFFFFFFFF;

    explicit TSubViewFrmPDF(QWidget* parent);

    QLabel* lblTitle() const { return m_title; }
    TQuendraButton* btnDone() const { return m_done; }
    TQuendraButton* btnFirst() const { return m_first; }
    TQuendraButton* btnPrevious() const { return m_previous; }
    TQuendraButton* btnNext() const { return m_next; }
    TQuendraButton* btnLast() const { return m_last; }
    QLabel* lblPageNumber() const { return m_pageNumber; }
    TPdfScrollBox* ScrollBox() const { return m_scrollBox; }
    TPdfPageView* FPdfView() const { return m_pageView; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
    TQuendraButton* m_done;
    TQuendraButton* m_first;
    TQuendraButton* m_previous;
    TQuendraButton* m_next;
    TQuendraButton* m_last;
    QLabel* m_pageNumber;
    TPdfScrollBox* m_scrollBox;
    TPdfPageView* m_pageView;
};
