/*
 * Keeps a page and a smaller working copy of its visible window, and moves pixels between the two
 * with plain row copies. Input runs as a small state machine: a press begins a stroke, moves apply
 * one step each, and a release or leave ends it and clears the flags. Strokes exist only in the
 * window until StoreVisiblePart runs, so it has to come before anything that reads the page, moves
 * the window or replaces the draw image.
 */
#include "components/drawing/ImagePaintSurface.h"

#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr QImage::Format kFormat = QImage::Format_RGB32;

// Copies the part of source at sourceRect into target at targetAt, clipped to
// both images; both are kFormat, so rows are copied as they are.
void CopyPixels(const QImage& source, QRect sourceRect, QImage& target, QPoint targetAt)
{
    sourceRect &= source.rect();
    QRect targetRect(targetAt, sourceRect.size());
    targetRect &= target.rect();
    if (targetRect.isEmpty())
        return;
    // Clipping at the target's left or top edge must skip the same pixels in the source: for
    // targetAt x = -3 the target starts at 0, shift is 3, and reading starts three columns further
    // in.
    const QPoint shift = targetRect.topLeft() - targetAt;
    const int x = sourceRect.x() + shift.x();
    const int y = sourceRect.y() + shift.y();
    // RGB32 takes four bytes a pixel. Rows are copied one by one because the two images can differ
    // in width and so in bytes per line.
    const std::size_t rowBytes = std::size_t(targetRect.width()) * 4;
    for (int row = 0; row < targetRect.height(); ++row)
        std::memcpy(target.scanLine(targetRect.y() + row) + std::size_t(targetRect.x()) * 4,
                    source.constScanLine(y + row) + std::size_t(x) * 4, rowBytes);
}

QColor ToQColor(TAlphaColor color) { return QColor::fromRgba(color); }

} // namespace

TImagePaintSurface::TImagePaintSurface() { MakePen(Qt::FlatCap); }

void TImagePaintSurface::MakePen(Qt::PenCapStyle cap)
{
    // The pen is rebuilt whole, so its cap comes from whichever setter last changed a value. A new
    // colour set after a new thickness leaves flat caps, and a tap then paints no dot.
    m_pen = QPen(ToQColor(m_foregroundColor), m_thickness, Qt::SolidLine, cap, Qt::RoundJoin);
}

void TImagePaintSurface::SetThickness(float value)
{
    if (value == m_thickness)
        return;
    m_thickness = value;
    MakePen(Qt::RoundCap);
}

void TImagePaintSurface::SetForegroundColor(TAlphaColor value)
{
    if (value == m_foregroundColor)
        return;
    m_foregroundColor = value;
    MakePen(Qt::FlatCap);
}

void TImagePaintSurface::SetBackgroundColor(TAlphaColor value) { m_backgroundColor = value; }

void TImagePaintSurface::SetBitmapStamp(const QImage& value)
{
    if (!value.isNull())
        m_stamp = value.copy();
}

void TImagePaintSurface::ResizeBitmap(QSize controlSize)
{
    m_controlSize = controlSize;
    m_draw = QImage(controlSize, kFormat);
    SetBackgroundColor(0xFFFFFFFF);
    SetForegroundColor(0xFF000000);
    m_draw.fill(ToQColor(m_backgroundColor));
}

void TImagePaintSurface::FitToControl(QSize controlSize)
{
    if (controlSize == m_controlSize)
        return;
    if (m_full.isNull()) {
        m_controlSize = controlSize;
        m_draw = QImage(controlSize, kFormat);
        m_draw.fill(ToQColor(m_backgroundColor));
        return;
    }
    // Must run while the old draw image and old origin still belong together; replacing either
    // first would lose the strokes not yet written to the page.
    StoreVisiblePart();
    m_controlSize = controlSize;
    const QSize drawSize = QRect(QPoint(0, 0), controlSize).intersected(m_full.rect()).size();
    m_draw = QImage(drawSize, kFormat);
    // Pulls the window back inside the page. With a page 1000 wide, an origin at 600 and a window
    // grown from 400 to 700, the limit is 300 and the origin moves there. The draw size never
    // exceeds the page, so the upper bound is not negative.
    m_visibleOrigin.setX(std::clamp(m_visibleOrigin.x(), 0, m_full.width() - drawSize.width()));
    m_visibleOrigin.setY(std::clamp(m_visibleOrigin.y(), 0, m_full.height() - drawSize.height()));
    LoadVisiblePart();
}

