#pragma once

// The four looks of the screens' image buttons.

class TQuendraImageButton;

// A grey round button with a black information glyph; no caption.
void StyleImageButtonAction(TQuendraImageButton* button);
// The side bars' white tile with a black glyph and a white caption.
void StyleImageButtonDark(TQuendraImageButton* button);
// The white tile with a black glyph and a black caption.
void StyleImageButtonLight(TQuendraImageButton* button);
// A light grey circle with a black glyph and a black caption.
void StyleImageButtonCircle(TQuendraImageButton* button);
