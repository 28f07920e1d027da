// The Synchronize screen's controller over the real application object, the
// real runner and its stages, against the fake server on 127.0.0.1.

#include "FakeSelection.h"
#include "FakeServer.h"
#include "ManualScheduler.h"
#include "RecordingPromptService.h"
#include "RecordingSecretStore.h"
#include "ScreenTestContext.h"
#include "SyncScreenFakes.h"
#include "SyncServerRoutes.h"
#include "TempDocuments.h"
#include "ZipFixture.h"
#include "model/DataFolders.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/json/QuendraJSONSerializer.h"
#include "platform/Base64.h"
#include "screens/sync/ControllerSynchronize.h"
#include "services/FileStates.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The server photo is at first known only to the photo route; the device photo is written to disk
// by the test before its second run. Different names let the checks tell a download from an
// upload.
const QString kServerPhoto = QStringLiteral("0123456789abcdef0123456789abcdef.jpg");
const QString kDevicePhoto = QStringLiteral("fedcba9876543210fedcba9876543210.jpg");

// A JSON string may not hold raw control characters, so each CR LF pair in the Base64 text is
// replaced by its escaped form.
QByteArray PhotoReply(const QByteArray& bytes)
{
    return "{\"name\":\"x\",\"data\":\"" + qern::BytesToBase64(bytes).replace("\r\n", "\\r\\n") + "\"}";
}

std::vector<std::string> Lines(const QStringList& lines)
{
    std::vector<std::string> result;
    for (const QString& line : lines)
        result.push_back(line.toStdString());
    return result;
}

// Holds one device and one server for a whole test. What a run leaves in the database, the photos
// folder and the settings is the starting point of the next run, so the order of runs within a
// test matters.
class SynchronizeEndToEnd : public ::testing::Test {
protected:
    // The prompt service is declared after the application and so is destroyed before it. Taking
    // it out here keeps the application from holding a pointer to a dead object.
    void TearDown() override { app.SetPromptService(nullptr); }
    void SetUp() override
    {
        app.SetPromptService(&prompts); // the model's messages are recorded with the screen's
        // Home needs a registered controller because EnterAndRun goes through it before the first
        // run; one placeholder serves all three views.
        for (TViewEnum v : {TViewEnum::Welcome, TViewEnum::Home, TViewEnum::Account})
            app.presentationController()->RegisterViewController(v, &placeholder);
        app.InitializeMainView(&host);
        app.StartupObject()->StartWorkingAction(); // creates the settings row
        // The settings are dereferenced right below, so a missing row has to stop the setup here.
        ASSERT_NE(app.Settings(), nullptr);
        app.Settings()->SetPortalURL(server.BaseURL());
        app.Settings()->SetUsername(QStringLiteral("pat"));
        app.Settings()->SetPassword(QStringLiteral("pw-secret-1"));
        app.CheckAnchorObject();
        app.SaveAnchor();

        context = std::make_unique<TScreenContext>(
            TScreenContext{app, *app.Database(), *app.presentationController(), prompts, scheduler, app});
        // The controller is given the view, the context and the application adapter from outside,
        // so the context has to be built first.
        controller = std::make_unique<TControllerSynchronize>(view, *context, app, syncApplication);
        app.presentationController()->RegisterViewController(TViewEnum::Synchronize, controller.get());
        controller->PrepareView();
        // Comes last because ServerFile works on the anchor and the database prepared above.
        ServeEverything();
    }

    // The routes of the fourteen stages, with one assigned file holding a photo note.
    void ServeEverything()
    {
        // The id and full name match the Users/User reply of ServeAccountAndLibrary. The token T1
        // is the one the first test later looks for in the saved log.
        server.AcceptSignIn("T1", "U1", "Pat Doe");
        ServeAccountAndLibrary(server);
        // Only the photo named in the file's note is found; a request with another photoURI gets
        // 404.
        server.Handle("GET", "Photos/Photo", [](const FakeRequest& r) {
            return r.Query("photoURI") == "portal://" + kServerPhoto ? FakeReply::Json(PhotoReply("SERVER-JPEG"))
                                                                     : FakeReply::Status(404);
        });
        // Has to run before the routes below are set: it fills serverFileID, which the list and
        // the upload reply both carry.
        const QString fileJson = ServerFile();
        server.Route(
            "GET", "Files/AssignedFiles",
            FakeReply::Json(
                QString(R"([{"id":"%1","fileInfo":{"fileType":"SiteAssessmentData"}}])").arg(serverFileID).toUtf8()));
        // The reply is fixed, whatever was uploaded before. After an upload of "Acme Edited" the
        // download still brings back "Acme", which is why the failed third run of the first test
        // names the file that way.
        server.Route("GET", "Files/File", FakeReply::Json(fileJson.toUtf8()));
        server.Route("POST", "Files/PostOrPutFile",
                     FakeReply::Json(QString(R"({"ID":"%1"})").arg(serverFileID).toUtf8()));
    }

