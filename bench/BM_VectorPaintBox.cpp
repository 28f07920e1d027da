#include "BenchSizes.h"
#include "components/drawing/VectorPaintBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// A drawing of `strokes` pen strokes of 200 points each, spread over a box of
// the drawings screen's size.
void FillDrawing(TVectorPaintBox& box, int strokes)
{
    for (int s = 0; s < strokes; ++s) {
        auto entry = std::make_unique<TPathDataEntry>();
        entry->ForeGroundColor = 0xFF000000;
        entry->LineThickness = 2;
        const float y0 = float(10 + (s * 37) % 860);
        entry->pathData.MoveTo({10, y0});
        for (int i = 1; i < 200; ++i)
            entry->pathData.LineTo({10 + i * 3.5f, y0 + 20 * std::sin(float(i + s) / 9)});
        box.FPathDataEntries.push_back(std::move(entry));
    }
    box.AddAreaLink(QString(), QStringLiteral("Kitchen"), {200, 200}, {1, 1});
    box.DrawPathes();
}

void SendMouse(QWidget& w, QEvent::Type type, QPointF at)
{
    QMouseEvent event(type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// One pen move while drawing over an existing drawing, with the repaint it
// causes (target: under 4 ms with 200 strokes of 200 points).
void BM_VectorPaintBoxPenMove(benchmark::State& state)
{
    TVectorPaintBox box;
    box.resize(748, 880);
    box.show();
    QApplication::processEvents();
    FillDrawing(box, int(state.range(0)));
    QApplication::processEvents();
    SendMouse(box, QEvent::MouseButtonPress, {374, 440});
    int step = 0;
    for (auto _ : state) {
        ++step;
        const QPointF at(374 + 150 * std::cos(step / 50.0), 440 + 150 * std::sin(step / 50.0));
        SendMouse(box, QEvent::MouseMove, at);
        QApplication::processEvents();
    }
    box.MouseLeave();
}
BENCHMARK(BM_VectorPaintBoxPenMove)->ArgsProduct({BenchSizes({200, 800})})->Unit(benchmark::kMillisecond);

// A move of an area link: the whole drawing is rendered again.
void BM_VectorPaintBoxLinkMove(benchmark::State& state)
{
    TVectorPaintBox box;
    box.resize(748, 880);
    box.show();
    QApplication::processEvents();
    FillDrawing(box, int(state.range(0)));
    box.SetFuncDraw(TVectorPaintBox::fdMoveArea);
    SendMouse(box, QEvent::MouseButtonPress, {200, 200});
    int step = 0;
    for (auto _ : state) {
        ++step;
        SendMouse(box, QEvent::MouseMove, QPointF(200 + step % 100, 200 + step % 70));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_VectorPaintBoxLinkMove)->ArgsProduct({BenchSizes({200, 800})})->Unit(benchmark::kMillisecond);

// A whole short pen stroke ending on a large drawing: the finished stroke is
// smoothed and added to the image without rendering the others again.
void BM_VectorPaintBoxStrokeEnd(benchmark::State& state)
{
    TVectorPaintBox box;
    box.resize(748, 880);
    box.show();
    QApplication::processEvents();
    FillDrawing(box, int(state.range(0)));
    QApplication::processEvents();
    int stroke = 0;
    for (auto _ : state) {
        ++stroke;
        const QPointF start(50 + stroke % 600, 50 + stroke % 700);
        SendMouse(box, QEvent::MouseButtonPress, start);
        for (int i = 1; i <= 20; ++i)
            SendMouse(box, QEvent::MouseMove, start + QPointF(i * 3, 10 * std::sin(i / 3.0)));
        SendMouse(box, QEvent::MouseButtonRelease, start + QPointF(60, 0));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_VectorPaintBoxStrokeEnd)->ArgsProduct({BenchSizes({200, 800})})->Unit(benchmark::kMillisecond);

// Showing a stored drawing: every entry rendered.
void BM_VectorPaintBoxDrawPathes(benchmark::State& state)
{
    TVectorPaintBox box;
    box.resize(748, 880);
    FillDrawing(box, int(state.range(0)));
    for (auto _ : state)
        box.DrawPathes();
}
BENCHMARK(BM_VectorPaintBoxDrawPathes)->ArgsProduct({BenchSizes({200, 800})})->Unit(benchmark::kMillisecond);

} // namespace