void TImagePaintSurface::LoadFromBitmap(const QImage& page)
{
    // The page is kept opaque: a transparent part shows the background colour,
    // as it does on screen and in the JPEG.
    if (page.hasAlphaChannel()) {
        m_full = QImage(page.size(), kFormat);
        m_full.fill(ToQColor(m_backgroundColor));
        QPainter painter(&m_full);
        painter.drawImage(0, 0, page);
    } else {
        m_full = page.convertToFormat(kFormat);
    }
    // At most the control and at most the page: a 500 x 1000 page in an 800 x 600 control gives a
    // 500 x 600 draw image.
    const QSize drawSize = ControlRect().intersected(m_full.rect()).size();
    m_draw = QImage(drawSize, kFormat);
    m_visibleOrigin = QPoint(0, 0);
    LoadVisiblePart();
    m_isModified = false;
}

void TImagePaintSurface::StoreVisiblePart()
{
    if (!m_full.isNull())
        CopyPixels(m_draw, m_draw.rect(), m_full, m_visibleOrigin);
}

void TImagePaintSurface::LoadVisiblePart()
{
    if (!m_full.isNull())
        CopyPixels(m_full, QRect(m_visibleOrigin, m_draw.size()), m_draw, QPoint(0, 0));
}

QImage TImagePaintSurface::PageImage()
{
    StoreVisiblePart();
    // The result shares its pixels with m_full until one of them is written to; a later store
    // detaches m_full, so the caller's image keeps its content.
    return m_full;
}

bool TImagePaintSurface::SaveToJPEGStream(QIODevice& stream)
{
    StoreVisiblePart();
    QImageWriter writer(&stream, "jpg");
    writer.setQuality(kJpegQuality);
    // Without a loaded page m_full is null and the write returns false.
    return writer.write(m_full);
}

void TImagePaintSurface::SaveToBitmap(QImage& target)
{
    StoreVisiblePart();
    target = m_draw.copy();
}

