/*
 * Paints a filled rectangle with border lines on selected sides. The setters store a changed value
 * and request a repaint, and paintEvent then reads the stored values.
 */
#include "components/drawing/RectangleShape.h"

#include <QPainter>

TRectangleShape::TRectangleShape(QWidget* owner) : QWidget(owner) { }

void TRectangleShape::SetFillColor(TAlphaColor value)
{
    if (value == m_fillColor)
        return;
    m_fillColor = value;
    update();
}

void TRectangleShape::SetStrokeColor(TAlphaColor value)
{
    if (value == m_strokeColor)
        return;
    m_strokeColor = value;
    update();
}

void TRectangleShape::SetSides(int sides)
{
    if (sides == m_sides)
        return;
    m_sides = sides;
    update();
}

void TRectangleShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(m_fillColor));
    // A fully transparent stroke colour switches the border off, whatever its other channels hold.
    if (qAlpha(m_strokeColor) == 0)
        return;
    painter.setPen(QColor::fromRgba(m_strokeColor));
    const QRect r = rect();
    // The sides are a bit mask: 3 is Top | Left and draws just those two lines.
    if (m_sides & Top)
        painter.drawLine(r.topLeft(), r.topRight());
    if (m_sides & Left)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (m_sides & Bottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (m_sides & Right)
        painter.drawLine(r.topRight(), r.bottomRight());
}
