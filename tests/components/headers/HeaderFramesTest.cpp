#include "components/controls/QuendraButton.h"
#include "components/drawing/RectangleShape.h"
#include "components/headers/NavigationHeader.h"
#include "components/headers/ToolHeader.h"
#include "components/headers/ToolHeaderSimple.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(HeaderFrames, NavigationHeader)
{
    TNavigationHeader header;
    EXPECT_EQ(header.height(), 64);
    EXPECT_EQ(header.Rectangle1->FillColor(), 0xFF4FA64Cu);
    EXPECT_EQ(header.btnLeft->ForegoundGlyph(), QStringLiteral("T"));
    EXPECT_EQ(header.btnLeft->ForegroundColor(), 0xFFFFFFFFu);
    EXPECT_EQ(header.btnLeft->BackGroundGlyph(), QStringLiteral("p"));
    EXPECT_EQ(header.btnLeft->BackgroundGlyphColor(), 0xFF287D25u);
    EXPECT_EQ(header.btnLeft->MiddleGlyphColor(), 0u);
    EXPECT_FALSE(header.btnRight->isVisibleTo(&header));
    EXPECT_FALSE(header.btnRight->isEnabled());
    EXPECT_EQ(header.btnRight->text(), QStringLiteral("Why is this locked?"));
    EXPECT_FALSE(header.lblSubSubTitle->isVisibleTo(&header));

    // On screen: the back button's green tile with the white arrow, in the green bar.
    header.resize(768, 64);
    header.lblTitle->setText(QStringLiteral("Drawings"));
    const QImage picture = header.grab().toImage();
    EXPECT_EQ(picture.pixelColor(12, 17), QColor(0x28, 0x7D, 0x25));
    EXPECT_EQ(picture.pixelColor(27, 32), QColor(255, 255, 255));
    EXPECT_EQ(picture.pixelColor(200, 50), QColor(0x4F, 0xA6, 0x4C));
}

TEST(HeaderFrames, ToolHeaders)
{
    TToolHeader header;
    EXPECT_EQ(header.lblPrefix->text(), QStringLiteral("Signed in as"));
    EXPECT_EQ(header.btnSwitchCase->text(), QStringLiteral("All Files"));
    EXPECT_FALSE(header.btnHelp->isVisibleTo(&header));
    EXPECT_EQ(header.btnSwitchCase->FontColor(), 0xFFFFFFFFu);

    TToolHeaderSimple simple;
    EXPECT_EQ(simple.lblPrefix->text(), QStringLiteral("Signed in as"));
    EXPECT_FALSE(simple.btnHelp->isVisibleTo(&simple));
    EXPECT_TRUE(simple.btnHelp->ShowBorder());
    EXPECT_TRUE(simple.findChildren<TQuendraButton*>().size() == 1); // no switch button
}
