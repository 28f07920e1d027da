#pragma once

// What the presentation controller needs of the main window: show a screen's
// tab, show and hide the wait overlay, undo keyboard-driven moves.

#include "shell/screenkit/ViewEnum.h"

class IViewHost {
public:
    virtual ~IViewHost() = default;
    virtual void GotoView(TViewEnum view) = 0;
    virtual void ShowWaitMessage(const QString& theMessage) = 0;
    virtual void HideWaitMessage() = 0;
    virtual void ResetControlMover() = 0;
};
