#pragma once

// The green title bar of a screen: a back button on the left, the title with
// up to two subtitles, and an optional button on the right.

#include <QWidget>

class QLabel;
class TQuendraImageButton;
class TRectangleShape;

class TNavigationHeader : public QWidget {
public:
    explicit TNavigationHeader(QWidget* owner = nullptr);

    TRectangleShape* Rectangle1;
    TQuendraImageButton* btnLeft;
    TQuendraImageButton* btnRight;
    QWidget* Layout1;
    QLabel* lblTitle;
    QLabel* lblSubTitle;
    QLabel* lblSubSubTitle;
};
