/*
 * Paints two buttons whose clicks, pressed state and text come from QAbstractButton. The setters
 * share one pattern: an equal value returns at once, a new one is stored and update() queues a
 * repaint, so several changes in a row can end in a single paint. Each paintEvent() then reads the
 * stored fields from back to front, and the order of its drawing calls decides what covers what.
 */
#include "components/controls/QuendraButton.h"

#include "components/controls/ComponentFonts.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kCaptionPixelSize = 12;
// A disabled button fades far enough that its black sign or caption reads
// as light grey: at 0.6 it stayed a dark grey that looked ready to press.
constexpr qreal kDisabledOpacity = 0.35;
// Black with alpha 0x33, which is 51 of 255, so it darkens what lies beneath by a fifth.
constexpr TAlphaColor kPressedShade = 0x33000000;

// Goes through fromRgba() because the QColor constructor that takes a QRgb ignores alpha and would
// turn a translucent colour opaque.
QColor ToColor(TAlphaColor color) { return QColor::fromRgba(QRgb(color)); }

} // namespace

TQuendraButton::TQuendraButton(QWidget* owner) : QAbstractButton(owner)
{
    QFont f = font();
    f.setPixelSize(kCaptionPixelSize);
    setFont(f);
    // Neither a click nor Tab moves the keyboard focus here, so an edit being typed in keeps it.
    setFocusPolicy(Qt::NoFocus);
}

void TQuendraButton::SetBackgroundColor(TAlphaColor value)
{
    if (value == m_backgroundColor)
        return;
    m_backgroundColor = value;
    update();
}

void TQuendraButton::SetShowBorder(bool value)
{
    if (value == m_showBorder)
        return;
    m_showBorder = value;
    update();
}

void TQuendraButton::SetShowFill(bool value)
{
    if (value == m_showFill)
        return;
    m_showFill = value;
    update();
}

void TQuendraButton::SetFontColor(TAlphaColor value)
{
    if (value == m_fontColor)
        return;
    m_fontColor = value;
    update();
}

// The text is drawn centred, so the extra 24 pixels leave 12 on each side: a caption 50 wide asks
// for 74 by 32.
QSize TQuendraButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()) + 24, 32);
}

void TQuendraButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Opacity affects only what is drawn after it, so it is set before the first shape.
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);
    // The background: filled and outlined in its colour as the switches say.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The half-pixel inset of the box lets a 1-pixel outline cover whole pixels: in a button 100
    // wide the left line fills 0 to 1 and the right one 99 to 100. Without it, half of the line
    // would fall outside the widget.
    painter.setPen(m_showBorder ? QPen(ToColor(m_backgroundColor), 1) : QPen(Qt::NoPen));
    painter.setBrush(m_showFill ? QBrush(ToColor(m_backgroundColor)) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(box, 3, 3);
    // Drawn before the caption, so pressing darkens the background but not the text.
    if (isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToColor(kPressedShade));
        painter.drawRoundedRect(box, 3, 3);
    }
    painter.setPen(ToColor(m_fontColor));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

TQuendraImageButton::TQuendraImageButton(QWidget* owner) : QAbstractButton(owner)
{
    QFont f = font();
    f.setPixelSize(kCaptionPixelSize);
    setFont(f);
    setFocusPolicy(Qt::NoFocus);
}

// The field is passed by reference and must be a member of this button, as update() repaints only
// this widget.
void TQuendraImageButton::SetColor(TAlphaColor& field, TAlphaColor value)
{
    if (value == field)
        return;
    field = value;
    update();
}

void TQuendraImageButton::SetGlyph(QString& field, const QString& value)
{
    if (value == field)
        return;
    field = value;
    update();
}

// Zero and negative sizes are stored as given; painting then leaves that glyph out.
void TQuendraImageButton::SetSize(qreal& field, qreal value)
{
    if (value == field)
        return;
    field = value;
    update();
}

void TQuendraImageButton::SetTextAlign(TTextAlign value)
{
    if (value == m_textAlign)
        return;
    m_textAlign = value;
    update();
}

