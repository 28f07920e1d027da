/*
 * Gives image buttons one of four fixed looks by writing glyphs, colours and sizes to the button
 * passed in, which must not be null. What a look does not set stays as it was, so the result can
 * depend on the look applied before.
 */
#include "components/controls/ImageButtonStyles.h"

#include "components/controls/QuendraButton.h"

// Also shows the button and clears its caption and middle glyph; the glyph sizes stay as they
// were.
void StyleImageButtonAction(TQuendraImageButton* button)
{
    button->setVisible(true);
    button->setText(QString());
    button->SetBackGroundGlyph(QStringLiteral("C"));
    button->SetMiddleGlyph(QString());
    button->SetForegoundGlyph(QStringLiteral("q"));
    button->SetBackgroundGlyphColor(0xFFD3D3D3);
    button->SetForegroundColor(0xFF000000);
    button->SetBackgroundColor(0);
}

void StyleImageButtonDark(TQuendraImageButton* button)
{
    button->SetBackgroundColor(0);
    button->SetBackGroundGlyph(QStringLiteral("p"));
    button->SetBackgroundGlyphColor(0xFFFFFFFF);
    button->SetMiddleGlyphColor(0xFF000000);
    button->SetForegroundColor(0xFF000000);
    button->SetBackgroundGlyphSize(48);
    button->SetForegroundGlyphSize(32);
    button->SetTextColor(0xFFFFFFFF);
}

// Leaves the background colour alone, so a button styled dark before keeps its 0 there.
void StyleImageButtonLight(TQuendraImageButton* button)
{
    button->SetBackGroundGlyph(QStringLiteral("p"));
    button->SetBackgroundGlyphColor(0xFFFFFFFF);
    button->SetMiddleGlyphColor(0xFF000000);
    button->SetForegroundColor(0xFF000000);
    button->SetBackgroundGlyphSize(48);
    button->SetForegroundGlyphSize(32);
    button->SetTextColor(0xFF000000);
}

void StyleImageButtonCircle(TQuendraImageButton* button)
{
    button->SetBackGroundGlyph(QStringLiteral("C"));
    button->SetBackgroundGlyphColor(0xFFEEEEEE);
    // Colour 0 has an alpha of zero, so it is fully transparent.
    button->SetMiddleGlyphColor(0);
    button->SetForegroundColor(0xFF000000);
    button->SetBackgroundGlyphSize(48);
    button->SetForegroundGlyphSize(32);
    button->SetTextColor(0xFF000000);
}
