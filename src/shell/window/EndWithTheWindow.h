#pragma once

// The program ends with its window: once the window's close has gone
// through, the event loop ends (with 0) as soon as no box is open or waiting
// to open (WaitingMessageBoxes). Qt's own end at the last window's close
// does not do it: it looks only when a window of no parent closes, so a box
// of the closed window, opened when an earlier box of no window was answered
// (the boxes open one at a time), kept the program running with no window
// at all once it too was answered; and a box of the window that the close
// opened went with the window, unread. So Qt's end is off while one lives.
// A stop ends the loop at the close itself (TStopSignals); a start that
// fails ends it with its own code.

#include <QObject>

class TViewMain;

class TEndWithTheWindow : public QObject {
public:
    explicit TEndWithTheWindow(TViewMain& window);
    ~TEndWithTheWindow() override;

protected:
    // A box that hides may have been the last.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WindowClosed();
    void EndWhenNoBoxIsLeft();

    bool m_windowClosed = false;
    bool m_quitOnLastWindowClosed = true;
};
