#pragma once

// The popup that shows a PDF document of the open file, read only, one page
// at a time: fitted to the scroll box at first, zoomed by a pinch or by
// Ctrl + wheel, paged with First, Previous, Next and Last. The PDF is the
// file the document's first page entry names in the photos folder. A tap on
// the cover closes it like Done. It changes nothing in the file.

#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/ScreenContext.h"

#include <QSizeF>
#include <QString>
#include <memory>

class QPdfDocument;
class TSignableDocument;
class TSubViewFrmPDF;

// What the opener gives the popup.
struct TSubControllerPDFDocumentDTO {
    TSignableDocument* document = nullptr; // the document shown; the caller's
    // Kept for callers; the popup writes nothing back, so they decide nothing.
    bool isUnique = false;
    bool isNewDocument = false;
    bool isCopy = false;
    bool isOverwrite = false;
};

class TSubControllerPDF : public TPopupHost {
public:
    // The zoom stays within these multiples of the fitted zoom, and the page
    // within kMaxPagePixels a side.
    static constexpr double kMinZoomOfFit = 0.1;
    static constexpr double kMaxZoomOfFit = 8.0;
    static constexpr int kMaxPagePixels = 8192;
    static constexpr double kDefaultPixelsPerInch = 96.0;

    explicit TSubControllerPDF(TScreenContext context);
    ~TSubControllerPDF() override;

    TSubControllerPDFDocumentDTO& dto() { return *m_dto; }
    TSubViewFrmPDF* View() const { return m_view; }

    // Whether a document is shown.
    bool IsActive() const { return m_active; }
    // The path opened (or looked for); empty for a refused name or no page.
    const QString& FilePath() const { return m_filePath; }
    // 1-based; 0 while inactive.
    int PageNumber() const { return m_active ? m_pageIndex + 1 : 0; }
    int PageCount() const;
    // The current page's size in points (1/72 inch).
    QSizeF PageSize() const;
    // The page's scale in points; 0 while inactive.
    double Zoom() const { return m_zoom; }
    double FittedZoom() const { return m_fittedZoom; }
    double PixelsPerInch() const { return m_pixelsPerInch; }

    // The frame's buttons end here; page numbers are kept within 1 .. count.
    void FirstPageClick();
    void PreviousPageClick();
    void NextPageClick();
    void LastPageClick();
    void SetPageNumber(int pageNumber);
    // A pinch: updates in between its start and its end scale the zoom by
    // scaleFactor (the change since the previous event).
    void ZoomGesture(Qt::GestureState state, double scaleFactor);
    // Scales the zoom, within its limits.
    void ZoomBy(double factor);

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;

private:
    void OpenFile();
    void PageChanged();
    void ApplyZoom();
    double ClampZoom(double zoom) const;
    double PointsToPixels(double points) const { return points * m_pixelsPerInch / 72.0; }
    double PixelsToPoints(double pixels) const { return pixels * 72.0 / m_pixelsPerInch; }

    TScreenContext m_context;
    std::unique_ptr<TSubControllerPDFDocumentDTO> m_dto;
    std::unique_ptr<QPdfDocument> m_pdf;
    TSubViewFrmPDF* m_view = nullptr;
    QString m_filePath;
    bool m_active = false;
    int m_pageIndex = 0;
    double m_zoom = 0;
    double m_fittedZoom = 0;
    double m_pixelsPerInch = kDefaultPixelsPerInch;
};
