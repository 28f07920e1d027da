#pragma once

// A screen context for controller and popup tests: a fresh local database in
// a temporary documents folder (installed as the local database while the
// context lives), a presentation controller on a recording view host, a
// selection in plain fields, recorded prompts, a manual scheduler and the
// fake application context (installed while the context lives).

#include "FakeApplicationContext.h"
#include "FakeSelection.h"
#include "ManualScheduler.h"
#include "RecordingPromptService.h"
#include "TempDocuments.h"
#include "model/LocalDatabase.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewHost.h"

#include <QList>

class TRecordingViewHost : public IViewHost {
public:
    void GotoView(TViewEnum view) override { shown.append(view); }
    void ShowWaitMessage(const QString&) override { }
    void HideWaitMessage() override { }
    void ResetControlMover() override { ++moverResets; }
    QList<TViewEnum> shown;
    int moverResets = 0;
};

struct TScreenTestContext {
    FakeApplicationContext application;
    TempDocuments docs;
    TLocalDatabase database;
    TRecordingViewHost host;
    TPresentationController presentation;
    TFakeSelection selection;
    TRecordingPromptService prompts;
    TManualScheduler scheduler;

    TScreenTestContext() : m_previousDatabase(SetLocalDatabase(&database)) { presentation.controllerMain = &host; }
    ~TScreenTestContext() { SetLocalDatabase(m_previousDatabase); }
    TScreenTestContext(const TScreenTestContext&) = delete;
    TScreenTestContext& operator=(const TScreenTestContext&) = delete;

    TScreenContext Context()
    {
        return TScreenContext{selection, database, presentation, prompts, scheduler, application};
    }

private:
    TLocalDatabase* m_previousDatabase;
};
