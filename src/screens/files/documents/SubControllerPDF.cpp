/*
 * Shows the PDF file named by the document's first page entry, with paging and zooming. OpenFile
 * loads it and computes the zoom at which the first page fits; m_active then tells the other
 * methods that m_pdf can be used. Paging ends in PageChanged and zooming in ZoomBy, and both clamp
 * m_zoom before ApplyZoom resizes the page view. Zoom is a factor on the page's size in points,
 * converted to pixels only in ApplyZoom.
 */
#include "screens/files/documents/SubControllerPDF.h"

#include "components/controls/QuendraButton.h"
#include "model/documents/SignableDocuments.h"
#include "platform/Exception.h"
#include "screens/files/documents/PdfPageView.h"
#include "screens/files/documents/PdfScrollBox.h"
#include "screens/files/documents/SubViewFrmPDF.h"
#include "services/PhotosEncodeDecode.h"
#include "shell/screenkit/PromptService.h"

#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPdfDocument>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

QString PdfErrorText(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::FileNotFound: return QStringLiteral("the file was not found");
    case QPdfDocument::Error::InvalidFileFormat: return QStringLiteral("the file is not a valid PDF document");
    case QPdfDocument::Error::IncorrectPassword: return QStringLiteral("the document is protected by a password");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("the document's security scheme is not supported");
    case QPdfDocument::Error::DataNotYetAvailable: return QStringLiteral("the file could not be read completely");
    default: return QStringLiteral("unknown error");
    }
}

// Makes the layouts of widget and its children place their widgets now, so
// the scroll box's size can be read before the first paint.
void ActivateLayouts(QWidget* widget)
{
    if (widget->layout())
        widget->layout()->activate();
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        ActivateLayouts(child);
}

} // namespace

TSubControllerPDF::TSubControllerPDF(TScreenContext context)
    : TPopupHost(TPopupCoverAction::Done), m_context(context), m_dto(std::make_unique<TSubControllerPDFDocumentDTO>())
{ }

TSubControllerPDF::~TSubControllerPDF() = default;

// m_pdf may be null while m_active is false, so the flag is tested before the pointer is used.
int TSubControllerPDF::PageCount() const { return m_active ? m_pdf->pageCount() : 0; }

QSizeF TSubControllerPDF::PageSize() const { return m_active ? m_pdf->pagePointSize(m_pageIndex) : QSizeF(); }

QWidget* TSubControllerPDF::CreateFrame(QWidget* cover)
{
    m_view = new TSubViewFrmPDF(cover);
    const auto wire = [this](QAbstractButton* button, void (TSubControllerPDF::*handler)()) {
        QObject::connect(button, &QAbstractButton::clicked, Receiver(), [this, handler] { (this->*handler)(); });
    };
    wire(m_view->btnFirst(), &TSubControllerPDF::FirstPageClick);
    wire(m_view->btnPrevious(), &TSubControllerPDF::PreviousPageClick);
    wire(m_view->btnNext(), &TSubControllerPDF::NextPageClick);
    wire(m_view->btnLast(), &TSubControllerPDF::LastPageClick);
    ConnectButtons(m_view->btnDone(), nullptr);
    m_view->ScrollBox()->OnZoomGesture
        = [this](Qt::GestureState state, double scaleFactor) { ZoomGesture(state, scaleFactor); };
    m_view->ScrollBox()->OnWheelZoom = [this](double factor) { ZoomBy(factor); };
    return m_view;
}

void TSubControllerPDF::AfterPresent()
{
    const TSignableDocument* document = m_dto->document;
    m_view->lblTitle()->setText(document ? document->Name : QString());
    if (const QScreen* screen = m_view->screen())
        m_pixelsPerInch = screen->logicalDotsPerInch();
    // OpenFile fits the page to the scroll box, which has its real size only once the layouts have
    // run.
    ActivateLayouts(m_view);
    std::exception_ptr openError;
    try {
        OpenFile();
    } catch (...) {
        openError = std::current_exception();
    }
    // The buttons and the label are right from the start, also without a document.
    PageChanged();
    if (openError)
        std::rethrow_exception(openError);
}

void TSubControllerPDF::OpenFile()
{
    // Everything is reset first, so each early return below leaves a consistent popup without a
    // document.
    m_active = false;
    m_zoom = 0;
    m_fittedZoom = 0;
    m_filePath.clear();
    const TSignableDocument* document = m_dto->document;
    if (!document || document->Pages.isEmpty())
        return;
    try {
        m_filePath = TPhotosEncodeDecode::PhotoFilePath(document->Pages.first());
    } catch (const qern::EUnsafeFileName&) {
        return; // not a file of ours: nothing is opened
    }
    // A missing file leaves the view empty, without a message.
    if (!QFileInfo(m_filePath).isFile())
        return;
    // Replacing the pointer destroys a document loaded earlier; the page view holds it in a
    // QPointer, which becomes null by itself.
    m_pdf = std::make_unique<QPdfDocument>();
    const QPdfDocument::Error error = m_pdf->load(m_filePath);
    if (error != QPdfDocument::Error::None || m_pdf->pageCount() < 1) {
        const QString reason
            = error != QPdfDocument::Error::None ? PdfErrorText(error) : QStringLiteral("it has no pages");
        m_pdf.reset();
        m_context.prompts.ShowMessage(QStringLiteral("The PDF document could not be opened: %1.").arg(reason));
        return;
    }
    // The flag must be set before PageSize() is used below, which gives an empty size while it is
    // false.
    m_active = true;
    m_pageIndex = 0;
    m_view->FPdfView()->SetDocument(m_pdf.get());
    // The first page fits the scroll box.
    const QSize box = m_view->ScrollBox()->maximumViewportSize();
    const QSizeF page = PageSize();
    // The tighter side decides. A page of 600 x 800 points in a box of 450 x 400 points gives 0.75
    // and 0.5, so the zoom is 0.5 and the whole page is visible.
    m_fittedZoom = std::min(PixelsToPoints(box.width()) / page.width(), PixelsToPoints(box.height()) / page.height());
    m_zoom = ClampZoom(m_fittedZoom);
}

