#include "BenchSizes.h"
#include "ScreenTestContext.h"
#include "model/DataFolders.h"
#include "model/documents/SignableDocuments.h"
#include "screens/files/documents/PdfPageView.h"
#include "screens/files/documents/SubControllerPDF.h"
#include "screens/files/documents/SubViewFrmPDF.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

namespace {

// An A4 PDF of the given number of pages, each with 40 lines of text and a frame.
void WriteReport(const QString& path, int pages)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawRect(QRect(30, 30, 535, 780));
        for (int line = 0; line < 40; ++line)
            painter.drawText(
                50, 60 + line * 18,
                QStringLiteral("Page %1, line %2 of the energy assessment report").arg(page + 1).arg(line + 1));
    }
}

struct PdfBench {
    TScreenTestContext kit;
    QWidget parent;
    TSignableDocument document;

    explicit PdfBench(int pages)
    {
        QDir().mkpath(GetPhotosFolder());
        WriteReport(QDir(GetPhotosFolder()).filePath(QStringLiteral("report.pdf")), pages);
        document.Name = QStringLiteral("Report");
        document.IsPDF = true;
        document.Pages = {QStringLiteral("mobile://report.pdf")};
        parent.resize(1280, 800);
        parent.show();
        QApplication::processEvents();
    }

    TPopupPtr<TSubControllerPDF> Open()
    {
        auto popup = MakePopup<TSubControllerPDF>(kit.Context());
        popup->dto().document = &document;
        popup->Present(&parent);
        return popup;
    }
};

// The PDF popup opened on a generated report (argument: pages) and its first
// page fitted and rendered. Target: under 300 ms at 50 pages.
void BM_PdfOpenFit(benchmark::State& state)
{
    PdfBench bench(int(state.range(0)));
    for (auto _ : state) {
        auto popup = bench.Open();
        benchmark::DoNotOptimize(popup->View()->FPdfView()->RenderedPage().constBits());
        if (!popup->IsActive())
            state.SkipWithError("the PDF did not open");
    }
}
BENCHMARK(BM_PdfOpenFit)->ArgsProduct({BenchSizes({10, 50})})->Unit(benchmark::kMillisecond);

// From the fitted page to the given multiple of it (argument) on a 50-page
// report, with the page rendered at the new size. Target: under 500 ms at 4x.
void BM_PdfZoom(benchmark::State& state)
{
    PdfBench bench(50);
    auto popup = bench.Open();
    TPdfPageView* page = popup->View()->FPdfView();
    page->RenderedPage();
    const double factor = double(state.range(0));
    for (auto _ : state) {
        popup->ZoomBy(factor);
        benchmark::DoNotOptimize(page->RenderedPage().constBits());
        state.PauseTiming();
        popup->ZoomBy(1 / factor);
        page->RenderedPage();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PdfZoom)->ArgsProduct({BenchSizes({2, 4})})->Unit(benchmark::kMillisecond);

} // namespace
