#include "ComposedProgram.h"
#include "SampleDevice.h"
#include "model/LocalDatabase.h"
#include "model/WorkerThread.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/orm/ObjectManager.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/window/ViewMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

// The proposals screen's first visit in a run against its second, as the
// assessor has them: Lakeside Foundry of the sample device (two proposals,
// the program's report page) entered from its overview, in a fresh process
// on a virtual X display (Xvfb), where the report page's browser is composed
// with OpenGL as on a desktop. The child starts as app/main.cpp does, the
// splash's wait included, and times each visit from the tap to the screen
// painted; then Back to the overview. The file's size does not matter here:
// what the first visit may pay is the browser (its engine, its window).
// Target: first_ms under 1.5 x second_ms (ratio). home_ms: from the window's
// show to Home painted, the splash's one second included.

namespace {

constexpr const char* kVisitVariable = "QERN_BENCH_PROPOSALS_VISIT";
constexpr const char* kCompany = "Lakeside Foundry";

template <typename Condition>
bool RunEventsUntil(Condition condition, int ms = 60000)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

} // namespace

// The child: prints "done <home_ms> <first_ms> <second_ms>" or why not.
int RunProposalsVisit(const QString& documents)
{
    TComposedProgram program(documents);
    TQXApplication* application = program.application.get();
    TViewMain* window = program.window.get();
    TPresentationController& navigation = *application->presentationController();
    QElapsedTimer sinceShow;
    sinceShow.start();
    window->show();
    // The splash's tick runs the start-up.
    const bool home = RunEventsUntil([&] { return navigation.CurrentView() == TViewEnum::Home; });
    window->repaint();
    const double homeMs = double(sinceShow.nsecsElapsed()) / 1e6;
    TIBF_File* lakeside = nullptr;
    for (TIBF_File* file : application->Database()->ObjectManager()->FindAll<TIBF_File>())
        if (file->ClientInfo() && file->ClientInfo()->Company() == QLatin1String(kCompany))
            lakeside = file;
    if (!home || !lakeside) {
        std::printf("%s\n", home ? "no sample file" : "not at Home");
        std::fflush(stdout);
        std::_Exit(0);
    }
    application->SetCurrentFile(lakeside);
    navigation.PresentView(TViewEnum::CaseData);
    RunEventsUntil([] { return false; }, 300);
    const auto visit = [&] {
        QElapsedTimer timer;
        timer.start();
        navigation.PresentView(TViewEnum::EditProposalNew);
        window->repaint();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        RunEventsUntil([] { return false; }, 500); // the page loads
        navigation.Back();
        RunEventsUntil([&] { return navigation.CurrentView() == TViewEnum::CaseData; });
        RunEventsUntil([] { return false; }, 300);
        return ms;
    };
    const double first = visit();
    const double second = visit();
    std::printf("done %.1f %.1f %.1f\n", homeMs, first, second);
    std::fflush(stdout);
    std::_Exit(0);
}

bool RunProposalsVisitChild()
{
    const QString folder = qEnvironmentVariable(kVisitVariable);
    return !folder.isEmpty() && RunProposalsVisit(folder) == 0;
}

namespace {

// A virtual X display of its own for the length of the benchmark.
struct TVirtualDisplay {
    QProcess server;
    QString name;
    TVirtualDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        // -displayfd 1: the server picks a free display and says which when ready.
        server.start(xvfb,
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray said;
        while (!said.contains('\n') && server.waitForReadyRead(20000))
            said += server.readAllStandardOutput();
        if (said.contains('\n'))
            name = QStringLiteral(":") + QString::fromLatin1(said.trimmed());
    }
    ~TVirtualDisplay()
    {
        server.terminate();
        server.waitForFinished(5000);
    }
};

struct TVisitTimes {
    bool succeeded = false;
    double home = 0, first = 0, second = 0;
};

TVisitTimes TimeVisits(const QString& documents, const QString& display)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kVisitVariable), documents);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    // The report page's browser refuses to start as root inside its sandbox.
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QByteArray said;
    while (!said.contains('\n') && child.waitForReadyRead(120000))
        said += child.readAllStandardOutput();
    child.waitForFinished(60000);
    TVisitTimes times;
    const QList<QByteArray> words = said.trimmed().split(' ');
    if (words.size() == 4 && words[0] == "done") {
        times.succeeded = true;
        times.home = words[1].toDouble();
        times.first = words[2].toDouble();
        times.second = words[3].toDouble();
    }
    return times;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_ProposalsFirstVisit(benchmark::State& state)
{
    TVirtualDisplay display;
    if (display.name.isEmpty()) {
        state.SkipWithError("needs Xvfb for a display where the browser is composed");
        return;
    }
    QTemporaryDir dir;
    WriteSampleDevice(dir.path());
    std::vector<double> homes, firsts, seconds;
    for (auto _ : state) {
        // Each run on the device as written: a visit stores the screen's work.
        QTemporaryDir copy;
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), dir.path() + QStringLiteral("/."), copy.path()});
        const TVisitTimes times = TimeVisits(copy.path(), display.name);
        if (!times.succeeded) {
            state.SkipWithError("the child did not reach the proposals screen twice");
            return;
        }
        state.SetIterationTime(times.first / 1e3);
        homes.push_back(times.home);
        firsts.push_back(times.first);
        seconds.push_back(times.second);
    }
    state.counters["home_ms"] = Median(homes);
    state.counters["first_ms"] = Median(firsts);
    state.counters["second_ms"] = Median(seconds);
    state.counters["ratio"] = Median(firsts) / std::max(Median(seconds), 1e-3);
}
BENCHMARK(BM_ProposalsFirstVisit)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(std::getenv("QERN_BENCH_SMOKE") ? 1 : 5);

} // namespace
