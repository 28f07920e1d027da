/*
 * Keeps one picture and paints it on request: a new picture only schedules a repaint, and each
 * paint works out the placement afresh from the widget's current size.
 */
#include "screens/inventory/photos/PhotoPreview.h"

#include <QPainter>

TPhotoPreview::TPhotoPreview(QWidget* parent) : QWidget(parent) { }

void TPhotoPreview::SetImage(const QImage& image)
{
    m_image = image;
    update();
}

void TPhotoPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x40, 0x40, 0x40));
    if (m_image.isNull())
        return;
    QSize size = m_image.size();
    // A 1600x1200 picture in a 400x400 widget shrinks to 400x300 and is drawn from (0, 50).
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}
