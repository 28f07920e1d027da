// A device with one file whose document does not read, in the composed
// application: for every document of a file, an area or an item, the
// start-up reaches Home with every file, Synchronize opens, a synchronization
// against the fake server on 127.0.0.1 goes through for the other files and
// names the damaged one and its backup, and Welcome's end reaches Home. The
// damaged text stays as stored until the server's copy replaces the file.

#include "SyncScreenFakes.h"
#include "SyncServerRoutes.h"
#include "components/headers/ToolHeaderSimple.h"
#include "components/listview/ListView.h"
#include "model/DataFolders.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "model/json/QuendraJSONSerializer.h"
#include "platform/orm/SqliteConnection.h"
#include "platform/rtti/TypeInfo.h"
#include "platform/rtti/ValueTraits.h"
#include "screens/ComposedApplication.h"
#include "screens/files/home/Home.h"
#include "screens/sync/Synchronize.h"
#include "services/CaseHelpers.h"
#include "services/DocumentColumns.h"
#include "services/FileStates.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

using qern::services::TDocumentColumn;

const QString kAppID = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
const QString kDamaged = QStringLiteral("{");

struct DeviceFile {
    QString fileID;
    QString company;
    QString uploadID;
};

struct Device {
    std::vector<DeviceFile> files;
    // The object whose document is damaged, as stored.
    QString table;
    QUuid id;
    // The damaged file's own rows: the file, its area and its item.
    std::vector<std::pair<QString, QUuid>> rows;
};

void StoreSettings(ComposedApplication& a, const QString& serverURL, bool firstSyncDone)
{
    a.StoreSignedInSettings(kAppID, serverURL, firstSyncDone);
}

TIBF_File* NewFile(const QString& company)
{
    auto* file = new TIBF_File;
    file->SetFileType(TEnumFileType::SiteAssessmentData);
    file->SetFileID(QStringLiteral("F-") + company);
    auto* client = new TIBF_ClientInfo;
    client->SetCompany(company);
    file->SetClientInfo(client);
    auto* area = new TIBF_Area;
    area->SetName(QStringLiteral("Reception"));
    area->SetFile(file);
    file->Areas().Add(area);
    auto* item = new TIBF_AreaItem;
    item->SetName(QStringLiteral("T8 troffer"));
    item->SetItemCount(2);
    item->SetAreaItemHashID(QStringLiteral("stale"));
    item->SetArea(area);
    area->AreaItems().Add(item);
    return file;
}

// The object of the file that holds the document: the file, its area or its item.
TObject* Holder(TIBF_File* file, const TDocumentColumn& document)
{
    if (document.owner == &TIBF_File::StaticClassInfo())
        return file;
    TIBF_Area* area = file->Areas()[0];
    return document.owner == &TIBF_Area::StaticClassInfo() ? static_cast<TObject*>(area) : area->AreaItems()[0];
}

void SetDamaged(TObject* holder, const TDocumentColumn& document)
{
    const qern::rtti::FieldInfo* field = document.owner->FindField(QLatin1Char('F') + document.column);
    ASSERT_NE(field, nullptr) << document.column.toStdString();
    field->set(holder, qern::rtti::ValueTraits<QString>::To(kDamaged));
}

// Stored as an earlier run left them: signed in, three files marked Done,
// each with an area and an item whose stored hash is stale (the start-up's
// rehash finds it changed). The file at damagedIndex has the damaged document.
Device StoreDevice(ComposedApplication& a, const QString& serverURL, const TDocumentColumn& document,
                   std::size_t damagedIndex, bool firstSyncDone = true)
{
    auto& om = a.Om();
    StoreSettings(a, serverURL, firstSyncDone);
    auto* anchor = new TIBF_UserExtension;
    Device device;
    std::vector<TIBF_File*> files;
    for (const QString company : {"Alpha", "Bravo", "Charlie"}) {
        TIBF_File* file = NewFile(company);
        file->SetFileState(TEnumFileState::Done);
        anchor->TransferFiles().Add(file);
        files.push_back(file);
        device.files.push_back({file->FileID(), company, QString()});
    }
    TObject* holder = Holder(files[damagedIndex], document);
    SetDamaged(holder, document);
    om.Save(anchor);
    om.Flush();
    for (std::size_t i = 0; i < files.size(); ++i)
        device.files[i].uploadID = om.IdOf(files[i]).toString(QUuid::WithoutBraces).toUpper();
    device.table = document.owner->name.mid(1);
    device.id = om.IdOf(holder);
    TIBF_Area* area = files[damagedIndex]->Areas()[0];
    device.rows = {{QStringLiteral("IBF_File"), om.IdOf(files[damagedIndex])},
                   {QStringLiteral("IBF_Area"), om.IdOf(area)},
                   {QStringLiteral("IBF_AreaItem"), om.IdOf(area->AreaItems()[0])}};
    a.app.Database()->ClearObjectManager();
    return device;
}

