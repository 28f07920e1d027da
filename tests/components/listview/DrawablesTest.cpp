/*
 * Tests the objects drawn inside a list row (glyph button, text button, text, image and accessory)
 * and the style resources they draw from. A typical drawing test attaches a drawable to a
 * TQXListItem, gives it a rectangle through LocalRect or CalculateLocalRect, renders it onto a
 * small white canvas and reads pixels back. FakeListHost, joined to the row by SetParent, supplies
 * style resources, selection alpha and edit state, and FakeTimerService lets a test move time on
 * by hand.
 */
#include "FakeListHost.h"
#include "FakeTimerService.h"

#include "components/listview/items/ListItemAccessory.h"
#include "components/listview/items/ListItemGlyphButton.h"
#include "components/listview/items/ListItemImage.h"
#include "components/listview/items/ListItemText.h"
#include "components/listview/items/ListItemTextButton.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage Canvas(int width = 200, int height = 60)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. White is also the value the tests read as nothing
    // drawn.
    image.fill(Qt::white);
    return image;
}

// Pixels whose colour is closer to Target than to white and black.
int CountPixelsLike(const QImage& image, QRgb target)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // A tolerance of 60 in each channel lets in the softened edges of letters: for a red
            // target (210, 40, 40) counts, but white does not, as its green is 255 away.
            if (std::abs(qRed(p) - qRed(target)) < 60 && std::abs(qGreen(p) - qGreen(target)) < 60
                && std::abs(qBlue(p) - qBlue(target)) < 60)
                ++count;
        }
    return count;
}

TEST(ListItemGlyphButton, TransitionWithTheClock)
{
    FakeTimerService clock;
    TQXListItem row;
    auto* button = new TQXListItemGlyphButton(&row);
    int changes = 0;
    button->OnChange = [&](TQXListItemObject*) { ++changes; };

    button->SetChecked(true);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(button->TransitionEnabled());
    // Ticks fall at 0.017, 0.034, 0.051 and 0.068, and the next is due at 0.085, so alpha still
    // shows the time of the fourth: 0.068 / 0.15 = 0.453.
    clock.Advance(0.075);
    EXPECT_NEAR(button->TransitionAlpha(), 0.068 / 0.15, 1e-6); // four 17 ms ticks
    // A second change restarts the timing from 1 toward unchecked; the running
    // timer keeps its beat (ticks at 0.085 and 0.102).
    button->SetChecked(false);
    clock.Advance(0.034);
    // The last tick is at 0.102, which is 0.027 after the reversal at 0.075, so alpha is 1 - 0.18
    // = 0.82.
    EXPECT_NEAR(button->TransitionAlpha(), 1 - 0.027 / 0.15, 1e-6);
    clock.Advance(1);
    EXPECT_FALSE(button->TransitionEnabled());
    EXPECT_FALSE(button->HasTransitionTimer());
    EXPECT_EQ(button->TransitionAlpha(), 0);
    EXPECT_EQ(clock.LiveTimers(), 0);

    button->SetChecked(true);
    clock.Advance(1);
    EXPECT_EQ(button->TransitionAlpha(), 1);
    EXPECT_FALSE(button->HasTransitionTimer());
    button->SetChecked(true); // same value: nothing
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(button->TransitionEnabled());
}

TEST(ListItemGlyphButton, WithoutATimerServiceEachTickStepsANinth)
{
    // The service is a global setting. The inner block destroys the row while no service is set,
    // before the old one is put back for the other tests.
    IQXTimerService* previous = SetQXTimerService(nullptr);
    {
        TQXListItem row;
        auto* button = new TQXListItemGlyphButton(&row);
        button->SetChecked(true);
        // No service drives the ticks, so the test calls them. With no clock to measure by, each
        // adds 1/9, and a reversal goes on from the present alpha and not from 1 as above.
        for (int i = 1; i <= 4; ++i)
            button->TransitionTimerTick();
        EXPECT_NEAR(button->TransitionAlpha(), 4.0 / 9, 1e-6);
        // Reversing steps down from where it is.
        button->SetChecked(false);
        button->TransitionTimerTick();
        EXPECT_NEAR(button->TransitionAlpha(), 3.0 / 9, 1e-6);
        // Three more steps reach 0 (a fourth at most, for the float remainder).
        for (int i = 0; i < 4 && button->TransitionEnabled(); ++i)
            button->TransitionTimerTick();
        EXPECT_FALSE(button->TransitionEnabled());
        EXPECT_EQ(button->TransitionAlpha(), 0);
    }
    SetQXTimerService(previous);
}