void TQuendraImageButton::SetTextColor(TAlphaColor value) { SetColor(m_textColor, value); }
void TQuendraImageButton::SetBackgroundColor(TAlphaColor value) { SetColor(m_backgroundColor, value); }
void TQuendraImageButton::SetBackgroundGlyphColor(TAlphaColor value) { SetColor(m_backgroundGlyphColor, value); }
void TQuendraImageButton::SetMiddleGlyphColor(TAlphaColor value) { SetColor(m_middleGlyphColor, value); }
void TQuendraImageButton::SetForegroundColor(TAlphaColor value) { SetColor(m_foregroundColor, value); }
void TQuendraImageButton::SetBackGroundGlyph(const QString& value) { SetGlyph(m_backgroundGlyph, value); }
void TQuendraImageButton::SetMiddleGlyph(const QString& value) { SetGlyph(m_middleGlyph, value); }
void TQuendraImageButton::SetForegoundGlyph(const QString& value) { SetGlyph(m_foregroundGlyph, value); }
void TQuendraImageButton::SetBackgroundGlyphSize(qreal value) { SetSize(m_backgroundGlyphSize, value); }
void TQuendraImageButton::SetMiddleGlyphSize(qreal value) { SetSize(m_middleGlyphSize, value); }
void TQuendraImageButton::SetForegroundGlyphSize(qreal value) { SetSize(m_foregroundGlyphSize, value); }

void TQuendraImageButton::SetGlyphMargins(const TBounds& value)
{
    if (value == m_glyphMargins)
        return;
    m_glyphMargins = value;
    updateGeometry();
    update();
}

// Margins shrink the area the glyphs are centred in: with a bottom margin of 16, a 64-high button
// centres them at 24 instead of 32.
QRectF TQuendraImageButton::GlyphRect() const
{
    return QRectF(rect()).adjusted(m_glyphMargins.Left, m_glyphMargins.Top, -m_glyphMargins.Right,
                                   -m_glyphMargins.Bottom);
}

// With the 12-pixel font the strip is 36 high, so in a 64-high button it runs from 28 to 64.
// QFontInfo also gives a pixel size for a font set in points, where QFont::pixelSize() returns -1.
QRectF TQuendraImageButton::CaptionRect() const
{
    // Three lines of the caption's font high, along the bottom edge.
    const qreal height = 3 * QFontInfo(font()).pixelSize();
    return QRectF(0, this->height() - height, width(), height);
}

QSize TQuendraImageButton::sizeHint() const { return QSize(72, 64); }

void TQuendraImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);
    if (qAlpha(m_backgroundColor) != 0)
        painter.fillRect(rect(), ToColor(m_backgroundColor));

    const QRectF glyphs = GlyphRect();
    // All three glyphs are centred in the same rectangle, so they stack concentrically whatever
    // their sizes. A size such as 0.3 rounds to 0, which QFont does not accept as a pixel size,
    // hence the minimum of 1.
    const auto drawGlyph = [&](const QString& glyph, TAlphaColor color, qreal size) {
        if (glyph.isEmpty() || qAlpha(color) == 0 || size <= 0)
            return;
        QFont font(kIconFontFamily);
        font.setPixelSize(qMax(1, qRound(size)));
        painter.setFont(font);
        painter.setPen(ToColor(color));
        painter.drawText(glyphs, Qt::AlignCenter | Qt::TextSingleLine, glyph);
    };
    drawGlyph(m_backgroundGlyph, m_backgroundGlyphColor, m_backgroundGlyphSize);
    drawGlyph(m_middleGlyph, m_middleGlyphColor, m_middleGlyphSize);
    drawGlyph(m_foregroundGlyph, m_foregroundColor, m_foregroundGlyphSize);

    if (!text().isEmpty()) {
        // drawGlyph leaves the icon font set on the painter, so the button's own font has to be
        // put back.
        painter.setFont(font());
        painter.setPen(ToColor(m_textColor));
        painter.drawText(CaptionRect(), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, text());
    }
    if (isDown()) {
        // Undoes the fading of a disabled button, which would weaken the shade from 20% black to
        // 7%.
        painter.setOpacity(1);
        painter.fillRect(rect(), ToColor(kPressedShade));
    }
}
