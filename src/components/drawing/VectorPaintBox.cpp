/*
 * Implements a drawing surface that records strokes, shapes and link markers as entries and shows
 * them through three images. Entries are rendered enlarged into m_entriesBmp, ComposeLinks copies
 * that into m_drawBmp and adds the markers, and RefreshView averages the stale parts down into
 * m_view for paintEvent. Mouse input runs through StartStroke, MouseMove and FinishStroke, which
 * change the entries and then refresh the images. The serials in m_renderedEntries tell which
 * entries m_entriesBmp already holds, so a finished stroke usually costs one entry's rendering.
 * FromDTO replaces only the lists, so DrawPathes or Refresh has to follow before the images show
 * them.
 */
#include "components/drawing/VectorPaintBox.h"

#include "platform/Exception.h"

#include <QIODevice>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr TAlphaColor kWhite = 0xFFFFFFFF;
constexpr TAlphaColor kBlack = 0xFF000000;
// The alpha byte 8F lets the drawing show through the marker.
constexpr TAlphaColor kLinkFill = 0x8FFFA500;
constexpr TAlphaColor kLinkStroke = 0x8F6495ED;
constexpr float kLinkStrokeThickness = 3;
constexpr float kLinkTextInset = 3;
constexpr int kLinkFontPixelSize = 12;

QColor ToQColor(TAlphaColor color) { return QColor::fromRgba(QRgb(color)); }
QPointF ToQPointF(const TPointF& p) { return QPointF(p.X, p.Y); }

// Both the painting of a marker and the hit test in LinkAt use this rectangle, so the visible box
// is also the one that reacts.
QRectF MarkerRect(const TPointF& centre)
{
    const float half = TVectorPaintBox::kLinkMarkerSize / 2;
    return QRectF(centre.X - half, centre.Y - half, TVectorPaintBox::kLinkMarkerSize, TVectorPaintBox::kLinkMarkerSize);
}

// A drag up or to the left leaves Right smaller than Left or Bottom smaller than Top. Normalizing
// turns 50,40 to 20,10 into a 30 by 30 rectangle at 20,10.
QRectF ShapeRect(const TRectF& r) { return QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom)).normalized(); }

QPen StrokePen(TAlphaColor color, float thickness)
{
    return QPen(QBrush(ToQColor(color)), thickness, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A stroke whose points all coincide (a tap): the painter draws nothing for
// it as a path, but its round caps make a dot.
bool IsSinglePoint(const TPathData& path)
{
    const auto& points = path.Points();
    return std::all_of(points.begin(), points.end(), [&](const auto& p) { return p.Point == points.front().Point; });
}

// A point of a mouse event in the drawing's single precision.
TPointF EventPoint(const QMouseEvent* event)
{
    const QPointF p = event->position();
    return TPointF{float(p.x()), float(p.y())};
}

// Squared distance of p from the segment a-b.
double SegmentDistanceSquared(const TPointF& p, const TPointF& a, const TPointF& b)
{
    const double vx = double(b.X) - a.X, vy = double(b.Y) - a.Y;
    const double wx = double(p.X) - a.X, wy = double(p.Y) - a.Y;
    const double c = vx * vx + vy * vy;
    // f / c is where p projects onto the segment, 0 at a and 1 at b. For a = 0,0, b = 10,0 and p =
    // 5,3, f is 50 and c is 100, so the nearest point is 5,0 and the result is 9.
    const double f = wx * vx + wy * vy;
    double nx, ny;
    // A segment of zero length has f = 0 and ends up here too, so the distance to a is measured
    // and nothing is divided by zero.
    if (f <= 0) {
        nx = a.X;
        ny = a.Y;
    } else if (f > c) {
        nx = b.X;
        ny = b.Y;
    } else {
        const double t = c == 0 ? 0 : f / c;
        nx = a.X + t * vx;
        ny = a.Y + t * vy;
    }
    const double dx = p.X - nx, dy = p.Y - ny;
    return dx * dx + dy * dy;
}

} // namespace

// Numbers start at 1 and are not handed out twice. They identify an entry where its address could
// not, because a new entry may be allocated where a deleted one was.
std::uint64_t TPathDataEntry::NextSerial()
{
    // Entries live on the UI thread only.
    static std::uint64_t next = 0;
    return ++next;
}

std::vector<TPointF> DouglasPeucker(const std::vector<TPointF>& points, double tolerance)
{
    std::vector<TPointF> kept;
    if (points.size() < 2)
        return kept;
    // Comparing squares saves a square root for each point.
    const double toleranceSquared = tolerance * tolerance;
    std::vector<bool> keep(points.size(), false);
    keep.front() = keep.back() = true;
    // Spans still to look at; an explicit stack, so a long stroke cannot
    // exhaust the call stack.
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, points.size() - 1}};
    while (!spans.empty()) {
        const auto [j, m] = spans.back();
        spans.pop_back();
        if (m <= j + 1)
            continue;
        double farthest = -1;
        std::size_t farthestIndex = j;
        for (std::size_t i = j + 1; i < m; ++i) {
            const double d = SegmentDistanceSquared(points[i], points[j], points[m]);
            if (d > farthest) {
                farthest = d;
                farthestIndex = i;
            }
        }
        // A point exactly at the tolerance is dropped. Both new spans are shorter than the old
        // one, so the loop ends.
        if (farthest > toleranceSquared) {
            keep[farthestIndex] = true;
            spans.push_back({farthestIndex, m});
            spans.push_back({j, farthestIndex});
        }
    }
    // Collecting by flags keeps the points in their original order, whatever order the spans were
    // split in.
    for (std::size_t i = 0; i < points.size(); ++i)
        if (keep[i])
            kept.push_back(points[i]);
    return kept;
}

