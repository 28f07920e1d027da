#pragma once

// A vector path as the drawing documents keep it: moves, lines, cubic curves
// and closes, in single precision, with its SVG path-data text.

#include "drawing_dto/DrawingDTOs.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <vector>

class TPathData {
public:
    enum class TPathPointKind { MoveTo, LineTo, CurveTo, Close };
    struct TPathPoint {
        TPathPointKind Kind;
        TPointF Point;
    };

    void MoveTo(const TPointF& p);
    void LineTo(const TPointF& p);
    // A cubic curve: two control points and the end point.
    void CurveTo(const TPointF& c1, const TPointF& c2, const TPointF& end);
    void ClosePath();
    void Clear() { m_points.clear(); }

    int Count() const { return int(m_points.size()); }
    bool IsEmpty() const { return m_points.empty(); }
    const std::vector<TPathPoint>& Points() const { return m_points; }
    TPointF LastPoint() const;

    // Each point as its command letter and "x,y" followed by a blank
    // ("M10,20 L30.5,40 "); a curve's letter precedes its first control point,
    // a close is "Z ". Numbers in the general 15-digit form.
    QString Data() const;
    // Reads SVG path data: M, L, H, V, C and Z, absolute or relative, with
    // repeated coordinate pairs. Reading stops at the first thing it cannot
    // take (an unknown command, a missing or non-finite number), keeping what
    // came before.
    void SetData(const QString& text);

    QPainterPath ToPainterPath() const;
    // A move followed only by lines: drawn faster as a polyline.
    bool IsPolyline() const;
    QPolygonF ToPolygon() const;

private:
    std::vector<TPathPoint> m_points;
};
