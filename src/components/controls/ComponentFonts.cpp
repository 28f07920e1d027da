/*
 * Registers the icon font and the Helvetica substitution, and draws single glyphs of that font
 * into pixmaps.
 */
#include "components/controls/ComponentFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>

bool LoadComponentFonts()
{
    // The static's initialiser runs once, so a failed load is remembered too and not tried again.
    static const bool loaded = [] {
        QFont::insertSubstitution(QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans"));
        return QFontDatabase::addApplicationFont(QStringLiteral(":/qern/fonts/QERN.ttf")) >= 0;
    }();
    return loaded;
}

QPixmap IconFontPixmap(const QString& glyph, quint32 color, int size, qreal ratio)
{
    LoadComponentFonts();
    // Size 16 at ratio 2 gives 32 by 32 pixels, still painted in coordinates 0 to 16.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font(kIconFontFamily);
    font.setPixelSize(size);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(color));
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    return pixmap;
}
