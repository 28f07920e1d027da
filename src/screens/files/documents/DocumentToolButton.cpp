/*
 * Paints a checkable-looking tool button entirely by hand: box first, then the glyph, then the
 * caption. SetGlyph and SetLook only store values and schedule a repaint; paintEvent reads them
 * all, so several changes in a row cost one paint.
 */
#include "screens/files/documents/DocumentToolButton.h"

#include "components/controls/ComponentFonts.h"

#include <QPainter>

namespace {

constexpr int kCaptionHeight = 16;

// The value is read as 0xAARRGGBB, so the top byte sets the opacity.
QColor ToColor(TAlphaColor color) { return QColor::fromRgba(QRgb(color)); }

} // namespace

TDocumentToolButton::TDocumentToolButton(const QString& caption, const QString& glyph, qreal glyphSize, QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph), m_glyphSize(glyphSize)
{
    setText(caption);
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
}

void TDocumentToolButton::SetGlyph(const QString& value)
{
    m_glyph = value;
    update();
}

void TDocumentToolButton::SetLook(TAlphaColor stroke, qreal thickness, TAlphaColor fill, TAlphaColor glyph)
{
    m_strokeColor = stroke;
    m_strokeThickness = thickness;
    m_fillColor = fill;
    m_glyphColor = glyph;
    update();
}

void TDocumentToolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its outline, so half the stroke lies outside the box. Moving the box in
    // by half, 1.5 pixels for a stroke of 3, keeps the border from being clipped.
    const qreal inset = m_strokeThickness / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(ToColor(m_strokeColor), m_strokeThickness));
    painter.setBrush(ToColor(m_fillColor));
    painter.drawRoundedRect(box, 4, 4);

    QFont glyphFont(kIconFontFamily);
    glyphFont.setPixelSize(qRound(m_glyphSize));
    painter.setFont(glyphFont);
    painter.setPen(ToColor(m_glyphColor));
    const QRectF glyphArea(0, 0, width(), height() - kCaptionHeight);
    painter.drawText(glyphArea, Qt::AlignCenter, m_glyph);

    painter.setFont(font());
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, height() - kCaptionHeight - 2, width(), kCaptionHeight), Qt::AlignCenter, text());
}
