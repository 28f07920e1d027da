/*
 * Each benchmark here builds its payload and the server's routes before the timed loop, so the
 * loop holds mainly the client's calls. The catalog benchmark signs in once and drives
 * TQRXAreaItems directly; photo upload and file download run single stages of a TQRXSyncThread,
 * which is passed to TSyncStages::Connect first. Both photo benchmarks build the same
 * PhotoWorkload and count the same bytes per iteration, so their rates can be set side by side.
 * The download changes the database it fills, so it is emptied between iterations with the timer
 * paused.
 */
#include "BenchSizes.h"
#include "FakeServer.h"
#include "MemoryUsage.h"
#include "ZipFixture.h"
#include "model/DataFolders.h"
#include "model/json/QuendraJSONSerializer.h"
#include "sync/QRXAreaItems.h"
#include "sync/SyncDatabase.h"
#include "sync/SyncFiles.h"
#include "sync/SyncStages.h"

#include <QDir>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <map>

// The server exchange over loopback against the fake of the server: the
// catalog archive (download and unpack), the photo upload against raw PUTs
// of the same files, and the download of assigned files into the database.

namespace {

// A catalog archive of files × 500 kB of CSV text.
const QByteArray& CatalogArchive(int files)
{
    // Kept for the life of the process, so a second run with the same file count skips the build.
    // A std::map does not move its elements when others are inserted, so the returned reference
    // stays valid.
    static std::map<int, QByteArray> archives;
    auto it = archives.find(files);
    if (it != archives.end())
        return it->second;
    // The fixed seed, started anew for each archive, gives the same text on every run; the 27
    // files of the small archive equal the first 27 of the large one.
    QRandomGenerator random(42);
    QList<ZipEntry> entries;
    for (int f = 0; f < files; ++f) {
        QByteArray text;
        // A row is at most 26 bytes (11 digits, ",Lamp,", 4 digits, a point, 2 digits, CR LF), so
        // the last one overshoots the limit by 25 at most and the spare 100 bytes avoid a
        // reallocation.
        text.reserve(500 * 1024 + 100);
        while (text.size() < 500 * 1024)
            text += QByteArray::number(random.generate64() % 100000000000ULL) + ",Lamp,"
                + QByteArray::number(random.bounded(10000)) + "." + QByteArray::number(random.bounded(100)) + "\r\n";
        entries.append({QString("Class%1.csv").arg(f), text});
    }
    return archives.emplace(files, MakeZip(entries)).first->second;
}

void BM_CatalogArchive(benchmark::State& state)
{
    const int files = int(state.range(0));
    const QByteArray& archive = CatalogArchive(files);
    TempDocuments documents;
    FakeServer server;
    server.AcceptSignIn("T1");
    FakeReply reply = FakeReply::Json(archive);
    // The Json helper only wraps the bytes; the body is a zip archive and has to be labelled as
    // one.
    reply.contentType = "application/zip";
    server.Route("GET", "AreaItems/AreaItemsForUserAsZIP", reply);
    TQRXToken token(server.BaseURL());
    int code = 0;
    QString error;
    // Signing in here keeps this request out of the measured time.
    token.GetToken("pat", "pw", code, error);
    // The baseline is read once the archive exists, so the growth does not include building it.
    const std::size_t before = ResidentBytes();
    std::size_t peak = before;
    for (auto _ : state) {
        TQRXAreaItems client(&token);
        if (!client.AreaItemsForUserAsZIP(error))
            state.SkipWithError(error.toUtf8().constData());
        // Read while the client is still in scope, so memory it holds after unpacking counts
        // towards the peak.
        peak = std::max(peak, ResidentBytes());
    }
    state.counters["archive_MB"] = double(archive.size()) / 1e6;
    // Uncompressed size, nominal: 27 files give 27 x 512,000 bytes, or 13.8 MB.
    state.counters["text_MB"] = files * 500.0 * 1024 / 1e6;
    state.counters["resident_growth_MB"] = double(peak - before) / 1e6;
}
BENCHMARK(BM_CatalogArchive)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (long n : BenchSizes({27, 270}))
            b->Arg(n);
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// One modified file whose notes name generated photos, the photos themselves on disk, and a server
// that takes them. The upload finds its work through the database; the raw PUTs go by names.
struct PhotoWorkload {
    explicit PhotoWorkload(int photos)
    {
        server.AcceptSignIn("T1");
        server.KeepBodies(false);
        server.Route("PUT", "Photos/Photo", FakeReply::Json("{}"));
        TIBF_File* file = AddDeviceFile(database, "Acme", LocalState::Modified);
        QStringList uris;
        QRandomGenerator random(7);
        for (int i = 0; i < photos; ++i) {
            const QString name = QString("photo%1.jpg").arg(i);
            QByteArray bytes(2 * 1024 * 1024, Qt::Uninitialized);
            // fillRange counts 32-bit words, hence the division: 2,097,152 bytes are 524,288
            // words. The buffer starts uninitialized, so the fill has to cover all of it.
            random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
            QFile out(GetPhotosFolder() + "/" + name);
            out.open(QIODevice::WriteOnly);
            out.write(bytes);
            // The note refers to the photo by URI, while names keeps the bare file name to open in
            // the photos folder.
            uris << "mobile://" + name;
            names << name;
        }
        AddPhotoNotes(database, file, uris);
    }
    SyncDatabase database;
    FakeServer server;
    QStringList names;
};

void BM_PostPhotos(benchmark::State& state)
{
    PhotoWorkload workload(int(state.range(0)));
    TQRXSyncThread runner(workload.server.BaseURL(), "pat", "pw");
    TSyncStages::Connect(runner);
    for (auto _ : state) {
        TSyncStages::PostPhotos(runner);
        if (!runner.isSuccess)
            state.SkipWithError(runner.errorString.toUtf8().constData());
    }
    // Photo contents only, without HTTP overhead: 10 photos make 20,971,520 bytes per iteration.
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2 * 1024 * 1024);
}
BENCHMARK(BM_PostPhotos)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (long n : BenchSizes({10, 50}))
            b->Arg(n);
    })
    ->Unit(benchmark::kMillisecond);

