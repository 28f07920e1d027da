/*
 * Builds one file graph in memory, stores it through the test database's object manager and times
 * repeated entries of the overview screen on it. Areas, items, the client and to-dos are linked
 * objects, while measures and proposals are set on the file as JSON text. The screen is not handed
 * the file: it gets the context, whose application holds the current file, and a file-operations
 * object that answers the count queries. Setup runs before the timed loop, so only entering the
 * screen and its scheduled work are measured.
 */
#include "BenchSizes.h"
#include "NullFileScreenApplication.h"
#include "ScreenTestContext.h"
#include "model/entities/BuildingFoundation.h"
#include "screens/files/overview/CaseData.h"
#include "shell/app/QXApplication.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

// The File Overview entered on a large file: the header and tiles (notes and
// documents counted, proposals and installation progress through the
// measures engine) and the to-do list built. Target: under 150 ms for 300
// areas of 20 items with 10 measures and 5 proposals.

namespace {

constexpr int kItemsPerArea = 20;

// Counts by walking the loaded collections, so a count query costs time in proportion to the areas
// and is part of what an entry measures.
class TBenchFileScreenApplication : public TNullFileScreenApplication {
public:
    qint64 GetAreaCount(TIBF_File* file) const override { return file->Areas().Count(); }
    qint64 GetAreaItemCount(TIBF_File* file) const override
    {
        int count = 0;
        for (int i = 0; i < file->Areas().Count(); ++i)
            count += file->Areas()[i]->AreaItems().Count();
        return count;
    }
};

// Ten collector measures and five proposals, as the file stores them.
void SetMeasuresAndProposals(TIBF_File& file)
{
    // The measures carry an empty transformations array, so they add entries to parse but no
    // transformation work.
    QJsonArray measures;
    for (int m = 0; m < 10; ++m)
        measures.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("m%1").arg(m)},
                                    {QStringLiteral("usage"), QStringLiteral("Collection")},
                                    {QStringLiteral("transformations"), QJsonArray{}}});
    file.SetFileMeasures(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("items"), measures}}).toJson()));
    QJsonArray proposals;
    for (int p = 0; p < 5; ++p)
        proposals.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("p%1").arg(p)},
                                     {QStringLiteral("title"), QStringLiteral("Proposal %1").arg(p)}});
    file.SetFileProposals(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("items"), proposals}}).toJson()));
}

} // namespace

static void BM_FileOverviewEnter(benchmark::State& state)
{
    TScreenTestContext kit;
    TBenchFileScreenApplication files;
    auto* manager = kit.database.ObjectManager();
    auto owned = std::make_unique<TIBF_File>();
    auto* client = new TIBF_ClientInfo;
    client->SetCompany(QStringLiteral("Riverside Dental"));
    client->SetFile(owned.get());
    owned->SetClientInfo(client);
    for (int a = 0; a < state.range(0); ++a) {
        auto* area = new TIBF_Area;
        area->SetName(QStringLiteral("Area %1").arg(a));
        area->SetFile(owned.get());
        owned->Areas().Add(area);
        for (int i = 0; i < kItemsPerArea; ++i) {
            auto* item = new TIBF_AreaItem;
            item->SetName(QStringLiteral("Item %1").arg(i));
            item->SetArea(area);
            area->AreaItems().Add(item);
        }
    }
    for (int t = 0; t < 10; ++t) {
        auto* todo = new TIBF_ToDo;
        todo->SetTask(QStringLiteral("To do %1").arg(t));
        // Indexes 0, 3, 6 and 9 are completed, which gives four finished and six open entries.
        todo->SetCompleted(t % 3 == 0);
        todo->SetBacklink(owned.get());
        owned->ToDo().Add(todo);
    }
    SetMeasuresAndProposals(*owned);
    // The move leaves the local pointer empty, so everything below uses the pointer that Save
    // returns.
    TIBF_File* file = manager->Save(std::move(owned));
    manager->Flush();
    kit.application.currentFile = file;
    TCaseData frame(kit.Context(), files);
    frame.resize(1280, 800);
    frame.show();
    // Delivers the events posted while the frame was built and shown, so the first timed round
    // does not pay for them.
    QCoreApplication::sendPostedEvents();
    for (auto _ : state) {
        frame.Controller().BeforeEnterView();
        frame.Controller().AfterEnterView();
        // Runs the work queued on the kit's scheduler inside the timed loop, so deferred parts of
        // the entry count too.
        kit.scheduler.RunAll();
    }
    // Area items only: 300 areas give 6000.
    state.counters["items"] = double(state.range(0) * kItemsPerArea);
}
BENCHMARK(BM_FileOverviewEnter)->ArgsProduct({BenchSizes({30, 300})})->Unit(benchmark::kMillisecond)->Iterations(5);
