/*
 * Checks two button classes and the four image button styles by setting properties, then reading
 * them back or rendering the widget and testing pixels. The drawing tests need no window on
 * screen, because grabbing a widget renders it into an image. The margin test does show its window
 * and runs the event loop, since a layout reacts to a child only through posted events. Colours
 * are written as alpha, red, green, blue, so 0xFF0000FF is opaque blue.
 */
#include "components/controls/QuendraButton.h"
#include "components/controls/ImageButtonStyles.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QPalette>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Renders the widget afresh on each call, so a setter called just before is already in the
// picture. x and y count pixels of that picture, which match widget coordinates at a device pixel
// ratio of 1.
QColor Pixel(QWidget& w, int x, int y) { return w.grab().toImage().pixelColor(x, y); }

// Counts the layout requests a widget receives (a child's size wishes changed).
struct LayoutRequests : QObject {
    // Never reset, so a later check compares the total since the filter was installed.
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        // False lets the event go on to the watched widget; true would swallow it and its layout
        // would not be redone.
        return false;
    }
};

} // namespace

TEST(QuendraButton, Defaults)
{
    TQuendraButton button;
    EXPECT_EQ(button.BackgroundColor(), 0xFF287D25u);
    EXPECT_TRUE(button.ShowBorder());
    EXPECT_FALSE(button.ShowFill());

    TQuendraImageButton image;
    EXPECT_EQ(image.TextAlign(), TTextAlign::Trailing);
    EXPECT_EQ(image.BackGroundGlyph(), QStringLiteral("p"));
    EXPECT_EQ(image.MiddleGlyph(), QStringLiteral("h"));
    EXPECT_EQ(image.ForegoundGlyph(), QStringLiteral("q"));
    EXPECT_EQ(image.BackgroundColor(), 0xFFD3D3D3u);
    EXPECT_EQ(image.ForegroundColor(), 0xFF000000u);
    EXPECT_EQ(image.BackgroundGlyphColor(), 0xFFFFFFFFu);
    EXPECT_EQ(image.MiddleGlyphColor(), 0xFF000000u);
    EXPECT_EQ(image.TextColor(), 0xFFFFFFFFu);
    EXPECT_EQ(image.BackgroundGlyphSize(), 48);
    EXPECT_EQ(image.MiddleGlyphSize(), 48);
    EXPECT_EQ(image.ForegroundGlyphSize(), 36);
    EXPECT_EQ(image.GlyphMargins(), TBounds());
}

TEST(QuendraButton, BackgroundFollowsFillAndBorderSwitches)
{
    TQuendraButton button;
    button.resize(80, 30);
    button.SetBackgroundColor(0xFF0000FF);
    // Outline only: the middle stays clear, the edge takes the colour.
    EXPECT_NE(Pixel(button, 40, 15), QColor(0, 0, 255));
    // Row 0 at half the width is the top edge, well away from the corners.
    EXPECT_EQ(Pixel(button, 40, 0), QColor(0, 0, 255));
    button.SetShowFill(true);
    // With the border off, blue in the middle can come from the fill alone.
    button.SetShowBorder(false);
    EXPECT_EQ(Pixel(button, 40, 15), QColor(0, 0, 255));
}

TEST(QuendraButton, ImageButtonDrawsItsGlyphLayers)
{
    TQuendraImageButton button;
    button.resize(64, 64);
    // Colours given before the button is first drawn show when it is.
    button.SetBackgroundColor(0);
    // The two lower glyph layers are emptied so that the red centre pixel can come only from the
    // foreground glyph.
    button.SetBackGroundGlyph(QString());
    button.SetMiddleGlyph(QString());
    button.SetForegoundGlyph(QStringLiteral("p"));
    button.SetForegroundColor(0xFFFF0000);
    QImage picture = button.grab().toImage();
    EXPECT_EQ(picture.pixelColor(32, 32), QColor(255, 0, 0));
    // Without a background colour the corners stay clear; with one they take it.
    EXPECT_EQ(picture.pixelColor(1, 1), button.palette().color(QPalette::Window));
    button.SetBackgroundColor(0xFFD3D3D3);
    EXPECT_EQ(Pixel(button, 1, 1), QColor(0xD3, 0xD3, 0xD3));

    // A background glyph under a foreground glyph: a grey circle around a black sign.
    button.SetBackgroundColor(0);
    // The style leaves the background colour at the 0 set above, so grey here comes from the
    // glyph. The pixel at (20, 20) lies about 17 pixels from the centre (12 left, 12 up), beside
    // the black sign but still on the circle.
    StyleImageButtonCircle(&button);
    button.SetForegoundGlyph(QStringLiteral("c"));
    picture = button.grab().toImage();
    EXPECT_EQ(picture.pixelColor(32, 32), QColor(0, 0, 0));
    EXPECT_EQ(picture.pixelColor(20, 20), QColor(0xEE, 0xEE, 0xEE));
}

TEST(QuendraButton, SameGlyphMarginsChangeNothing)
{
    QWidget parent;
    auto* button = new TQuendraImageButton(&parent);
    (new QHBoxLayout(&parent))->addWidget(button);
    parent.show();
    // Delivers the layout requests that building and showing the window posted; otherwise they
    // would reach the filter and be counted.
    QApplication::processEvents();
    LayoutRequests requests;
    parent.installEventFilter(&requests);
    button->SetGlyphMargins(TBounds{0, 0, 0, 20});
    // The request is posted, not sent at once, so the count moves only when events run.
    QApplication::processEvents();
    EXPECT_EQ(requests.count, 1);
    button->SetGlyphMargins(TBounds{0, 0, 0, 20});
    QApplication::processEvents();
    EXPECT_EQ(requests.count, 1);
    // The fourth margin comes off the bottom: the rectangle still starts at 0, 0 and loses 20 of
    // its height.
    EXPECT_EQ(button->GlyphRect(), QRectF(0, 0, button->width(), button->height() - 20));
}