// The same files as plain PUT bodies through the same HTTP layer: the rate
// the photo upload is measured against.
void BM_PhotoRawPuts(benchmark::State& state)
{
    PhotoWorkload workload(int(state.range(0)));
    TQRXRestClient client(workload.server.BaseURL() + "/qrx/v1/");
    TQRXRestRequest request;
    TQRXRestResponse response;
    for (auto _ : state) {
        for (const QString& name : workload.names) {
            // The read is inside the timed loop, so the rate covers disk and HTTP together.
            QFile in(GetPhotosFolder() + "/" + name);
            in.open(QIODevice::ReadOnly);
            // One request object serves all the PUTs, so each starts with a Reset and then sets
            // token, body and content type again. T1 is the token given to AcceptSignIn, so no
            // sign-in is needed.
            request.Reset(TRESTRequestMethod::rmPUT, "Photos/Photo");
            request.AddParameter("accessToken", "T1");
            request.Body = in.readAll();
            request.ContentType = "application/octet-stream";
            client.Execute(request, response);
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2 * 1024 * 1024);
}
BENCHMARK(BM_PhotoRawPuts)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (long n : BenchSizes({10, 50}))
            b->Arg(n);
    })
    ->Unit(benchmark::kMillisecond);

// files × 10 areas × 30 items as entity JSON, made once in a database and
// written out; the server then hands them out.
void BM_GetFiles(benchmark::State& state)
{
    const int fileCount = int(state.range(0));
    SyncDatabase database;
    QStringList ids;
    QList<QByteArray> texts;
    for (int f = 0; f < fileCount; ++f) {
        TIBF_File* file = AddDeviceFile(database, QString("Company %1").arg(f), LocalState::None);
        for (int a = 0; a < 10; ++a) {
            auto* area = new TIBF_Area;
            area->SetFile(file);
            file->Areas().Add(area);
            for (int i = 0; i < 30; ++i) {
                auto* item = new TIBF_AreaItem;
                item->SetAreaItemHashID(QString("H%1").arg(i));
                item->SetItemCount(i + 1);
                item->SetArea(area);
                area->AreaItems().Add(item);
            }
        }
        database.context.SaveAnchor();
        // ids and texts grow in step: the same index means the same file in both, which the
        // Files/File handler relies on.
        ids << UploadId(database, file);
        TQuendraJsonSerializer serializer;
        texts << serializer.ToJson(file).toUtf8();
    }
    // Deletes from the items up to the files, then reloads the settings and checks the anchor
    // before emptying the file states and saving. It runs once before the first download, because
    // the files were built in this same database, and again after each iteration.
    auto clearFiles = [&] {
        database.db.ClearSpecificBOList<TIBF_AreaItem>();
        database.db.ClearSpecificBOList<TIBF_Area>();
        database.db.ClearSpecificBOList<TIBF_ClientInfo>();
        database.db.ClearSpecificBOList<TIBF_File>();
        database.db.ClearSpecificBOList<TQXFileState>();
        database.context.ReloadSettings();
        database.context.CheckAnchorObject();
        database.context.settings->FileStates().Clear();
        database.context.SaveAnchor();
    };
    clearFiles();
    FakeServer server;
    server.AcceptSignIn("T1");
    QStringList list;
    for (const QString& id : ids)
        list << QString(R"({"id":"%1","fileInfo":{"fileType":"SiteAssessmentData"}})").arg(id);
    server.Route("GET", "Files/AssignedFiles", FakeReply::Json(("[" + list.join(",") + "]").toUtf8()));
    // Both lists are captured by value, so the handler does not depend on the locals. It expects
    // an id from the AssignedFiles list; any other has no index in texts.
    server.Handle("GET", "Files/File",
                  [ids, texts](const FakeRequest& r) { return FakeReply::Json(texts.at(ids.indexOf(r.Query("id")))); });
    TQRXSyncThread runner(server.BaseURL(), "pat", "pw");
    TSyncStages::Connect(runner);
    qint64 bytes = 0;
    for (const QByteArray& t : texts)
        bytes += t.size();
    for (auto _ : state) {
        TSyncStages::GetFiles(runner);
        if (!runner.isSuccess)
            state.SkipWithError(runner.errorString.toUtf8().constData());
        // The check and the clean-up are not part of the download, so the timer stands still for
        // them. A file holds 10 x 30 = 300 items, so 10 files must leave 3,000 rows.
        state.PauseTiming();
        if (database.Count<TIBF_AreaItem>() != fileCount * 300)
            state.SkipWithError("items missing");
        clearFiles();
        state.ResumeTiming();
    }
    state.counters["items"] = fileCount * 300;
    state.counters["json_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_GetFiles)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (long n : BenchSizes({10, 50}))
            b->Arg(n);
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
