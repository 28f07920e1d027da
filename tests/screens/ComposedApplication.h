#pragma once

// The application as app/main.cpp composes it, with the file and sync screens
// registered (and, when asked, the inventory and proposals screens), on a
// temporary documents folder: the real application object, main window and
// frames. Passwords stay in memory as a system keyring would keep them; the
// model's messages are recorded. The start-up runs with Start(), after the
// test put its device into the open database.
//
// One application at a time: a second one made while the first lives would,
// when it goes, hand the application context back to the first, freed by
// then. Every test that composes the application does it here.

#include "RecordingPromptService.h"
#include "RecordingSecretStore.h"
#include "TempDocuments.h"
#include "components/controls/ComponentFonts.h"
#include "model/LocalDatabase.h"
#include "model/WorkerThread.h"
#include "model/entities/QERNSettings.h"
#include "platform/orm/SqliteConnection.h"
#include "screens/files/FileScreens.h"
#include "screens/inventory/InventoryScreens.h"
#include "screens/proposals/ProposalScreens.h"
#include "screens/sync/SyncScreens.h"
#include "services/AreaItemLookup.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"
#include "shell/screenkit/ScreenKit.h"
#include "shell/window/ViewMain.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTcpServer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

// A loopback port free now, for a report service of a test's own.
inline quint16 FreeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Every row of every table of the data file, each as its columns' stored
// bytes; a column named in leftOut ("Table.Column") as "<left out>".
inline std::map<QString, QStringList> StoredRows(qern::orm::TSqliteConnection& connection,
                                                 const QStringList& leftOut = {})
{
    std::map<QString, QStringList> tables;
    auto tablesRead
        = connection.Prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    QStringList tableNames;
    while (tablesRead->Step())
        tableNames << tablesRead->ColumnText(0);
    for (const QString& table : tableNames) {
        QStringList names;
        auto info = connection.Prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        while (info->Step())
            names << table + QLatin1Char('.') + info->ColumnText(1);
        auto rows = connection.Prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
        QStringList& lines = tables[table];
        while (rows->Step()) {
            QStringList columns;
            for (int c = 0; c < rows->ColumnCount(); ++c)
                columns << (leftOut.contains(names.value(c)) ? QStringLiteral("<left out>")
                                : rows->IsNull(c)            ? QStringLiteral("<null>")
                                                             : QString::fromLatin1(rows->ColumnBlob(c).toHex()));
            lines << columns.join(QLatin1Char('|'));
        }
    }
    return tables;
}

// Runs the application's loop until it ends; 3 when it did not end within
// the bound. The bound's timer goes with the call: one left running would end
// the loop of whichever test runs when it fires, and every event loop the
// process starts after it.
inline int RunTheLoopAtMost(int ms)
{
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    bound.start(ms);
    return QApplication::exec();
}

// Answers every box that shows as its OK would, and keeps the texts of the
// message boxes (a window's close is not a stop: the boxes it opens wait for
// the user).
struct BoxAnswerer {
    QTimer timer;
    QStringList texts;
    BoxAnswerer()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QDialog*>(window); box && box->isVisible()) {
                    if (auto* message = qobject_cast<QMessageBox*>(box))
                        texts << message->text();
                    box->accept();
                }
        });
        timer.start(20);
    }
};

// What a test composes beyond the file and sync screens.
struct ComposedOptions {
    bool inventoryScreens = false;
    bool proposalScreens = false; // on a free loopback port
    // Runs on the documents folder before the application opens it (a
    // device written there is the one the program finds).
    std::function<void(const TempDocuments&)> beforeStart;
    // The system's keyring, as the program asks it, instead of a store that
    // stands for one.
    bool systemKeyring = false;
};