TEST(ListItemGlyphButton, ClickTogglesAndAsksForTheDeleteButton)
{
    FakeTimerService clock;
    FakeListHost host;
    TQXListItem row;
    row.SetParent(&host);
    auto* button = new TQXListItemGlyphButton(&row);
    button->SetButtonType(TQXGlyphButtonType::Delete);
    // The click toggles the button first, so the request that a Delete button sends to the host
    // carries the row and the new state, true.
    button->Click();
    EXPECT_TRUE(button->Checked());
    ASSERT_EQ(host.DeleteRequests.size(), 1u);
    EXPECT_EQ(host.DeleteRequests[0], std::make_pair(&row, true));

    host.DeleteEditMode = false; // acts as a check box
    button->Click();
    EXPECT_FALSE(button->Checked());
    EXPECT_EQ(host.DeleteRequests.size(), 1u);

    // Click-on-select buttons take no press; selecting the row clicks them.
    button->SetButtonType(TQXGlyphButtonType::Checkbox);
    button->SetClickOnSelect(true);
    // The press at (5, 5) is inside this rectangle, so the refused MouseDown below is due to
    // ClickOnSelect and not to a miss.
    button->LocalRect = QRectF(0, 0, 40, 40);
    EXPECT_TRUE(row.HasClickOnSelectItems());
    EXPECT_FALSE(row.MouseDown(TMouseButton::Left, {}, QPointF(5, 5)));
    row.MouseSelect();
    EXPECT_TRUE(button->Checked());

    button->SetData(QVariant(false));
    EXPECT_FALSE(button->Checked());
    button->SetData(QVariant(QStringLiteral("true")));
    EXPECT_TRUE(button->Checked());
}

TEST(ListItemDrawables, PixelSnapping)
{
    TQXListItem row;
    auto* button = new TQXListItemTextButton(&row);
    button->SetWidth(50);
    button->SetAlign(TQXListItemAlign::Center);
    // The top goes the same way as the left: 10.2 * 2 = 20.4, rounded to 20, is 10.0. Snapping to
    // whole device pixels moves the corner only; the width stays 50.
    button->CalculateLocalRect(QRectF(0.3, 10.2, 100.5, 44), 2, {});
    // Centre left 25.55 -> 51.1 device pixels -> 51 -> 25.5.
    EXPECT_DOUBLE_EQ(button->LocalRect.left(), 25.5);
    EXPECT_DOUBLE_EQ(button->LocalRect.top(), 10.0);
    EXPECT_DOUBLE_EQ(button->LocalRect.width(), 50);
}

TEST(ListItemDrawables, RenderPassCounts)
{
    TQXListItem row;
    auto* button = new TQXListItemTextButton(&row);
    EXPECT_EQ(button->GetRenderPassCount(), 0);
    button->SetText(QStringLiteral("Go"));
    // A caption adds a layer above the background, hence two passes. A count of 0 does not mean
    // that nothing is drawn: such objects still draw in pass 0.
    EXPECT_EQ(button->GetRenderPassCount(), 2);
    EXPECT_EQ((new TQXListItemText(&row))->GetRenderPassCount(), 0);
    EXPECT_EQ((new TQXListItemImage(&row))->GetRenderPassCount(), 0);
}

