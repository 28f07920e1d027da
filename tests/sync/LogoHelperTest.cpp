/*
 * Checks how logo associations listed by programs are merged with the files in the logos folder
 * into an index file, and how the sync stage downloads the files that are missing. The tests save
 * programs to a SyncDatabase, run TLogoHelper and compare the index file byte for byte. Initialize
 * has to come first, as it reads or creates the index that IntegrateProgramAndFileLogos then
 * rewrites.
 */
#include "sync/LogoHelper.h"
#include "SyncDatabase.h"
#include "SyncRecorder.h"
#include "SyncTestSupport.h"
#include "model/DataFolders.h"
#include "platform/Base64.h"
#include "sync/SyncStages.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// The marker text keeps a file that cannot be opened apart from an empty one.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Creates no folders, so the target folder must exist already.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
}

// Save takes over the program; the flush follows at once so that it is stored before a helper
// looks for it.
void AddProgram(SyncDatabase& database, const Nullable<QString>& logos)
{
    auto program = std::make_unique<TIBF_Program>();
    program->SetLogos(logos);
    database.db.ObjectManager()->Save(std::move(program));
    database.db.ObjectManager()->Flush();
}

// Matches the index file to the byte, with no spaces and this key order, so it serves both as a
// program's logo list and as the expected index. No pairs give {"items":[]}.
QString Logos(const QList<QPair<QString, QString>>& pairs)
{
    QStringList items;
    for (const auto& [utility, file] : pairs)
        items << QString(R"({"utilityName":"%1","logoFilename":"%2"})").arg(utility, file);
    return "{\"items\":[" + items.join(",") + "]}";
}

} // namespace