    // The file as the server keeps it: made on this device, written as entity JSON, then gone.
    QString ServerFile()
    {
        auto* file = new TIBF_File;
        file->SetFileType(TEnumFileType::SiteAssessmentData);
        file->SetFileID(QStringLiteral("F-100"));
        auto* client = new TIBF_ClientInfo;
        client->SetCompany(QStringLiteral("Acme"));
        file->SetClientInfo(client);
        TAreaItemNoteHelper notes;
        notes.AddPhotoNote("H1", "portal://" + kServerPhoto, "from the hub");
        file->SetAreaItemNotes(notes.ToJson());
        app.AnchorObject()->TransferFiles().Add(file);
        app.SaveAnchor();
        // Upper case without braces is the form the tests expect in the upload's id query and at
        // the start of a backup's name.
        serverFileID = app.Database()->ObjectManager()->IdOf(file).toString(QUuid::WithoutBraces).toUpper();
        const QString json = TQuendraJsonSerializer().ToJson(file);
        // The id and the JSON are taken by now. From here on the file pointer must not be used,
        // because the device has to look as if it never held the file.
        app.Database()->ClearSpecificBOList<TIBF_File>();
        app.Database()->ClearSpecificBOList<TIBF_ClientInfo>();
        app.Database()->ClearObjectManager();
        // The settings and the anchor are set up again after the object manager is cleared, since
        // the runs go on using both.
        app.ReloadSettings();
        app.CheckAnchorObject();
        return json;
    }

    // Home, then the Synchronize screen, then a whole run.
    void EnterAndRun()
    {
        auto* navigation = app.presentationController();
        // After an earlier run the Synchronize screen is still the current one. Going back first
        // makes the next PresentView a real entry into the screen.
        if (navigation->CurrentView() == TViewEnum::Synchronize)
            ASSERT_TRUE(navigation->Back());
        else
            navigation->PresentView(TViewEnum::Home);
        ASSERT_TRUE(navigation->PresentView(TViewEnum::Synchronize));
        // Leaves only this run's lines in the view, so checks on the last lines cannot be met by
        // an earlier run.
        view.log.clear();
        controller->DoStartSync();
        // WaitFor processes events while it waits, so whatever the runner hands to this thread can
        // be carried out; a plain sleep would hold it up.
        ASSERT_TRUE(WaitFor([this] { return !controller->IsRunning(); }));
    }

    // Gives null for no file and also for several, so a non-null result proves there is exactly
    // one. Fetch it anew after a run, because a run can remove the file and bring it back as
    // another object.
    TIBF_File* DeviceFile()
    {
        const auto files = app.Database()->ObjectManager()->FindAll<TIBF_File>();
        return files.size() == 1 ? files.front() : nullptr;
    }

    // Members are built from top to bottom and destroyed in reverse. This one is in place before
    // the application starts and outlives it.
    TempDocuments docs;
    // The unique_ptr passed to the application on the next line takes ownership, so this pointer
    // must not be deleted and has to be declared before app.
    TKeepingSecretStore* secrets = new TKeepingSecretStore; // a device with a keyring
    TQXApplication app{nullptr, std::unique_ptr<ISecretStore>(secrets)};
    TRecordingViewHost host;
    TViewControllerBaseImpl placeholder;
    TRecordingPromptService prompts;
    TManualScheduler scheduler;
    FakeServer server;
    QString serverFileID;
    std::unique_ptr<TScreenContext> context;
    FakeSynchronizeView view;
    // The adapter of the real application, not the fake from SyncScreenFakes.h, so the runner
    // works through its own stages instead of scripted bodies.
    TQXSyncScreenApplication syncApplication{app};
    // Declared last and so destroyed first, while the view, the context and the adapter it was
    // given still exist.
    std::unique_ptr<TControllerSynchronize> controller;
};

} // namespace