TEST(ListItemText, ShadowOnlyWithAlpha)
{
    // Both shadows are the same red and differ only in alpha, so the alpha alone decides whether
    // red appears.
    for (TAlphaColor shadow : {0x00FF0000u, 0xFFFF0000u}) {
        TQXListItem row;
        auto* text = new TQXListItemText(&row);
        text->SetText(QStringLiteral("WWWW"));
        text->SetFontSize(30);
        text->SetTextColor(0xFF000000);
        text->SetTextShadowColor(shadow);
        text->SetTextShadowOffset(QPointF(3, 3));
        text->CalculateLocalRect(QRectF(0, 0, 200, 60), 1, {});
        QImage image = Canvas();
        QPainter painter(&image);
        text->Render(painter, 0, {}, 1); // not its pass: nothing
        text->Render(painter, 0, {}, 0);
        // The painter must finish before the pixels are counted. The counts are loose, above 20,
        // as fonts differ between systems.
        painter.end();
        EXPECT_GT(CountPixelsLike(image, 0xFF000000), 20);
        if (qAlpha(shadow) == 0)
            EXPECT_EQ(CountPixelsLike(image, 0xFFFF0000), 0);
        else
            EXPECT_GT(CountPixelsLike(image, 0xFFFF0000), 20);
    }
}

TEST(ListItemText, LayoutRebuiltOnlyOnChange)
{
    FakeListHost host;
    TQXListItem row;
    row.SetParent(&host);
    auto* text = new TQXListItemText(&row);
    text->SetText(QStringLiteral("Kitchen"));
    text->SetFontSize(14);
    text->CalculateLocalRect(QRectF(0, 0, 200, 44), 1, {});
    QImage image = Canvas();
    QPainter painter(&image);
    text->Render(painter, 0, {}, 0);
    text->Render(painter, 0, {}, 0);
    // Two renders, one build: the layout is kept until something it depends on changes, here the
    // rectangle and then the colours.
    EXPECT_EQ(text->TextLayout()->BuildCount(), 1);
    text->CalculateLocalRect(QRectF(0, 0, 150, 44), 1, {}); // narrower rectangle
    text->Render(painter, 0, {}, 0);
    EXPECT_EQ(text->TextLayout()->BuildCount(), 2);
    // Half selected: the colour is between the normal and the selected one.
    host.SelectionAlpha[&row] = 0.5;
    text->SetTextColor(0xFF000000);
    text->SetSelectedTextColor(0xFFFFFFFF);
    text->Render(painter, 0, TQXListItemDrawState::Selected, 0);
    EXPECT_EQ(text->TextLayout()->Color, 0xFF808080u);
    EXPECT_EQ(text->TextLayout()->BuildCount(), 3);
}

TEST(ListItemText, StyleValuesByPurpose)
{
    FakeListHost host;
    TQXListItem header;
    header.SetPurpose(TQXListItemPurpose::Header);
    header.SetParent(&host);
    auto* title = new TQXListItemText(&header);
    EXPECT_EQ(title->TextColor(), host.Resources.HeaderTextColor);
    EXPECT_EQ(title->TextVertAlign(), TTextAlign::Center);

    TQXListItem row;
    row.SetParent(&host);
    auto* detail = new TQXListItemText(&row);
    EXPECT_EQ(detail->TextColor(), host.Resources.DefaultTextColor);
    detail->SetIsDetailText(true);
    EXPECT_EQ(detail->TextColor(), host.Resources.DetailTextColor);
    EXPECT_EQ(detail->Font(), host.Resources.DetailTextFont);

    // A style colour of 0 keeps the object's own colour.
    host.Resources.DefaultTextColor = 0;
    // Made after the resource was changed, so that no colour taken from the style earlier can show
    // through.
    auto* own = new TQXListItemText(&row);
    EXPECT_EQ(own->TextColor(), 0xFF000000u);
}

