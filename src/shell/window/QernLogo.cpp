/*
 * Draws the logo with painter calls, so it is sharp at whatever size is asked for. PaintQernLogo
 * finds the largest centred box with the layout's proportions and gives parts of it to the emblem
 * and the word. The pixmap function and the widget both go through it and differ only in the
 * surface and rectangle they pass. Each drawing routine saves and restores the painter, so the
 * caller's state is kept.
 */
#include "shell/window/QernLogo.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

const QString kWordMark = QStringLiteral("QERN");

// The emblem in a unit square, scaled by the painter.
void PaintEmblem(QPainter& painter, const QRectF& square)
{
    painter.save();
    painter.translate(square.topLeft());
    // From here coordinates and pen widths are fractions of the square: the stem's 0.045 is 3.6
    // wide on an 80-wide emblem. The sides must be equal, or the circle becomes an ellipse.
    painter.scale(square.width(), square.height());
    painter.setPen(Qt::NoPen);

    QLinearGradient fill(QPointF(0.2, 0.0), QPointF(0.8, 1.0));
    fill.setColorAt(0, QColor(0x5C, 0xB8, 0x55));
    fill.setColorAt(1, QColor(0x2C, 0x74, 0x2A));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(0, 0, 1, 1));

    // A leaf rising from the lower left to the upper right.
    QPainterPath leaf;
    leaf.moveTo(0.26, 0.74);
    leaf.cubicTo(0.20, 0.42, 0.42, 0.22, 0.78, 0.22);
    // The second curve ends on the path's starting point, which closes the leaf.
    leaf.cubicTo(0.80, 0.56, 0.58, 0.78, 0.26, 0.74);
    painter.setBrush(Qt::white);
    painter.drawPath(leaf);
    QPen stem(Qt::white, 0.045, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(stem);
    painter.drawLine(QPointF(0.27, 0.73), QPointF(0.19, 0.81));
    // Without this the bolt would get the stem's white pen as an outline.
    painter.setPen(Qt::NoPen);

    // The bolt on the leaf.
    const QPolygonF bolt({QPointF(0.58, 0.30), QPointF(0.40, 0.52), QPointF(0.50, 0.52), QPointF(0.43, 0.70),
                          QPointF(0.64, 0.45), QPointF(0.54, 0.45), QPointF(0.62, 0.30)});
    painter.setBrush(kQernLogoGreen);
    painter.drawPolygon(bolt);
    painter.restore();
}

// Measures the word at 100 pixels and scales from there. With an advance of 300 and an ink height
// of 72, a 76 x 36 box gives min(0.253, 0.5), so the size is 25 pixels.
void PaintWord(QPainter& painter, const QRectF& box, const QColor& color)
{
    QFont font = painter.font();
    font.setBold(true);
    // A percentage grows with the font, so the proportions measured at 100 pixels still hold at
    // the final size.
    font.setLetterSpacing(QFont::PercentageSpacing, 108);
    font.setPixelSize(100);
    // Fit the word into the box at the largest size that fits.
    const QFontMetricsF metrics(font);
    const QRectF bounds = metrics.tightBoundingRect(kWordMark);
    const double scale = std::min(box.width() / metrics.horizontalAdvance(kWordMark), box.height() / bounds.height());
    // Rounded down so the word does not outgrow its box, and at least 1 because QFont takes no
    // pixel size of zero.
    font.setPixelSize(std::max(1, int(100 * scale)));
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF fitted(font);
    const QRectF ink = fitted.tightBoundingRect(kWordMark);
    const double x = box.center().x() - fitted.horizontalAdvance(kWordMark) / 2;
    // drawText wants the baseline, and the ink rectangle is measured from it, upwards negative.
    // Ink from -18 to 0 has its centre at -9, so a box centred at 50 puts the baseline at 59.
    const double y = box.center().y() - ink.center().y();
    painter.drawText(QPointF(x, y), kWordMark);
    painter.restore();
}

} // namespace

void PaintQernLogo(QPainter& painter, const QRectF& rect, TQernLogoLayout layout, const QColor& wordColor)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (layout == TQernLogoLayout::Stacked) {
        // Emblem over the word, the word a third of the emblem's height.
        const double unit = std::min(rect.width(), rect.height() / 1.45);
        // A 200 x 145 rectangle gives a unit of 100: the box is 100 x 145 and starts 50 from the
        // left.
        const QRectF all(rect.center().x() - unit / 2, rect.center().y() - unit * 1.45 / 2, unit, unit * 1.45);
        PaintEmblem(painter, QRectF(all.left() + unit * 0.1, all.top(), unit * 0.8, unit * 0.8));
        PaintWord(painter, QRectF(all.left() + unit * 0.12, all.top() + unit * 0.95, unit * 0.76, unit * 0.36),
                  wordColor);
    } else {
        // Emblem left of the word, both the height of the picture.
        const double h = std::min(rect.height(), rect.width() / 3.8);
        // For 98 x 26 the width decides: h is 98 / 3.8, about 25.8. The word starts at 1.25 h and
        // is 2.55 h wide, so it ends exactly at the box's right edge.
        const QRectF all(rect.center().x() - h * 3.8 / 2, rect.center().y() - h / 2, h * 3.8, h);
        PaintEmblem(painter, QRectF(all.left(), all.top(), h, h));
        PaintWord(painter, QRectF(all.left() + h * 1.25, all.top() + h * 0.2, h * 2.55, h * 0.6), wordColor);
    }
    painter.restore();
}

QPixmap QernLogoPixmap(QSize size, qreal devicePixelRatio, TQernLogoLayout layout, const QColor& wordColor)
{
    // The pixmap is allocated in device pixels, 196 x 52 for 98 x 26 at ratio 2. Setting the ratio
    // before painting lets the drawing go on in 98 x 26 units.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's pixels are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    PaintQernLogo(painter, QRectF(QPointF(0, 0), QSizeF(size)), layout, wordColor);
    return pixmap;
}

TQernLogoPicture::TQernLogoPicture(TQernLogoLayout layout, const QColor& wordColor, QSize largest, QWidget* parent)
    : QWidget(parent), m_layout(layout), m_wordColor(wordColor), m_largest(largest)
{ }

// Each side is capped by itself: an 800 x 300 widget with a largest size of 550 x 550 gives 550 x
// 300 at (125, 0). PaintQernLogo then keeps the proportions inside it.
QRectF TQernLogoPicture::LogoRect() const
{
    const QSizeF size(std::min(width(), m_largest.width()), std::min(height(), m_largest.height()));
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void TQernLogoPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintQernLogo(painter, LogoRect(), m_layout, m_wordColor);
}