// Every column of the damaged file's rows as stored, one line per row.
std::string StoredRows(ComposedApplication& a, const Device& device)
{
    QStringList rows;
    for (const auto& [table, id] : device.rows) {
        auto st = a.Om().Connection().Prepare(QStringLiteral("SELECT * FROM \"%1\" WHERE \"%1_ID\" = ?").arg(table));
        st->BindGuid(1, id);
        QStringList columns;
        if (st->Step())
            for (int c = 0; c < st->ColumnCount(); ++c)
                columns << (st->IsNull(c) ? QStringLiteral("<null>") : st->ColumnText(c));
        rows << table + QLatin1Char(':') + columns.join(QLatin1Char(','));
    }
    return rows.join(QLatin1Char('\n')).toStdString();
}

QString StoredText(ComposedApplication& a, const Device& device, const QString& column)
{
    auto st = a.Om().Connection().Prepare(
        QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%2_ID\" = ?").arg(column, device.table));
    st->BindGuid(1, device.id);
    return st->Step() ? st->ColumnText(0) : QStringLiteral("<no row>");
}

// "measures", "History of area Reception", "History of item T8 troffer in Reception".
QString PartWords(const TDocumentColumn& document)
{
    if (document.owner == &TIBF_Area::StaticClassInfo())
        return document.words + QStringLiteral(" of area Reception");
    if (document.owner == &TIBF_AreaItem::StaticClassInfo())
        return document.words + QStringLiteral(" of item T8 troffer in Reception");
    return document.words;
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

QString Trace(const TDocumentColumn& document, std::size_t damagedIndex)
{
    return document.owner->name + QLatin1Char('.') + document.column + QStringLiteral(" in file ")
        + QString::number(damagedIndex + 1);
}

} // namespace