TEST(ListItemStyleResources, MissingResourcesKeepDefaults)
{
    TQXListItemStyleResources resources;
    const QFont before = resources.DefaultTextFont;
    resources.ApplyStyle(TQXListStyle());
    EXPECT_EQ(resources.HeaderTextColor, 0xFFFFFFFFu);
    EXPECT_EQ(resources.ButtonTextPressedColor, 0xFF000000u);
    EXPECT_EQ(resources.ScrollingStretchGlowColor, 0xFF87C3DCu);
    EXPECT_EQ(resources.PullRefreshStrokeColor, 0xFF008CBBu);
    EXPECT_EQ(resources.DefaultTextFont, before);
    EXPECT_EQ(resources.AccessoryImages[0].Normal, nullptr);

    // A colour may come from a text object; a picture only from a style object.
    TQXListStyle style;
    style.AddText(QStringLiteral("foreground"), MakeListFont(QStringLiteral("Helvetica"), 20), 0xFF112233);
    style.AddColor(QStringLiteral("button"), 0xFF445566);
    resources.ApplyStyle(style);
    EXPECT_EQ(resources.DefaultTextColor, 0xFF112233u);
    // The name exists in this style, but as a colour, and a colour is not turned into a picture.
    EXPECT_EQ(resources.ButtonNormalStyleImage.Normal, nullptr);

    resources.ApplyStyle(DefaultListStyle());
    for (const auto& images : resources.AccessoryImages) {
        EXPECT_NE(images.Normal, nullptr);
        EXPECT_NE(images.Selected, nullptr);
    }
    EXPECT_NE(resources.ButtonDeleteItemStyleImage.Pressed, nullptr);
    EXPECT_NE(resources.ButtonCheckboxStyleImage.Pressed, nullptr);
}

// One row of the image table. srcRect is the part of the bitmap asked for, with {} for the whole;
// local is the drawable's rectangle; source and destination are the expected results.
struct ImageCase {
    const char* name;
    TQXImageScalingMode mode;
    QSize bitmap;
    QRectF srcRect;
    QRectF local;
    QRectF source;
    QRectF destination;
};

TEST(ListItemImage, DestinationTable)
{
    // Aspect: 100 x 50 is scaled by 0.4 to 40 x 20 and starts (40 - 20) / 2 = 10 from the top. In
    // the narrow case only the horizontal range is replaced, by 0 to 100; the vertical 5 and 20
    // stay. Original puts 20 x 10 at (40 - 20) / 2 = 10 and (40 - 10) / 2 = 15, and takes a 40 x
    // 40 piece from the top left of a larger picture.
    const ImageCase cases[] = {
        {"aspect: wide picture in a square, centred",
         TQXImageScalingMode::StretchWithAspect,
         {100, 50},
         {},
         {0, 0, 40, 40},
         {0, 0, 100, 50},
         {0, 10, 40, 20}},
        {"source narrower than 1 uses the whole width",
         TQXImageScalingMode::Stretch,
         {100, 50},
         {10, 5, 0.5, 20},
         {0, 0, 40, 40},
         {0, 5, 100, 20},
         {0, 0, 40, 40}},
        {"source rectangle",
         TQXImageScalingMode::Stretch,
         {100, 50},
         {10, 5, 30, 20},
         {0, 0, 40, 40},
         {10, 5, 30, 20},
         {0, 0, 40, 40}},
        {"original: a smaller picture is centred unscaled",
         TQXImageScalingMode::Original,
         {20, 10},
         {},
         {0, 0, 40, 40},
         {0, 0, 20, 10},
         {10, 15, 20, 10}},
        {"original: a larger picture is cut, not scaled",
         TQXImageScalingMode::Original,
         {100, 50},
         {},
         {0, 0, 40, 40},
         {0, 0, 40, 40},
         {0, 0, 40, 40}},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TQXListItem row;
        auto* image = new TQXListItemImage(&row);
        image->SetOwnsBitmap(true);
        QImage bitmap(c.bitmap, QImage::Format_ARGB32);
        bitmap.fill(Qt::red);
        image->SetBitmap(&bitmap);
        image->SetScalingMode(c.mode);
        image->SetSrcRect(c.srcRect);
        image->LocalRect = c.local;
        QRectF source, destination;
        ASSERT_TRUE(image->GetDrawRects(source, destination));
        EXPECT_EQ(source, c.source);
        EXPECT_EQ(destination, c.destination);
    }
}

