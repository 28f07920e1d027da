#pragma once

// A title band over a screen's content: a fill with a stroke along its
// bottom, an icon-font glyph and a title.

#include "components/listview/ListStyle.h"

#include <QWidget>

class QLabel;
class TRectangleShape;

class TPlainDetail : public QWidget {
public:
    explicit TPlainDetail(QWidget* owner = nullptr);

    void SetFillColor(TAlphaColor value);
    void SetStrokeColor(TAlphaColor value);
    void SetTitle(const QString& text);
    void SetIconGlyph(const QString& glyph);

    TRectangleShape* Rectangle1;
    QLabel* lblIcon;
    QLabel* lblTitle;
};