TEST(DamagedFileDevice, EveryDocumentDamagedLeavesItsFileAsStoredAndTheOthersSynchronize)
{
    const std::vector<TDocumentColumn>& documents = qern::services::DocumentColumns();
    ASSERT_GE(documents.size(), 13u);
    for (std::size_t n = 0; n < documents.size(); ++n) {
        const TDocumentColumn& document = documents[n];
        const std::size_t damagedIndex = n % 3;
        SCOPED_TRACE(Trace(document, damagedIndex).toStdString());
        FakeServer server;
        Serve(server);
        ComposedApplication a;
        const Device device = StoreDevice(a, server.BaseURL(), document, damagedIndex);
        const DeviceFile& damaged = device.files[damagedIndex];
        const std::string stored = StoredRows(a, device);

        // The start-up reaches Home with every file, and no message box.
        a.Start();
        EXPECT_TRUE(a.prompts.Texts().isEmpty()) << a.prompts.Texts().join("\n").toStdString();
        ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home);
        THome* home = a.FrameOf<THome>();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->lblFileCount->text(), "3 Files");
        EXPECT_EQ(home->QXListView1->ItemCount(), 3);
        EXPECT_EQ(home->ToolHeaderSimple1->lblUserName->text(), "pat");
        // Nothing was written into the damaged document, nor stamped on its
        // file; but the start does not read the megabyte texts its stamps do
        // not need (Welcome's end and the synchronization do).
        EXPECT_EQ(StoredText(a, device, document.column), kDamaged);
        const qern::rtti::FieldInfo* field = document.owner->FindField(QLatin1Char('F') + document.column);
        if (!field || !field->deferredText)
            EXPECT_EQ(StoredRows(a, device), stored);
        if (n == 0)
            a.Picture(QStringLiteral("damaged-file-home"));

        // Synchronize: entered from Home without a box, then run.
        home->Controller().DoSyncClick();
        ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Synchronize; }));
        EXPECT_TRUE(a.prompts.Texts().isEmpty()) << a.prompts.Texts().join("\n").toStdString();
        EXPECT_EQ(StoredText(a, device, document.column), kDamaged);
        TSynchronize* sync = a.FrameOf<TSynchronize>();
        ASSERT_NE(sync, nullptr);
        sync->Controller().DoStartSync();
        ASSERT_TRUE(WaitFor([&] { return !sync->Controller().IsRunning(); }));

        EXPECT_EQ(sync->Label1->text(), "Sync Incomplete") << sync->lblSuccess->text().toStdString();
        // Its backup is kept, and the end names the file, the part and the backup.
        const QStringList backups = QDir(GetDataFolder() + "/Backup").entryList(QDir::Files);
        ASSERT_EQ(backups.size(), 1);
        EXPECT_TRUE(backups[0].startsWith(damaged.uploadID)) << backups[0].toStdString();
        const QString named = "1 file could not be read and was not uploaded: " + damaged.company + " ("
            + PartWords(document)
            + "). This device holds no copy of it now; the edits made since the last synchronization are in "
              "the backup Documents/QERN/Backup/"
            + backups[0] + ".";
        EXPECT_EQ(sync->lblSuccess->text(), named);
        // The server sent none of them back: the device holds no file.
        a.app.RefreshAnchor();
        EXPECT_EQ(a.app.AnchorObject()->TransferFiles().Count(), 0);
        EXPECT_TRUE(a.app.Settings()->LastSyncLog().value_or(QString()).contains(named));
        QFile backup(GetDataFolder() + "/Backup/" + backups[0]);
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
        // The measures and proposals are kept Base64-encoded in a file's JSON.
        const bool encoded = document.column == "FileMeasures" || document.column == "FileProposals";
        const QString kept = encoded ? QString::fromLatin1(kDamaged.toUtf8().toBase64()) : kDamaged;
        EXPECT_TRUE(backup.readAll().contains(("\"" + document.column + "\":\"" + kept + "\"").toUtf8()));
        // The other two went to the server; the damaged one did not.
        QStringList posted;
        for (const FakeRequest& request : server.Requests("POST", "Files/PostOrPutFile"))
            posted << request.Query("id");
        posted.sort();
        QStringList others;
        for (std::size_t i = 0; i < device.files.size(); ++i)
            if (i != damagedIndex)
                others << device.files[i].uploadID;
        others.sort();
        EXPECT_EQ(posted, others);
        if (n == 0)
            a.Picture(QStringLiteral("damaged-file-sync-end"));
    }
}

TEST(DamagedFileDevice, WelcomesEndReachesHomeWithEveryFile)
{
    const std::vector<TDocumentColumn>& documents = qern::services::DocumentColumns();
    for (std::size_t n = 0; n < documents.size(); ++n) {
        const TDocumentColumn& document = documents[n];
        const std::size_t damagedIndex = n % 3;
        SCOPED_TRACE(Trace(document, damagedIndex).toStdString());
        FakeServer server;
        Serve(server);
        ComposedApplication a;
        // Signed in, but the first synchronization never came to its end:
        // the start shows Welcome, which runs it and then goes Home.
        const Device device = StoreDevice(a, server.BaseURL(), document, damagedIndex, false);
        const std::string stored = StoredRows(a, device);
        a.Start();
        ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Welcome);
        ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Home; }));
        EXPECT_TRUE(a.prompts.Texts().isEmpty()) << a.prompts.Texts().join("\n").toStdString();
        THome* home = a.FrameOf<THome>();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->lblFileCount->text(), "3 Files");
        EXPECT_EQ(StoredText(a, device, document.column), kDamaged);
        // Left as the start leaves it: no stamp on the file, its area or its item.
        EXPECT_EQ(StoredRows(a, device), stored);
    }
}

