#include "BenchSizes.h"
#include "DeviceWorkload.h"
#include "components/controls/ComponentFonts.h"
#include "components/listview/appearances/MultiDetailAppearances.h"
#include "model/DataFolders.h"
#include "model/WorkerThread.h"
#include "proposal/ProposalServices.h"
#include "shell/app/SecretStore.h"
#include "shell/screenkit/ScreenKit.h"
#include "shell/window/ViewMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// What app/main.cpp does from the application object to the first screen
// painted, on a device of 10 and 50 files of 30 areas x 50 items whose user
// is signed in: the application object (the database opens), the main window
// and the screen kit, the window shown, the start-up (settings, the anchor's
// whole-graph load, the rehash, the Home screen) and one synchronous paint.
// Left out: the splash's fixed one-second wait (the start-up is called at
// once), the process start and the QApplication (the benchmark's own), and
// the registrations main runs once per process. Target: under 1.5 s at 50 files.

static void BM_StartupToFirstPaint(benchmark::State& state)
{
    static const bool registered = [] {
        RegisterProposalServices();
        LoadComponentFonts();
        RegisterMultiDetailAppearances();
        return true;
    }();
    (void)registered;
    QTemporaryDir dir;
    SetDocumentsFolder(dir.path());
    {
        TQXApplication filler(nullptr, std::make_unique<TInMemorySecretStore>());
        filler.InitializeMainView(nullptr);
        FillDevice(filler, int(state.range(0)));
    }
    bool home = false;
    for (auto _ : state) {
        auto application = std::make_unique<TQXApplication>(nullptr, std::make_unique<TInMemorySecretStore>());
        auto window = std::make_unique<TViewMain>(*application);
        auto screens = std::make_unique<TScreenKit>(*application, *window);
        window->show();
        window->Timer1Timer();
        window->repaint();
        state.PauseTiming();
        home = application->presentationController()->CurrentView() == TViewEnum::Home;
        window.reset();
        screens.reset();
        application.reset();
        TWorkerThreads::FinishAll();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (!home)
        state.SkipWithError("the start-up did not reach the Home screen");
    state.counters["items"] = double(state.range(0) * kDeviceAreasPerFile * kDeviceItemsPerArea);
    SetDocumentsFolder(QString());
}
BENCHMARK(BM_StartupToFirstPaint)->ArgsProduct({BenchSizes({10, 50})})->Unit(benchmark::kMillisecond)->Iterations(3);
