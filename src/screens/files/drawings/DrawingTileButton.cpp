/*
 * Paints one tile from the copy of its description taken at construction, so a changed drawing
 * needs a new tile; clicks are handled where the button is connected.
 */
#include "screens/files/drawings/DrawingTileButton.h"

#include "components/controls/ComponentFonts.h"

#include <QPainter>

namespace {
QColor ToColor(TAlphaColor color) { return QColor::fromRgba(QRgb(color)); }
constexpr int kGlyphHeight = 40;
} // namespace

TDrawingTileButton::TDrawingTileButton(const TDrawingTile& tile, QWidget* parent)
    : QAbstractButton(parent), m_tile(tile)
{
    setFixedSize(kDrawingTileSize, kDrawingTileSize);
    setFocusPolicy(Qt::NoFocus);
    setText(tile.caption);
    // The tool tip gives the whole caption even when it is too long for the tile.
    setToolTip(tile.caption);
}

void TDrawingTileButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ToColor(m_tile.stroke), 2));
    painter.setBrush(ToColor(m_tile.fill));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));

    QFont glyphFont(kIconFontFamily);
    glyphFont.setPixelSize(40);
    painter.setFont(glyphFont);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 2, width(), kGlyphHeight), Qt::AlignCenter, m_tile.glyph);

    QFont captionFont = font();
    captionFont.setPixelSize(12);
    painter.setFont(captionFont);
    // On the 90 x 90 tile the caption gets 82 by 46, from y 42 to 88, which keeps it off the 2
    // wide stroke.
    const QRectF captionArea(4, kGlyphHeight + 2, width() - 8, height() - kGlyphHeight - 4);
    painter.drawText(captionArea, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_tile.caption);
}
