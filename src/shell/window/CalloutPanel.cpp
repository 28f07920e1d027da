/*
 * Works out the outline of a pop-over panel and paints it. CalloutShape does the geometry from
 * plain numbers in panel coordinates. The widget keeps the position, length and offset, and
 * derives both its content margins and its painted shape from them, so laid-out content stays off
 * the callout's strip.
 */
#include "shell/window/CalloutPanel.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

TCalloutShape CalloutShape(QSizeF panel, TCalloutPosition position, double length, double offset, double calloutWidth)
{
    TCalloutShape shape;
    QRectF body(QPointF(0, 0), panel);
    // Keeps the body from a negative size: a length of 50 on a 200 by 30 panel becomes 30.
    length = std::clamp(length, 0.0, std::min(panel.width(), panel.height()));
    switch (position) {
    case TCalloutPosition::Top: body.setTop(length); break;
    case TCalloutPosition::Bottom: body.setBottom(panel.height() - length); break;
    case TCalloutPosition::Left: body.setLeft(length); break;
    case TCalloutPosition::Right: body.setRight(panel.width() - length); break;
    }
    shape.body = body;
    const bool horizontalSide = position == TCalloutPosition::Top || position == TCalloutPosition::Bottom;
    const double side = horizontalSide ? body.width() : body.height();
    // On a side of 200 with a callout 20 wide, offset 0 starts at 90, offset 30 at 30, and offset
    // -30 at 150, which leaves 30 after the far edge.
    double start = offset == 0 ? (side - calloutWidth) / 2 : offset > 0 ? offset : side + offset - calloutWidth;
    // On the straight part of the side, clear of the rounded corners.
    const double lowest = kCalloutCornerRadius;
    const double highest = side - calloutWidth - kCalloutCornerRadius;
    // std::clamp needs ordered bounds, and a short side reverses them: side 25 with width 20 gives
    // lowest 5 and highest 0, so the callout is centred at 2.5 instead.
    start = highest < lowest ? (side - calloutWidth) / 2 : std::clamp(start, lowest, highest);
    const double middle = start + calloutWidth / 2;
    switch (position) {
    case TCalloutPosition::Top:
        shape.tip = QPointF(body.left() + middle, 0);
        shape.arrow = QPolygonF({QPointF(body.left() + start, body.top()), shape.tip,
                                 QPointF(body.left() + start + calloutWidth, body.top())});
        break;
    case TCalloutPosition::Bottom:
        shape.tip = QPointF(body.left() + middle, panel.height());
        shape.arrow = QPolygonF({QPointF(body.left() + start, body.bottom()), shape.tip,
                                 QPointF(body.left() + start + calloutWidth, body.bottom())});
        break;
    case TCalloutPosition::Left:
        shape.tip = QPointF(0, body.top() + middle);
        shape.arrow = QPolygonF({QPointF(body.left(), body.top() + start), shape.tip,
                                 QPointF(body.left(), body.top() + start + calloutWidth)});
        break;
    case TCalloutPosition::Right:
        shape.tip = QPointF(panel.width(), body.top() + middle);
        shape.arrow = QPolygonF({QPointF(body.right(), body.top() + start), shape.tip,
                                 QPointF(body.right(), body.top() + start + calloutWidth)});
        break;
    }
    // Without a length the triangle would be flat; the empty polygon tells paintEvent to draw the
    // box alone.
    if (length <= 0)
        shape.arrow.clear();
    return shape;
}

TCalloutPanel::TCalloutPanel(QWidget* parent) : QWidget(parent) { UpdateMargins(); }

void TCalloutPanel::SetCallout(TCalloutPosition position, double length, double offset)
{
    m_position = position;
    m_length = length;
    m_offset = offset;
    UpdateMargins();
    // A new offset alone leaves the margins as they were, so the repaint is asked for here.
    update();
}

TCalloutShape TCalloutPanel::Shape() const { return CalloutShape(size(), m_position, m_length, m_offset); }

void TCalloutPanel::UpdateMargins()
{
    // Margins are whole pixels, so a length of 10.5 reserves 11 while the painted shape keeps
    // 10.5.
    const int strip = int(std::lround(m_length));
    setContentsMargins(
        m_position == TCalloutPosition::Left ? strip : 0, m_position == TCalloutPosition::Top ? strip : 0,
        m_position == TCalloutPosition::Right ? strip : 0, m_position == TCalloutPosition::Bottom ? strip : 0);
}

void TCalloutPanel::paintEvent(QPaintEvent*)
{
    const TCalloutShape shape = Shape();
    QPainterPath path;
    path.addRoundedRect(shape.body, kCalloutCornerRadius, kCalloutCornerRadius);
    if (!shape.arrow.isEmpty()) {
        QPainterPath arrow;
        arrow.addPolygon(shape.arrow);
        arrow.closeSubpath();
        // Merged into one outline so that antialiasing shows no seam where the triangle meets the
        // box.
        path = path.united(arrow);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(path);
}
