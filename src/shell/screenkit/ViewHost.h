#pragma once

// What the presentation controller needs of the main window: show a screen's
// tab, show and hide the wait overlay, undo keyboard-driven moves, and say
// whether a screen holds a number box whose text it could not take.

#include "shell/screenkit/ViewEnum.h"

class IViewHost {
public:
    virtual ~IViewHost() = default;
    virtual void GotoView(TViewEnum view) = 0;
    virtual void ShowWaitMessage(const QString& theMessage) = 0;
    virtual void HideWaitMessage() = 0;
    virtual void ResetControlMover() = 0;
    // True when the view's page holds a box with a text it cannot take; the
    // box has then shown its message again, and the screen is not left.
    virtual bool RefusesToLeave(TViewEnum) { return false; }
};
