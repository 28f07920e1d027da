/*
 * Keeps a vector path as one flat list of tagged points and converts it to and from SVG-style text
 * and to Qt's drawing types. SetData parses text and feeds the builder methods, turning relative
 * coordinates and the H and V shorthands into absolute points on the way. Data therefore writes
 * absolute commands even for text that came in relative. A cubic curve takes three consecutive
 * entries of the same kind, so Data and ToPainterPath step through curves in threes.
 */
#include "components/drawing/PathData.h"

#include "platform/TextFormats.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>

void TPathData::MoveTo(const TPointF& p) { m_points.push_back({TPathPointKind::MoveTo, p}); }

void TPathData::LineTo(const TPointF& p) { m_points.push_back({TPathPointKind::LineTo, p}); }

// The three points must go in together and in this order, since a curve is recognised only by its
// position within such a run.
void TPathData::CurveTo(const TPointF& c1, const TPointF& c2, const TPointF& end)
{
    m_points.push_back({TPathPointKind::CurveTo, c1});
    m_points.push_back({TPathPointKind::CurveTo, c2});
    m_points.push_back({TPathPointKind::CurveTo, end});
}

void TPathData::ClosePath()
{
    // A close returns to the start of its subpath; it carries that point.
    TPointF start;
    // Searched from the back so that the latest subpath counts: after "M0,0 L5,0 M9,9 L12,9" the
    // close carries 9,9.
    for (auto it = m_points.rbegin(); it != m_points.rend(); ++it)
        if (it->Kind == TPathPointKind::MoveTo) {
            start = it->Point;
            break;
        }
    m_points.push_back({TPathPointKind::Close, start});
}

// After a close this is the start of the closed subpath, because the closing entry carries that
// point.
TPointF TPathData::LastPoint() const { return m_points.empty() ? TPointF() : m_points.back().Point; }

QString TPathData::Data() const
{
    QString text;
    int curvePoint = 0; // position within the current curve's three points
    for (const TPathPoint& p : m_points) {
        const QString xy = qern::FloatToStr(double(p.Point.X)) + QLatin1Char(',') + qern::FloatToStr(double(p.Point.Y));
        switch (p.Kind) {
        case TPathPointKind::MoveTo: text += QLatin1Char('M') + xy; break;
        case TPathPointKind::LineTo: text += QLatin1Char('L') + xy; break;
        case TPathPointKind::CurveTo: text += (curvePoint == 0 ? QStringLiteral("C") : QString()) + xy; break;
        case TPathPointKind::Close: text += QLatin1Char('Z'); break;
        }
        // Two curves in a row count 0, 1, 2, 0, 1, 2, so the second gets its own letter.
        curvePoint = p.Kind == TPathPointKind::CurveTo ? (curvePoint + 1) % 3 : 0;
        text += QLatin1Char(' ');
    }
    return text;
}

namespace {

// A cursor over the path text. AtCommand and AtNumber pass over separators and look ahead, while
// TakeCommand and Number advance, so SetData can tell a new command from a repeated one.
class PathTextReader {
public:
    explicit PathTextReader(const QString& text) : m_text(text.toStdString()) { }

