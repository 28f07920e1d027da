// The data file damaged while the program runs, met by a synchronization on
// its worker thread, in the composed application: the run ends, then the
// file is kept aside as it was found, the user is told in words, and the
// program starts again on a new database at Welcome.

#include "DamageDataFile.h"
#include "SyncScreenFakes.h"
#include "SyncServerRoutes.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Exception.h"
#include "platform/orm/OrmExceptions.h"
#include "screens/ComposedApplication.h"
#include "screens/files/home/Home.h"
#include "screens/sync/Synchronize.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QTimer>
#include <functional>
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

// Runs the event loop until done; an error that reaches it is taken as the
// application's event loop takes it (into its error box): its text is kept.
bool WaitShowingErrors(const std::function<bool()>& done, QStringList& boxes)
{
    QDeadlineTimer deadline(30000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        try {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        } catch (const std::exception& e) {
            boxes << qern::ExceptionMessage(e);
        }
    }
    return true;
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

        const QByteArray damaged = DamageDataFile(fileName, c.writeVersion, kMarker);
        ASSERT_FALSE(damaged.isEmpty());
        sync->Controller().DoStartSync();
        QStringList boxes;
        ASSERT_TRUE(WaitShowingErrors([&] { return !a.app.Database()->MovedAsideFileName().isEmpty(); }, boxes))
            << sync->Label1->text().toStdString() << "\n"
            << sync->lblSuccess->text().toStdString() << "\n"
            << a.prompts.Texts().join("\n").toStdString();
        // The run's own end could not be saved: said in words, SQLite's cause after them.
        for (const QString& text : boxes)
            EXPECT_TRUE(text.startsWith(qern::orm::DamagedDataFileText() + QLatin1Char('\n'))) << text.toStdString();
        // Kept whole, as the run left it: its writes before it met the
        // damage are its own, none came after (the connection refused them).
        const QString kept = a.app.Database()->MovedAsideFileName();
        QFile keptFile(kept);
        ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
        const QByteArray keptBytes = keptFile.readAll();
        EXPECT_GE(keptBytes.size(), damaged.size());
        if (c.writeVersion)
            EXPECT_TRUE(keptBytes == damaged); // the first write met it
        // "Unchanged" only where it is the file as damaged; else it holds this run's writes.
        const QString movedAside = a.prompts.Texts().isEmpty() ? QString() : a.prompts.Texts().last();
        if (movedAside.contains(QStringLiteral("kept aside, unchanged,")))
            EXPECT_TRUE(keptBytes == damaged);
        else
            EXPECT_TRUE(movedAside.contains(QStringLiteral("It holds the last changes of this run")))
                << movedAside.toStdString();

        // Every box says it in words; the moved-aside message comes last.
        const QStringList shown = a.prompts.Texts();
        ASSERT_FALSE(shown.isEmpty());
        for (const QString& text : shown + boxes)
            EXPECT_FALSE(text.contains(QStringLiteral("SQLite error"))) << text.toStdString();
        EXPECT_TRUE(shown.last().startsWith(QStringLiteral("The program's data file on this device is damaged")))
            << shown.last().toStdString();
        EXPECT_TRUE(shown.last().contains(QDir::toNativeSeparators(kept)));
        EXPECT_FALSE(shown.last().contains(QStringLiteral("SQLite"), Qt::CaseInsensitive));
        ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Welcome; }));
        EXPECT_TRUE(a.Om().FindAll<TIBF_File>().empty());
        a.Picture(QStringLiteral("damaged-database-after-sync"));
    }
}