namespace {

// The server sends one file, Harbor View Dental Clinic, whose History does
// not read; the device does not hold it. Its copy is written as the program
// writes a file, then dropped from the device.
void ServeAFileWhoseHistoryDoesNotRead(ComposedApplication& a, FakeServer& server)
{
    auto* anchor = new TIBF_UserExtension;
    a.Om().Save(anchor);
    TIBF_File* file = NewFile(QStringLiteral("Harbor View Dental Clinic"));
    file->SetHistory(kDamaged);
    anchor->TransferFiles().Add(file);
    a.Om().SaveOrUpdate(anchor);
    a.Om().Flush();
    const QString id = a.Om().IdOf(file).toString(QUuid::WithoutBraces).toUpper();
    const QString json = TQuendraJsonSerializer().ToJson(file);
    a.app.Database()->ClearSpecificBOList<TIBF_AreaItem>();
    a.app.Database()->ClearSpecificBOList<TIBF_Area>();
    a.app.Database()->ClearSpecificBOList<TIBF_File>();
    a.app.Database()->ClearSpecificBOList<TIBF_ClientInfo>();
    a.app.Database()->ClearObjectManager();
    server.Route(
        "GET", "Files/AssignedFiles",
        FakeReply::Json(QString(R"([{"id":"%1","fileInfo":{"fileType":"SiteAssessmentData"}}])").arg(id).toUtf8()));
    server.Route("GET", "Files/File", FakeReply::Json(json.toUtf8()));
}

} // namespace

// The server sends a file whose History does not read; the device changes
// nothing of it. No run backs it up or counts it as not uploaded, and each
// run's end names it once: as arrived while the server sends it, as removed
// once it sends it no more.
TEST(DamagedFileDevice, AFileTheServerSentDamagedIsNamedOnceAndNotBackedUp)
{
    FakeServer server;
    Serve(server);
    ComposedApplication a;
    StoreSettings(a, server.BaseURL(), true);
    ServeAFileWhoseHistoryDoesNotRead(a, server);

    a.Start();
    ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home);
    const QString arrived = QStringLiteral(
        "1 file arrived from the server with a part that cannot be read: Harbor View Dental Clinic (History).");
    const QString removed = QStringLiteral("1 file on this device could not be read and was removed from this device; "
                                           "the server did not send it again: Harbor View Dental Clinic (History).");
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        if (run == 3)
            server.Route("GET", "Files/AssignedFiles", FakeReply::Json("[]"));
        const QString named = run < 3 ? arrived : removed;
        THome* home = a.FrameOf<THome>();
        ASSERT_NE(home, nullptr);
        home->Controller().DoSyncClick();
        ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Synchronize; }));
        TSynchronize* sync = a.FrameOf<TSynchronize>();
        ASSERT_NE(sync, nullptr);
        sync->Controller().DoStartSync();
        ASSERT_TRUE(WaitFor([&] { return !sync->Controller().IsRunning(); }));
        EXPECT_EQ(sync->Label1->text(), "Sync Complete");
        EXPECT_EQ(sync->lblSuccess->text(), named);
        EXPECT_EQ(a.app.Settings()->LastSyncLog().value_or(QString()).count(named), 1);
        EXPECT_TRUE(QDir(GetDataFolder() + "/Backup").entryList(QDir::Files).isEmpty());
        EXPECT_EQ(server.Count("POST", "Files/PostOrPutFile"), 0);
        EXPECT_TRUE(a.prompts.Texts().isEmpty()) << a.prompts.Texts().join("\n").toStdString();
        sync->Controller().DoCloseThisWindow();
        ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Home; }));
        EXPECT_EQ(a.FrameOf<THome>()->QXListView1->ItemCount(), run < 3 ? 1 : 0);
    }
}