TVectorPaintBox::TVectorPaintBox(QWidget* owner) : QWidget(owner)
{
    // Tells Qt that paintEvent covers the whole widget, so no background is erased first. That is
    // why paintEvent has to fill the area even when there is no image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The brush and pen are cached from the colour and thickness fields, so a setter that changes
    // a field has to rebuild them as well.
    m_fillBrush = QBrush(ToQColor(m_bgColor));
    m_strokePen = StrokePen(m_fgColor, m_thickness);
    NewBitmap();
}

TVectorPaintBox::~TVectorPaintBox() = default;

void TVectorPaintBox::SetThickness(float thickness)
{
    if (thickness == m_thickness)
        return;
    // Applies to strokes started from now on; recorded entries carry their own thickness and
    // colours.
    m_thickness = thickness;
    m_strokePen = StrokePen(m_fgColor, m_thickness);
}

void TVectorPaintBox::SetForegroundColor(TAlphaColor color)
{
    if (color == m_fgColor)
        return;
    m_fgColor = color;
    m_strokePen = StrokePen(m_fgColor, m_thickness);
}

void TVectorPaintBox::SetBackgroundColor(TAlphaColor color)
{
    if (color == m_bgColor)
        return;
    m_bgColor = color;
    m_fillBrush = QBrush(ToQColor(m_bgColor));
}

void TVectorPaintBox::SetBitmapStamp(const QImage& bitmap)
{
    if (bitmap.isNull())
        return;
    // A deep copy, so the stamp doesn't depend on a buffer the caller's image may wrap.
    m_bmpStamp = bitmap.copy();
}

// Gives the area in control coordinates that an entry can touch when drawn, for repainting no more
// than needed.
QRect TVectorPaintBox::EntryBounds(const TPathDataEntry& entry)
{
    QRectF bounds;
    if (entry.pathType == TPathDataEntryType::path) {
        const auto& points = entry.pathData.Points();
        if (points.empty())
            return QRect();
        // Curve control points are included. A cubic stays within the hull of its four points, so
        // the box can be larger than the curve but not smaller.
        TPointF low = points.front().Point, high = low;
        for (const auto& p : points) {
            low = TPointF{std::min(low.X, p.Point.X), std::min(low.Y, p.Point.Y)};
            high = TPointF{std::max(high.X, p.Point.X), std::max(high.Y, p.Point.Y)};
        }
        bounds = QRectF(ToQPointF(low), ToQPointF(high));
    } else {
        bounds = ShapeRect(entry.BoundingRectangle);
    }
    // Half the pen width sticks out on each side and 2 more units are slack, so a thickness of 4
    // gives a margin of 4.
    const qreal margin = std::abs(qreal(entry.LineThickness)) / 2 + 2;
    return bounds.adjusted(-margin, -margin, margin, margin).toAlignedRect();
}

QRectF TVectorPaintBox::ControlRect() const { return QRectF(0, 0, width(), height()); }

// Replaces both enlarged images with blank ones of the control's current size. The entries stay in
// their list and have to be rendered again.
void TVectorPaintBox::NewBitmap()
{
    const int w = int(std::lround(double(kBitmapScale) * width()));
    const int h = int(std::lround(double(kBitmapScale) * height()));
    // Cleared before the early return, so that no serial stands for an image that is gone.
    m_renderedEntries.clear();
    if (w <= 0 || h <= 0) {
        m_drawBmp = m_entriesBmp = QImage();
        return;
    }
    m_drawBmp = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    m_drawBmp.fill(ToQColor(m_bgColor));
    m_viewStale += rect();
    m_entriesBmp = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    m_entriesBmp.fill(ToQColor(kWhite));
}

