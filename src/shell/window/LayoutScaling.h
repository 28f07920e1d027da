#pragma once

// The scale of the main window's layout: 1.0, or 1 / screen scale on a small
// high-density screen. The control mover divides its screen distances by it.

#include <QSize>
#include <optional>

extern double LayoutScaleFactor;

// The layout scale for a screen, or nothing when the layout keeps its scale:
// only a screen scale above 1.0 with known pixels per inch and a diagonal
// under 6 inches scales down.
std::optional<double> ComputeLayoutScale(double screenScale, double pixelsPerInch, QSize physicalPixels);
