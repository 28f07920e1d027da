// The PDF popup over a real frame, on PDFs written here with QPdfWriter into
// a temporary photos folder: an A4 portrait page followed by a landscape one.

#include "screens/files/documents/SubControllerPDF.h"
#include "ScreenTestContext.h"
#include "components/controls/QuendraButton.h"
#include "model/DataFolders.h"
#include "model/documents/SignableDocuments.h"
#include "screens/files/documents/PdfPageView.h"
#include "screens/files/documents/PdfScrollBox.h"
#include "screens/files/documents/SubViewFrmPDF.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Writes a PDF of the given page orientations; each page carries a black
// square in its top-left quarter and its number.
void WritePdf(const QString& path, const std::vector<QPageLayout::Orientation>& pages)
{
    QPdfWriter writer(path);
    // At 72 units per inch one painter unit is one PDF point. The square's 40 to 140 are therefore
    // point distances, which the fit test relies on when it samples the rendered page.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // The first page exists as soon as the painter starts on the writer, so its orientation has to
    // be set before that. Later pages get theirs just before newPage(), which applies it to the
    // page it opens. The list must hold at least one orientation, since front() is read without a
    // check.
    writer.setPageOrientation(pages.front());
    QPainter painter(&writer);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            writer.setPageOrientation(pages[i]);
            writer.newPage();
        }
        painter.fillRect(QRect(40, 40, 100, 100), Qt::black);
        painter.drawText(QPoint(200, 200), QStringLiteral("Page %1").arg(i + 1));
    }
}

// A fixture for one popup. Members are destroyed in reverse order, so the popup goes before the
// document its dto points to, before the parent widget and before the kit whose context it was
// made with. The order of declaration must keep that.
struct PdfPopup {
    TScreenTestContext kit;
    QString photos;
    QWidget parent;
    TSignableDocument document;
    TPopupPtr<TSubControllerPDF> popup;
    int closed = 0;

    explicit PdfPopup(QSize parentSize = QSize(1200, 800))
    {
        photos = GetPhotosFolder();
        QDir().mkpath(photos);
        parent.resize(parentSize);
        parent.show();
        document.Name = QStringLiteral("Audit Report");
        document.IsPDF = true;
    }

    QString Path(const QString& name) const { return QDir(photos).filePath(name); }

    // Shows the document with this entry as its single page source. The test writes its PDF first,
    // as the popup is presented at once. OnClose is set before Present, so a close at any later
    // moment is counted. The reference stays owned by the fixture's popup member.
    TSubControllerPDF& Present(const QString& entry)
    {
        document.Pages = {entry};
        popup = MakePopup<TSubControllerPDF>(kit.Context());
        popup->dto().document = &document;
        popup->OnClose = [this](TPopupHost*) { ++closed; };
        popup->Present(&parent);
        return *popup;
    }

    TSubViewFrmPDF& View() { return *popup->View(); }
    QSize PageWidget() { return View().FPdfView()->size(); }
    // maximumViewportSize() is the room inside the box as if no scroll bar were needed. The
    // expected fit therefore doesn't change with bars that appear when the page is zoomed.
    QSize Box() { return View().ScrollBox()->maximumViewportSize(); }

    // First, Previous, Next, Last.
    std::vector<bool> Buttons()
    {
        return {View().btnFirst()->isEnabled(), View().btnPrevious()->isEnabled(), View().btnNext()->isEnabled(),
                View().btnLast()->isEnabled()};
    }
};

