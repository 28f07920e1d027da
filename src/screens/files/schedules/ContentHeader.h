#pragma once

// The header of an editing screen's content (81 high; the main window sizes
// it by its class name): a fill, an icon-font glyph, a title and a subtitle.

#include "components/listview/ListStyle.h"

#include <QWidget>

class QLabel;
class TRectangleShape;

class TContentHeader : public QWidget {
public:
    explicit TContentHeader(QWidget* owner = nullptr);

    void SetBackgroundFill(TAlphaColor value);
    void SetTitle(const QString& text);
    void SetSubTitle(const QString& text);
    void SetIconGlyph(const QString& glyph);

    TRectangleShape* Rectangle1;
    QLabel* lblIcon;
    QLabel* lblTitle;
    QLabel* lblSubTitle;
};
