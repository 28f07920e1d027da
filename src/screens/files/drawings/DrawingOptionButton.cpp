/*
 * Paints one square option cell: a white circle with a sample of the option in its middle. The
 * kind and value are fixed at construction and only the mark changes later, so paintEvent() can
 * draw everything anew from these three fields. The button changes no tool itself; a click is the
 * plain QAbstractButton signal, and its meaning is given where it is connected.
 */
#include "screens/files/drawings/DrawingOptionButton.h"

#include "screens/files/drawings/DrawingPalette.h"

#include <QPainter>

namespace {
QColor ToColor(TAlphaColor color) { return QColor::fromRgba(QRgb(color)); }
constexpr qreal kMargin = 5;
constexpr TAlphaColor kMarkColor = 0xFF0000FF;

// White on the white button needs an edge to be seen.
void DrawEdge(QPainter& painter, QPointF centre, qreal radius)
{
    painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
}
} // namespace

TDrawingOptionButton::TDrawingOptionButton(TKind kind, quint32 value, QWidget* parent)
    : QAbstractButton(parent), m_kind(kind), m_value(value)
{
    const int cell = int(TDrawingPalette::kOptionCellSize);
    setFixedSize(cell, cell);
    setFocusPolicy(Qt::NoFocus);
}

void TDrawingOptionButton::SetMarked(bool marked)
{
    // Each toolbar refresh sets the mark of every option button, so an unchanged one returns here
    // without a repaint.
    if (m_marked == marked)
        return;
    m_marked = marked;
    update();
}

void TDrawingOptionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    painter.setPen(m_marked ? QPen(ToColor(kMarkColor), 2) : QPen(Qt::NoPen));
    painter.setBrush(Qt::white);
    // The cell is 48 wide, so the margins leave a circle 38 across. Drawn 1 further in, the 2 wide
    // mark ring runs from radius 17 to 19 and stays inside it.
    painter.drawEllipse(circle.adjusted(1, 1, -1, -1));

    const QPointF centre = circle.center();
    switch (m_kind) {
    case TKind::Thickness: {
        const qreal radius = qreal(m_value) / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(centre, radius, radius);
        break;
    }
    case TKind::Foreground:
        painter.setPen(QPen(ToColor(m_value), 5));
        painter.setBrush(Qt::white);
        painter.drawEllipse(centre, 12.5, 12.5); // 30 across with the stroke
        if (m_value == 0xFFFFFFFF)
            DrawEdge(painter, centre, 15);
        break;
    case TKind::Background:
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(ToColor(m_value));
        painter.drawEllipse(centre, 14, 14);
        if (m_value == 0xFFFFFFFF)
            DrawEdge(painter, centre, 15);
        break;
    case TKind::Smoothness:
        // Text takes its colour from the pen, which at this point still holds the blue ring or no
        // pen at all.
        painter.setPen(Qt::black);
        painter.drawText(QRectF(centre.x() - 10, centre.y() - 10, 20, 20), Qt::AlignCenter, QString::number(m_value));
        break;
    }
}