TEST(ListItemImage, OwnedAndReferencedBitmaps)
{
    TQXListItem row;
    auto* image = new TQXListItemImage(&row);
    QRectF source, destination;
    EXPECT_FALSE(image->GetDrawRects(source, destination));
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    // Until ownership is taken the image keeps only this address, so the caller's picture has to
    // stay alive.
    image->SetBitmap(&picture); // by reference
    EXPECT_EQ(image->Bitmap(), &picture);
    image->SetOwnsBitmap(true); // moved into an owned copy
    EXPECT_NE(image->Bitmap(), &picture);
    EXPECT_EQ(image->Bitmap()->size(), QSize(10, 10));
    image->SetOwnsBitmap(false);
    EXPECT_EQ(image->Bitmap()->size(), QSize(10, 10));

    // Drawn into its rectangle.
    image->LocalRect = QRectF(0, 0, 40, 40);
    QImage canvas = Canvas(40, 40);
    QPainter painter(&canvas);
    image->Render(painter, 0, {}, 0);
    painter.end();
    // The centre is blue whether the picture is stretched or drawn unscaled from 15 to 25.
    EXPECT_EQ(canvas.pixel(20, 20), qRgb(0, 0, 255));
}

TEST(ListItemAccessory, CrossFadesWhenSelectedAndHidesWhenDeleting)
{
    TQXListStyle style;
    style.AddStyleObject(
        QStringLiteral("accessorymore"),
        std::make_shared<TQXStyleObject>([](QPainter& p, const QRectF& r, TAlphaColor) { p.fillRect(r, Qt::red); }));
    style.AddStyleObject(
        QStringLiteral("accessorymoreselected"),
        std::make_shared<TQXStyleObject>([](QPainter& p, const QRectF& r, TAlphaColor) { p.fillRect(r, Qt::blue); }));
    FakeListHost host(&style);
    TQXListItem row;
    row.SetParent(&host);
    auto* accessory = new TQXListItemAccessory(&row);
    accessory->LocalRect = QRectF(0, 0, 10, 10);

    // Each call paints on a new white canvas, so nothing is left from the previous state and white
    // means that the accessory drew nothing.
    auto paint = [&](TQXListItemDrawStates states) {
        QImage canvas = Canvas(10, 10);
        QPainter painter(&canvas);
        accessory->Render(painter, 0, states, 0);
        painter.end();
        return canvas.pixel(5, 5);
    };
    EXPECT_EQ(paint({}), qRgb(255, 0, 0));
    host.SelectionAlpha[&row] = 1;
    EXPECT_EQ(paint(TQXListItemDrawState::Selected), qRgb(0, 0, 255));
    EXPECT_EQ(paint(TQXListItemDrawState::Deleting), qRgb(255, 255, 255));
    host.EditAlpha = 0.5; // faded out at half the edit transition
    EXPECT_EQ(paint(TQXListItemDrawState::EditMode), qRgb(255, 255, 255));
}

TEST(ListItemTextButton, DrawsOnlyItsBackgroundWithoutText)
{
    TQXListStyle style;
    style.AddStyleObject(QStringLiteral("button"),
                         std::make_shared<TQXStyleObject>([](QPainter& p, const QRectF& r, TAlphaColor tint) {
                             // A tint of 0 means none, so green on the canvas shows that the
                             // background was painted untinted.
                             p.fillRect(r, QColor::fromRgba(tint ? tint : 0xFF00FF00));
                         }));
    FakeListHost host(&style);
    TQXListItem row;
    row.SetParent(&host);
    auto* button = new TQXListItemTextButton(&row);
    button->LocalRect = QRectF(0, 0, 20, 20);
    QImage canvas = Canvas(20, 20);
    QPainter painter(&canvas);
    button->Render(painter, 0, {}, 0);
    button->Render(painter, 0, {}, 1);
    painter.end();
    EXPECT_EQ(canvas.pixel(10, 10), qRgb(0, 255, 0));
    // Without a caption no layout is made, even after both passes have run.
    EXPECT_EQ(button->TextLayout(), nullptr);

    // The edit-mode transition makes a text button unpressable and fades it out.
    host.EditAlpha = 0.5;
    EXPECT_FALSE(button->CanPress());
}

} // namespace