void TVectorPaintBox::ResizeBitmap()
{
    // The colours are reset before NewBitmap because it fills m_drawBmp with m_bgColor. A resize
    // by the layout skips this step and keeps the user's colours.
    SetBackgroundColor(kWhite);
    SetForegroundColor(kBlack);
    NewBitmap();
    ImageChanged(rect());
}

void TVectorPaintBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Layout changes the control's size at any time: the image follows it
    // (keeping the chosen colours) and the drawing is rendered again.
    if (m_drawBmp.size() == QSize(kBitmapScale * width(), kBitmapScale * height()))
        return;
    // NewBitmap must come first, since DrawPathes renders into the images it creates.
    NewBitmap();
    DrawPathes();
}

namespace {

void RenderEntry(QPainter& painter, const TPathDataEntry& entry)
{
    painter.setPen(StrokePen(entry.ForeGroundColor, entry.LineThickness));
    const TRectF& r = entry.BoundingRectangle;
    const QBrush fill = entry.NoFill ? QBrush(Qt::NoBrush) : QBrush(ToQColor(entry.BackGroundColor));
    switch (entry.pathType) {
    case TPathDataEntryType::path:
        // A path with only its starting move is not a stroke yet and draws nothing.
        if (entry.pathData.Count() > 1) {
            // The painter is shared between entries and may still hold the fill of an earlier
            // shape, which drawPath would use.
            painter.setBrush(Qt::NoBrush);
            if (IsSinglePoint(entry.pathData))
                painter.drawPoint(ToQPointF(entry.pathData.LastPoint()));
            else if (entry.pathData.IsPolyline())
                painter.drawPolyline(entry.pathData.ToPolygon());
            else
                painter.drawPath(entry.pathData.ToPainterPath());
        }
        break;
    case TPathDataEntryType::line: painter.drawLine(ToQPointF(r.TopLeft()), ToQPointF(r.BottomRight())); break;
    case TPathDataEntryType::rect:
        painter.setBrush(fill);
        painter.drawRect(ShapeRect(r));
        break;
    case TPathDataEntryType::ellipse:
        painter.setBrush(fill);
        painter.drawEllipse(ShapeRect(r));
        break;
    case TPathDataEntryType::text: break;
    }
}

// A painter on one of the 4x images, drawing in control coordinates. The
// entries are drawn without antialiasing: the image is four times the
// control's size and is averaged down for the screen, which smooths their
// edges as well and renders a large drawing about ten times faster.
void BeginScaled(QPainter& painter, bool antialiased = false)
{
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    painter.scale(TVectorPaintBox::kBitmapScale, TVectorPaintBox::kBitmapScale);
}

// Averages blocks of factor x factor pixels of src into the pixels of
// target inside area (premultiplied colours average correctly). Red and blue,
// and alpha and green, are summed as pairs in one word each; a pair's
// halves cannot overflow into each other for blocks of up to 16 x 16.
void BoxDownscale(const QImage& src, QImage& target, const QRect& area, int factor)
{
    // The area is in target pixels and is clipped, so callers may pass one that reaches past the
    // edge.
    const QRect clipped = area & target.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        // The last block may be cut off by the image's edge; the average then divides by the
        // pixels really read.
        const int sy0 = y * factor, sy1 = std::min(sy0 + factor, src.height());
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const int sx0 = x * factor, sx1 = std::min(sx0 + factor, src.width());
            // A pixel AARRGGBB is split into 00RR00BB and 00AA00GG, which leaves 16 bits for each
            // sum: 256 pixels of 255 add up to 65280, just below 65536.
            quint32 redBlue = 0, alphaGreen = 0;
            for (int sy = sy0; sy < sy1; ++sy) {
                const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
                for (int sx = sx0; sx < sx1; ++sx) {
                    redBlue += in[sx] & 0x00FF00FFu;
                    alphaGreen += (in[sx] >> 8) & 0x00FF00FFu;
                }
            }
            const quint32 n = quint32(std::max(0, sy1 - sy0) * std::max(0, sx1 - sx0));
            if (n == 0) { // beyond the image (a size change not yet followed): white
                out[x] = 0xFFFFFFFFu;
                continue;
            }
            // Adding n / 2 rounds to the nearest value: 16 pixels with a sum of 1000 give 1008 /
            // 16 = 63.
            const auto average
                = [n](quint32 pair) { return (((pair >> 16) + n / 2) / n) << 16 | (((pair & 0xFFFFu) + n / 2) / n); };
            // Alpha and green were shifted down by 8 when read, so their average is shifted back
            // up.
            out[x] = average(redBlue) | average(alphaGreen) << 8;
        }
    }
}

} // namespace