struct ComposedApplication {
    // Destroyed last, as at the program's end: the catalog loader the
    // start-up began is waited for after the application has gone.
    struct TWorkersFinished {
        ~TWorkersFinished() { TWorkerThreads::FinishAll(); }
    } workers;
    // Made before anything else, so that a second application is refused
    // before it touches the first's context.
    struct TOnlyApplication {
        TOnlyApplication()
        {
            if (QXApplication())
                throw std::logic_error("a composed application is made while another one lives");
        }
    } only;
    TempDocuments docs;
    struct TBeforeStart {
        TBeforeStart(const TempDocuments& docs, const ComposedOptions& options)
        {
            if (options.beforeStart)
                options.beforeStart(docs);
        }
    } beforeStart;
    TRecordingPromptService prompts;
    // The store that stands for a keyring; null with the system's keyring.
    TKeepingSecretStore* secrets = nullptr;
    TQXApplication app;
    TViewMain window{app};
    TScreenKit screens{app, window};

    ComposedApplication() : ComposedApplication(ComposedOptions()) { }
    explicit ComposedApplication(const ComposedOptions& options)
        : beforeStart(docs, options), app(nullptr, SecretStoreFor(options))
    {
        LoadComponentFonts();
        RegisterFileScreens(screens.Registration(), app);
        RegisterSyncScreens(screens.Registration(), app);
        if (options.inventoryScreens)
            RegisterInventoryScreens(screens.Registration(), app);
        if (options.proposalScreens)
            RegisterProposalScreens(screens.Registration(), app, FreeLoopbackPort());
        // After the kit, which took the model's messages for its boxes.
        app.SetPromptService(&prompts);
        window.resize(1024, 768);
        window.show();
    }
    ~ComposedApplication() { app.SetPromptService(nullptr); }

    std::unique_ptr<ISecretStore> SecretStoreFor(const ComposedOptions& options)
    {
        if (options.systemKeyring)
            return std::make_unique<TKeychainSecretStore>();
        auto store = std::make_unique<TKeepingSecretStore>();
        secrets = store.get();
        return store;
    }

    qern::orm::TObjectManager& Om() { return *app.Database()->ObjectManager(); }
    // The settings row of a device signed in as "pat" at the address given;
    // the password "pw" in the secret store. Saved, not flushed.
    void StoreSignedInSettings(const QString& appID, const QString& serverURL, bool firstSyncDone)
    {
        auto* settings = new TQXSettings;
        settings->SetAppID(appID);
        settings->SetUsername(QStringLiteral("pat"));
        settings->SetPortalURL(serverURL);
        settings->SetIsUserAndPasswordCorrect(true);
        settings->SetUserID(QStringLiteral("U1"));
        settings->SetFullName(QStringLiteral("Pat Doe"));
        auto* state = new TQXSyncState;
        state->SetIsFirstSyncDone(firstSyncDone);
        settings->SetSyncState(state);
        settings->SetUserData(new TQXUserData);
        Om().Save(settings);
        secrets->WriteSecret(appID + QStringLiteral("/pat/password"), QStringLiteral("pw"));
    }
    // The start-up tick: every screen prepared, the first one shown.
    void Start() { window.Timer1Timer(); }
    // Until the catalog the start-up began to load is there (at most 20 s).
    void WaitForCatalog()
    {
        QElapsedTimer waited;
        waited.start();
        TAreaItemLookup& lookup = *app.areaItemlookup();
        while (!(lookup.IsListAvailable() && !lookup.IsInitializing()) && waited.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // By dynamic_cast: the frames declare no Q_OBJECT, so findChild<Frame*>
    // would take any widget for one.
    template <typename Frame>
    Frame* FrameOf() const
    {
        for (QWidget* widget : window.findChildren<QWidget*>())
            if (auto* frame = dynamic_cast<Frame*>(widget))
                return frame;
        return nullptr;
    }
    // The texts of the screens' message boxes open over the window (the
    // model's messages are in prompts).
    QStringList ShownBoxes() const
    {
        QStringList texts;
        for (QMessageBox* box : window.findChildren<QMessageBox*>(QStringLiteral("messageBox")))
            texts << box->text();
        return texts;
    }
    // A picture of the window when QERN_SCREENSHOTS names a folder.
    void Picture(const QString& name)
    {
        const QByteArray folder = qgetenv("QERN_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(QString::fromLocal8Bit(folder));
        window.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};
