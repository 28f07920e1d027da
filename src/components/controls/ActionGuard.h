#pragma once

// No button acts while a number box of its screen or popup holds a text the
// box cannot take: the press, the key or the shortcut is swallowed, the box
// takes the focus and shows its message again, as Done does. It is one
// filter over the whole application, so a button added later is held too.
// Only what leaves without saving passes (Cancel: marked with LetThrough),
// and what belongs to a box itself (an edit's clear button).
//
// A grid's or list's rows (an item view: a tick, a cell that opens a
// popup) are held as buttons are, and so is every control that stores a
// value or refills boxes: a drop-down (and its list, a window of its own),
// a date or time editor, a slider and a tab switch (a tab shown may refill
// its boxes, which would drop the refused text unsaid), on a press, a key
// that changes them or the wheel. The program's own list view's row
// buttons ask the guard themselves (`Refuses`), in its one dispatch of them.
//
// A button's screen or popup is its nearest ancestor marked with MarkScope
// (a popup's frame, a screen's page), else its window: the main window
// shows one screen at a time, and a box on a page not shown does not count.

#include <QObject>

class QAbstractButton;
class QWidget;

class TActionGuard : public QObject {
public:
    // Installs the one guard on the running application; again is a no-op.
    static void Install();
    static bool IsInstalled();
    // The widget is a screen or popup of its own: its buttons obey its boxes only.
    static void MarkScope(QWidget* root);
    // The button leaves without saving (Cancel): it acts whatever the boxes hold.
    static void LetThrough(QAbstractButton* button);
    // What an action that is no button does first (a list row's button):
    // while a box of the actor's screen or popup holds a refused text, the
    // box takes the focus and says why, and the caller does not act.
    static bool Refuses(const QWidget* actor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
