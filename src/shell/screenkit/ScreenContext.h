#pragma once

// What every screen and popup controller is given by constructor: the current
// selection, the local database, the presentation controller, the prompt
// service and the scheduler. Controllers read no globals for these.

class ICurrentSelection;
class IPromptService;
class IScheduler;
class TLocalDatabase;
class TPresentationController;

struct TScreenContext {
    ICurrentSelection& selection;
    TLocalDatabase& database;
    TPresentationController& presentation;
    IPromptService& prompts;
    IScheduler& scheduler;
};
