#include "model/ModelReflection.h"
#include "platform/LargeBlocks.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// A fresh process that loads one database and reports its memory (BM_Orm.cpp).
int RunPeakLoad(const QString& path);
// A fresh process that does the start-up's reads and writes with bare SQLite,
// or that starts up, when the environment asks for one
// (BM_StartupFreshProcess.cpp).
bool RunFreshRawChild();
bool RunFreshStartupChild();
// A fresh process on a display that visits the proposals screen twice, when
// the environment asks for one (BM_ProposalsFirstVisit.cpp).
bool RunProposalsVisitChild();

int main(int argc, char** argv)
{
    // The program's own allocator settings, in every role of this process.
    qern::KeepLargeBlocksInTheHeap();
    // Widget benchmarks need a GUI application; they never need a screen.
    if (RunFreshRawChild())
        return 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As app/main.cpp: the report page's browser shares the GL contexts.
    if (!qEnvironmentVariableIsEmpty("QERN_BENCH_PROPOSALS_VISIT"))
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    RegisterModelClasses();
    if (RunFreshStartupChild() || RunProposalsVisitChild())
        return 0;
    if (const QString path = qEnvironmentVariable("QERN_BENCH_PEAK_LOAD"); !path.isEmpty())
        return RunPeakLoad(path);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