// Three runs build on each other: the first fills an empty device, the second uploads an edit made
// in between, and the third breaks off between upload and download.
TEST_F(SynchronizeEndToEnd, DownloadEditUploadAndAFailingRun)
{
    // Run 1: signs in and brings the assigned file with its photo.
    EnterAndRun();
    EXPECT_EQ(view.completionTitle, "Sync Complete") << view.log.join("\n").toStdString();
    EXPECT_EQ(view.log.last(), "Disconnected from server");
    TIBF_File* file = DeviceFile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->ClientInfo()->Company(), "Acme");
    QFile photo(GetPhotosFolder() + "/" + kServerPhoto);
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    EXPECT_EQ(photo.readAll(), "SERVER-JPEG");
    // The device held no file when the run began, so there was nothing to upload.
    EXPECT_EQ(server.Count("POST", "Files/PostOrPutFile"), 0);
    EXPECT_FALSE(app.Settings()->LastSyncLog().value_or(QString()).isEmpty());

    // Edited as a screen does, outside synchronization, with a photo of its own.
    app.setSynchronizing(false);
    app.SetCurrentFile(file);
    file->ClientInfo()->SetCompany(QStringLiteral("Acme Edited"));
    TAreaItemNoteHelper notes;
    // The existing notes are read in first, so the new photo note H2 joins H1 instead of replacing
    // it.
    notes.FromJson(file->AreaItemNotes().value_or(QString()));
    notes.AddPhotoNote("H2", "mobile://" + kDevicePhoto, "taken here");
    file->SetAreaItemNotes(notes.ToJson());
    // Called after the last edit and before the save. The next run is then expected to post this
    // file with isFileChanged=true.
    app.UpdateHash(file, true, true);
    app.SaveAnchor();
    app.SetCurrentFile(nullptr);
    // The note carries only the photo's name; the bytes have to lie in the photos folder under
    // that same name. Closing the file writes them out before the run reads it.
    QFile devicePhoto(GetPhotosFolder() + "/" + kDevicePhoto);
    ASSERT_TRUE(devicePhoto.open(QIODevice::WriteOnly));
    devicePhoto.write("DEVICE-JPEG");
    devicePhoto.close();
    // Drops the first run's requests, so the counts below belong to the second run alone.
    server.ClearRequests();

    // Run 2: uploads the edit and the photo, then brings the file back.
    EnterAndRun();
    EXPECT_EQ(view.completionTitle, "Sync Complete") << view.log.join("\n").toStdString();
    const QList<FakeRequest> posted = server.Requests("POST", "Files/PostOrPutFile");
    // Fatal on a mismatch, because posted[0] is read right after.
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].Query("isFileChanged"), "true");
    EXPECT_EQ(posted[0].Query("id"), serverFileID);
    EXPECT_TRUE(posted[0].body.contains("Acme Edited"));
    QStringList putPhotos;
    // The cut to 200 bytes keeps a failure message short, but the photo's name must then appear
    // within that part of the body. Joining the bodies allows for other photos being uploaded too.
    for (const FakeRequest& r : server.Requests("PUT", "Photos/Photo"))
        putPhotos << QString::fromUtf8(r.body.left(200));
    EXPECT_TRUE(putPhotos.join(" ").contains(kDevicePhoto)) << putPhotos.join(" ").toStdString();
    EXPECT_EQ(server.Count("GET", "Files/File"), 1);
    EXPECT_EQ(view.log.last(), "Disconnected from server");
    ASSERT_NE(DeviceFile(), nullptr);
    // Neither the password nor the token reaches the log.
    const QString log = app.Settings()->LastSyncLog().value_or(QString());
    EXPECT_FALSE(log.contains("pw-secret-1"));
    EXPECT_FALSE(log.contains("accessToken=T1"));

    // Run 3: the programs route fails; the run stops and says so.
    server.Route("GET", "Programs/AssignedPrograms", FakeReply::Status(500, "Internal Server Error"));
    EnterAndRun();
    EXPECT_EQ(view.completionTitle, "Sync Failed");
    // The upload took the file off the device and the download never came:
    // the end says where it is.
    EXPECT_EQ(view.completionDetail.toStdString(),
              "Failed: Connection Failed: Internal Server Error\r\n1 file is on the server and not on this device now; "
              "the next synchronization brings it back: Acme.");
    EXPECT_EQ(DeviceFile(), nullptr);
    EXPECT_TRUE(view.completionDetail.startsWith("Failed: ")) << view.completionDetail.toStdString();
    EXPECT_GT(view.completionDetail.size(), QString("Failed: ").size());
    // The log has the end's words too, a line each.
    EXPECT_EQ(view.log.mid(view.log.size() - 2).join("\r\n").toStdString(), view.completionDetail.toStdString());
    // The log saved in the settings must equal the controller's text in full, for a failed run as
    // well.
    EXPECT_EQ(app.Settings()->LastSyncLog().value_or(QString()), controller->LogText());
    // None of the three runs may raise a prompt; even the failure is told through the view alone.
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join("\n").toStdString();
}