TEST(SubControllerPDF, FitsTheFirstPageByHeightOrWidth)
{
    const QPageLayout::Orientation portrait = QPageLayout::Portrait;
    const QPageLayout::Orientation landscape = QPageLayout::Landscape;
    struct Case {
        const char* name;
        QSize parent;
        QPageLayout::Orientation first;
        bool byHeight;
    };
    // An A4 portrait page is 595 by 842 points. In the wide 1200 by 800 popup its height meets the
    // edge first. The 842 by 595 landscape page in the 700 by 1100 popup is stopped by its width.
    const Case cases[] = {
        {"portrait page in a landscape popup", QSize(1200, 800), portrait, true},
        {"landscape page in a portrait popup", QSize(700, 1100), landscape, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfPopup f(c.parent);
        // The second page has the other orientation, so a fit computed from the wrong page would
        // give a different zoom.
        WritePdf(f.Path(QStringLiteral("report.pdf")), {c.first, c.first == portrait ? landscape : portrait});
        TSubControllerPDF& popup = f.Present(QStringLiteral("mobile://report.pdf"));
        ASSERT_TRUE(popup.IsActive());
        EXPECT_EQ(f.View().lblTitle()->text(), QStringLiteral("Audit Report"));
        const QSize box = f.Box();
        const QSize page = f.PageWidget();
        // A page measures points / 72 * ppi * zoom pixels, and the expected zoom below is that
        // formula turned round. For a box 800 pixels high at 96 pixels per inch, an 842 point page
        // gives 800 * 72 / 96 / 842, about 0.71.
        const double ppi = popup.PixelsPerInch();
        const QSizeF points = popup.PageSize();
        if (c.byHeight) {
            // The widget has a whole number of pixels while the zoom is a fraction, so the size
            // may be off by one. The zoom itself is compared without that allowance.
            EXPECT_NEAR(page.height(), box.height(), 1);
            EXPECT_LT(page.width(), box.width());
            EXPECT_DOUBLE_EQ(popup.Zoom(), box.height() * 72.0 / ppi / points.height());
        } else {
            EXPECT_NEAR(page.width(), box.width(), 1);
            EXPECT_LT(page.height(), box.height());
            EXPECT_DOUBLE_EQ(popup.Zoom(), box.width() * 72.0 / ppi / points.width());
        }
        EXPECT_EQ(popup.Zoom(), popup.FittedZoom());
        // What is drawn is the page: its black square in the top-left quarter.
        const QImage& rendered = f.View().FPdfView()->RenderedPage();
        ASSERT_EQ(rendered.size(), page);
        // Pixels per point of the rendered page. A sample 90 points in from the left and top lies
        // in the black square, and one 300 points in lies to the right of it on white paper.
        const double scale = page.width() / points.width();
        EXPECT_EQ(QColor(rendered.pixel(int(90 * scale), int(90 * scale))).lightness(), 0);
        EXPECT_GT(QColor(rendered.pixel(int(300 * scale), int(90 * scale))).lightness(), 200);
    }
}

TEST(SubControllerPDF, PagingEnablesTheButtonsAndStaysWithinThePages)
{
    PdfPopup f;
    WritePdf(f.Path(QStringLiteral("report.pdf")), {QPageLayout::Portrait, QPageLayout::Landscape});
    TSubControllerPDF& popup = f.Present(QStringLiteral("report.pdf"));
    // Right from the start.
    EXPECT_EQ(f.View().lblPageNumber()->text(), QStringLiteral("1 of 2"));
    EXPECT_EQ(f.Buttons(), (std::vector<bool>{false, false, true, true}));
    // The click handler is called directly, past the disabled button, so the popup itself has to
    // stop at the first page.
    popup.PreviousPageClick();
    EXPECT_EQ(popup.PageNumber(), 1);

    const double zoom = popup.Zoom();
    popup.NextPageClick();
    EXPECT_EQ(popup.PageNumber(), 2);
    EXPECT_EQ(f.View().lblPageNumber()->text(), QStringLiteral("2 of 2"));
    EXPECT_EQ(f.Buttons(), (std::vector<bool>{true, true, false, false}));
    // The zoom stays; the landscape page is wider than it is high.
    EXPECT_EQ(popup.Zoom(), zoom);
    EXPECT_GT(f.PageWidget().width(), f.PageWidget().height());
    // The page view counts from 0 while the popup's PageNumber() counts from 1, so the second page
    // is 1 here.
    EXPECT_EQ(f.View().FPdfView()->Page(), 1);
    popup.NextPageClick();
    EXPECT_EQ(popup.PageNumber(), 2);

    // Numbers outside the document are moved to the nearest page: 0 and -3 become 1, and 99
    // becomes 2.
    for (const auto& [asked, shown] : std::vector<std::pair<int, int>>{{0, 1}, {-3, 1}, {99, 2}, {2, 2}}) {
        popup.SetPageNumber(asked);
        EXPECT_EQ(popup.PageNumber(), shown) << asked;
    }
    popup.FirstPageClick();
    EXPECT_EQ(popup.PageNumber(), 1);
    popup.LastPageClick();
    EXPECT_EQ(popup.PageNumber(), 2);
}

TEST(SubControllerPDF, PinchAndWheelZoomWithinTheLimits)
{
    PdfPopup f;
    WritePdf(f.Path(QStringLiteral("report.pdf")), {QPageLayout::Portrait, QPageLayout::Landscape});
    TSubControllerPDF& popup = f.Present(QStringLiteral("report.pdf"));
    const QSize fitted = f.PageWidget();
    const double fit = popup.FittedZoom();

    // The start and the end of a pinch change nothing; the update in between scales.
    popup.ZoomGesture(Qt::GestureStarted, 1.7);
    EXPECT_EQ(f.PageWidget(), fitted);
    // Of the three factors just this 2.0 may count. If the start and the end were applied as well,
    // the zoom would be 1.7 * 2.0 * 1.3 = 4.42 times the fit.
    popup.ZoomGesture(Qt::GestureUpdated, 2.0);
    popup.ZoomGesture(Qt::GestureFinished, 1.3);
    EXPECT_DOUBLE_EQ(popup.Zoom(), 2 * fit);
    EXPECT_NEAR(f.PageWidget().width(), 2 * fitted.width(), 1);
    EXPECT_NEAR(f.PageWidget().height(), 2 * fitted.height(), 1);
    // Zoomed in, the box's middle stays in the middle of the page.
    QScrollBar* horizontal = f.View().ScrollBox()->horizontalScrollBar();
    EXPECT_NEAR(horizontal->value(), (horizontal->maximum() + horizontal->minimum()) / 2, 2);

    // A page change shows the new page from its top-left corner.
    popup.NextPageClick();
    EXPECT_EQ(horizontal->value(), horizontal->minimum());
    EXPECT_EQ(f.View().ScrollBox()->verticalScrollBar()->value(), 0);
    // Shows that the page is still wider than the box. Without a scroll range the bar would be at
    // its minimum anyway, and the check above would prove nothing.
    EXPECT_GT(horizontal->maximum(), 0);
    popup.FirstPageClick();

    // Far beyond both upper limits, the longest side in pixels and the multiple of the fitted
    // zoom. Which one stops the zoom depends on the page and the screen, so both are checked as
    // bounds and not as exact values.
    popup.ZoomBy(1000);
    const QSize largest = f.PageWidget();
    EXPECT_LE(std::max(largest.width(), largest.height()), TSubControllerPDF::kMaxPagePixels);
    EXPECT_LE(popup.Zoom(), fit * TSubControllerPDF::kMaxZoomOfFit + 1e-9);
    popup.ZoomBy(1e-6);
    EXPECT_DOUBLE_EQ(popup.Zoom(), fit * TSubControllerPDF::kMinZoomOfFit);

    // Ctrl + wheel: one step in zooms by the step factor; a plain wheel scrolls.
    popup.ZoomBy(1 / popup.Zoom() * fit);
    // ZoomBy multiplies the current zoom, so the call above, with fit / Zoom() as its factor,
    // returned to the fitted size. An angle delta of 120 is one notch of a standard wheel.
    QWheelEvent step(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.View().ScrollBox()->viewport(), &step);
    EXPECT_DOUBLE_EQ(popup.Zoom(), fit * TPdfScrollBox::kWheelStepFactor);
    QWheelEvent plain(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The notch goes the other way, so a box that ignored the missing Ctrl key would zoom out and
    // fail the next check.
    QApplication::sendEvent(f.View().ScrollBox()->viewport(), &plain);
    EXPECT_DOUBLE_EQ(popup.Zoom(), fit * TPdfScrollBox::kWheelStepFactor);
}

TEST(SubControllerPDF, FilesFoundRefusedMissingAndDamaged)
{
    // "portal://" and the bare name open the same file.
    {
        PdfPopup f;
        WritePdf(f.Path(QStringLiteral("report.pdf")), {QPageLayout::Portrait});
        TSubControllerPDF& popup = f.Present(QStringLiteral("portal://report.pdf"));
        EXPECT_TRUE(popup.IsActive());
        // Compared as QFileInfo, so two spellings of the same location count as equal.
        EXPECT_EQ(QFileInfo(popup.FilePath()), QFileInfo(f.Path(QStringLiteral("report.pdf"))));
        EXPECT_EQ(f.View().lblPageNumber()->text(), QStringLiteral("1 of 1"));
        EXPECT_EQ(f.Buttons(), (std::vector<bool>(4, false)));
    }
    struct Case {
        const char* name;
        const char* entry;
        QByteArray content; // written to the photos folder as "bad.pdf"; empty: none
        int messages;
    };
    const Case cases[] = {
        {"missing", "mobile://absent.pdf", {}, 0},
        {"outside the folder", "portal://../bad.pdf", {}, 0},
        {"damaged", "mobile://bad.pdf", "%PDF-1.4 this is not really a PDF", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfPopup f;
        if (!c.content.isEmpty()) {
            // The file object closes at the end of this block, so the content is on disk before
            // the popup reads it.
            QFile out(f.Path(QStringLiteral("bad.pdf")));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.content);
        }
        // One above the folder too, which must never be opened.
        WritePdf(QDir(f.photos).filePath(QStringLiteral("../bad.pdf")), {QPageLayout::Portrait});
        // For the entry with ".." a readable PDF does exist one level up. An inactive popup there
        // means the path was refused, not that nothing was found.
        TSubControllerPDF& popup = f.Present(QString::fromLatin1(c.entry));
        EXPECT_FALSE(popup.IsActive());
        // Zoom 0, page number 0 and an empty label are the state without a document.
        EXPECT_EQ(popup.Zoom(), 0);
        EXPECT_EQ(f.View().lblPageNumber()->text(), QString());
        EXPECT_EQ(f.Buttons(), (std::vector<bool>(4, false)));
        EXPECT_EQ(f.kit.prompts.Texts().size(), c.messages);
        if (c.messages)
            EXPECT_TRUE(f.kit.prompts.Texts().at(0).startsWith(QStringLiteral("The PDF document could not be opened")));
        // Nothing to page or zoom; Done still closes.
        popup.NextPageClick();
        popup.ZoomBy(2);
        EXPECT_EQ(popup.PageNumber(), 0);
        popup.Done();
        EXPECT_EQ(f.closed, 1);
    }
}

TEST(SubControllerPDF, ATapOnTheCoverActsAsDone)
{
    PdfPopup f;
    WritePdf(f.Path(QStringLiteral("report.pdf")), {QPageLayout::Portrait});
    TSubControllerPDF& popup = f.Present(QStringLiteral("report.pdf"));
    EXPECT_EQ(popup.CoverAction(), TPopupCoverAction::Done);
    popup.CoverTapped();
    // Exactly one close: the tap must not report it twice.
    EXPECT_EQ(f.closed, 1);
    EXPECT_TRUE(popup.IsClosed());
}

} // namespace
