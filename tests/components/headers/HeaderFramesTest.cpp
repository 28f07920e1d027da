/*
 * Builds the header frames, checks the values their children start with, then lays the frames out
 * and checks child geometry and grabbed pixels against fixed numbers. In the geometry test LayOut
 * has to run before InFrame, because the children get their places only once the pending layout
 * events are delivered. WhiteMiddle then measures the painted title itself, so a label that is
 * centred but draws its letters off centre still fails.
 */
#include "components/controls/QuendraButton.h"
#include "components/drawing/RectangleShape.h"
#include "components/headers/NavigationHeader.h"
#include "components/headers/ToolHeader.h"
#include "components/headers/ToolHeaderSimple.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <algorithm>
#include <gtest/gtest.h>

TEST(HeaderFrames, NavigationHeader)
{
    TNavigationHeader header;
    EXPECT_EQ(header.height(), 64);
    EXPECT_EQ(header.Rectangle1->FillColor(), 0xFF2E7D32u);
    EXPECT_EQ(header.btnLeft->ForegoundGlyph(), QStringLiteral("T"));
    EXPECT_EQ(header.btnLeft->ForegroundColor(), 0xFFFFFFFFu);
    EXPECT_EQ(header.btnLeft->BackGroundGlyph(), QStringLiteral("p"));
    EXPECT_EQ(header.btnLeft->BackgroundGlyphColor(), 0xFF287D25u);
    EXPECT_EQ(header.btnLeft->MiddleGlyphColor(), 0u);
    // isVisibleTo asks whether the button would show if the header did. The header is not shown at
    // this point, so isVisible would be false for each child and prove nothing.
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
    EXPECT_EQ(picture.pixelColor(200, 50), QColor(0x2E, 0x7D, 0x32));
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
    // findChildren searches the whole subtree and finds hidden children too, so a second button
    // fails here however deeply it is nested.
    EXPECT_TRUE(simple.findChildren<TQuendraButton*>().size() == 1); // no switch button
}

namespace {

// Lays the frame out as a shown window would, without putting it on a screen.
void LayOut(QWidget& frame, QSize size)
{
    // Has to be set before show(), or a real window opens. The posted events are sent by hand
    // because no event loop runs here, and pending layout requests would otherwise leave old
    // geometry.
    frame.setAttribute(Qt::WA_DontShowOnScreen);
    frame.resize(size);
    frame.show();
    QCoreApplication::sendPostedEvents();
}

QRect InFrame(QWidget* child, QWidget& frame) { return QRect(child->mapTo(&frame, QPoint(0, 0)), child->size()); }

// The horizontal middle of the white pixels between x0 and x1 in the top rows (the title).
double WhiteMiddle(const QImage& picture, int x0, int x1, int rows)
{
    // -1 means no white pixel was found yet. If it stays so, the function returns -1, far from the
    // 384 expected.
    int left = -1, right = -1;
    for (int y = 0; y < rows; ++y)
        for (int x = x0; x < x1; ++x)
            if (QColor(picture.pixel(x, y)).lightness() > 240) {
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
            }
    // right is the last white column itself, so 1 is added to reach its outer edge: columns 300 to
    // 467 give (300 + 467 + 1) / 2 = 384.
    return left < 0 ? -1 : (left + right + 1) / 2.0;
}

void SaveShot(QWidget& frame, const QString& name)
{
    // Unset or empty, the variable switches the pictures off; no expectation depends on them.
    const QByteArray folder = qgetenv("QERN_SCREENSHOTS");
    if (!folder.isEmpty())
        frame.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name);
}

} // namespace

TEST(HeaderFrames, TheBandsButtonsFillTheBandAndTheTitleIsCentredOnTheBar)
{
    TToolHeader tool;
    // Shown before the layout runs, since a hidden widget gets no room in it.
    tool.btnHelp->show();
    LayOut(tool, QSize(768, 32));
    const QRect band = InFrame(tool.Rectangle1, tool);
    EXPECT_EQ(band, QRect(0, 5, 763, 22)); // padding 5 above, right and below
    for (QWidget* button : {static_cast<QWidget*>(tool.btnSwitchCase), static_cast<QWidget*>(tool.btnHelp)}) {
        const QRect r = InFrame(button, tool);
        EXPECT_EQ(r.top(), band.top()) << button->objectName().toStdString();
        EXPECT_EQ(r.bottom(), band.bottom());
    }
    EXPECT_EQ(tool.btnSwitchCase->width(), 99);
    EXPECT_EQ(tool.btnHelp->width(), 80);
    EXPECT_EQ(InFrame(tool.btnHelp, tool).right(), band.right());
    // As the signed-in screens colour it.
    tool.Rectangle1->SetFillColor(0xFF3E943B);
    tool.btnSwitchCase->SetBackgroundColor(0xFF3E943B);
    tool.btnHelp->SetBackgroundColor(0xFF87CEEB);
    tool.lblUserName->setText(QStringLiteral("assessor@example.org"));
    SaveShot(tool, QStringLiteral("tool-header.png"));

    // The side buttons are 54 and 72 wide, so a title centred in the room left over would sit near
    // 411 with one button and 375 with both. Both runs expect 384, the middle of the bar.
    for (bool rightShown : {false, true}) {
        SCOPED_TRACE(rightShown ? "with the right button" : "back button only");
        TNavigationHeader header;
        header.lblTitle->setText(QStringLiteral("Drawings"));
        header.lblSubTitle->setText(QStringLiteral("Kitchen and dining room"));
        header.btnRight->setVisible(rightShown);
        LayOut(header, QSize(768, 64));
        EXPECT_NEAR(InFrame(header.lblTitle, header).center().x(), 384, 1);
        EXPECT_NEAR(InFrame(header.lblSubTitle, header).center().x(), 384, 1);
        EXPECT_EQ(InFrame(header.btnLeft, header), QRect(0, 0, 54, 64));
        if (rightShown)
            EXPECT_EQ(InFrame(header.btnRight, header), QRect(768 - 72, 0, 72, 64));
        // What the user sees: the title's letters centred on the bar.
        const QImage picture = header.grab().toImage();
        // Columns 60 to 689 lie between the back button, which ends at 54, and the right button,
        // which starts at 696, so white inside the buttons is not counted.
        EXPECT_NEAR(WhiteMiddle(picture, 60, 690, 24), 384, 2);
        SaveShot(header,
                 rightShown ? QStringLiteral("navigation-header-right.png") : QStringLiteral("navigation-header.png"));
    }
}
