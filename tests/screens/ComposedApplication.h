#pragma once

// The application as app/main.cpp composes it, with the file and sync screens
// registered, on a temporary documents folder: the real application object,
// main window and frames. Passwords stay in memory as a system keyring would
// keep them; the model's messages are recorded. The start-up runs with
// Start(), after the test put its device into the open database.

#include "RecordingPromptService.h"
#include "RecordingSecretStore.h"
#include "TempDocuments.h"
#include "components/controls/ComponentFonts.h"
#include "model/LocalDatabase.h"
#include "model/WorkerThread.h"
#include "screens/files/FileScreens.h"
#include "screens/sync/SyncScreens.h"
#include "shell/app/QXApplication.h"
#include "shell/screenkit/ScreenKit.h"
#include "shell/window/ViewMain.h"

#include <QDir>
#include <QWidget>

struct ComposedApplication {
    // Destroyed last, as at the program's end: the catalog loader the
    // start-up began is waited for after the application has gone.
    struct TWorkersFinished {
        ~TWorkersFinished() { TWorkerThreads::FinishAll(); }
    } workers;
    TempDocuments docs;
    TRecordingPromptService prompts;
    TKeepingSecretStore* secrets = new TKeepingSecretStore;
    TQXApplication app{nullptr, std::unique_ptr<ISecretStore>(secrets)};
    TViewMain window{app};
    TScreenKit screens{app, window};

    ComposedApplication()
    {
        LoadComponentFonts();
        RegisterFileScreens(screens.Registration(), app);
        RegisterSyncScreens(screens.Registration(), app);
        // After the kit, which took the model's messages for its boxes.
        app.SetPromptService(&prompts);
        window.resize(1024, 768);
        window.show();
    }
    ~ComposedApplication() { app.SetPromptService(nullptr); }

    qern::orm::TObjectManager& Om() { return *app.Database()->ObjectManager(); }
    // The start-up tick: every screen prepared, the first one shown.
    void Start() { window.Timer1Timer(); }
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
