/*
 * Shows one PDF page from a cached image. Setters mark the widget for repainting, and paintEvent
 * asks RenderedPage, which renders again only when the page or widget size no longer matches the
 * cache.
 */
#include "screens/files/documents/PdfPageView.h"

#include <QPainter>
#include <QPdfDocument>

TPdfPageView::TPdfPageView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FPdfView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPdfPageView::SetDocument(QPdfDocument* document)
{
    m_document = document;
    m_image = QImage();
    // No page has index -1, so the next request renders even if the new document shows the same
    // page number and size.
    m_imagePage = -1;
    update();
}

void TPdfPageView::SetPage(int index)
{
    m_page = index;
    update();
}

const QImage& TPdfPageView::RenderedPage()
{
    const QSize wanted = size();
    if (!m_document || m_document->status() != QPdfDocument::Status::Ready || wanted.isEmpty()) {
        // Dropping the cache here makes paintEvent fill the widget white, which it must do itself
        // as an opaque widget.
        m_image = QImage();
        m_imagePage = -1;
    } else if (m_imagePage != m_page || m_image.size() != wanted) {
        // PDF pages have no background of their own: white paper under them.
        m_image = QImage(wanted, QImage::Format_RGB32);
        m_image.fill(Qt::white);
        QPainter paper(&m_image);
        paper.drawImage(0, 0, m_document->render(m_page, wanted));
        m_imagePage = m_page;
        ++m_renderCount;
    }
    return m_image;
}

void TPdfPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage& page = RenderedPage();
    if (page.isNull())
        painter.fillRect(rect(), Qt::white);
    else
        painter.drawImage(0, 0, page);
}
