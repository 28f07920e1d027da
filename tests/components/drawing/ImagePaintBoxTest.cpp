/*
 * Draws on a page through a smaller visible window and checks where the ink lands. Most tests
 * drive TImagePaintSurface directly: ResizeBitmap sets the room, LoadFromBitmap supplies the page,
 * and mouse calls in control coordinates then draw or pan with the current tool. A stroke belongs
 * on the page at the visible origin plus its control position, which the tests read back from the
 * page, the window image or a decoded JPEG. The last test sends real mouse events to the
 * TImagePaintBox widget.
 */
#include "components/drawing/ImagePaintBox.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Serves as input and also as the expected image where a page must be unchanged, so its format and
// colour matter to both uses.
QImage WhitePage(int width, int height)
{
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(Qt::white);
    return page;
}

// The limit lies well above black, so that ink still counts as dark after the small colour changes
// of JPEG compression.
bool IsDark(QRgb pixel) { return qGray(pixel) < 100; }

// A horizontal pen stroke from (x0, y) to (x1, y) in control coordinates.
void PenStroke(TImagePaintSurface& surface, qreal x0, qreal x1, qreal y)
{
    surface.MouseDown({x0, y});
    for (qreal x = x0 + 10; x <= x1; x += 10)
        surface.MouseMove({x, y});
    surface.MouseUp({x1, y});
}

// Drags with the move tool and then puts the caller's tool back, so a test can go on drawing. A
// negative distance pulls the page to the left and up, which makes the visible origin grow.
void Pan(TImagePaintSurface& surface, QPointF from, QPointF by)
{
    const TImagePaintSurface::TFunctionDraw tool = surface.FuncDraw();
    surface.SetFuncDraw(TImagePaintSurface::fdMove);
    surface.MouseDown(from);
    // The drag takes two moves, so the origin has to come out right over several steps and not
    // just after one.
    surface.MouseMove(from + by / 2);
    surface.MouseMove(from + by);
    surface.MouseUp(from + by);
    surface.SetFuncDraw(tool);
}

// Returns the whole page and not just the visible window, so callers use page coordinates. JPEG is
// lossy, so test its pixels with a limit and not for equality.
QImage DecodeJpeg(TImagePaintSurface& surface)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(surface.SaveToJPEGStream(buffer));
    QImage image;
    EXPECT_TRUE(image.loadFromData(bytes, "JPEG"));
    return image;
}

TEST(ImagePaintSurface, StrokesBeforeAndAfterAPanLandAtTheirPagePositions)
{
    TImagePaintSurface surface;
    surface.ResizeBitmap({800, 600});
    surface.LoadFromBitmap(WhitePage(2000, 1500));
    EXPECT_EQ(QSize(surface.GetWidth(), surface.GetHeight()), QSize(800, 600));
    surface.SetThickness(4);
    PenStroke(surface, 100, 300, 100);
    // Dragging by (-500, -300) shows the page from (500, 300).
    Pan(surface, {600, 400}, {-500, -300});
    EXPECT_EQ(surface.VisibleOrigin(), QPoint(500, 300));
    PenStroke(surface, 100, 300, 100);

    // The second stroke ran from (100, 100) to (300, 100) with the origin at (500, 300), so on the
    // page it covers x from 600 to 800 at y 400.
    const QImage page = DecodeJpeg(surface);
    ASSERT_EQ(page.size(), QSize(2000, 1500));
    EXPECT_TRUE(IsDark(page.pixel(200, 100))); // the first stroke
    EXPECT_TRUE(IsDark(page.pixel(700, 400))); // the second, at origin + point
    EXPECT_FALSE(IsDark(page.pixel(200, 400))); // not at its control position
    EXPECT_FALSE(IsDark(page.pixel(1500, 1000)));
}

TEST(ImagePaintSurface, PanStopsAtThePageEdges)
{
    TImagePaintSurface surface;
    surface.ResizeBitmap({800, 600});
    surface.LoadFromBitmap(WhitePage(2000, 1500));
    Pan(surface, {700, 500}, {-5000, -5000});
    // The furthest origin is the page size less the window size: 2000 - 800 = 1200 and 1500 - 600
    // = 900.
    EXPECT_EQ(surface.VisibleOrigin(), QPoint(1200, 900));
    Pan(surface, {100, 100}, {5000, 5000});
    EXPECT_EQ(surface.VisibleOrigin(), QPoint(0, 0));
}

