/*
 * Paints one picture centred in the widget, shrinking it when it is larger in either direction.
 */
#include "screens/files/notes/NotePhotoView.h"

#include <QPainter>

TNotePhotoView::TNotePhotoView(QWidget* parent) : QWidget(parent) { }

void TNotePhotoView::SetImage(const QImage& image)
{
    m_image = image;
    update();
}

void TNotePhotoView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QSizeF size = m_image.size();
    // A 4000 x 3000 picture in an 800 x 800 widget becomes 800 x 600, drawn from y = 100.
    if (size.width() > width() || size.height() > height())
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}
