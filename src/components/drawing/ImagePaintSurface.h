#pragma once

// The widget-free heart of the image paint box: a page image at its own pixel
// size (never scaled) and the window of it that the control shows, pen strokes
// painted straight into that window, and panning of the window over a page
// larger than the control.
//
// Two images: the full page and the draw image (the visible window, at most
// the control's size, shown at the control's (0, 0)). Pen segments go into the
// draw image only; StoreVisiblePart writes it back into the page at the
// visible origin before a pan starts and before every export, and
// LoadVisiblePart reads the window at the visible origin. Points are in
// control coordinates, which are draw-image coordinates.

#include "components/listview/ListStyle.h"

#include <QImage>
#include <QPen>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

class QIODevice;

class TImagePaintSurface {
public:
    // What input does: nothing, pan the page, or draw.
    enum TFunctionDraw { fdNone, fdMove, fdPen };

    static constexpr int kJpegQuality = 93;

    TImagePaintSurface();

    TFunctionDraw FuncDraw() const { return m_funcDraw; }
    void SetFuncDraw(TFunctionDraw value) { m_funcDraw = value; }
    float Thickness() const { return m_thickness; }
    // An equal value changes nothing; another gives a pen with round caps.
    void SetThickness(float value);
    TAlphaColor ForegroundColor() const { return m_foregroundColor; }
    // An equal colour changes nothing; another gives a pen with flat caps.
    void SetForegroundColor(TAlphaColor value);
    TAlphaColor BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(TAlphaColor value);
    bool NoFill() const { return m_noFill; }
    void SetNoFill(bool value) { m_noFill = value; }
    // A copy of the image given; a null image is ignored. Kept only.
    const QImage& BitmapStamp() const { return m_stamp; }
    void SetBitmapStamp(const QImage& value);
    // A pen segment was drawn since the last LoadFromBitmap.
    bool IsModified() const { return m_isModified; }
    const QPen& Pen() const { return m_pen; }

    // The control's size changed (ResizeBitmap: a blank draw image of that
    // size, default colours).
    void ResizeBitmap(QSize controlSize);
    // The control was resized with a page shown: the window follows the new
    // size and keeps the strokes and, as far as the page allows, the origin.
    void FitToControl(QSize controlSize);
    QSize ControlSize() const { return m_controlSize; }

    // Shows page: its top-left part in the draw image, origin (0, 0), not modified.
    void LoadFromBitmap(const QImage& page);
    // The whole page with its strokes as a JPEG (quality 93). False when the
    // device refused the data.
    bool SaveToJPEGStream(QIODevice& stream);
    // The whole page with its strokes.
    QImage PageImage();
    // The draw image (the visible window) into target.
    void SaveToBitmap(QImage& target);
    // A width x height thumbnail of the draw image into target, unless target
    // has width 0 (it is then left unchanged).
    void SaveToBitmap(QImage& target, int width, int height);
    // Draws image unscaled with its top-left corner at (x, y) into the draw image.
    void StampBitmap(int x, int y, const QImage* image);
    void FillColor(TAlphaColor color);
    int GetWidth() const { return m_draw.width(); }
    int GetHeight() const { return m_draw.height(); }
    const QImage& DrawImage() const { return m_draw; }
    const QImage& FullImage() const { return m_full; }
    // The page position shown at the control's (0, 0).
    QPoint VisibleOrigin() const { return m_visibleOrigin; }

    // Input. Each returns the part of the control to repaint (empty: nothing).
    QRect MouseDown(QPointF point);
    QRect MouseMove(QPointF point);
    QRect MouseUp(QPointF point);
    // Ends input as a release would, without a point.
    QRect MouseLeave();
    bool IsDrawing() const { return m_drawing; }

    // A stroke or pan starts (ignored while one runs or with fdNone).
    void BeginStroke(QPointF point);
    QRect EndStroke(QPointF point);
    // Applies the current segment: a pen line into the draw image, or the pan
    // to pFrom - pTo from where it started.
    QRect PaintStep();

    void StoreVisiblePart();
    void LoadVisiblePart();

private:
    void MakePen(Qt::PenCapStyle cap);
    QRect SegmentRect(QPointF from, QPointF to) const;
    QRect ControlRect() const { return QRect(QPoint(0, 0), m_controlSize); }

    bool m_drawing = false;
    QImage m_stamp;
    TFunctionDraw m_funcDraw = fdPen;
    QImage m_draw;
    QSize m_controlSize;
    QPointF m_from{-1, -1};
    QPointF m_to{-1, -1};
    float m_thickness = 1.0f;
    TAlphaColor m_foregroundColor = 0xFF000000;
    TAlphaColor m_backgroundColor = 0xFFFFFFFF;
    bool m_noFill = false;
    QPen m_pen;
    bool m_mouseMoved = false;
    bool m_mouseDowned = false;
    bool m_isModified = false;
    QImage m_full;
    QPoint m_visibleOrigin;
    QPoint m_fullStartPt;
};
