#pragma once

// What stands over a screen and keeps the keyboard while it shows: a popup's
// cover, the More... menu, the count dialog. Of the scopes of a window, the
// one shown last that is still shown and enabled holds the keyboard:
// - Tab and Backtab step only through its own controls, round from the last
//   to the first (the scope's class calls FocusNextPrevChildWithin from its
//   focusNextPrevChild); a Tab sent anywhere else in its window (the window
//   itself once no control has the focus) goes into it;
// - Escape answers it as its Cancel would, where it was marked with one, from
//   whichever control of its window has the focus; without one Escape does
//   nothing there. A control of its own that takes Escape for itself keeps
//   it, as it would keep it from a shortcut (it accepts the ShortcutOverride
//   the filter sends it first): a table's open cell editor ends its edit,
//   and only the next Escape answers the scope. A list, a calendar or a
//   menu that drops down is a window of its own and gets its keys without
//   passing here;
// - shown, it takes the focus unless a control of its own has it; hidden or
//   disabled, it hands the focus to the scope under it, else back to where
//   the focus was before it showed (or nowhere), never on to the next
//   control of the page behind it.
// One filter over the whole application, installed with the first scope.
//
// Escape answers a popup's Cancel button or a cover tap that cancels, the
// More... menu's confirmation's Cancel, the menu itself, and the inventory's
// count dialog, which goes storing nothing; in a popup without a Cancel (Item
// Info, Material List, Installer Times, Controlled Items) it does nothing.

#include <QObject>
#include <functional>

class QWidget;

class TKeyboardScope : public QObject {
public:
    // Makes scope a keyboard scope for its life; onEscape (may be empty) is
    // what Escape does while it holds the keyboard.
    static void Mark(QWidget* scope, std::function<void()> onEscape = {});
    static bool IsScope(const QWidget* widget);
    // The scope holding the keyboard in the window of widget; null when none.
    static QWidget* Holder(const QWidget* widget);
    // The keyboard to scope: the control of it that had the focus last, else
    // its first control that Tab reaches, else the scope itself.
    static void GiveKeyboard(QWidget* scope);
    // Moves the focus to the next (or previous) control of scope that Tab
    // reaches, round from the last to the first, never out of scope; false,
    // moving nothing, while scope is hidden or disabled.
    static bool FocusNextPrevChildWithin(QWidget* scope, bool next);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    bool KeyPressed(QWidget* receiver, QEvent* event);
    void Settle(QWidget* changed);
};
