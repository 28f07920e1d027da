#include "BenchSizes.h"
#include "ScreenTestContext.h"
#include "components/drawing/ImagePaintBox.h"
#include "model/DataFolders.h"
#include "model/documents/SignableDocuments.h"
#include "model/entities/BuildingFoundation.h"
#include "screens/files/documents/SubControllerDocument.h"
#include "screens/files/documents/SubViewFrmDocument.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr int kMovesPerStroke = 200;

// An A4 page at the given resolution with some text on it.
QImage A4Page(int dpi)
{
    QImage page(qRound(8.27 * dpi), qRound(11.69 * dpi), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font = painter.font();
    font.setPixelSize(dpi / 8);
    painter.setFont(font);
    for (int line = 0; line < 40; ++line)
        painter.drawText(dpi / 2, dpi / 2 + line * dpi / 4, QStringLiteral("Line %1 of the agreement").arg(line + 1));
    return page;
}

void SendMouse(QWidget& w, QEvent::Type type, QPointF at)
{
    QMouseEvent event(type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// A signature stroke of 200 pen moves on a 1024 x 768 box over an A4 page
// (argument: dpi), each move with the repaint it causes. Target: under 3 ms a
// move at 300 dpi; the counter "per_move" gives the time of one.
void BM_SignStroke(benchmark::State& state)
{
    TImagePaintBox box;
    box.resize(1024, 768);
    box.show();
    QApplication::processEvents();
    box.ResizeBitmap();
    box.LoadFromBitmap(A4Page(int(state.range(0))));
    box.SetThickness(2);
    QApplication::processEvents();
    int stroke = 0;
    for (auto _ : state) {
        const double y0 = 100 + (stroke++ % 6) * 100;
        SendMouse(box, QEvent::MouseButtonPress, {100, y0});
        for (int i = 1; i <= kMovesPerStroke; ++i) {
            const double t = double(i) / kMovesPerStroke;
            SendMouse(box, QEvent::MouseMove, {100 + 800 * t, y0 + 40 * std::sin(t * 20)});
            QApplication::processEvents();
        }
        SendMouse(box, QEvent::MouseButtonRelease, {900, y0});
        QApplication::processEvents();
    }
    state.counters["per_move"] = benchmark::Counter(double(state.iterations()) * kMovesPerStroke,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SignStroke)->ArgsProduct({BenchSizes({150, 300})})->Unit(benchmark::kMillisecond);

// A page switch in the document popup after drawing on the page: the drawn
// page is encoded and written, the next one read and shown. Two A4 pages
// (argument: dpi); target under 250 ms at 300 dpi.
void BM_DocumentPageSwitch(benchmark::State& state)
{
    TScreenTestContext kit;
    kit.application.currentFile = kit.database.ObjectManager()->Save(std::make_unique<TIBF_File>());
    const QDir photos(GetPhotosFolder());
    QDir().mkpath(photos.path());
    const QImage page = A4Page(int(state.range(0)));
    page.save(photos.filePath(QStringLiteral("P1.jpg")), "JPEG", 93);
    page.save(photos.filePath(QStringLiteral("P2.jpg")), "JPEG", 93);
    TSignableDocument document;
    document.Name = QStringLiteral("Agreement");
    document.IsStoredAsPhotos = true;
    document.Pages = {QStringLiteral("mobile://P1.jpg"), QStringLiteral("mobile://P2.jpg")};

    QWidget parent;
    parent.resize(1200, 1000);
    parent.show();
    auto popup = MakePopup<TSubControllerDocument>(kit.Context());
    popup->dto().document = &document;
    popup->dto().isNewDocument = true;
    popup->Present(&parent);
    popup->PenToolClick();
    QApplication::processEvents();
    TImagePaintSurface& surface = popup->View()->ImagePaintBox1()->Surface();
    for (auto _ : state) {
        state.PauseTiming();
        surface.MouseDown({50, 50});
        surface.MouseMove({250, 90});
        surface.MouseUp({250, 90});
        state.ResumeTiming();
        if (popup->CurrentPageIndex() == 0)
            popup->NextPageClick();
        else
            popup->PreviousPageClick();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_DocumentPageSwitch)->ArgsProduct({BenchSizes({150, 300})})->Unit(benchmark::kMillisecond);

} // namespace
