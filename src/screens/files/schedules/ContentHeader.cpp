/*
 * Builds a header bar of fixed height whose texts and fill are set afterwards. One rectangle
 * covers the whole widget, draws the fill and the bottom line and carries the labels, and the
 * setters pass their values on to it or to a label.
 */
#include "screens/files/schedules/ContentHeader.h"

#include "components/controls/ComponentFonts.h"
#include "components/drawing/RectangleShape.h"
#include "components/headers/HeaderFrameParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kHeight = 81;
constexpr TAlphaColor kTextColor = 0xFF4D4D4D;
constexpr TAlphaColor kSubTextColor = 0xFF808080;
constexpr TAlphaColor kStroke = 0xFFB3B3B3;
} // namespace

TContentHeader::TContentHeader(QWidget* owner) : QWidget(owner)
{
    setFixedHeight(kHeight);
    auto* frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    Rectangle1 = new TRectangleShape(this);
    Rectangle1->SetSides(TRectangleShape::Bottom);
    Rectangle1->SetStrokeColor(kStroke);
    frame->addWidget(Rectangle1);

    auto* row = new QHBoxLayout(Rectangle1);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(16);
    lblIcon = MakeHeaderLabel(Rectangle1, QString(), 44, false, kTextColor, kIconFontFamily);
    // The fixed width keeps the titles in place whatever the glyph: they start at 20 + 48 + 16 =
    // 84 pixels.
    lblIcon->setFixedWidth(48);
    lblIcon->setAlignment(Qt::AlignCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    lblTitle = MakeHeaderLabel(Rectangle1, QString(), 22, true, kTextColor);
    lblSubTitle = MakeHeaderLabel(Rectangle1, QString(), 14, false, kSubTextColor);
    // The stretches above and below centre the titles vertically, also when the title stands
    // alone.
    titles->addStretch();
    titles->addWidget(lblTitle);
    titles->addWidget(lblSubTitle);
    titles->addStretch();
    row->addWidget(lblIcon);
    row->addLayout(titles, 1);
}

void TContentHeader::SetBackgroundFill(TAlphaColor value) { Rectangle1->SetFillColor(value); }
void TContentHeader::SetTitle(const QString& text) { lblTitle->setText(text); }
void TContentHeader::SetSubTitle(const QString& text)
{
    lblSubTitle->setText(text);
    // A hidden label takes no room in the layout, so an empty subtitle leaves no gap under the
    // title.
    lblSubTitle->setVisible(!text.isEmpty());
}
void TContentHeader::SetIconGlyph(const QString& glyph) { lblIcon->setText(glyph); }
