/*
 * Builds the header frames' labels and colours them; MakeHeaderLabel sets its colour through
 * SetLabelColor, so a later recolouring takes the same path.
 */
#include "components/HeaderFrameParts.h"

#include <QLabel>

QLabel* MakeHeaderLabel(QWidget* parent, const QString& text, int pixelSize, bool bold, TAlphaColor color,
                        const QString& family)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    // An empty family keeps the label's own font family.
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setWordWrap(false);
    SetLabelColor(label, color);
    return label;
}

void SetLabelColor(QLabel* label, TAlphaColor color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(QRgb(color)));
    label->setPalette(palette);
}
