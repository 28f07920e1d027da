#include "FakeCameraSource.h"
#include "ScreenTestContext.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "screens/files/photos/SubControllerFilePhotos.h"
#include "screens/inventory/photos/PhotoPreview.h"
#include "screens/inventory/photos/SubViewFrmAreaItemPhotos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <benchmark/benchmark.h>

// The file photos popup's live preview: ten seconds of camera frames at 30 per
// second from the fake camera into the shown popup, each frame handed over and
// painted as the UI thread would. Target: the UI thread busy under 30 % of
// the ten seconds (ui_busy_pct), with no frames waiting behind one another
// (the fake delivers each on the UI thread, so skipped_frames stays 0 when
// a frame is done before the next). Measured at 1280 x 720 and 1920 x 1080.

namespace {

constexpr int kFramesPerSecond = 30;
constexpr int kSeconds = 10;

QImage Frame(int width, int height, int index)
{
    QImage frame(width, height, QImage::Format_RGB32);
    frame.fill(QColor::fromHsv((index * 7) % 360, 120, 200));
    QPainter painter(&frame);
    painter.fillRect(QRect((index * 13) % width, height / 3, width / 5, height / 4), Qt::darkBlue);
    return frame;
}

void BM_CameraPreview(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    TScreenTestContext kit;
    auto* manager = kit.database.ObjectManager();
    manager->Save(std::make_unique<TQXSettings>());
    TIBF_File* file = manager->Save(std::make_unique<TIBF_File>());
    manager->Flush();
    kit.application.ReloadSettings();
    kit.application.currentFile = file;
    QWidget parent;
    parent.resize(1024, 768);
    parent.show();
    auto fake = std::make_unique<FakeCameraSource>();
    fake->devices = {QStringLiteral("Webcam")};
    FakeCameraSource* camera = fake.get();
    auto popup = MakePopup<TSubControllerFilePhotos>(kit.Context(), std::move(fake));
    popup->dto().title = QStringLiteral("Bench");
    popup->Present(&parent);
    popup->TakePhoto();

    // Frames come from the camera's own buffers: made before the clock runs.
    std::vector<QImage> frames;
    for (int i = 0; i < 8; ++i)
        frames.push_back(Frame(width, height, i));

    // The preview paints into a surface of its own size, as the window's
    // backing store would.
    TPhotoPreview* preview = popup->View()->imgPhoto();
    QImage surface(preview->size(), QImage::Format_ARGB32_Premultiplied);

    constexpr int kFrames = kFramesPerSecond * kSeconds;
    double busySeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kFrames; ++i) {
            camera->DeliverFrame(frames[i % frames.size()]);
            // The repaint the frame asked for, as the event loop runs it.
            preview->render(&surface);
        }
        busySeconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(busySeconds);
    }
    state.counters["ui_busy_pct"] = busySeconds / kSeconds * 100.0;
    state.counters["ms_per_frame"] = busySeconds * 1000.0 / kFrames;
    state.counters["skipped_frames"] = camera->SkippedFrames();
    state.counters["preview_w"] = preview->width();
    state.counters["preview_h"] = preview->height();
    popup->Cancel();
}

} // namespace

BENCHMARK(BM_CameraPreview)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
