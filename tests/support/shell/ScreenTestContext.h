#pragma once

// A screen context for controller and popup tests: a fresh local database in
// a temporary documents folder, a presentation controller on a recording
// view host, a selection in plain fields, recorded prompts and a manual
// scheduler.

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
    TempDocuments docs;
    TLocalDatabase database;
    TRecordingViewHost host;
    TPresentationController presentation;
    TFakeSelection selection;
    TRecordingPromptService prompts;
    TManualScheduler scheduler;

    TScreenTestContext() { presentation.controllerMain = &host; }
    TScreenContext Context() { return TScreenContext{selection, database, presentation, prompts, scheduler}; }
};
