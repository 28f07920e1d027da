/*
 * Builds the title bar once, in the constructor: a coloured rectangle fills the widget, and a
 * one-cell grid on it holds the title block and both buttons on top of each other. The labels
 * start empty, and the third label and the right button start hidden, so the owner of the header
 * sets texts and shows parts through the public fields. Qt's parent-child ownership deletes the
 * pieces along with the header.
 */
#include "components/headers/NavigationHeader.h"

#include "components/controls/QuendraButton.h"
#include "components/drawing/RectangleShape.h"
#include "components/headers/HeaderFrameParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kTitleFamily = QStringLiteral("Liberation Sans");

} // namespace

TNavigationHeader::TNavigationHeader(QWidget* owner) : QWidget(owner)
{
    resize(768, 64);
    setFixedHeight(64);
    auto* frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    Rectangle1 = new TRectangleShape(this);
    Rectangle1->SetSides(TRectangleShape::Bottom);
    // A green dark enough for white and the pale subtitles at 4.5:1.
    Rectangle1->SetStrokeColor(0xFF1F6A1C);
    Rectangle1->SetFillColor(0xFF2E7D32);
    frame->addWidget(Rectangle1);

    // The titles span the whole bar, so they stay centred on it whichever
    // buttons show; the buttons lie over its ends.
    auto* cell = new QGridLayout(Rectangle1);
    // With no margins or spacing, the single cell is exactly the rectangle, so buttons 64 high
    // fill the bar from top to bottom.
    cell->setContentsMargins(0, 0, 0, 0);
    cell->setSpacing(0);

    btnLeft = new TQuendraImageButton(Rectangle1);
    btnLeft->setFixedSize(54, 64);
    btnLeft->SetTextAlign(TTextAlign::Trailing);
    btnLeft->SetTextColor(0xFFFFFFFF);
    // Colours are ARGB, so 0 has zero alpha and is fully transparent.
    btnLeft->SetBackgroundColor(0);
    btnLeft->SetBackGroundGlyph(QStringLiteral("p"));
    btnLeft->SetBackgroundGlyphSize(48);
    btnLeft->SetMiddleGlyph(QStringLiteral("h"));
    btnLeft->SetMiddleGlyphSize(48);
    btnLeft->SetForegoundGlyph(QStringLiteral("T"));
    btnLeft->SetForegroundGlyphSize(30);
    btnLeft->SetBackgroundGlyphColor(0xFF287D25);
    btnLeft->SetMiddleGlyphColor(0); // the frame glyph is not seen here
    btnLeft->SetForegroundColor(0xFFFFFFFF);

    Layout1 = new QWidget(Rectangle1);
    auto* titles = new QVBoxLayout(Layout1);
    titles->setContentsMargins(0, 4, 0, 0);
    titles->setSpacing(0);
    lblTitle = MakeHeaderLabel(Layout1, QString(), 16, true, 0xFFFFFFFF, kTitleFamily);
    lblSubTitle = MakeHeaderLabel(Layout1, QString(), 14, false, 0xFFF0F7EF, kTitleFamily);
    lblSubSubTitle = MakeHeaderLabel(Layout1, QString(), 11, false, 0xFFF0F7EF, kTitleFamily);
    // The order of this list is the order in the layout, which the index used below relies on.
    for (QLabel* label : {lblTitle, lblSubTitle, lblSubSubTitle}) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        titles->addWidget(label);
    }
    // Index 2 lies before the third label, so the gap of 7 separates it from the subtitle. The
    // stretch added next takes the leftover height and keeps the titles at the top.
    titles->insertSpacing(2, 7);
    titles->addStretch();
    lblSubSubTitle->hide();

    btnRight = new TQuendraImageButton(Rectangle1);
    btnRight->setFixedSize(72, 64);
    // Starts disabled as well as hidden: showing the button is not enough to make it clickable, it
    // must also be enabled.
    btnRight->setEnabled(false);
    btnRight->setText(QStringLiteral("Why is this locked?"));
    btnRight->SetTextAlign(TTextAlign::Trailing);
    btnRight->SetTextColor(0xFFFFFFFF);
    btnRight->SetBackgroundColor(0);
    btnRight->SetBackGroundGlyph(QStringLiteral("p"));
    btnRight->SetBackgroundGlyphSize(48);
    btnRight->SetBackgroundGlyphColor(0xFFFF6347);
    btnRight->SetMiddleGlyph(QStringLiteral("h"));
    btnRight->SetMiddleGlyphSize(48);
    btnRight->SetMiddleGlyphColor(0xFF000000);
    btnRight->SetForegoundGlyph(QStringLiteral("O"));
    btnRight->SetForegroundGlyphSize(24);
    btnRight->SetForegroundColor(0xFF000000);
    btnRight->SetGlyphMargins(TBounds{0, 0, 0, 20});
    btnRight->hide();

    // Without an alignment the title block fills the whole cell, while the aligned buttons keep
    // their fixed sizes at the left and right ends.
    cell->addWidget(Layout1, 0, 0);
    cell->addWidget(btnLeft, 0, 0, Qt::AlignLeft);
    cell->addWidget(btnRight, 0, 0, Qt::AlignRight);
    // Layout1 was created after btnLeft and so is stacked above it; unless raised, the button
    // would lie under the title block, which would get its clicks.
    btnLeft->raise();
    btnRight->raise();
}
