/*
 * Turns left-button events into calls on the surface and schedules repaints for the rectangles
 * these return. Calls that replace or fill pixels outright schedule the whole control instead.
 * Pixels reach the screen only in paintEvent, which reads the surface's draw image, so a change to
 * that image needs an update to become visible.
 */
#include "components/drawing/ImagePaintBox.h"

#include <QMouseEvent>
#include <QPainter>

TImagePaintBox::TImagePaintBox(QWidget* owner) : QWidget(owner)
{
    // Painting covers only the page; the rest shows the parent.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_surface.ResizeBitmap(size());
}

void TImagePaintBox::ResizeBitmap()
{
    m_surface.ResizeBitmap(size());
    update();
}

void TImagePaintBox::LoadFromBitmap(const QImage& page)
{
    m_surface.LoadFromBitmap(page);
    update();
}

void TImagePaintBox::StampBitmap(int x, int y, const QImage* image)
{
    m_surface.StampBitmap(x, y, image);
    update();
}

void TImagePaintBox::FillColor(TAlphaColor color)
{
    m_surface.FillColor(color);
    update();
}

void TImagePaintBox::MouseLeave() { Repaint(m_surface.MouseLeave()); }

void TImagePaintBox::Repaint(const QRect& dirty)
{
    if (!dirty.isEmpty())
        update(dirty);
}

void TImagePaintBox::mousePressEvent(QMouseEvent* event)
{
    // Other buttons go to the base handler, which ignores the event so that it can travel on to
    // the parent.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    Repaint(m_surface.MouseDown(event->position()));
}

void TImagePaintBox::mouseMoveEvent(QMouseEvent* event)
{
    // The widget keeps the moves of a press that began on it (implicit grab).
    Repaint(m_surface.MouseMove(event->position()));
}

void TImagePaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    Repaint(m_surface.MouseUp(event->position()));
}

void TImagePaintBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QImage& image = m_surface.DrawImage();
    // The image can be narrower than the control: with 500 columns in an 800 pixel wide control,
    // columns 500 to 799 stay unpainted.
    const QRect area = event->rect() & image.rect();
    if (!area.isEmpty())
        painter.drawImage(area.topLeft(), image, area);
}

void TImagePaintBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_surface.FitToControl(size());
}
