#pragma once

// The strip at the top of the file screens: who is signed in, a help button
// and the way back to all files. The shell fills in the user and wires the
// buttons.

#include <QWidget>

class QLabel;
class TQuendraButton;
class TRectangleShape;

class TToolHeader : public QWidget {
public:
    explicit TToolHeader(QWidget* owner = nullptr);

    QLabel* lblUserName;
    TQuendraButton* btnSwitchCase;
    TQuendraButton* btnHelp;
    TRectangleShape* Rectangle1;
    QLabel* lblPrefix;
};
