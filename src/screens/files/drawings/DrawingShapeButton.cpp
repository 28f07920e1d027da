/*
 * Paints a tool button whose picture is the shape it draws, in the stroke and fill held by the
 * base class, which gets an empty glyph because paintEvent() draws the whole button itself.
 */
#include "screens/files/drawings/DrawingShapeButton.h"

#include <QPainter>

namespace {
QColor ToColor(TAlphaColor color) { return QColor::fromRgba(QRgb(color)); }
constexpr int kShapeHeight = 53;
} // namespace

TDrawingShapeButton::TDrawingShapeButton(const QString& caption, TShape shape, QWidget* parent)
    : TDocumentToolButton(caption, QString(), 0, parent), m_shape(shape)
{ }

void TDrawingShapeButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so the shape moves in by half of it: 1.5 for a stroke of
    // 3.
    const qreal inset = StrokeThickness() / 2;
    const QRectF shape = QRectF(0, 0, width(), kShapeHeight).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(ToColor(StrokeColor()), StrokeThickness()));
    painter.setBrush(ToColor(FillColor()));
    if (m_shape == TShape::Ellipse)
        painter.drawEllipse(shape);
    else
        painter.drawRect(shape);

    painter.setFont(font());
    painter.setPen(isEnabled() ? Qt::black : Qt::gray);
    painter.drawText(QRectF(0, kShapeHeight, width(), height() - kShapeHeight), Qt::AlignCenter, text());
}
