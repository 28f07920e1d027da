#pragma once

// How a screens library joins the application. Each library exports one
// registration function,
//
//     void RegisterXxxScreens(const TScreenRegistration& screens);
//
// which creates its frames (each frame creates its controller with the
// context) and hands every frame to the host with its view. app/main.cpp
// calls the libraries' functions in order; the shell never includes a screen.

#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewEnum.h"

#include <memory>

class QWidget;
class TViewControllerBaseImpl;

class IScreenHost {
public:
    virtual ~IScreenHost() = default;
    // Puts the frame on the view's page (the host owns it from then on) and
    // makes controller the view's controller. A view given a second screen,
    // or one without a page, raises and leaves the host as it was.
    virtual void AddScreen(TViewEnum view, std::unique_ptr<QWidget> frame, TViewControllerBaseImpl& controller) = 0;
};

struct TScreenRegistration {
    TScreenContext context;
    IScreenHost& host;
};