// Welcome's first synchronization receives a file whose History does not
// read: its end names it as the Synchronize screen would, before Home.
TEST(DamagedFileDevice, WelcomesEndNamesAFileTheServerSentDamaged)
{
    FakeServer server;
    Serve(server);
    ComposedApplication a;
    StoreSettings(a, server.BaseURL(), false);
    ServeAFileWhoseHistoryDoesNotRead(a, server);

    a.Start();
    ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Welcome);
    ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Home; }));
    const QString named = QStringLiteral("1 file arrived from the server with a part that cannot be read: Harbor View "
                                         "Dental Clinic (History).");
    EXPECT_EQ(a.ShownBoxes(), QStringList{named}) << a.ShownBoxes().join('\n').toStdString();
    const QByteArray pictures = qgetenv("QERN_SCREENSHOTS");
    if (!pictures.isEmpty())
        for (QMessageBox* box : a.window.findChildren<QMessageBox*>(QStringLiteral("messageBox")))
            box->grab().save(QString::fromLocal8Bit(pictures) + QStringLiteral("/welcome-end-named.png"));
    EXPECT_EQ(a.app.Settings()->LastSyncLog().value_or(QString()).count(named), 1);
    EXPECT_EQ(a.FrameOf<THome>()->QXListView1->ItemCount(), 1);
}

namespace {

// Stored as an earlier run left them: Alpha marked Done, and two files made on
// this device and never uploaded, each with a newly created area and item:
// Hilltop Bakery, whose measures do not read, and Maple Street Cafe.
struct NewFilesDevice {
    QString hilltopUploadID;
    QString mapleUploadID;
    // The rows of the two new files, their areas and items.
    Device rows;
};

NewFilesDevice StoreNewFiles(ComposedApplication& a, const QString& serverURL)
{
    auto& om = a.Om();
    StoreSettings(a, serverURL, true);
    auto* anchor = new TIBF_UserExtension;
    TIBF_File* alpha = NewFile(QStringLiteral("Alpha"));
    alpha->SetFileState(TEnumFileState::Done);
    TIBF_File* hilltop = NewFile(QStringLiteral("Hilltop Bakery"));
    TIBF_File* maple = NewFile(QStringLiteral("Maple Street Cafe"));
    for (const TDocumentColumn& document : qern::services::DocumentColumns())
        if (document.owner == &TIBF_File::StaticClassInfo() && document.column == "FileMeasures")
            SetDamaged(hilltop, document);
    for (TIBF_File* file : {hilltop, maple}) {
        TIBF_Area* area = file->Areas()[0];
        InitializeNewAreaHistory(area, 1);
        InitializeNewAreaItemHistory(area->AreaItems()[0], 1);
    }
    for (TIBF_File* file : {alpha, hilltop, maple})
        anchor->TransferFiles().Add(file);
    om.Save(anchor);
    om.Flush();
    TQXSettings* settings = om.FindFirst<TQXSettings>();
    for (TIBF_File* file : {hilltop, maple}) {
        auto* state = new TQXFileState;
        state->SetFileOid(om.IdOf(file));
        state->SetMarkedAsDone(false);
        state->SetIsNewAndLocal(true);
        settings->FileStates().Add(state);
    }
    om.SaveOrUpdate(settings);
    om.Flush();
    NewFilesDevice device;
    device.hilltopUploadID = om.IdOf(hilltop).toString(QUuid::WithoutBraces).toUpper();
    device.mapleUploadID = om.IdOf(maple).toString(QUuid::WithoutBraces).toUpper();
    for (TIBF_File* file : {hilltop, maple}) {
        TIBF_Area* area = file->Areas()[0];
        device.rows.rows.push_back({QStringLiteral("IBF_File"), om.IdOf(file)});
        device.rows.rows.push_back({QStringLiteral("IBF_Area"), om.IdOf(area)});
        device.rows.rows.push_back({QStringLiteral("IBF_AreaItem"), om.IdOf(area->AreaItems()[0])});
    }
    a.app.Database()->ClearObjectManager();
    return device;
}

QStringList NewAndLocalFiles(ComposedApplication& a)
{
    QStringList companies;
    for (TIBF_File* file : a.Om().FindAll<TIBF_File>())
        if (IsFileOnlyOnDevice(file))
            companies << FileDisplayName(file);
    companies.sort();
    return companies;
}

} // namespace

