/*
 * Works out a layout scale from a screen's scale, density and size, and holds the factor in use.
 */
#include "shell/window/LayoutScaling.h"

#include <cmath>

double LayoutScaleFactor = 1.0;

std::optional<double> ComputeLayoutScale(double screenScale, double pixelsPerInch, QSize physicalPixels)
{
    if (!(screenScale > 1.0) || !(pixelsPerInch > 0.0))
        return std::nullopt;
    // 1080 x 1920 pixels at 400 per inch is about 5.5 inches, so a screen scale of 2 gives 0.5; at
    // 300 per inch it is about 7.3 and gives nothing.
    const double diagonal = std::hypot(double(physicalPixels.width()), double(physicalPixels.height())) / pixelsPerInch;
    if (diagonal >= 6.0)
        return std::nullopt;
    return 1.0 / screenScale;
}
