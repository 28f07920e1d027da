#pragma once

// The white panel the pop-over screens open in: a rounded box with a small
// triangular callout on one side that points at what the pop-over is about.
// The callout takes its length off the panel on its side, so the content
// sits in the box beside it.

#include "shell/window/PopOverPlacement.h"

#include <QPolygonF>
#include <QRectF>
#include <QWidget>

struct TCalloutShape {
    QRectF body; // the box, the panel less the callout's strip
    QPolygonF arrow; // empty when the callout has no length
    QPointF tip; // the point the callout touches
};

inline constexpr double kCalloutCornerRadius = 5;

// The box and callout of a panel of the given size. The offset places the
// callout along its side: 0 centres it, a positive value is the distance of
// its near edge from the side's start (left or top), a negative one the
// distance of its far edge from the side's end. The callout is kept on the
// straight part of the side.
TCalloutShape CalloutShape(QSizeF panel, TCalloutPosition position, double length, double offset,
                           double calloutWidth = kCalloutWidth);

class TCalloutPanel : public QWidget {
    Q_OBJECT
public:
    explicit TCalloutPanel(QWidget* parent = nullptr);

    void SetCallout(TCalloutPosition position, double length, double offset);
    TCalloutPosition CalloutPosition() const { return m_position; }
    double CalloutLength() const { return m_length; }
    double CalloutOffset() const { return m_offset; }
    TCalloutShape Shape() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateMargins();

    TCalloutPosition m_position = TCalloutPosition::Top;
    double m_length = 11;
    double m_offset = 0;
};
