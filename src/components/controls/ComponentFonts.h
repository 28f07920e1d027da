#pragma once

// The fonts the components draw with: the program's icon font "QERN" (from
// the resources) and "Liberation Sans" standing in for "Helvetica". Loaded
// once at start-up, before any widget draws.

#include <QString>

inline const QString kIconFontFamily = QStringLiteral("QERN");

// Registers the icon font and the substitution; true when the icon font is
// available. Calling it again does nothing more.
bool LoadComponentFonts();