void TImagePaintSurface::SaveToBitmap(QImage& target, int width, int height)
{
    StoreVisiblePart();
    // The aspect ratio is kept, so the result can be smaller than asked: a 400 x 200 window into
    // 100 x 100 gives 100 x 50.
    if (target.width() != 0 && !m_draw.isNull())
        target = m_draw.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void TImagePaintSurface::StampBitmap(int x, int y, const QImage* image)
{
    if (!image || image->isNull() || m_draw.isNull())
        return;
    QPainter painter(&m_draw);
    // The position counts from the window, not the page: with the origin at (0, 300), a stamp at y
    // = 10 lands on page row 310 at the next store.
    painter.drawImage(x, y, *image);
}

void TImagePaintSurface::FillColor(TAlphaColor color) { m_draw.fill(ToQColor(color)); }

QRect TImagePaintSurface::SegmentRect(QPointF from, QPointF to) const
{
    // Half the pen's width plus two pixels for antialiased edges. A thickness of 4 gives 4, so a
    // line from (10, 10) to (20, 10) reports x 6 to 24 and y 6 to 14.
    const qreal margin = m_thickness / 2 + 2;
    const QRectF bounds = QRectF(from, to).normalized().adjusted(-margin, -margin, margin, margin);
    return bounds.toAlignedRect() & ControlRect();
}

void TImagePaintSurface::BeginStroke(QPointF point)
{
    if (m_drawing || m_funcDraw == fdNone)
        return;
    m_from = m_to = point;
    if (m_funcDraw == fdMove) {
        // Panning reloads the draw image from the page, which would wipe strokes not stored by
        // then.
        StoreVisiblePart();
        m_fullStartPt = m_visibleOrigin;
    }
    m_drawing = true;
}

QRect TImagePaintSurface::PaintStep()
{
    if (m_funcDraw == fdNone || !m_drawing)
        return {};
    if (m_funcDraw == fdMove) {
        if (m_full.isNull())
            return {};
        const qreal maxX = m_full.width() - m_draw.width();
        const qreal maxY = m_full.height() - m_draw.height();
        // The offset is measured from the press, not the previous move, so rounding does not add
        // up. Starting at 100, a drag from x = 300 to 250 gives 150, held between 0 and maxX.
        const qreal x = std::min(std::max(m_fullStartPt.x() + (m_from.x() - m_to.x()), 0.0), maxX);
        const qreal y = std::min(std::max(m_fullStartPt.y() + (m_from.y() - m_to.y()), 0.0), maxY);
        const QPoint origin(int(std::trunc(x)), int(std::trunc(y)));
        if (origin == m_visibleOrigin)
            return {};
        m_visibleOrigin = origin;
        LoadVisiblePart();
        return ControlRect();
    }
    m_isModified = true;
    if (m_draw.isNull())
        return {};
    QPainter painter(&m_draw);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_pen);
    if (m_from != m_to)
        painter.drawLine(m_from, m_to);
    else if (m_pen.capStyle() == Qt::RoundCap)
        painter.drawPoint(m_from); // a zero-length line: a dot of the pen's width

    return SegmentRect(m_from, m_to);
}

QRect TImagePaintSurface::MouseDown(QPointF point)
{
    if (!m_drawing)
        BeginStroke(point);
    m_mouseDowned = true;
    return {};
}

QRect TImagePaintSurface::MouseMove(QPointF point)
{
    if (!m_drawing)
        return {};
    m_to = point;
    const QRect dirty = PaintStep();
    // The pen continues from here with its next segment; a pan keeps m_from at the press, since
    // its offset is the whole drag.
    if (m_funcDraw == fdPen)
        m_from = m_to;
    m_mouseMoved = true;
    return dirty;
}

QRect TImagePaintSurface::MouseUp(QPointF point)
{
    // A release with no press before it starts a stroke at its own point and so counts as a tap.
    if (!m_mouseDowned && !m_drawing)
        BeginStroke(point);
    QRect dirty;
    if (!m_mouseMoved && m_drawing) {
        // A tap: with the pen a zero-length segment, a dot with round caps.
        m_to = point;
        dirty = ControlRect();
        if (m_funcDraw == fdPen) {
            PaintStep();
            m_from = m_to;
        }
    }
    m_mouseMoved = false;
    m_mouseDowned = false;
    // EndStroke applies one last step up to the release point, which covers any distance since the
    // last move. Uniting with an empty rectangle leaves the other one unchanged.
    return dirty | EndStroke(point);
}

QRect TImagePaintSurface::EndStroke(QPointF point)
{
    if (!m_drawing)
        return {};
    m_to = point;
    const QRect dirty = PaintStep();
    m_drawing = false;
    m_from = m_to = QPointF(-1, -1);
    return dirty;
}

QRect TImagePaintSurface::MouseLeave()
{
    QRect dirty;
    // Without a move, m_to still equals the press point, so the pen step is a dot at most. After
    // moves nothing is left to paint, as each has already applied its own step.
    if (!m_mouseMoved && m_drawing) {
        dirty = ControlRect();
        if (m_funcDraw == fdPen) {
            PaintStep();
            m_from = m_to;
        }
    }
    m_mouseMoved = false;
    m_mouseDowned = false;
    m_drawing = false;
    m_from = m_to = QPointF(-1, -1);
    return dirty;
}