TEST(ImagePaintSurface, APageSmallerThanTheBoxNeverPans)
{
    TImagePaintSurface surface;
    surface.ResizeBitmap({800, 600});
    surface.LoadFromBitmap(WhitePage(300, 200));
    // The window shrinks to the page when the page is smaller than the room given, which leaves no
    // distance to pan in either direction.
    EXPECT_EQ(QSize(surface.GetWidth(), surface.GetHeight()), QSize(300, 200));
    Pan(surface, {200, 150}, {-100, -100});
    EXPECT_EQ(surface.VisibleOrigin(), QPoint(0, 0));
    Pan(surface, {10, 10}, {100, 100});
    EXPECT_EQ(surface.VisibleOrigin(), QPoint(0, 0));
}

TEST(ImagePaintSurface, APenTapWithThicknessLeavesARoundDot)
{
    TImagePaintSurface surface;
    surface.ResizeBitmap({100, 100});
    surface.LoadFromBitmap(WhitePage(100, 100));
    surface.SetThickness(2);
    EXPECT_EQ(surface.Pen().capStyle(), Qt::RoundCap);
    // Press and release at one point, with no move between them, must still leave ink.
    surface.MouseDown({50, 50});
    surface.MouseUp({50, 50});
    EXPECT_TRUE(surface.IsModified());
    EXPECT_FALSE(surface.IsDrawing());
    const QImage& draw = surface.DrawImage();
    // A loose limit, because a dot this small need not be solid black at its centre.
    EXPECT_LT(qGray(draw.pixel(50, 50)), 200);
    EXPECT_EQ(draw.pixel(55, 50), qRgb(255, 255, 255));
}

// The cap style follows whichever setter last changed a value: a new thickness gives round caps, a
// new foreground colour flat ones. Setting an equal value must return early, or it would switch
// the caps.
TEST(ImagePaintSurface, ThicknessGivesRoundCapsAndForegroundFlatCaps)
{
    TImagePaintSurface surface;
    EXPECT_EQ(surface.Thickness(), 1.0f);
    EXPECT_EQ(surface.ForegroundColor(), 0xFF000000u);
    EXPECT_EQ(surface.BackgroundColor(), 0xFFFFFFFFu);
    EXPECT_EQ(surface.FuncDraw(), TImagePaintSurface::fdPen);
    surface.SetThickness(1.0f); // equal: no change
    EXPECT_EQ(surface.Pen().capStyle(), Qt::FlatCap);
    surface.SetThickness(3);
    EXPECT_EQ(surface.Pen().capStyle(), Qt::RoundCap);
    surface.SetForegroundColor(0xFF000000); // equal: the round caps stay
    EXPECT_EQ(surface.Pen().capStyle(), Qt::RoundCap);
    surface.SetForegroundColor(0xFFFF0000);
    EXPECT_EQ(surface.Pen().capStyle(), Qt::FlatCap);
    // The colour change resets the caps but keeps the thickness set before.
    EXPECT_EQ(surface.Pen().widthF(), 3.0);
    EXPECT_EQ(surface.Pen().color(), QColor(Qt::red));
}

TEST(ImagePaintSurface, NoToolChangesNothing)
{
    TImagePaintSurface surface;
    surface.ResizeBitmap({200, 200});
    surface.LoadFromBitmap(WhitePage(500, 500));
    surface.SetFuncDraw(TImagePaintSurface::fdNone);
    PenStroke(surface, 10, 150, 50);
    surface.MouseUp({20, 20}); // a release without a press
    EXPECT_FALSE(surface.IsModified());
    EXPECT_EQ(surface.VisibleOrigin(), QPoint(0, 0));
    // Compares every pixel, so even a faint mark left by the stroke would fail.
    EXPECT_EQ(surface.PageImage(), WhitePage(500, 500));
}

