/*
 * Builds a title band from two nested layouts: the outer one stretches a rectangle over the whole
 * widget, the inner one lays the glyph and title labels on that rectangle. The setters only pass
 * values on to these children, which exist from construction on.
 */
#include "screens/files/schedules/PlainDetail.h"

#include "components/controls/ComponentFonts.h"
#include "components/drawing/RectangleShape.h"
#include "components/headers/HeaderFrameParts.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int kHeight = 56;
constexpr TAlphaColor kTextColor = 0xFF4D4D4D;
} // namespace

TPlainDetail::TPlainDetail(QWidget* owner) : QWidget(owner)
{
    setFixedHeight(kHeight);
    auto* frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    Rectangle1 = new TRectangleShape(this);
    Rectangle1->SetSides(TRectangleShape::Bottom);
    frame->addWidget(Rectangle1);

    // Installed on the rectangle, not on the band, so the labels sit on top of its fill.
    auto* row = new QHBoxLayout(Rectangle1);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(12);
    lblIcon = MakeHeaderLabel(Rectangle1, QString(), 32, false, kTextColor, kIconFontFamily);
    // The fixed width keeps titles aligned whatever the glyph: text starts at 16 + 36 + 12 = 64
    // pixels.
    lblIcon->setFixedWidth(36);
    lblIcon->setAlignment(Qt::AlignCenter);
    lblTitle = MakeHeaderLabel(Rectangle1, QString(), 20, true, kTextColor);
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(lblIcon);
    row->addWidget(lblTitle, 1);
}

void TPlainDetail::SetFillColor(TAlphaColor value) { Rectangle1->SetFillColor(value); }
void TPlainDetail::SetStrokeColor(TAlphaColor value) { Rectangle1->SetStrokeColor(value); }
void TPlainDetail::SetTitle(const QString& text) { lblTitle->setText(text); }
void TPlainDetail::SetIconGlyph(const QString& glyph) { lblIcon->setText(glyph); }