// Tells whether m_entriesBmp holds exactly the entry list without its last count entries, in the
// same order. With serials 1 and 2 rendered and 1, 2, 3 in the list, a count of 1 passes and 0
// does not. If an earlier entry was removed or replaced, the serials differ and the caller has to
// render everything.
bool TVectorPaintBox::RenderedAllBut(std::size_t count) const
{
    if (m_entriesBmp.isNull() || m_renderedEntries.size() + count != FPathDataEntries.size())
        return false;
    for (std::size_t i = 0; i < m_renderedEntries.size(); ++i)
        if (m_renderedEntries[i] != FPathDataEntries[i]->Serial())
            return false;
    return true;
}

void TVectorPaintBox::RenderEntries()
{
    // Emptied before the null check, so a missing image is credited with no entries.
    m_renderedEntries.clear();
    if (m_entriesBmp.isNull())
        return;
    m_entriesBmp.fill(ToQColor(kWhite));
    QPainter painter(&m_entriesBmp);
    BeginScaled(painter);
    // List order is painting order, so later entries cover earlier ones.
    for (const auto& entry : FPathDataEntries) {
        RenderEntry(painter, *entry);
        m_renderedEntries.push_back(entry->Serial());
    }
}

void TVectorPaintBox::RenderNewEntries()
{
    // Only the entry just finished is new when nothing else touched the list.
    if (!RenderedAllBut(1)) {
        RenderEntries();
        return;
    }
    // Painting over the existing pixels gives the same result as a full rendering, because the new
    // entry is the last in the list.
    QPainter painter(&m_entriesBmp);
    BeginScaled(painter);
    RenderEntry(painter, *FPathDataEntries.back());
    m_renderedEntries.push_back(FPathDataEntries.back()->Serial());
}

// Rebuilds m_drawBmp from the rendered entries plus the link markers. Keeping the markers out of
// m_entriesBmp lets them move without rendering the strokes again. Whatever was painted straight
// into m_drawBmp, as DrawSegment, StampBitmap, LoadFromBitmap and FillColor do, is overwritten
// here.
void TVectorPaintBox::ComposeLinks()
{
    if (m_entriesBmp.isNull())
        return;
    // Copied into the image's own memory: a fresh image of this size costs
    // far more to allocate than to fill.
    if (m_drawBmp.size() != m_entriesBmp.size() || m_drawBmp.format() != m_entriesBmp.format())
        m_drawBmp = QImage(m_entriesBmp.size(), m_entriesBmp.format());
    // Size and format are equal by now, so the lines are equally long and one copy takes the whole
    // image.
    std::memcpy(m_drawBmp.bits(), m_entriesBmp.constBits(), std::size_t(m_entriesBmp.sizeInBytes()));
    QPainter painter(&m_drawBmp);
    BeginScaled(painter, true);
    QFont font = painter.font();
    font.setPixelSize(kLinkFontPixelSize);
    painter.setFont(font);
    // Runs parallel to FLinkAreaEntries: the same index means the same link, which MouseMove
    // relies on during a drag.
    m_linkBounds.clear();
    for (const auto& link : FLinkAreaEntries) {
        const QRectF marker = MarkerRect(link->position);
        painter.setPen(StrokePen(kLinkStroke, kLinkStrokeThickness));
        painter.setBrush(ToQColor(kLinkFill));
        painter.drawRect(marker);
        painter.setPen(ToQColor(kBlack));
        QRectF textBounds;
        // With TextDontClip a long name may run out of the marker, so the painter reports the area
        // it really used.
        painter.drawText(marker.adjusted(kLinkTextInset, kLinkTextInset, -kLinkTextInset, -kLinkTextInset),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip, link->name, &textBounds);
        const qreal margin = kLinkStrokeThickness / 2 + 1;
        m_linkBounds.push_back(marker.adjusted(-margin, -margin, margin, margin) | textBounds);
    }
}

// Renders everything without asking the serials, as is needed after the images were replaced;
// Refresh is the cheaper way after a single change.
void TVectorPaintBox::DrawPathes()
{
    RenderEntries();
    ComposeLinks();
    ImageChanged(rect());
}

// Brings the images up to date with as little rendering as the serials allow, then has the changed
// area repainted. If no entry is missing, only the links are composed again.
void TVectorPaintBox::Refresh(const QRect& changed)
{
    QRect area = changed;
    // An entry in progress is already in the list but not among the rendered serials, so finishing
    // a stroke normally takes this branch.
    if (RenderedAllBut(1)) {
        RenderNewEntries();
    } else if (!RenderedAllBut(0)) {
        RenderEntries();
        // A full rendering can change pixels outside the caller's area, so the whole control is
        // repainted.
        area = rect();
    }
    ComposeLinks();
    ImageChanged(area);
}

