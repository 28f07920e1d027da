#include "BenchSizes.h"

#include "ListViewDemo.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

// One frame of a list while it scrolls: the rows in view are placed and drawn
// (the target is a frame under 4 ms). The list holds Range(0) rows.
static void BM_ListViewPaint(benchmark::State& state)
{
    TQXListView list;
    list.resize(360, 640);
    list.ItemAppearanceProperties().SetName(QStringLiteral("ListItemRightDetail"));
    FillListViewDemo(list, static_cast<int>(state.range(0)));
    QImage frame(list.size(), QImage::Format_ARGB32_Premultiplied);
    const double range = list.MaxKnownHeight() - list.height();
    double position = 0;
    for (auto _ : state) {
        list.SetScrollViewPos(position);
        QPainter painter(&frame);
        list.PaintTo(painter);
        painter.end();
        position += 37; // a fling step, not a whole row
        if (position > range)
            position = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListViewPaint)->ArgsProduct({BenchSizes({1000, 10000})})->Unit(benchmark::kMillisecond);
