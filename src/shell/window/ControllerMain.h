#pragma once

// The bridge from the presentation controller to the main window: shows a
// view's page, the wait overlay, and owns the control mover.

#include "shell/screenkit/ViewHost.h"

class QWidget;
class TViewMain;
class TControlMover;

class TControllerMain : public IViewHost {
public:
    explicit TControllerMain(TViewMain* view);
    ~TControllerMain() override;

    void GotoView(TViewEnum view) override;
    void ShowWaitMessage(const QString& theMessage) override;
    void HideWaitMessage() override;
    void ResetControlMover() override;
    bool RefusesToLeave(TViewEnum view) override;
    bool KeyboardVisible() const;
    TControlMover* ControlMover() const { return m_mover; }
    // The container that moves for a focused control: its nearest scroll
    // area, else the whole layout.
    QWidget* GetMoveControl(QWidget* focused) const;

private:
    TViewMain* m_view;
    TControlMover* m_mover; // owned by the window
};
