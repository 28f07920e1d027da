#pragma once

// The fonts the components draw with: the program's icon font "QERN" (from
// the resources) and "Liberation Sans" standing in for "Helvetica". Loaded
// once at start-up, before any widget draws.

#include <QPixmap>
#include <QString>

inline const QString kIconFontFamily = QStringLiteral("QERN");

// Registers the icon font and the substitution; true when the icon font is
// available. Calling it again does nothing more.
bool LoadComponentFonts();

// One glyph of the icon font, centred in a square of Size device-independent
// pixels, in Color (#AARRGGBB), for icons of standard widgets (line edits'
// actions). Ratio: the screen's device pixel ratio.
QPixmap IconFontPixmap(const QString& glyph, quint32 color, int size, qreal ratio = 1.0);
