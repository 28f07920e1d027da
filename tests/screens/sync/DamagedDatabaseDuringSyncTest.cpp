// The data file damaged while the program runs, met by a synchronization on
// its worker thread, in the composed application: the run ends, then the
// file is kept aside as it was found, the user is told in words, and the
// program starts again on a new database at Welcome.

#include "SyncScreenFakes.h"
#include "SyncServerRoutes.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/orm/OrmExceptions.h"
#include "screens/ComposedApplication.h"
#include "screens/files/home/Home.h"
#include "screens/sync/Synchronize.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

const QString kAppID = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
const QByteArray kMarker = "QERNPADDING";

void Serve(FakeServer& server)
{
    server.AcceptSignIn("T1", "U1", "Pat Doe");
    ServeAccountAndLibrary(server);
    server.Route("GET", "Files/AssignedFiles", FakeReply::Json("[]"));
    server.Handle("POST", "Files/PostOrPutFile", [](const FakeRequest& r) {
        return FakeReply::Json(QStringLiteral(R"({"ID":"%1"})").arg(r.Query("id")).toUtf8());
    });
}

// Signed in, one file marked Done (the run uploads it) whose notes take
// pages of their own.
void StoreDevice(ComposedApplication& a, const QString& serverURL)
{
    auto& om = a.Om();
    a.StoreSignedInSettings(kAppID, serverURL, true);
    auto* anchor = new TIBF_UserExtension;
    auto* file = new TIBF_File;
    file->SetFileType(TEnumFileType::SiteAssessmentData);
    file->SetFileID(QStringLiteral("F-Alpha"));
    file->SetFileState(TEnumFileState::Done);
    auto* client = new TIBF_ClientInfo;
    client->SetCompany(QStringLiteral("Alpha"));
    file->SetClientInfo(client);
    file->SetFileNotes(QStringLiteral(R"({"Padding":"%1"})").arg(QString::fromLatin1(kMarker.repeated(2000))));
    anchor->TransferFiles().Add(file);
    om.Save(anchor);
    om.Flush();
    a.app.Database()->ClearObjectManager();
}

// As another writer would damage it (the change counter moves, so SQLite
// reads its pages again); the bytes after the change.
QByteArray DamageFile(const QString& fileName, bool writeVersion)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite))
        return {};
    QByteArray bytes = file.readAll();
    if (writeVersion) {
        bytes[18] = char(3); // beyond SQLite's: it takes the file as read-only
    } else {
        const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
        qsizetype zeroed = -1;
        for (qsizetype page = pageSize; page + pageSize <= bytes.size() && zeroed < 0; page += pageSize)
            if (bytes[page] == '\0' && bytes.mid(page, pageSize).contains(kMarker))
                zeroed = page;
        if (zeroed < 0)
            return {};
        bytes.replace(zeroed, pageSize, QByteArray(pageSize, '\0'));
    }
    bytes[27] = char(uchar(bytes[27]) + 1);
    file.seek(0);
    file.write(bytes);
    return bytes;
}

} // namespace

TEST(DamagedDatabaseDuringSync, TheRunEndsThenTheFileIsKeptAsideAndWelcomeFollows)
{
    struct Case {
        const char* name;
        bool writeVersion;
    };
    for (const Case& c : {Case{"overflow page zeroed", false}, Case{"write version beyond SQLite's", true}}) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        Serve(server);
        ComposedApplication a;
        StoreDevice(a, server.BaseURL());
        const QString fileName = a.app.Database()->FileName();
        a.Start();
        ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home)
            << a.prompts.Texts().join("\n").toStdString();
        a.WaitForCatalog();
        THome* home = a.FrameOf<THome>();
        ASSERT_NE(home, nullptr);
        home->Controller().DoSyncClick();
        ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Synchronize; }));
        TSynchronize* sync = a.FrameOf<TSynchronize>();
        ASSERT_NE(sync, nullptr);

        const QByteArray damaged = DamageFile(fileName, c.writeVersion);
        ASSERT_FALSE(damaged.isEmpty());
        sync->Controller().DoStartSync();
        ASSERT_TRUE(WaitFor([&] { return !a.app.Database()->MovedAsideFileName().isEmpty(); }))
            << sync->Label1->text().toStdString() << "\n"
            << sync->lblSuccess->text().toStdString() << "\n"
            << a.prompts.Texts().join("\n").toStdString();
        EXPECT_FALSE(sync->Controller().IsRunning());
        // The run did not send the file it could not read whole.
        if (!c.writeVersion)
            EXPECT_EQ(server.Count("POST", "Files/PostOrPutFile"), 0);

        const QString kept = a.app.Database()->MovedAsideFileName();
        QFile keptFile(kept);
        ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
        EXPECT_TRUE(keptFile.readAll() == damaged); // nothing written once the damage was met

        // Every box says it in words; the moved-aside message comes last.
        const QStringList shown = a.prompts.Texts();
        ASSERT_FALSE(shown.isEmpty());
        for (const QString& text : shown)
            EXPECT_FALSE(text.startsWith(QStringLiteral("SQLite"))) << text.toStdString();
        EXPECT_TRUE(shown.last().startsWith(QStringLiteral("The program's data file on this device is damaged")))
            << shown.last().toStdString();
        EXPECT_TRUE(shown.last().contains(QDir::toNativeSeparators(kept)));
        EXPECT_FALSE(shown.last().contains(QStringLiteral("SQLite"), Qt::CaseInsensitive));
        EXPECT_FALSE(sync->lblSuccess->text().contains(QStringLiteral("SQLite error")))
            << sync->lblSuccess->text().toStdString();
        ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Welcome; }));
        EXPECT_TRUE(a.Om().FindAll<TIBF_File>().empty());
        a.Picture(QStringLiteral("damaged-database-after-sync"));
    }
}
