/*
 * Supplies the label, band and button sizing that the tool headers are built from.
 * MakeSignedInBand puts a frame layout on the header, the band inside it and a row inside the
 * band. The two labels are children of the band but not yet in the row, so the caller must add
 * them itself, in the order they should appear.
 */
#include "components/headers/HeaderFrameParts.h"

#include "components/drawing/RectangleShape.h"

#include <QHBoxLayout>
#include <QLabel>

QLabel* MakeHeaderLabel(QWidget* parent, const QString& text, int pixelSize, bool bold, TAlphaColor color,
                        const QString& family)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    // An empty family keeps the label's own default font family; only size and weight change.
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

TSignedInBand MakeSignedInBand(QWidget* header)
{
    header->resize(768, 32);
    header->setFixedHeight(32);
    auto* frame = new QHBoxLayout(header);
    // The margins of 5 above and below leave the band 32 - 10 = 22 high.
    frame->setContentsMargins(0, 5, 5, 5);
    auto* band = new TRectangleShape(header);
    band->SetFillColor(0xFFEDEDED);
    band->SetSides(TRectangleShape::Bottom);
    band->SetStrokeColor(0);
    frame->addWidget(band);

    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QLabel* prefix = MakeHeaderLabel(band, QStringLiteral("Signed in as"), 14, false, 0xFFF0F7EF);
    prefix->setContentsMargins(5, 0, 5, 0);
    QLabel* userName = MakeHeaderLabel(band, QStringLiteral("lblUserName"), 14, true, 0xFFF0F7EF);
    // The name takes the spare width, which pushes whatever is added after it to the right end.
    userName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return {band, prefix, userName, row};
}

void FitButtonToBand(QWidget* button, int width)
{
    button->setFixedWidth(width);
    button->setMinimumHeight(0);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}
