#pragma once

// What every screen and popup controller is given by constructor: the current
// selection, the local database, the presentation controller, the prompt
// service, the scheduler and the application context (settings, hashing and
// stamping, the anchor object, the program caches). Controllers read no
// globals for these.

class IApplicationContext;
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
    IApplicationContext& application;
};