// Takes a 1-based number and holds it in range, so the click handlers need no checks: with 5
// pages, 6 becomes page 5, index 4.
void TSubControllerPDF::SetPageNumber(int pageNumber)
{
    if (!m_active)
        return;
    m_pageIndex = std::clamp(pageNumber, 1, PageCount()) - 1;
    PageChanged();
}

void TSubControllerPDF::FirstPageClick() { SetPageNumber(1); }

void TSubControllerPDF::PreviousPageClick() { SetPageNumber(PageNumber() - 1); }

void TSubControllerPDF::NextPageClick() { SetPageNumber(PageNumber() + 1); }

void TSubControllerPDF::LastPageClick() { SetPageNumber(PageCount()); }

// Brings the buttons, label, page view, zoom and scroll position in line with m_pageIndex; without
// a document it disables the buttons and clears the label.
void TSubControllerPDF::PageChanged()
{
    const int page = PageNumber();
    const int count = PageCount();
    m_view->btnFirst()->setEnabled(m_active && page > 1);
    m_view->btnPrevious()->setEnabled(m_active && page > 1);
    m_view->btnNext()->setEnabled(m_active && page < count);
    m_view->btnLast()->setEnabled(m_active && page < count);
    m_view->lblPageNumber()->setText(m_active ? QStringLiteral("%1 of %2").arg(page).arg(count) : QString());
    if (m_active) {
        m_view->FPdfView()->SetPage(m_pageIndex);
        // Another page may be larger: the zoom stays within the page limit.
        m_zoom = ClampZoom(m_zoom);
    }
    ApplyZoom();
    // ApplyZoom keeps the middle of the view in place, so the jump to the top left of the new page
    // has to follow it.
    TPdfScrollBox* box = m_view->ScrollBox();
    box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->minimum());
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->minimum());
}

// Keeps a zoom between a smallest and a largest multiple of the fitted zoom. The current page's
// longest side may lower the upper bound further, so that it does not exceed kMaxPagePixels.
double TSubControllerPDF::ClampZoom(double zoom) const
{
    if (!m_active || m_fittedZoom <= 0)
        return zoom;
    const QSizeF page = PageSize();
    const double longest = std::max(page.width(), page.height());
    double upper = m_fittedZoom * kMaxZoomOfFit;
    if (longest > 0)
        upper = std::min(upper, PixelsToPoints(kMaxPagePixels) / longest);
    // std::clamp needs lower <= upper. If the pixel limit gives an upper bound of 0.1 and the fit
    // a lower one of 0.2, both become 0.1 and the pixel limit wins.
    const double lower = std::min(m_fittedZoom * kMinZoomOfFit, upper);
    return std::clamp(zoom, lower, upper);
}

void TSubControllerPDF::ApplyZoom()
{
    TPdfPageView* pageView = m_view->FPdfView();
    if (!m_active) {
        pageView->resize(0, 0);
        pageView->update();
        return;
    }
    const QSizeF page = PageSize();
    // Rounding down keeps a fitted page from exceeding the box by a pixel; at least 1 pixel keeps
    // a tiny page from getting an empty size.
    const QSize pixels(std::max(1, int(std::floor(PointsToPixels(m_zoom * page.width())))),
                       std::max(1, int(std::floor(PointsToPixels(m_zoom * page.height())))));
    // The point in the middle of the box stays in the middle.
    TPdfScrollBox* box = m_view->ScrollBox();
    QScrollBar* horizontal = box->horizontalScrollBar();
    QScrollBar* vertical = box->verticalScrollBar();
    const QSize old = pageView->size();
    const QSize viewport = box->viewport()->size();
    // The middle is kept as a fraction of the page. With an old width of 400, a scroll value of
    // 100 and a viewport of 200 it is 0.5; at a new width of 800 the bar goes to 0.5 * 800 - 100 =
    // 300. A view without a size yet starts from its centre.
    const double centreX = old.width() > 0 ? (horizontal->value() + viewport.width() / 2.0) / old.width() : 0.5;
    const double centreY = old.height() > 0 ? (vertical->value() + viewport.height() / 2.0) / old.height() : 0.5;
    // The resize precedes the scrolling, because setValue is limited to the bar's range and that
    // range depends on the page view's size.
    pageView->resize(pixels);
    horizontal->setValue(int(std::lround(centreX * pixels.width() - viewport.width() / 2.0)));
    vertical->setValue(int(std::lround(centreY * pixels.height() - viewport.height() / 2.0)));
    pageView->update();
}

void TSubControllerPDF::ZoomGesture(Qt::GestureState state, double scaleFactor)
{
    // Only running updates zoom, not the start or end of a pinch. The negated comparison also
    // turns away NaN, which x <= 0 would let through.
    if (state != Qt::GestureUpdated || !(scaleFactor > 0))
        return;
    ZoomBy(scaleFactor);
}

void TSubControllerPDF::ZoomBy(double factor)
{
    if (!m_active || !(factor > 0) || IsClosed())
        return;
    // Each factor applies to the zoom reached so far: 1.25 followed by 0.8 returns to the start
    // unless a bound was hit.
    m_zoom = ClampZoom(m_zoom * factor);
    ApplyZoom();
}
