#include "BenchSizes.h"
#include "NullFileScreenApplication.h"
#include "ScreenTestContext.h"
#include "drawing_dto/DrawingDTOs.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Clock.h"
#include "platform/TextFormats.h"
#include "screens/files/drawings/Drawings.h"
#include "shell/app/QXApplication.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

// The Drawings screen entered and left again with the file's drawings: the
// document read, the first drawing shown (rendered at four times the
// drawing's size), then on leaving stored back, written to the file and
// saved. Target: under 300 ms for 20 drawings of 200 strokes each.

namespace {

constexpr int kStrokesPerDrawing = 200;
constexpr int kPointsPerStroke = 24;

using TBenchFileScreenApplication = TNullFileScreenApplication;

// Pen strokes across a 740 x 700 drawing, each a wavy line of a few dozen points.
QString DrawingsJSON(int drawings)
{
    TDrawingDTOs document;
    for (int d = 0; d < drawings; ++d) {
        auto drawing = std::make_unique<TDrawingDTO>();
        drawing->id = qern::GuidToString(qern::NewGuid());
        drawing->title = QStringLiteral("Floor %1").arg(d + 1);
        drawing->targetSize = TSizeF{2960, 2800};
        for (int s = 0; s < kStrokesPerDrawing; ++s) {
            auto stroke = std::make_unique<TPathDataDTO>();
            QString path;
            const float y0 = float(10 + (s * 37) % 680);
            for (int p = 0; p < kPointsPerStroke; ++p) {
                const float x = float(10 + p * 30);
                const float y = y0 + float((p * 13 + s) % 20);
                path += QStringLiteral("%1%2,%3 ").arg(p == 0 ? "M" : "L").arg(x).arg(y);
            }
            stroke->pathData = path;
            stroke->foreGroundColor = 0xFF000000;
            stroke->backGroundColor = 0xFFFFFFFF;
            stroke->lineThickness = 2;
            stroke->boundingRectangle = TRectF{10, y0, 700, y0 + 20};
            drawing->data.push_back(std::move(stroke));
        }
        for (int a = 0; a < 3; ++a) {
            auto link = std::make_unique<TLinkAreaDTO>();
            link->name = QStringLiteral("Area %1").arg(a + 1);
            link->position = TPointF{float(100 + a * 200), 300};
            link->scale = TSizeF{1, 1};
            drawing->areaLinks.push_back(std::move(link));
        }
        document.drawings.push_back(std::move(drawing));
    }
    return document.ToJSON();
}

} // namespace

static void BM_DrawingsEnter(benchmark::State& state)
{
    TScreenTestContext kit;
    TBenchFileScreenApplication files;
    auto* manager = kit.database.ObjectManager();
    TIBF_File* file = manager->Save(std::make_unique<TIBF_File>());
    file->SetFileDrawings(DrawingsJSON(int(state.range(0))));
    manager->Flush();
    kit.application.currentFile = file;
    TDrawings frame(kit.Context(), files);
    frame.resize(768, 1024);
    frame.show();
    QCoreApplication::sendPostedEvents();
    frame.Controller().PrepareView();
    // The first leave creates the links' areas; later rounds find them.
    frame.Controller().BeforeEnterView();
    frame.Controller().BeforeLeaveView();

    for (auto _ : state) {
        frame.Controller().BeforeEnterView();
        frame.Controller().BeforeLeaveView();
    }
    state.counters["strokes"] = double(state.range(0) * kStrokesPerDrawing);
}
BENCHMARK(BM_DrawingsEnter)->ArgsProduct({BenchSizes({5, 20})})->Unit(benchmark::kMillisecond)->Iterations(5);
