/*
 * Shortens and measures a text once, then draws the stored result as often as needed. Build turns
 * the properties into a font, alignment flags, the text to show and its size, and runs when the
 * outermost update ends. RenderLayout uses those results but reads Color and MaxSize directly, so
 * a changed text or font shows only after another Build.
 */
#include "components/listview/TextLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

QString Elided(const QString& text, const QFontMetricsF& metrics, double width, TTextTrimming trimming)
{
    QString cut = metrics.elidedText(text, Qt::ElideRight, width);
    // For whole words, "Hello big wor…" is cut back to "Hello big…". If there is no space to cut
    // at, the cut inside the word stays.
    if (trimming == TTextTrimming::Word && cut.size() > 1 && cut != text) {
        // Cut back to the last whole word before the ellipsis.
        const qsizetype space = cut.left(cut.size() - 1).lastIndexOf(QLatin1Char(' '));
        if (space > 0)
            cut = cut.left(space) + QChar(0x2026);
    }
    return cut;
}

// The text wrapped at width; when its lines need more height than there is,
// the lines that fit, the last of them ending in an ellipsis. Empty when the
// whole text fits.
QString WrappedWithin(const QString& text, const QFont& font, double width, double height, TTextTrimming trimming)
{
    const QFontMetricsF metrics(font);
    // At least one line is kept even when the height is less than a line; a height of 50 with
    // lines of 16 gives 3.
    const int fitting = std::max(1, static_cast<int>(std::floor(height / metrics.height())));
    QString flowing = text;
    // QTextLayout breaks lines at this separator. It replaces one character by one, so positions
    // stay valid.
    flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flowing, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    int lastStart = 0;
    bool more = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last line that fits is not stored yet: if text follows it, everything from its start
        // is shortened as one line.
        if (lines.size() == fitting - 1) {
            lastStart = line.textStart();
            more = line.textStart() + line.textLength() < flowing.size();
            break;
        }
        lines << flowing.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (!more)
        return {};
    QString rest = flowing.mid(lastStart);
    rest.replace(QChar::LineSeparator, QLatin1Char(' '));
    lines << Elided(rest, metrics, width, trimming);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TQXTextLayout::TQXTextLayout() : Font(QStringLiteral("Helvetica")) { }

void TQXTextLayout::EndUpdate()
{
    // An EndUpdate without a matching begin is ignored, so the count cannot fall below zero.
    if (m_updating <= 0)
        return;
    if (--m_updating == 0)
        Build();
}

void TQXTextLayout::Build()
{
    ++m_buildCount;
    m_paintFont = Font;
    // Sizes count in device-independent pixels, whole pixels for the font engine.
    const double size = std::clamp(FontSize, 1.0, 512.0);
    m_paintFont.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));

    int flags = 0;
    switch (HorizontalAlign) {
    case TTextAlign::Leading: flags |= Qt::AlignLeft; break;
    case TTextAlign::Center: flags |= Qt::AlignHCenter; break;
    case TTextAlign::Trailing: flags |= Qt::AlignRight; break;
    }
    switch (VerticalAlign) {
    case TTextAlign::Leading: flags |= Qt::AlignTop; break;
    case TTextAlign::Center: flags |= Qt::AlignVCenter; break;
    case TTextAlign::Trailing: flags |= Qt::AlignBottom; break;
    }
    const QFontMetricsF metrics(m_paintFont);
    const double width = std::max(0.0, MaxSize.width());
    m_displayText = Text;
    m_shortened = false;
    if (WordWrap) {
        flags |= Qt::TextWordWrap;
        if (Trimming != TTextTrimming::None) {
            const QString fitted = WrappedWithin(Text, m_paintFont, width, std::max(0.0, MaxSize.height()), Trimming);
            if (!fitted.isEmpty()) {
                m_displayText = fitted;
                m_shortened = true;
            }
        }
    } else {
        // Without wrapping, line breaks become spaces and the text stays on one line.
        m_displayText.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (Trimming != TTextTrimming::None && metrics.horizontalAdvance(m_displayText) > width) {
            m_displayText = Elided(m_displayText, metrics, width, Trimming);
            m_shortened = true;
        }
    }
    m_flags = flags;
    // Measured from the shortened text, so the size matches what is drawn.
    m_textSize
        = metrics.boundingRect(QRectF(0, 0, width, std::max(0.0, MaxSize.height())), flags, m_displayText).size();
}

void TQXTextLayout::RenderLayout(QPainter& painter, const QPointF& topLeft, double opacity) const
{
    if (m_displayText.isEmpty() || opacity <= 0)
        return;
    painter.save();
    // Multiplied with the painter's own opacity, so a list that is itself fading fades its text
    // too.
    painter.setOpacity(painter.opacity() * opacity);
    painter.setFont(m_paintFont);
    painter.setPen(QColor::fromRgba(Color));
    painter.drawText(QRectF(topLeft, MaxSize), m_flags, m_displayText);
    painter.restore();
}