// Two damages in one run, each met in its own database: the start meets the
// first (the header's write version beyond SQLite's), the file is kept aside
// and Welcome follows; the device is signed in again on the new database and
// a synchronization meets the second (a zeroed page): it is kept aside too,
// under a name of its own, and Welcome follows again.
TEST(DamagedDatabaseDuringSync, ASecondDamageInOneRunIsKeptAsideToo)
{
    FakeServer server;
    Serve(server);
    ComposedApplication a;
    StoreDevice(a, server.BaseURL());
    const QString fileName = a.app.Database()->FileName();
    ASSERT_FALSE(DamageDataFile(fileName, true, kMarker).isEmpty());
    a.Start();
    QStringList boxes;
    ASSERT_TRUE(WaitShowingErrors([&] { return !a.app.Database()->MovedAsideFileName().isEmpty(); }, boxes));
    const QString first = a.app.Database()->MovedAsideFileName();
    ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Welcome; }));
    a.WaitForCatalog();

    // Signed in again, as Welcome's first synchronization would leave it:
    // the settings row and the anchor the new start made, a file to upload.
    {
        auto& om = a.Om();
        a.app.CheckAnchorObject();
        TQXSettings* settings = a.app.Settings();
        ASSERT_NE(settings, nullptr);
        settings->SetAppID(kAppID);
        settings->SetUsername(QStringLiteral("pat"));
        settings->SetPortalURL(server.BaseURL());
        settings->SetIsUserAndPasswordCorrect(true);
        settings->SetUserID(QStringLiteral("U1"));
        auto* state = new TQXSyncState;
        state->SetIsFirstSyncDone(true);
        settings->SetSyncState(state);
        om.SaveOrUpdate(settings);
        a.secrets->WriteSecret(kAppID + QStringLiteral("/pat/password"), QStringLiteral("pw"));
        TIBF_UserExtension* anchor = a.app.AnchorObject();
        ASSERT_NE(anchor, nullptr);
        auto* file = new TIBF_File;
        file->SetFileType(TEnumFileType::SiteAssessmentData);
        file->SetFileID(QStringLiteral("F-Bravo"));
        file->SetFileState(TEnumFileState::Done);
        auto* client = new TIBF_ClientInfo;
        client->SetCompany(QStringLiteral("Bravo"));
        file->SetClientInfo(client);
        file->SetFileNotes(QStringLiteral(R"({"Padding":"%1"})").arg(QString::fromLatin1(kMarker.repeated(2000))));
        anchor->TransferFiles().Add(file);
        om.SaveOrUpdate(anchor);
        om.Flush();
        a.app.Database()->ClearObjectManager();
        a.app.ReloadSettings();
        a.app.CheckAnchorObject();
    }
    // The run asks for the password this start did not read: it is typed.
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* prompt = qobject_cast<QInputDialog*>(window); prompt && prompt->isVisible()) {
                prompt->setTextValue(QStringLiteral("pw"));
                prompt->accept();
            }
    });
    typist.start(20);
    ASSERT_TRUE(a.app.presentationController()->PresentView(TViewEnum::Home));
    THome* home = a.FrameOf<THome>();
    ASSERT_NE(home, nullptr);
    home->Controller().DoSyncClick();
    ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Synchronize; }));
    TSynchronize* sync = a.FrameOf<TSynchronize>();
    ASSERT_NE(sync, nullptr);
    const QByteArray damaged = DamageDataFile(fileName, false, kMarker);
    ASSERT_FALSE(damaged.isEmpty());
    sync->Controller().DoStartSync();
    ASSERT_TRUE(WaitShowingErrors([&] { return a.app.Database()->MovedAsideFileName() != first; }, boxes))
        << sync->Label1->text().toStdString() << "\n"
        << sync->lblSuccess->text().toStdString() << "\n"
        << server.Count("POST", "Files/PostOrPutFile") << " posted\n"
        << a.prompts.Texts().join("\n").toStdString();
    const QString second = a.app.Database()->MovedAsideFileName();
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
    QFile keptFile(second);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_GE(keptFile.size(), damaged.size());
    // Told each time, the kept file named; the second message comes last.
    const QStringList told
        = a.prompts.Texts().filter(QStringLiteral("The program's data file on this device is damaged"));
    ASSERT_EQ(told.size(), 2) << a.prompts.Texts().join("\n---\n").toStdString();
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(first)));
    EXPECT_TRUE(told[1].contains(QDir::toNativeSeparators(second)));
    ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Welcome; }));
    EXPECT_TRUE(a.Om().FindAll<TIBF_File>().empty());
    EXPECT_TRUE(a.window.close());
}