// Shows a piece of a pen stroke at once, without rendering or composing anything else. It is
// provisional: FinishStroke later replaces it with the smoothed stroke.
void TVectorPaintBox::DrawSegment(const TPathDataEntry& entry, const TPointF& from, const TPointF& to)
{
    if (m_drawBmp.isNull())
        return;
    {
        // The block ends the painter before the image is marked as changed.
        QPainter painter(&m_drawBmp);
        BeginScaled(painter);
        painter.setPen(StrokePen(entry.ForeGroundColor, entry.LineThickness));
        if (from == to)
            painter.drawPoint(ToQPointF(to));
        else
            painter.drawLine(ToQPointF(from), ToQPointF(to));
    }
    const double margin = std::abs(double(entry.LineThickness)) / 2 + 2;
    const QRectF touched
        = QRectF(ToQPointF(from), ToQPointF(to)).normalized().adjusted(-margin, -margin, margin, margin);
    ImageChanged(touched.toAlignedRect());
}

void TVectorPaintBox::AddAreaLink(const QString& compareID, const QString& name, const TPointF& position,
                                  const TSizeF& scale)
{
    auto link = std::make_unique<TAreaLinkEntry>();
    link->areaCompareID = compareID;
    link->name = name;
    link->position = position;
    link->scale = scale;
    FLinkAreaEntries.push_back(std::move(link));
    Refresh(rect());
}

// Compares without regard to case, so "Hall" and "HALL" clash. A link's own current name also
// counts as taken.
bool TVectorPaintBox::IsAreaNameUnique(const QString& name) const
{
    const QString lower = name.toLower();
    for (const auto& link : FLinkAreaEntries)
        if (link->name.toLower() == lower)
            return false;
    return true;
}

// Searched from the end because later links are painted on top, so the marker seen is the one
// found. The result still belongs to FLinkAreaEntries and is valid only while the link stays
// there.
TAreaLinkEntry* TVectorPaintBox::LinkAt(const TPointF& point) const
{
    for (auto it = FLinkAreaEntries.rbegin(); it != FLinkAreaEntries.rend(); ++it)
        if (MarkerRect((*it)->position).contains(ToQPointF(point)))
            return it->get();
    return nullptr;
}

// The result is a separate copy owned by the caller. Coordinates are those of the control, whose
// current size goes along as targetSize.
std::unique_ptr<TDrawingDTO> TVectorPaintBox::ToDTO() const
{
    auto dto = std::make_unique<TDrawingDTO>();
    dto->targetSize = TSizeF{float(width()), float(height())};
    for (const auto& entry : FPathDataEntries) {
        auto data = std::make_unique<TPathDataDTO>();
        data->pathType = entry->pathType;
        // Paths travel as text with absolute coordinates, which FromDTO reads back through
        // SetData.
        data->pathData = entry->pathData.Data();
        data->foreGroundColor = entry->ForeGroundColor;
        data->backGroundColor = entry->BackGroundColor;
        data->lineThickness = entry->LineThickness;
        data->noFill = entry->NoFill;
        data->boundingRectangle = entry->BoundingRectangle;
        dto->data.push_back(std::move(data));
    }
    for (const auto& link : FLinkAreaEntries) {
        auto area = std::make_unique<TLinkAreaDTO>();
        area->areaCompareID = link->areaCompareID;
        area->name = link->name;
        area->position = link->position;
        area->scale = link->scale;
        dto->areaLinks.push_back(std::move(area));
    }
    return dto;
}

void TVectorPaintBox::FromDTO(const TDrawingDTO* dto)
{
    // Reset before the links are destroyed, since it points to one of them.
    m_areaLinkForMove = nullptr;
    FPathDataEntries.clear();
    FLinkAreaEntries.clear();
    // A null drawing therefore leaves both lists empty.
    if (!dto)
        return;
    for (const auto& data : dto->data) {
        if (!data)
            continue;
        auto entry = std::make_unique<TPathDataEntry>();
        entry->pathType = data->pathType;
        entry->pathData.SetData(data->pathData);
        entry->LineThickness = data->lineThickness;
        entry->ForeGroundColor = data->foreGroundColor;
        entry->BackGroundColor = data->backGroundColor;
        entry->NoFill = data->noFill;
        entry->BoundingRectangle = data->boundingRectangle;
        FPathDataEntries.push_back(std::move(entry));
    }
    for (const auto& area : dto->areaLinks) {
        if (!area)
            continue;
        auto link = std::make_unique<TAreaLinkEntry>();
        link->areaCompareID = area->areaCompareID;
        link->name = area->name;
        link->position = area->position;
        link->scale = area->scale;
        FLinkAreaEntries.push_back(std::move(link));
    }
}

