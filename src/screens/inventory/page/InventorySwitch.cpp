/*
 * Paints a checkable button as a sliding switch, with track and knob worked out from the widget's
 * size.
 */
#include "screens/inventory/page/InventorySwitch.h"

#include <QPainter>

TInventorySwitch::TInventorySwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

QSize TInventorySwitch::sizeHint() const { return {50, 28}; }

void TInventorySwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    // In the 50 by 28 box the track is 48 by 26 with a radius of 13, so its ends are half circles.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    painter.setPen(QPen(QColor(0xB3, 0xB3, 0xB3), 1));
    painter.setBrush(isChecked() ? QColor(0x28, 0x7D, 0x25) : QColor(0xE6, 0xE6, 0xE6));
    painter.drawRoundedRect(track, radius, radius);
    // The knob is 22 wide: its left edge is at 3 when off and at 25 when on, 2 from the track's
    // end either way.
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setPen(QPen(QColor(0xB3, 0xB3, 0xB3), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}