TEST(LogoHelper, AssociationsOfProgramsAndFolder)
{
    struct Case {
        const char* name;
        QList<Nullable<QString>> programs;
        QStringList present; // logo files in the folder
        QStringList missing; // what IntegrateProgramAndFileLogos returns
        QString index; // the index file afterwards
        QString utility; // looked up after a fresh Initialize
        QByteArray data;
    };
    // When two programs name the same utility, the later one's file is kept, even though both
    // files are present. A missing file is reported once per association, so x.png shared by two
    // utilities comes back twice. Lookup respects case, so "ACME" does not find "Acme". The name
    // with "../" is dropped from the index and is not reported as missing either.
    const QList<Case> cases = {
        {"no programs", {}, {}, {}, Logos({}), "Acme", ""},
        {"logo not downloaded",
         {Logos({{"Acme", "acme.png"}})},
         {},
         {"acme.png"},
         Logos({{"Acme", "acme.png"}}),
         "Acme",
         ""},
        {"later program wins",
         {Logos({{"Acme", "a1.png"}}), Logos({{"Acme", "a2.png"}})},
         {"a1.png", "a2.png"},
         {},
         Logos({{"Acme", "a2.png"}}),
         "Acme",
         "a2.png"},
        {"shared missing file",
         {Logos({{"Acme", "x.png"}, {"Beta", "x.png"}})},
         {},
         {"x.png", "x.png"},
         Logos({{"Acme", "x.png"}, {"Beta", "x.png"}}),
         "Beta",
         ""},
        {"case differs", {Logos({{"Acme", "acme.png"}})}, {"acme.png"}, {}, Logos({{"Acme", "acme.png"}}), "ACME", ""},
        {"empty and absent logos",
         {QString(""), Nullable<QString>(), Logos({{"Acme", "acme.png"}})},
         {"acme.png"},
         {},
         Logos({{"Acme", "acme.png"}}),
         "Acme",
         "acme.png"},
        {"unsafe name dropped",
         {Logos({{"Evil", "../x.png"}, {"Acme", "acme.png"}})},
         {"acme.png"},
         {},
         Logos({{"Acme", "acme.png"}}),
         "Evil",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyncDatabase database;
        const QString folder = GetLogosFolder();
        for (const auto& logos : c.programs)
            AddProgram(database, logos);
        for (const QString& file : c.present)
            WriteFile(folder + "/" + file, file.toUtf8());
        // Bait in the data folder: "shared missing file" must still report x.png as missing, and
        // "Evil" must not return this text.
        WriteFile(GetDataFolder() + "/x.png", "outside");

        TLogoHelper helper;
        helper.Initialize();
        // Initialize creates an empty index; the programs' logos come in with the integrate call.
        EXPECT_EQ(ReadAll(LogoIndexFileName()), Logos({}).toUtf8());
        EXPECT_EQ(helper.GetLogoData("Acme"), QByteArray());
        EXPECT_EQ(helper.IntegrateProgramAndFileLogos(), c.missing);
        EXPECT_EQ(ReadAll(LogoIndexFileName()), c.index.toUtf8());

        // A second helper shows that the result was saved to the index file and not just held in
        // memory.
        TLogoHelper reader;
        reader.Initialize();
        EXPECT_EQ(reader.GetLogoData(c.utility), c.data);
    }
}

TEST(LogoHelper, IndexFaults)
{
    SyncDatabase database;
    WriteFile(GetLogosFolder() + "/a.png", "a");
    TLogoHelper helper;
    // The same utility twice is refused in the index file, even with the same file name, while
    // across programs a repeat is resolved by order.
    WriteFile(LogoIndexFileName(), Logos({{"Acme", "a.png"}, {"Acme", "a.png"}}).toUtf8());
    EXPECT_THROW(helper.Initialize(), qern::Exception);
    WriteFile(LogoIndexFileName(), "[]");
    EXPECT_THROW(helper.Initialize(), qern::Exception);
    AddProgram(database, QString("not json"));
    WriteFile(LogoIndexFileName(), Logos({}).toUtf8());
    // The same helper is used again after two failed calls, now with a valid index on disk.
    helper.Initialize();
    // A program whose logo list does not read is left out and named; the run goes on.
    EXPECT_NO_THROW(helper.IntegrateProgramAndFileLogos());
    ASSERT_EQ(helper.Unreadable().size(), 1);
}

TEST(LogoHelper, LogoStageDownloadsWhatIsMissing)
{
    SyncDatabase database;
    AddProgram(database, Logos({{"Acme Power", "acme.png"}}));
    // The 4 by 3 size is checked again at the end, on the bitmap decoded from the downloaded file.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    FakeServer server;
    server.AcceptSignIn("T1");
    // The Base64 text has line breaks, which a JSON string may not hold raw, so each one is turned
    // into its escape sequence.
    server.Route("GET", "Photos/Photo",
                 FakeReply::Json("{\"data\":\"" + qern::BytesToBase64(png).replace("\r\n", "\\r\\n") + "\"}"));
    TQRXSyncThread runner(server.BaseURL(), "pat", "pw");
    // Signs in first, using the route set by AcceptSignIn; the logo stage runs on the same runner.
    TSyncStages::Connect(runner);
    TSyncStages::GetLogos(runner);
    EXPECT_TRUE(runner.isSuccess);
    EXPECT_EQ(server.Requests("GET", "Photos/Photo").at(0).Query("photoURI"), "portal://acme.png");
    EXPECT_EQ(ReadAll(LogoIndexFileName()), R"({"items":[{"utilityName":"Acme Power","logoFilename":"acme.png"}]})");
    EXPECT_EQ(ReadAll(GetLogosFolder() + "/acme.png"), png);
    EXPECT_EQ(database.StoredSettings()->SyncState()->IsLogosDownloaded(), true);
    TLogoHelper helper;
    helper.Initialize();
    EXPECT_EQ(helper.GetLogoBitmap("Acme Power").size(), QSize(4, 3));

    // Nothing missing: no request.
    server.ClearRequests();
    // The program still lists the logo, but its file is now in the folder.
    TSyncStages::GetLogos(runner);
    EXPECT_EQ(server.Count("GET", "Photos/Photo"), 0);
}