TEST_F(SynchronizeEndToEnd, AReplyThatIsNoJsonObjectSaysSoOnScreenAndInTheLog)
{
    FakeReply text = FakeReply::Json("Service is down for maintenance");
    text.contentType = "text/plain";
    // The first reply is valid JSON but an array, the second is no JSON at all. They hit different
    // stages, and both must end in the same words.
    const std::pair<const char*, FakeReply> cases[] = {{"Users/User", FakeReply::Json("[1,2]")}, {"Files/File", text}};
    for (const auto& [route, reply] : cases) {
        SCOPED_TRACE(route);
        // Puts back the route the previous case replaced; otherwise the second case would still
        // fail at Users/User and never reach Files/File. The broken route has to be set after this
        // call, or it would be overwritten.
        ServeEverything();
        server.Route("GET", route, reply);
        EnterAndRun();
        EXPECT_EQ(view.completionTitle, "Sync Failed");
        EXPECT_EQ(view.completionDetail, "Failed: the server's reply is not a JSON object");
        EXPECT_TRUE(view.log.contains(view.completionDetail)) << view.log.join("\n").toStdString();
        EXPECT_TRUE(controller->LogText().contains(view.completionDetail));
    }
}

// A first run brings the file and an edit marks it as changed, so that the second run tries to
// upload it and meets the lock.
TEST_F(SynchronizeEndToEnd, ALockedFileIsNamedAtTheEndWithItsBackup)
{
    EnterAndRun(); // brings the assigned file
    TIBF_File* file = DeviceFile();
    ASSERT_NE(file, nullptr);
    app.setSynchronizing(false);
    app.SetCurrentFile(file);
    file->ClientInfo()->SetCompany(QStringLiteral("Acme Edited"));
    app.UpdateHash(file, true, true);
    app.SaveAnchor();
    app.SetCurrentFile(nullptr);
    // The 409 status stands for the lock; the body still carries the file's id, as in a normal
    // upload reply.
    server.Route("POST", "Files/PostOrPutFile",
                 FakeReply::Json(QString(R"({"ID":"%1"})").arg(serverFileID).toUtf8(), 409));

    EnterAndRun();
    const QStringList backups = QDir(GetDataFolder() + "/Backup").entryList(QDir::Files);
    // Exactly one backup is required, because its name goes into the expected message below.
    ASSERT_EQ(backups.size(), 1);
    // The message names the file by the edited company, although the copy left on the device is
    // the server's, with "Acme".
    const QString detail = QStringLiteral("1 file is locked on the server and could not be uploaded: Acme Edited. "
                                          "This device now holds the server's copy; the edits made since the last "
                                          "synchronization are in the backup Documents/QERN/Backup/%1.")
                               .arg(backups[0]);
    // A locked file gives a title of its own: the run went through to the end, so it is not "Sync
    // Failed", but an edit did not reach the server.
    EXPECT_EQ(view.completionTitle, "Sync Incomplete") << view.log.join("\n").toStdString();
    EXPECT_EQ(view.completionDetail, detail);
    EXPECT_TRUE(app.Settings()->LastSyncLog().value_or(QString()).contains(detail));
    // The id at the front of the name ties a backup to its file.
    EXPECT_TRUE(backups[0].startsWith(serverFileID)) << backups[0].toStdString();
}
