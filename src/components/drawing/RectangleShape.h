#pragma once

// A plain rectangle of the frames: a fill and a stroke on the chosen sides.

#include "components/listview/ListStyle.h"

#include <QWidget>

class TRectangleShape : public QWidget {
public:
    enum TSide { Top = 1, Left = 2, Bottom = 4, Right = 8, AllSides = 15 };

    explicit TRectangleShape(QWidget* owner = nullptr);

    TAlphaColor FillColor() const { return m_fillColor; }
    void SetFillColor(TAlphaColor value);
    TAlphaColor StrokeColor() const { return m_strokeColor; } // 0: no stroke
    void SetStrokeColor(TAlphaColor value);
    int Sides() const { return m_sides; }
    void SetSides(int sides);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TAlphaColor m_fillColor = 0xFFFFFFFF;
    TAlphaColor m_strokeColor = 0;
    int m_sides = AllSides;
};
