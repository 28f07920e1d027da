#include "shell/window/PopOverPlacement.h"

#include "shell/window/CalloutPanel.h"

#include <QLineF>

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

// Wherever the panel opens, its callout's tip is on the target.
TEST(PopOverPlacement, CalloutPointsAtTheTarget)
{
    const QSizeF form(768, 1024);
    struct Case {
        QPointF target;
        bool leftRight;
        TCalloutPosition side;
    };
    const Case cases[] = {
        {{400, 900}, false, TCalloutPosition::Bottom}, {{100, 100}, false, TCalloutPosition::Top},
        {{700, 150}, false, TCalloutPosition::Top},    {{600, 950}, false, TCalloutPosition::Bottom},
        {{700, 500}, true, TCalloutPosition::Right},   {{100, 800}, true, TCalloutPosition::Left},
        {{100, 100}, true, TCalloutPosition::Left},    {{650, 900}, true, TCalloutPosition::Right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x() << "," << c.target.y() << (c.leftRight ? " left/right" : ""));
        TPopOverInfo info;
        info.size = QSize(300, 200);
        info.findBestPosition = true;
        info.findBestPositionDirectionLeftRight = c.leftRight;
        const TPopOverPlacement p = PlacePopOver(info, c.target, form);
        ASSERT_EQ(p.calloutPosition, c.side);
        const TCalloutShape shape = CalloutShape(p.bounds.size(), p.calloutPosition, p.calloutLength, p.calloutOffset);
        const QPointF tip = p.bounds.topLeft() + shape.tip;
        EXPECT_NEAR(tip.x(), c.target.x(), 0.5);
        EXPECT_NEAR(tip.y(), c.target.y(), 0.5);
        // The box keeps the pop-over's own size beside the callout.
        EXPECT_EQ(shape.body.size(), QSizeF(info.size));
        ASSERT_EQ(shape.arrow.size(), 3);
        EXPECT_TRUE(shape.body.adjusted(-0.01, -0.01, 0.01, 0.01).contains(shape.arrow[0]));
        EXPECT_TRUE(shape.body.adjusted(-0.01, -0.01, 0.01, 0.01).contains(shape.arrow[2]));
        EXPECT_NEAR(QLineF(shape.arrow[0], shape.arrow[2]).length(), kCalloutWidth, 0.01);
    }
}

TEST(PopOverPlacement, CalloutPanelKeepsItsContentBesideTheCallout)
{
    TCalloutPanel panel;
    panel.resize(633, 689);
    // As designed: callout on top, 11 long, centred.
    EXPECT_EQ(panel.contentsRect(), QRect(0, 11, 633, 678));
    TCalloutShape shape = panel.Shape();
    EXPECT_EQ(shape.tip, QPointF(633 / 2.0, 0));
    panel.SetCallout(TCalloutPosition::Right, 11, -40);
    EXPECT_EQ(panel.contentsRect(), QRect(0, 0, 622, 689));
    shape = panel.Shape();
    EXPECT_EQ(shape.tip, QPointF(633, 689 - 40 - kCalloutWidth / 2));
    // A hidden callout leaves the whole panel to the box; a callout pushed
    // into a corner stays on the straight edge.
    panel.SetCallout(TCalloutPosition::Top, 0, 0);
    EXPECT_EQ(panel.contentsRect(), panel.rect());
    EXPECT_TRUE(panel.Shape().arrow.isEmpty());
    EXPECT_EQ(panel.Shape().body, QRectF(panel.rect()));
    panel.SetCallout(TCalloutPosition::Bottom, 11, 1);
    EXPECT_EQ(panel.Shape().tip, QPointF(kCalloutCornerRadius + kCalloutWidth / 2, 689));
}
