#include "components/listview/TextLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

TQXTextLayout::TQXTextLayout() : Font(QStringLiteral("Helvetica")) { }

void TQXTextLayout::EndUpdate()
{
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
    if (WordWrap) {
        flags |= Qt::TextWordWrap;
    } else {
        m_displayText.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (Trimming != TTextTrimming::None && metrics.horizontalAdvance(m_displayText) > width) {
            QString cut = metrics.elidedText(m_displayText, Qt::ElideRight, width);
            if (Trimming == TTextTrimming::Word && cut.size() > 1) {
                // Cut back to the last whole word before the ellipsis.
                const qsizetype space = cut.left(cut.size() - 1).lastIndexOf(QLatin1Char(' '));
                if (space > 0)
                    cut = cut.left(space) + QChar(0x2026);
            }
            m_displayText = cut;
        }
    }
    m_flags = flags;
    m_textSize
        = metrics.boundingRect(QRectF(0, 0, width, std::max(0.0, MaxSize.height())), flags, m_displayText).size();
}

void TQXTextLayout::RenderLayout(QPainter& painter, const QPointF& topLeft, double opacity) const
{
    if (m_displayText.isEmpty() || opacity <= 0)
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setFont(m_paintFont);
    painter.setPen(QColor::fromRgba(Color));
    painter.drawText(QRectF(topLeft, MaxSize), m_flags, m_displayText);
    painter.restore();
}
