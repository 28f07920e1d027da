#pragma once

// An application on a temporary documents folder with its database open,
// passwords in memory standing for a system keyring, a recording view host
// and do-nothing controllers for the screens the start-up presents.

#include "RecordingPromptService.h"
#include "RecordingSecretStore.h"
#include "TempDocuments.h"
#include "model/LocalDatabase.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"
#include "shell/screenkit/ViewHost.h"

#include <QStringList>
#include <map>

class RecordingHost : public IViewHost {
public:
    void GotoView(TViewEnum view) override { shown.append(view); }
    void ShowWaitMessage(const QString&) override { }
    void HideWaitMessage() override { }
    void ResetControlMover() override { }
    QList<TViewEnum> shown;
};

struct ShellFixture {
    TempDocuments docs;
    TRecordingPromptService prompts;
    TInMemorySecretStore* secrets = new TKeepingSecretStore;
    TQXApplication app{nullptr, std::unique_ptr<ISecretStore>(secrets)};
    RecordingHost host;
    std::map<TViewEnum, std::unique_ptr<TViewControllerBaseImpl>> controllers;

    ShellFixture()
    {
        app.SetPromptService(&prompts);
        for (TViewEnum v : {TViewEnum::Welcome, TViewEnum::Home, TViewEnum::Account}) {
            controllers[v] = std::make_unique<TViewControllerBaseImpl>();
            app.presentationController()->RegisterViewController(v, controllers[v].get());
        }
    }
    // Opens the database (after the test put what it needs into the folder).
    void Open() { app.InitializeMainView(&host); }
    qern::orm::TObjectManager& Om() { return *app.Database()->ObjectManager(); }
};
