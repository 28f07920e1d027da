#pragma once

// The running application's side of the screens: the prompt service (message
// boxes on the main window, every box placed inside it) and the scheduler the controllers are given, and
// the host that puts each screens library's frames into the main window and
// its controllers into the presentation controller, in place of the window's
// placeholders. app/main.cpp makes one after the main window and hands
// Registration() to every screens library's registration function.

#include "shell/screenkit/MessageBoxPromptService.h"
#include "shell/screenkit/QtScheduler.h"
#include "shell/screenkit/ScreenRegistration.h"
#include "shell/window/MessageBoxPlacement.h"

#include <set>

class TQXApplication;
class TViewMain;

class TScreenKit : public IScreenHost {
public:
    // The window must have opened the database (it does so on construction).
    TScreenKit(TQXApplication& application, TViewMain& window);
    ~TScreenKit() override;

    TScreenContext Context();
    TScreenRegistration Registration();

    void AddScreen(TViewEnum view, std::unique_ptr<QWidget> frame, TViewControllerBaseImpl& controller) override;

private:
    TQXApplication& m_app;
    TViewMain& m_window;
    TMessageBoxPlacement m_boxPlacement;
    TMessageBoxPromptService m_prompts;
    TQtScheduler m_scheduler;
    std::set<TViewEnum> m_screens;
};