TEST(QuendraButton, ImageButtonStyles)
{
    using Style = void (*)(TQuendraImageButton*);
    // Each row gives what a property must hold after the style ran. 0x12345678, 11 and 12 are the
    // values set before it, so a row that repeats them says the style must not touch that
    // property: "action" keeps the sizes 11 and 12, while "dark" turns them into 48 and 32.
    const struct {
        const char* name;
        Style style;
        const char* background;
        TAlphaColor backgroundGlyphColor, middleGlyphColor, foregroundColor, textColor, backgroundColor;
        qreal backgroundSize, foregroundSize;
    } cases[] = {
        {"action", StyleImageButtonAction, "C", 0xFFD3D3D3, 0x12345678, 0xFF000000, 0x12345678, 0, 11, 12},
        {"dark", StyleImageButtonDark, "p", 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0, 48, 32},
        {"light", StyleImageButtonLight, "p", 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0x12345678, 48, 32},
        {"circle", StyleImageButtonCircle, "C", 0xFFEEEEEE, 0, 0xFF000000, 0xFF000000, 0x12345678, 48, 32},
    };
    for (const auto& c : cases) {
        // Values a style leaves alone keep what was there.
        TQuendraImageButton button;
        button.setText(QStringLiteral("Caption"));
        button.hide();
        button.SetMiddleGlyphColor(0x12345678);
        button.SetTextColor(0x12345678);
        button.SetBackgroundColor(0x12345678);
        button.SetBackgroundGlyphSize(11);
        button.SetForegroundGlyphSize(12);
        // Has to run after the setters above, or they would overwrite what the style did.
        c.style(&button);
        EXPECT_EQ(button.BackGroundGlyph(), QString::fromLatin1(c.background)) << c.name;
        EXPECT_EQ(button.BackgroundGlyphColor(), c.backgroundGlyphColor) << c.name;
        EXPECT_EQ(button.MiddleGlyphColor(), c.middleGlyphColor) << c.name;
        EXPECT_EQ(button.ForegroundColor(), c.foregroundColor) << c.name;
        EXPECT_EQ(button.TextColor(), c.textColor) << c.name;
        EXPECT_EQ(button.BackgroundColor(), c.backgroundColor) << c.name;
        EXPECT_EQ(button.BackgroundGlyphSize(), c.backgroundSize) << c.name;
        EXPECT_EQ(button.ForegroundGlyphSize(), c.foregroundSize) << c.name;
    }
    TQuendraImageButton action;
    action.setText(QStringLiteral("x"));
    StyleImageButtonAction(&action);
    EXPECT_TRUE(action.text().isEmpty());
    EXPECT_TRUE(action.MiddleGlyph().isEmpty());
    // This is the glyph a new button starts with, so the style must leave it alone while it clears
    // the caption and the middle glyph.
    EXPECT_EQ(action.ForegoundGlyph(), QStringLiteral("q"));
    // A widget without a parent starts hidden, so the style has to show it.
    EXPECT_FALSE(action.isHidden());
}

namespace {

// The darkest grey of a picture (0 black, 255 white).
int DarkestGrey(const QImage& picture)
{
    // Starts at white, so an empty picture gives 255 and a single dark pixel is enough to lower
    // the result.
    int darkest = 255;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            darkest = std::min(darkest, qGray(picture.pixel(x, y)));
    return darkest;
}

} // namespace

// A disabled button shows it: its black sign or caption fades to a light
// grey, not the dark grey that reads as a button to press.
TEST(QuendraButton, ADisabledButtonLooksDisabled)
{
    QWidget page;
    // The image button has no background colour of its own, so the page shows through it. A white
    // page keeps dark pixels in the grabbed area down to the button itself.
    page.setAutoFillBackground(true);
    QPalette white = page.palette();
    white.setColor(QPalette::Window, Qt::white);
    page.setPalette(white);
    page.resize(120, 60);
    auto* image = new TQuendraImageButton(&page); // the "..." beside a name field
    image->setGeometry(10, 10, 30, 30);
    StyleImageButtonAction(image);
    image->SetForegoundGlyph(QStringLiteral("#"));
    image->SetForegroundGlyphSize(24);
    auto* text = new TQuendraButton(&page);
    text->setGeometry(50, 10, 64, 40);
    text->setText(QStringLiteral("Done"));
    // This fill has a grey of 211, lighter than the 0x90 (144) limit below, so the caption decides
    // the result.
    text->SetBackgroundColor(0xFFD3D3D3);
    text->SetShowFill(true);
    for (QWidget* button : {static_cast<QWidget*>(image), static_cast<QWidget*>(text)}) {
        SCOPED_TRACE(button->metaObject()->className());
        // Geometry is in the page's coordinates, as the page's grab expects. The two buttons do
        // not overlap, so neither darkens the other's area.
        const QRect area(button->geometry());
        button->setEnabled(true);
        const int enabled = DarkestGrey(page.grab(area).toImage());
        button->setEnabled(false);
        const int disabled = DarkestGrey(page.grab(area).toImage());
        // Both limits are needed: the first proves that the sign or caption was drawn dark at all,
        // since a blank button would pass the second.
        EXPECT_LT(enabled, 0x40);
        EXPECT_GE(disabled, 0x90) << "enabled " << enabled;
    }
}
