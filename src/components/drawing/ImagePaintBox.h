#pragma once

// The raster control on which a document page is signed: shows one page at
// its own pixel size (never scaled) from the control's top-left corner, draws
// pen strokes straight into it or pans over a page larger than the control,
// and exports the whole page with its strokes as a JPEG. The page, the
// strokes and the input rules live in TImagePaintSurface; this widget passes
// it the left button's input and repaints what it reports: one segment's
// rectangle for a pen move, the whole control for a pan.

#include "components/drawing/ImagePaintSurface.h"

#include <QWidget>

class TImagePaintBox : public QWidget {
public:
    using TFunctionDraw = TImagePaintSurface::TFunctionDraw;
    static constexpr TFunctionDraw fdNone = TImagePaintSurface::fdNone;
    static constexpr TFunctionDraw fdMove = TImagePaintSurface::fdMove;
    static constexpr TFunctionDraw fdPen = TImagePaintSurface::fdPen;

    explicit TImagePaintBox(QWidget* owner = nullptr);

    TFunctionDraw FuncDraw() const { return m_surface.FuncDraw(); }
    void SetFuncDraw(TFunctionDraw value) { m_surface.SetFuncDraw(value); }
    float Thickness() const { return m_surface.Thickness(); }
    void SetThickness(float value) { m_surface.SetThickness(value); }
    TAlphaColor ForegroundColor() const { return m_surface.ForegroundColor(); }
    void SetForegroundColor(TAlphaColor value) { m_surface.SetForegroundColor(value); }
    TAlphaColor BackgroundColor() const { return m_surface.BackgroundColor(); }
    void SetBackgroundColor(TAlphaColor value) { m_surface.SetBackgroundColor(value); }
    bool NoFill() const { return m_surface.NoFill(); }
    void SetNoFill(bool value) { m_surface.SetNoFill(value); }
    const QImage& BitmapStamp() const { return m_surface.BitmapStamp(); }
    void SetBitmapStamp(const QImage& value) { m_surface.SetBitmapStamp(value); }
    bool IsModified() const { return m_surface.IsModified(); }

    // A blank draw image of the control's present size; called once the
    // control has its place in the layout.
    void ResizeBitmap();
    void LoadFromBitmap(const QImage& page);
    bool SaveToJPEGStream(QIODevice& stream) { return m_surface.SaveToJPEGStream(stream); }
    void SaveToBitmap(QImage& target) { m_surface.SaveToBitmap(target); }
    void SaveToBitmap(QImage& target, int width, int height) { m_surface.SaveToBitmap(target, width, height); }
    void StampBitmap(int x, int y, const QImage* image);
    void FillColor(TAlphaColor color);
    int GetWidth() const { return m_surface.GetWidth(); }
    int GetHeight() const { return m_surface.GetHeight(); }
    // Ends input as a button release would, without a point.
    void MouseLeave();

    TImagePaintSurface& Surface() { return m_surface; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Repaint(const QRect& dirty);

    TImagePaintSurface m_surface;
};