// Writes the enlarged image including the link markers. A missing image and a failed write both
// end in the same exception.
void TVectorPaintBox::SaveToJPEGStream(QIODevice& stream) const
{
    if (m_drawBmp.isNull() || !m_drawBmp.save(&stream, "JPG", kJpegQuality))
        throw qern::EInOutError(QStringLiteral("The drawing could not be written as a JPEG image."));
}

void TVectorPaintBox::SaveToBitmap(QImage& bitmap) const { bitmap = m_drawBmp.copy(); }

void TVectorPaintBox::SaveToBitmap(QImage& bitmap, int width, int height) const
{
    // The target's own width is part of the test: the caller has to pass an image that already has
    // one, or it comes back unchanged.
    if (bitmap.width() == 0 || m_drawBmp.isNull() || width <= 0 || height <= 0)
        return;
    // The result fits inside the requested size and may be smaller: a 400 by 200 image asked for
    // as 100 by 100 becomes 100 by 50.
    bitmap = m_drawBmp.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void TVectorPaintBox::LoadFromBitmap(const QImage& bitmap)
{
    if (m_drawBmp.isNull() || bitmap.isNull())
        return;
    {
        QPainter painter(&m_drawBmp);
        // No scaling is set here, so one bitmap pixel covers one pixel of the enlarged image, not
        // one unit of the control.
        painter.drawImage(QPointF(0, 0), bitmap);
    }
    ImageChanged(rect());
}

// Here x and y count pixels of the enlarged image, unlike the mouse points, which are in control
// coordinates.
void TVectorPaintBox::StampBitmap(float x, float y, const QImage& bitmap)
{
    if (m_drawBmp.isNull() || bitmap.isNull())
        return;
    {
        QPainter painter(&m_drawBmp);
        painter.drawImage(QPointF(x, y), bitmap);
    }
    m_viewStale += rect(); // shown with the next repaint
}

void TVectorPaintBox::FillColor(TAlphaColor color)
{
    if (!m_drawBmp.isNull())
        m_drawBmp.fill(ToQColor(color));
    m_viewStale += rect(); // shown with the next repaint
}

// Opens a stroke for the current tool. m_drawing is set last, so every early return leaves no
// stroke open.
void TVectorPaintBox::StartStroke(const TPointF& point)
{
    if (m_drawing || m_funcDraw == fdNone)
        return;
    m_from = m_to = point;
    switch (m_funcDraw) {
    case fdNone: return;
    case fdLinkArea: break;
    case fdMoveArea:
        m_areaLinkForMove = LinkAt(point);
        // A press beside the markers starts no drag.
        if (!m_areaLinkForMove)
            return;
        // Keeps the distance from the link's centre to the grabbed spot: a press at 105,103 on a
        // link at 100,100 stores 5,3, so the link doesn't jump to the pointer.
        m_moveOffset = TPointF{point.X - m_areaLinkForMove->position.X, point.Y - m_areaLinkForMove->position.Y};
        break;
    case fdPen:
    case fdRectangle:
    case fdEllipse:
    case fdBitmapStamp: {
        auto entry = std::make_unique<TPathDataEntry>();
        entry->ForeGroundColor = m_fgColor;
        entry->BackGroundColor = m_bgColor;
        entry->LineThickness = m_thickness;
        entry->NoFill = m_noFill;
        if (m_funcDraw == fdPen) {
            entry->pathData.MoveTo(point);
        } else if (m_funcDraw != fdBitmapStamp) {
            entry->pathType = m_funcDraw == fdRectangle ? TPathDataEntryType::rect : TPathDataEntryType::ellipse;
            // Both corners start at the pressed point; the later handlers move only Right and
            // Bottom.
            entry->BoundingRectangle = TRectF{point.X, point.Y, point.X, point.Y};
        }
        // Added now rather than at the end, because MouseMove and FinishStroke reach the open
        // entry through LastEntry.
        FPathDataEntries.push_back(std::move(entry));
        break;
    }
    }
    m_drawing = true;
}

void TVectorPaintBox::MouseDown(Qt::MouseButton, const TPointF& point)
{
    if (!m_drawing)
        StartStroke(point);
    // Set even if no stroke began, so that MouseUp doesn't try to start one at the release.
    m_mouseDowned = true;
}

void TVectorPaintBox::MouseMove(const TPointF& point)
{
    if (!m_drawing)
        return;
    m_to = point;
    TPathDataEntry* last = LastEntry();
    switch (m_funcDraw) {
    case fdPen:
        if (last && last->pathType == TPathDataEntryType::path) {
            last->pathData.LineTo(point);
            DrawSegment(*last, m_from, m_to);
        }
        // The next segment starts where this one ended, so the pieces join.
        m_from = m_to;
        break;
    case fdRectangle:
    case fdEllipse:
        if (last) {
            last->BoundingRectangle.Right = point.X;
            last->BoundingRectangle.Bottom = point.Y;
        }
        // The shape is not in the image yet; this lets paintEvent draw it over the view.
        update();
        break;
    case fdMoveArea: {
        // The screen may have taken links away since the drag began.
        const auto found = std::find_if(FLinkAreaEntries.begin(), FLinkAreaEntries.end(),
                                        [this](const auto& link) { return link.get() == m_areaLinkForMove; });
        // The stored pointer is followed only after it was found among the links that still exist.
        if (found == FLinkAreaEntries.end())
            break;
        m_areaLinkForMove->position = TPointF{point.X - m_moveOffset.X, point.Y - m_moveOffset.Y};
        const std::size_t index = std::size_t(found - FLinkAreaEntries.begin());
        if (RenderedAllBut(0) && index < m_linkBounds.size()) {
            // Only the link's old and new place change on the screen.
            const QRectF before = m_linkBounds[index];
            // The old bounds were copied beforehand because ComposeLinks refills m_linkBounds;
            // afterwards the same index gives the new place.
            ComposeLinks();
            ImageChanged((before | m_linkBounds[index]).toAlignedRect());
        } else {
            Refresh(rect());
        }
        break;
    }
    default: update(); break;
    }
    // Tells MouseUp and MouseLeave that this was a drag and not a tap.
    m_mouseMoved = true;
}

// Completes the open entry with its last point, smooths a pen stroke, refreshes the images and
// then informs the handlers.
void TVectorPaintBox::FinishStroke(const TPointF& point)
{
    m_to = point;
    TPathDataEntry* last = LastEntry();
    if (last) {
        if (m_funcDraw == fdPen && last->pathType == TPathDataEntryType::path) {
            last->pathData.LineTo(point);
        } else if ((m_funcDraw == fdRectangle || m_funcDraw == fdEllipse)
                   && (last->pathType == TPathDataEntryType::rect || last->pathType == TPathDataEntryType::ellipse)) {
            last->BoundingRectangle.Right = point.X;
            last->BoundingRectangle.Bottom = point.Y;
        }
    }
    // The stroke's state is reset before the handlers run, so they find no stroke open.
    m_drawing = false;
    m_areaLinkForMove = nullptr;
    m_from = m_to = TPointF{-1, -1};
    QRect changed;
    // The link tools add no entry of their own, so the last one would be an older entry that did
    // not change.
    if (last && m_funcDraw != fdLinkArea && m_funcDraw != fdMoveArea)
        changed = EntryBounds(*last);
    // The area before smoothing counts as well, because the raw segments already on the screen
    // have to vanish where the smoothed line no longer passes.
    if (m_funcDraw == fdPen && last && last->pathType == TPathDataEntryType::path) {
        SmoothStroke(*last);
        changed |= EntryBounds(*last);
    }
    Refresh(changed);
    if (m_funcDraw == fdLinkArea && m_onAddAreaLinkClick)
        m_onAddAreaLinkClick(this, Qt::LeftButton, Qt::NoModifier, point.X, point.Y);
    if (m_onChanged)
        m_onChanged(this);
}

void TVectorPaintBox::MouseUp(Qt::MouseButton, const TPointF& point)
{
    // A release without a press is handled as a complete click at this point.
    if (!m_mouseDowned && !m_drawing)
        StartStroke(point);
    // After a tap the pen path has only its start, so the end is added here, and FinishStroke adds
    // it once more. Smoothing reduces the three equal points to two, which RenderEntry draws as a
    // dot.
    if (!m_mouseMoved) {
        m_to = point;
        update();
        TPathDataEntry* last = LastEntry();
        if (m_drawing && m_funcDraw == fdPen && last && last->pathType == TPathDataEntryType::path) {
            last->pathData.LineTo(point);
            m_from = m_to;
        }
    }
    m_mouseMoved = false;
    m_mouseDowned = false;
    if (m_drawing)
        FinishStroke(point);
    // Without a tool no stroke is opened, so a release over a marker counts as a click on that
    // link.
    if (m_funcDraw == fdNone && m_onAreaLinkClick)
        if (TAreaLinkEntry* link = LinkAt(point))
            m_onAreaLinkClick(this, link);
}

// Ends the gesture but keeps what was recorded. Unlike FinishStroke it neither smooths the stroke
// nor calls a handler.
void TVectorPaintBox::MouseLeave()
{
    // Remembered because m_drawing is cleared before the refresh that depends on it.
    const bool wasDrawing = m_drawing;
    if (!m_mouseMoved) {
        update();
        TPathDataEntry* last = LastEntry();
        if (m_drawing && m_funcDraw == fdPen && last && last->pathType == TPathDataEntryType::path)
            last->pathData.LineTo(m_to);
    }
    m_mouseMoved = false;
    m_mouseDowned = false;
    m_drawing = false;
    m_areaLinkForMove = nullptr;
    m_from = m_to = TPointF{-1, -1};
    // The image shows what was recorded, also of a shape that was only
    // being dragged.
    if (wasDrawing)
        Refresh(rect());
}

void TVectorPaintBox::SmoothStroke(TPathDataEntry& entry) const
{
    std::vector<TPointF> points;
    points.reserve(entry.pathData.Points().size());
    for (const auto& p : entry.pathData.Points())
        points.push_back(p.Point);
    if (points.empty())
        return;
    const std::vector<TPointF> kept = DouglasPeucker(points, m_flatteningTolerance);
    // The points were copied out first, so the path can be rebuilt in place. It ends up as a move
    // followed by lines, which RenderEntry can draw as a polyline.
    entry.pathData.Clear();
    if (kept.empty()) {
        // A single point: a short mark, so that a tap shows.
        const TPointF p = points.front();
        const float step = 2 * entry.LineThickness;
        entry.pathData.MoveTo(p);
        entry.pathData.LineTo(TPointF{p.X + step, p.Y + step});
        return;
    }
    entry.pathData.MoveTo(kept.front());
    for (std::size_t i = 1; i < kept.size(); ++i)
        entry.pathData.LineTo(kept[i]);
}

// Both steps are needed: m_viewStale makes RefreshView average the area again, and update has Qt
// repaint it. Without the first, the repaint would show old pixels.
void TVectorPaintBox::ImageChanged(const QRect& area)
{
    m_viewStale += area;
    update(area);
}

void TVectorPaintBox::RefreshView(const QRegion& stale)
{
    const double ratio = devicePixelRatioF();
    const QSize viewSize(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    // A new size or a screen with another scale makes the kept view useless, so all of it becomes
    // stale.
    if (m_view.size() != viewSize) {
        m_view = QImage(viewSize, QImage::Format_ARGB32_Premultiplied);
        m_view.setDevicePixelRatio(ratio);
        m_viewStale = rect();
    }
    // Only what is both outdated and about to be painted is worked on; the rest stays stale until
    // a later paint asks for it.
    const QRegion todo = m_viewStale & stale;
    if (todo.isEmpty())
        return;
    m_viewStale -= todo;
    // Image pixels per screen pixel. At a scale of 4, a ratio of 1 gives 4 and a ratio of 2 gives
    // 2, both whole; 1.5 gives about 2.67 and takes the other branch.
    const double factor = kBitmapScale / ratio;
    const int wholeFactor = int(std::lround(factor));
    for (const QRect& area : todo) {
        const QRect viewArea
            = QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio).toAlignedRect()
            & m_view.rect();
        if (wholeFactor >= 1 && std::abs(factor - wholeFactor) < 1e-9) {
            BoxDownscale(m_drawBmp, m_view, viewArea, wholeFactor);
        } else {
            // A screen scale the image size is no multiple of.
            const QRect source = QRectF(viewArea.x() * factor, viewArea.y() * factor, viewArea.width() * factor,
                                        viewArea.height() * factor)
                                     .toAlignedRect();
            QPainter painter(&m_view);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(
                QPointF(viewArea.topLeft()) / ratio,
                m_drawBmp.copy(source).scaled(viewArea.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    }
}

void TVectorPaintBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (m_drawBmp.isNull()) {
        painter.fillRect(rect(), ToQColor(kWhite));
        return;
    }
    // The image averaged down to the screen's pixels, kept between paints.
    RefreshView(event->region());
    // The view carries the screen's pixel ratio, so it covers the control without being scaled
    // again.
    painter.drawImage(QPointF(0, 0), m_view);
    if (!m_drawing || (m_funcDraw != fdRectangle && m_funcDraw != fdEllipse))
        return;
    // The shape being dragged; it reaches the image when the drag ends.
    painter.setRenderHint(QPainter::Antialiasing);
    // The preview uses the current pen, brush and drag points rather than the recorded entry.
    painter.setPen(m_strokePen);
    painter.setBrush(m_noFill ? QBrush(Qt::NoBrush) : m_fillBrush);
    const QRectF shape = QRectF(ToQPointF(m_from), ToQPointF(m_to)).normalized();
    if (m_funcDraw == fdRectangle)
        painter.drawRect(shape);
    else
        painter.drawEllipse(shape);
}

void TVectorPaintBox::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // MouseDown ignores which button was pressed, so each of them draws.
    MouseDown(event->button(), EventPoint(event));
}

void TVectorPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // MouseMove drops moves without an open stroke, so it doesn't matter whether mouse tracking is
    // on.
    MouseMove(EventPoint(event));
}

void TVectorPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    MouseUp(event->button(), EventPoint(event));
}