// A file the server has never received stays on the device, as it was, when
// the run cannot send it: one whose measures do not read, one only the
// failed-file store took. No backup stands in for it, the end says where its
// work is, and the next run sends what it can.
TEST(DamagedFileDevice, AFileTheServerNeverReceivedStaysOnTheDeviceWhenItCannotBeSent)
{
    FakeServer server;
    Serve(server);
    ComposedApplication a;
    const NewFilesDevice device = StoreNewFiles(a, server.BaseURL());
    const QString mapleID = device.mapleUploadID;
    server.Handle("POST", "Files/PostOrPutFile", [mapleID](const FakeRequest& r) {
        return r.Query("id") == mapleID ? FakeReply::Status(500, "Internal Server Error")
                                        : FakeReply::Json(QStringLiteral(R"({"ID":"%1"})").arg(r.Query("id")).toUtf8());
    });
    server.Route("POST", "Files/PutFailedFile", FakeReply::Json("{}"));

    a.Start();
    ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home);
    THome* home = a.FrameOf<THome>();
    ASSERT_NE(home, nullptr);
    home->Controller().DoSyncClick();
    ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Synchronize; }));
    const std::string stored = StoredRows(a, device.rows);
    TSynchronize* sync = a.FrameOf<TSynchronize>();
    ASSERT_NE(sync, nullptr);
    sync->Controller().DoStartSync();
    ASSERT_TRUE(WaitFor([&] { return !sync->Controller().IsRunning(); }));

    EXPECT_EQ(sync->Label1->text(), "Sync Incomplete") << sync->lblSuccess->text().toStdString();
    const QString failed = QStringLiteral("1 file could not be uploaded and went to the server's failed-file store: "
                                          "Maple Street Cafe. The server's files do not hold it, so it stays on this "
                                          "device as it was.");
    const QString unreadable = QStringLiteral("1 file could not be read and was not uploaded: Hilltop Bakery "
                                              "(measures). The server's files do not hold it, so it stays on this "
                                              "device as it was.");
    EXPECT_EQ(sync->lblSuccess->text(), failed + "\r\n" + unreadable);
    EXPECT_FALSE(sync->lblSuccess->text().contains("server's copy"));
    EXPECT_TRUE(a.app.Settings()->LastSyncLog().value_or(QString()).contains(unreadable));
    a.Picture(QStringLiteral("new-files-kept-sync-end"));
    EXPECT_TRUE(QDir(GetDataFolder() + "/Backup").entryList(QDir::Files).isEmpty());
    // Every column of both files, their areas and items as they were (the
    // newly created marks the upload sets aside included); their states too.
    EXPECT_EQ(StoredRows(a, device.rows), stored);
    EXPECT_EQ(NewAndLocalFiles(a), QStringList({"Hilltop Bakery", "Maple Street Cafe"}));

    sync->Controller().DoCloseThisWindow();
    ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Home; }));
    EXPECT_EQ(a.FrameOf<THome>()->lblFileCount->text(), "2 Files");
    a.Picture(QStringLiteral("new-files-kept-home"));

    // The next run, the server taking it, sends Maple Street Cafe.
    server.Route("POST", "Files/PostOrPutFile",
                 FakeReply::Json(QStringLiteral(R"({"ID":"%1"})").arg(mapleID).toUtf8()));
    server.ClearRequests();
    a.FrameOf<THome>()->Controller().DoSyncClick();
    ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Synchronize; }));
    sync = a.FrameOf<TSynchronize>();
    sync->Controller().DoStartSync();
    ASSERT_TRUE(WaitFor([&] { return !sync->Controller().IsRunning(); }));
    EXPECT_EQ(sync->lblSuccess->text(), unreadable);
    const auto posted = server.Requests("POST", "Files/PostOrPutFile");
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].Query("id"), mapleID);
    EXPECT_EQ(NewAndLocalFiles(a), QStringList({"Hilltop Bakery"}));
    EXPECT_TRUE(a.prompts.Texts().isEmpty()) << a.prompts.Texts().join("\n").toStdString();
}
