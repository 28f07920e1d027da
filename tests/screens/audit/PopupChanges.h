#pragma once

// A popup changed as a user changes it, by keys and clicks sent to what it
// shows: each box typed over (a number box through its text), a memo typed
// into, the first row of each list or grid changed (a tick toggled with
// Space, a cell's editor opened by a click and its text confirmed with
// Return, a click on a row's first cell, which ticks or picks it), each
// drop-down's next choice taken with the arrow key, each date and time
// stepped, each check box clicked. The walks over every popup change each
// with it; what is on a tab not shown, or disabled, is left alone.

#include <QStringList>

class QLineEdit;
class QWidget;

// Changes every control the frame shows; the kinds of control changed
// ("line edit", "cell", "tick", ...), once each, in the order met.
QStringList ChangeAsAUser(QWidget* frame);

// A digit typed over the box's text, then the focus leaves it.
void TypeAndLeave(QLineEdit* edit);
