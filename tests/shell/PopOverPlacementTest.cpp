#include "shell/PopOverPlacement.h"

#include <gtest/gtest.h>

TEST(PopOverPlacement, AtTheTargetOrWhereThereIsRoom)
{
    const QSizeF form(768, 1024);
    TPopOverInfo info;
    info.size = QSize(300, 200);
    info.hideCallout = true;
    info.calloutPosition = TCalloutPosition::Left;
    TPopOverPlacement p = PlacePopOver(info, QPointF(50, 60), form);
    EXPECT_EQ(p.bounds, QRectF(50, 60, 300, 200));
    EXPECT_EQ(p.calloutLength, 0);
    EXPECT_EQ(p.calloutPosition, TCalloutPosition::Left);
    info.hideCallout = false;
    EXPECT_EQ(PlacePopOver(info, QPointF(50, 60), form).calloutLength, 11);

    // Near the bottom: opens above, taller by the callout.
    info.findBestPosition = true;
    p = PlacePopOver(info, QPointF(400, 900), form);
    EXPECT_EQ(p.calloutPosition, TCalloutPosition::Bottom);
    EXPECT_EQ(p.bounds, QRectF(234, 900 - 200 - 11, 300, 211));
    // Near the top: opens below.
    p = PlacePopOver(info, QPointF(100, 100), form);
    EXPECT_EQ(p.calloutPosition, TCalloutPosition::Top);
    EXPECT_EQ(p.bounds.top(), 100);
    EXPECT_EQ(p.bounds.left(), 80); // centred would start right of the target
    // Left or right: the side with more room.
    info.findBestPositionDirectionLeftRight = true;
    p = PlacePopOver(info, QPointF(700, 500), form);
    EXPECT_EQ(p.calloutPosition, TCalloutPosition::Right);
    EXPECT_EQ(p.bounds.left(), 700 - 300 - 11);
    EXPECT_EQ(p.bounds.width(), 311);
}
