#include "BenchSizes.h"
#include "FakeApplicationContext.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/entities/BuildingFoundation.h"
#include "screens/files/notes/NotesGathering.h"
#include "services/CaseHelpers.h"
#include "shell/app/QXApplication.h"

#include <benchmark/benchmark.h>
#include <memory>

// The Notes Summary's gathering: every note of one file named after its item,
// with maps built once per gathering. Target: under 200 ms for 2,000 item
// notes and 5,000 items. BM_NotesGatherScanBaseline names the same notes by
// scanning the file once per note, as a yardstick for the maps.

namespace {

constexpr int kAreas = 50;

// A file of items (spread over kAreas areas) with notes on them: a fifth are
// photo notes, one in ten names an item that no longer exists.
struct NotesWorkload {
    FakeApplicationContext app;
    std::unique_ptr<TIBF_File> file = std::make_unique<TIBF_File>();

    NotesWorkload(int notes, int items)
    {
        std::vector<TIBF_Area*> areas;
        for (int a = 0; a < kAreas; ++a) {
            auto* area = new TIBF_Area;
            area->SetName(QStringLiteral("Area %1").arg(a));
            area->SetCompareID(QUuid::createUuid());
            area->SetFile(file.get());
            file->Areas().Add(area);
            areas.push_back(area);
        }
        for (int i = 0; i < items; ++i) {
            auto* item = new TIBF_AreaItem;
            item->SetName(QStringLiteral("Item %1").arg(i));
            item->SetAreaItemHashID(QStringLiteral("hash-%1").arg(i));
            item->SetArea(areas[i % kAreas]);
            areas[i % kAreas]->AreaItems().Add(item);
        }
        TAreaItemNoteHelper helper;
        for (int n = 0; n < notes; ++n) {
            const int target = n % 10 == 9 ? items + n : (n * 7919) % items;
            const QString hash = QStringLiteral("hash-%1").arg(target);
            if (n % 5 == 0)
                helper.AddPhotoNote(hash, QStringLiteral("mobile://%1.jpg").arg(n), QStringLiteral("Photo %1").arg(n));
            else
                helper.AddTextNote(hash, QStringLiteral("Note %1 about the fixture").arg(n));
        }
        file->SetAreaItemNotes(helper.ToJson());
    }
};

void BM_NotesGather(benchmark::State& state)
{
    NotesWorkload workload(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        TGatheredNotes gathered = GatherNotes(workload.file.get(), nullptr, TNoteTarget::AllInFileTarget);
        benchmark::DoNotOptimize(gathered.notes.data());
        if (gathered.notes.size() != size_t(state.range(0)))
            state.SkipWithError("notes missing");
    }
    state.SetLabel("notes x items");
}

void BM_NotesGatherScanBaseline(benchmark::State& state)
{
    NotesWorkload workload(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        TAreaItemNoteHelper helper;
        helper.FromJson(workload.file->AreaItemNotes().value_or(QString()));
        QStringList names;
        for (const TAreaItemTextNote* note : helper.GetTextNotes()) {
            TIBF_AreaItem* item = FindAreaItemByHash(workload.file.get(), note->Hash);
            names << (item ? item->Name() : kItemWasRemoved);
        }
        for (const TAreaItemPhotoNote* note : helper.GetPhotoNotes()) {
            TIBF_AreaItem* item = FindAreaItemByHash(workload.file.get(), note->Hash);
            names << (item ? item->Name() : kItemWasRemoved);
        }
        benchmark::DoNotOptimize(names.data());
    }
    state.SetLabel("notes x items");
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (long notes : BenchSizes({500, 2000}))
        b->Args({notes, notes * 5 / 2});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_NotesGather)->Apply(Sizes);
BENCHMARK(BM_NotesGatherScanBaseline)->Apply(Sizes);
