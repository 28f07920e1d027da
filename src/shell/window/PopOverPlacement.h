#pragma once

// Where the shared callout panel of the pop-over screens opens: at a target
// point, or above/below or left/right of it, whichever has more room.

#include <QPointF>
#include <QRectF>
#include <QSize>

enum class TCalloutPosition { Top, Left, Bottom, Right };

struct TPopOverInfo {
    QSize size;
    TCalloutPosition calloutPosition = TCalloutPosition::Top;
    bool hideCallout = false;
    QPointF specificCalloutTargetPosition;
    bool findBestPosition = false;
    bool findBestPositionDirectionLeftRight = false;
};

struct TPopOverPlacement {
    QRectF bounds; // the panel in the form's coordinates
    double calloutLength = 11;
    double calloutOffset = 0; // 0 centred, > 0 from the side's start, < 0 from its end
    TCalloutPosition calloutPosition = TCalloutPosition::Top;
};

inline constexpr double kCalloutWidth = 23;

TPopOverPlacement PlacePopOver(const TPopOverInfo& info, QPointF target, QSizeF form);
// Places the application's callout panel and sets its callout; the placement
// is also kept on the panel as the properties "calloutLength", "calloutOffset"
// and "calloutPosition".
void PositionPopOver(const TPopOverInfo& info, QPointF target);
