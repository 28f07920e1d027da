#pragma once

// One page of a PDF document drawn at the widget's size. The page is
// rendered synchronously, when the page or the size changed since the last
// rendering, by the next paint or by RenderedPage.

#include <QImage>
#include <QPointer>
#include <QWidget>

class QPdfDocument;

class TPdfPageView : public QWidget {
public:
    explicit TPdfPageView(QWidget* parent = nullptr);

    // The document is not owned; null shows nothing.
    void SetDocument(QPdfDocument* document);
    // 0-based.
    void SetPage(int index);
    int Page() const { return m_page; }

    // The page at the widget's current size.
    const QImage& RenderedPage();
    // How many times a page was rendered.
    int RenderCount() const { return m_renderCount; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QPdfDocument> m_document;
    int m_page = 0;
    QImage m_image;
    int m_imagePage = -1;
    int m_renderCount = 0;
};