    // Skips blanks and commas; true when something is left.
    bool SkipSeparators()
    {
        // The cast is needed because isspace is undefined for negative char values, which
        // non-ASCII bytes can have.
        while (m_pos < m_text.size()
               && (std::isspace(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == ','))
            ++m_pos;
        return m_pos < m_text.size();
    }

    bool AtCommand()
    {
        if (!SkipSeparators())
            return false;
        const char c = m_text[m_pos];
        return std::isalpha(static_cast<unsigned char>(c)) != 0;
    }

    // Has no bounds check, so it may be called only after AtCommand returned true.
    char TakeCommand() { return m_text[m_pos++]; }

    bool AtNumber()
    {
        if (!SkipSeparators())
            return false;
        const char c = m_text[m_pos];
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    }

    bool Number(float& value)
    {
        if (!AtNumber())
            return false;
        // from_chars accepts a leading minus but no plus, so the plus is stepped over here.
        if (m_text[m_pos] == '+')
            ++m_pos;
        double d = 0;
        const char* begin = m_text.data() + m_pos;
        const auto [end, ec] = std::from_chars(begin, m_text.data() + m_text.size(), d);
        // The range is checked before narrowing, because a double too large for float has no
        // defined conversion.
        if (ec != std::errc() || !std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
            return false;
        m_pos += std::size_t(end - begin);
        value = float(d);
        return true;
    }

    bool Pair(TPointF& p) { return Number(p.X) && Number(p.Y); }

private:
    std::string m_text;
    std::size_t m_pos = 0;
};

} // namespace

void TPathData::SetData(const QString& text)
{
    m_points.clear();
    PathTextReader reader(text);
    TPointF current;
    TPointF subpathStart;
    char command = 0;
    for (;;) {
        // With a number but no new letter, the last command runs again: "L1,1 2,2" gives two
        // lines.
        if (reader.AtCommand()) {
            command = reader.TakeCommand();
        } else if (!reader.AtNumber() || command == 0) {
            return; // the end, or a number with no command before it
        }
        const bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
        const auto place = [&](TPointF p) {
            if (relative) {
                p.X += current.X;
                p.Y += current.Y;
            }
            return p;
        };
        switch (std::toupper(static_cast<unsigned char>(command))) {
        case 'M': {
            TPointF p;
            if (!reader.Pair(p))
                return;
            // Later relative points count from here, and a Z comes back here.
            current = subpathStart = place(p);
            MoveTo(current);
            // Further pairs after a move are lines.
            command = relative ? 'l' : 'L';
            break;
        }
        case 'L': {
            TPointF p;
            if (!reader.Pair(p))
                return;
            current = place(p);
            LineTo(current);
            break;
        }
        case 'H': {
            float x = 0;
            if (!reader.Number(x))
                return;
            // Y stays as it is, so from 5,7 the text "h3" adds a line to 8,7.
            current.X = relative ? current.X + x : x;
            LineTo(current);
            break;
        }
        case 'V': {
            float y = 0;
            if (!reader.Number(y))
                return;
            current.Y = relative ? current.Y + y : y;
            LineTo(current);
            break;
        }
        case 'C': {
            TPointF c1, c2, end;
            if (!reader.Pair(c1) || !reader.Pair(c2) || !reader.Pair(end))
                return;
            // All three points are relative to the point before the curve, so current moves only
            // afterwards: from 10,10, "c1,1 2,2 3,3" ends at 13,13.
            CurveTo(place(c1), place(c2), place(end));
            current = place(end);
            break;
        }
        case 'Z':
            ClosePath();
            current = subpathStart;
            command = 0; // a close takes no numbers
            break;
        default: return;
        }
    }
}

QPainterPath TPathData::ToPainterPath() const
{
    QPainterPath path;
    const auto q = [](const TPointF& p) { return QPointF(p.X, p.Y); };
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const TPathPoint& p = m_points[i];
        switch (p.Kind) {
        case TPathPointKind::MoveTo: path.moveTo(q(p.Point)); break;
        case TPathPointKind::LineTo: path.lineTo(q(p.Point)); break;
        case TPathPointKind::CurveTo:
            // Guards the look-ahead, so a curve cut short at the end of the list is left out.
            if (i + 2 < m_points.size()) {
                path.cubicTo(q(p.Point), q(m_points[i + 1].Point), q(m_points[i + 2].Point));
                i += 2;
            }
            break;
        case TPathPointKind::Close: path.closeSubpath(); break;
        }
    }
    return path;
}

bool TPathData::IsPolyline() const
{
    if (m_points.empty() || m_points.front().Kind != TPathPointKind::MoveTo)
        return false;
    // A path of just one move passes too, since all_of is true for an empty range.
    return std::all_of(m_points.begin() + 1, m_points.end(),
                       [](const TPathPoint& p) { return p.Kind == TPathPointKind::LineTo; });
}

// Takes the points whatever their kind, so it matches the path's shape only where IsPolyline
// holds.
QPolygonF TPathData::ToPolygon() const
{
    QPolygonF polygon;
    polygon.reserve(qsizetype(m_points.size()));
    for (const TPathPoint& p : m_points)
        polygon.append(QPointF(p.Point.X, p.Point.Y));
    return polygon;
}
