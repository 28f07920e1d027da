#pragma once

// The tool header without the way back to all files.

#include <QWidget>

class QLabel;
class TQuendraButton;
class TRectangleShape;

class TToolHeaderSimple : public QWidget {
public:
    explicit TToolHeaderSimple(QWidget* owner = nullptr);

    TQuendraButton* btnHelp;
    QLabel* lblUserName;
    TRectangleShape* Rectangle1;
    QLabel* lblPrefix;
};
