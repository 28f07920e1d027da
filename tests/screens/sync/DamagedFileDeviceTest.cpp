// A device with one file whose document column does not read, in the
// composed application: the start-up reaches Home with every file, and a
// synchronization against the fake server on 127.0.0.1 goes through for the
// other files and names the damaged one.

#include "SyncScreenFakes.h"
#include "SyncServerRoutes.h"
#include "components/headers/ToolHeaderSimple.h"
#include "components/listview/ListView.h"
#include "model/DataFolders.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/orm/SqliteConnection.h"
#include "screens/ComposedApplication.h"
#include "screens/files/home/Home.h"
#include "screens/sync/Synchronize.h"

#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

const QString kAppID = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
const QString kDamaged = QStringLiteral("{");

struct DeviceFile {
    QString fileID;
    QString company;
    QString uploadID;
};

// Stored as an earlier run left them: signed in, first synchronization done,
// three files marked Done, each with an area and an item whose stored hash is
// stale (the start-up's rehash finds it changed). The second file has the
// damaged column.
std::vector<DeviceFile> StoreDevice(ComposedApplication& a, const QString& serverURL, const QString& column)
{
    auto& om = a.Om();
    auto* settings = new TQXSettings;
    settings->SetAppID(kAppID);
    settings->SetUsername(QStringLiteral("pat"));
    settings->SetPortalURL(serverURL);
    settings->SetIsUserAndPasswordCorrect(true);
    settings->SetUserID(QStringLiteral("U1"));
    settings->SetFullName(QStringLiteral("Pat Doe"));
    auto* state = new TQXSyncState;
    state->SetIsFirstSyncDone(true);
    settings->SetSyncState(state);
    settings->SetUserData(new TQXUserData);
    om.Save(settings);
    a.secrets->WriteSecret(kAppID + QStringLiteral("/pat/password"), QStringLiteral("pw"));

    auto* anchor = new TIBF_UserExtension;
    std::vector<DeviceFile> made;
    std::vector<TIBF_File*> files;
    for (const QString company : {"Alpha", "Bravo", "Charlie"}) {
        auto* file = new TIBF_File;
        file->SetFileType(TEnumFileType::SiteAssessmentData);
        file->SetFileState(TEnumFileState::Done);
        file->SetFileID(QStringLiteral("F-") + company);
        auto* client = new TIBF_ClientInfo;
        client->SetCompany(company);
        file->SetClientInfo(client);
        auto* area = new TIBF_Area;
        area->SetName(QStringLiteral("Hall"));
        area->SetFile(file);
        file->Areas().Add(area);
        auto* item = new TIBF_AreaItem;
        item->SetName(QStringLiteral("Lamp"));
        item->SetItemCount(2);
        item->SetAreaItemHashID(QStringLiteral("stale"));
        item->SetArea(area);
        area->AreaItems().Add(item);
        anchor->TransferFiles().Add(file);
        files.push_back(file);
        made.push_back({file->FileID(), company, QString()});
    }
    TIBF_File* damaged = files[1];
    const std::map<QString, std::function<void(const QString&)>> setters{
        {QStringLiteral("FileMeasures"), [&](const QString& t) { damaged->SetFileMeasures(t); }},
        {QStringLiteral("FileProposals"), [&](const QString& t) { damaged->SetFileProposals(t); }},
        {QStringLiteral("Configuration"), [&](const QString& t) { damaged->SetConfiguration(t); }},
        {QStringLiteral("AreaItemNotes"), [&](const QString& t) { damaged->SetAreaItemNotes(t); }},
        {QStringLiteral("FileNotes"), [&](const QString& t) { damaged->SetFileNotes(t); }},
        {QStringLiteral("AreaNotes"), [&](const QString& t) { damaged->SetAreaNotes(t); }},
        {QStringLiteral("SignableDocuments"), [&](const QString& t) { damaged->SetSignableDocuments(t); }},
    };
    setters.at(column)(kDamaged);
    om.Save(anchor);
    om.Flush();
    for (std::size_t i = 0; i < files.size(); ++i)
        made[i].uploadID = om.IdOf(files[i]).toString(QUuid::WithoutBraces).toUpper();
    a.app.Database()->ClearObjectManager();
    return made;
}