TEST(ImagePaintSurface, LoadFromBitmapResetsOriginAndModified)
{
    TImagePaintSurface surface;
    surface.ResizeBitmap({200, 200});
    surface.LoadFromBitmap(WhitePage(1000, 1000));
    PenStroke(surface, 10, 100, 50);
    Pan(surface, {150, 150}, {-100, -100});
    // These two are asserted first, since the reset below would prove nothing if the surface were
    // still unmodified and at the origin.
    ASSERT_TRUE(surface.IsModified());
    ASSERT_EQ(surface.VisibleOrigin(), QPoint(100, 100));
    surface.LoadFromBitmap(WhitePage(1000, 1000));
    EXPECT_FALSE(surface.IsModified());
    EXPECT_EQ(surface.VisibleOrigin(), QPoint(0, 0));
    EXPECT_EQ(surface.PageImage(), WhitePage(1000, 1000));
}

// With a size given, a null target stays null, while one that already has pixels is replaced by an
// image of that size.
TEST(ImagePaintSurface, SaveToBitmapIntoAWidthZeroTargetLeavesItUnchanged)
{
    TImagePaintSurface surface;
    surface.ResizeBitmap({200, 100});
    surface.LoadFromBitmap(WhitePage(400, 400));
    QImage empty;
    surface.SaveToBitmap(empty, 50, 25);
    EXPECT_TRUE(empty.isNull());
    QImage target(10, 10, QImage::Format_RGB32);
    surface.SaveToBitmap(target, 50, 25);
    EXPECT_EQ(target.size(), QSize(50, 25));
    // Without a size even a null target is filled, and it gets the size of the window, 200 by 100,
    // not that of the 400 by 400 page.
    QImage window;
    surface.SaveToBitmap(window);
    EXPECT_EQ(window.size(), QSize(200, 100));
}

TEST(ImagePaintSurface, StampAndFillGoIntoTheVisibleWindow)
{
    TImagePaintSurface surface;
    surface.ResizeBitmap({100, 100});
    surface.LoadFromBitmap(WhitePage(100, 100));
    QImage stamp(10, 10, QImage::Format_RGB32);
    stamp.fill(Qt::blue);
    // The stamp's top left corner goes to (20, 30), so it covers 20 to 29 across and 30 to 39
    // down, and (25, 35) lies inside it.
    surface.StampBitmap(20, 30, &stamp);
    // A null stamp is ignored.
    surface.StampBitmap(0, 0, nullptr);
    EXPECT_EQ(surface.DrawImage().pixel(25, 35), qRgb(0, 0, 255));
    EXPECT_EQ(surface.DrawImage().pixel(5, 5), qRgb(255, 255, 255));
    surface.FillColor(0xFF00FF00);
    EXPECT_EQ(surface.DrawImage().pixel(25, 35), qRgb(0, 255, 0));
}

void Send(QWidget& w, QEvent::Type type, QPointF at)
{
    // Follows Qt's rules for mouse events: a move names no button of its own but reports the left
    // one as held, and a release no longer lists the button it lets go.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

TEST(ImagePaintBox, MouseInputDrawsIntoThePageAndResizingKeepsIt)
{
    TImagePaintBox box;
    box.resize(300, 200);
    box.show();
    QApplication::processEvents();
    // The window takes its size from the widget, so this comes after the widget has been resized
    // and before the page is loaded.
    box.ResizeBitmap();
    box.LoadFromBitmap(WhitePage(600, 400));
    box.SetThickness(3);
    Send(box, QEvent::MouseButtonPress, {20, 20});
    Send(box, QEvent::MouseMove, {60, 20});
    Send(box, QEvent::MouseButtonRelease, {60, 20});
    EXPECT_TRUE(box.IsModified());
    box.resize(500, 300);
    // Lets pending events run before the new size is checked; the 600 by 400 page is still larger
    // than the box in both directions.
    QApplication::processEvents();
    EXPECT_EQ(QSize(box.GetWidth(), box.GetHeight()), QSize(500, 300));
    QImage shown = box.grab().toImage();
    EXPECT_TRUE(IsDark(shown.pixel(40, 20)));
    EXPECT_FALSE(IsDark(shown.pixel(40, 100)));
}

} // namespace