QString StoredText(ComposedApplication& a, const QString& fileID, const QString& column)
{
    auto st = a.Om().Connection().Prepare(
        QStringLiteral("SELECT \"%1\" FROM \"IBF_File\" WHERE \"FileID\" = ?").arg(column));
    st->BindText(1, fileID);
    return st->Step() ? st->ColumnText(0) : QStringLiteral("<no row>");
}

void Serve(FakeServer& server)
{
    server.AcceptSignIn("T1", "U1", "Pat Doe");
    ServeAccountAndLibrary(server);
    server.Route("GET", "Files/AssignedFiles", FakeReply::Json("[]"));
    server.Handle("POST", "Files/PostOrPutFile", [](const FakeRequest& r) {
        return FakeReply::Json(QStringLiteral(R"({"ID":"%1"})").arg(r.Query("id")).toUtf8());
    });
}

} // namespace

TEST(DamagedFileDevice, StartsToHomeWithEveryFileAndSynchronizesTheOthers)
{
    for (const QString column : {"FileMeasures", "FileProposals", "Configuration", "AreaItemNotes", "FileNotes",
                                 "AreaNotes", "SignableDocuments"}) {
        SCOPED_TRACE(column.toStdString());
        FakeServer server;
        Serve(server);
        ComposedApplication a;
        const std::vector<DeviceFile> files = StoreDevice(a, server.BaseURL(), column);
        const DeviceFile& damaged = files[1];

        // The start-up reaches Home with every file, and no message box.
        a.Start();
        EXPECT_TRUE(a.prompts.Texts().isEmpty()) << a.prompts.Texts().join("\n").toStdString();
        ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home);
        THome* home = a.FrameOf<THome>();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->lblFileCount->text(), "3 Files");
        EXPECT_EQ(home->QXListView1->ItemCount(), 3);
        EXPECT_EQ(home->ToolHeaderSimple1->lblUserName->text(), "pat");
        // Nothing was written into the damaged column.
        EXPECT_EQ(StoredText(a, damaged.fileID, column), kDamaged);
        if (column == QLatin1String("FileMeasures"))
            a.Picture(QStringLiteral("damaged-file-home"));

        // Synchronize: entered from Home, then run.
        home->Controller().DoSyncClick();
        ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Synchronize; }));
        EXPECT_EQ(StoredText(a, damaged.fileID, column), kDamaged);
        TSynchronize* sync = a.FrameOf<TSynchronize>();
        ASSERT_NE(sync, nullptr);
        sync->Controller().DoStartSync();
        ASSERT_TRUE(WaitFor([&] { return !sync->Controller().IsRunning(); }));
        if (column == QLatin1String("FileMeasures"))
            a.Picture(QStringLiteral("damaged-file-sync-end"));

        EXPECT_EQ(sync->Label1->text(), "Sync Incomplete") << sync->lblSuccess->text().toStdString();
        const QString named = "1 file could not be read and was not uploaded: Bravo (" + column
            + "). A backup of each is kept on this device.";
        EXPECT_EQ(sync->lblSuccess->text(), named);
        EXPECT_TRUE(a.app.Settings()->LastSyncLog().value_or(QString()).contains(named));
        // The other two went to the server; the damaged one did not.
        QStringList posted;
        for (const FakeRequest& request : server.Requests("POST", "Files/PostOrPutFile"))
            posted << request.Query("id");
        posted.sort();
        QStringList others{files[0].uploadID, files[2].uploadID};
        others.sort();
        EXPECT_EQ(posted, others);
        // Its backup is kept.
        const QStringList backups = QDir(GetDataFolder() + "/Backup").entryList(QDir::Files);
        ASSERT_EQ(backups.size(), 1);
        EXPECT_TRUE(backups[0].startsWith(damaged.uploadID)) << backups[0].toStdString();
    }
}
