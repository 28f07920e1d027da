/*
 * Tests the drawables of a row one at a time, without a real list: tag placement, the handover of
 * instance data, button presses, creation through an object appearance, and the painted
 * background. An object appearance creates its drawable inside a row under its own name; the
 * drawable then receives its data through TakeDataObject, and presses or painting depend on that
 * data. Two small row appearances act as owners, because creation depends on the owner's kind.
 */
#include "components/listview/appearances/ProgramListItemObjects.h"
#include "FakeListHost.h"
#include "components/listview/ComponentExceptions.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/appearances/ItemAppearances.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A row appearance of the program (may own the program's objects), or of another kind.
class FakeProgramRow : public TQXItemAppearanceObjects, public IQXProgramRowAppearance {
public:
    bool AcceptsTags() const override { return Tags; }
    // Public so that a test can turn tags off; creating a tag strip for a row with tag data then
    // fails.
    bool Tags = true;
};
// Does not implement IQXProgramRowAppearance, which is what makes CreateObject throw for it.
class OtherRow : public TQXItemAppearanceObjects { };

std::unique_ptr<QObject> ButtonData(bool visible)
{
    auto data = std::make_unique<TQXActionButtonInstanceData>();
    data->Visible = visible;
    data->BackgroundGlyph = QStringLiteral("C");
    data->ForegroundGlyph = QStringLiteral("q");
    data->BackgroundGlyphColor = 0xFFEEEEEE;
    data->ForegroundGlyphColor = 0xFF000000;
    return data;
}

// Presses and releases at the same point, which makes a full click if the button accepts it.
void Press(TQXListItemObject& object, QPointF at)
{
    object.MouseDown(TMouseButton::Left, {}, at);
    object.MouseUp(TMouseButton::Left, {}, at);
}

} // namespace

TEST(ProgramListItemObjects, TagPlacement)
{
    using A = TTextAlign;
    // The vectors run in parallel, one entry per tag. In the first case the texts start at 6, at 6
    // + 30 + 8 = 44 and at 44 + 40 + 8 = 92. With a radius of 2, the first trailing text starts at
    // 300 - 2 - 40 = 258 and its chip at 256; the next chip ends at 248, so its text starts at 248
    // - 2 - 20 = 226.
    const struct {
        const char* name;
        std::vector<A> aligns;
        std::vector<double> widths;
        double gap, radius, right;
        std::vector<double> textX; // -1: not drawn
    } cases[] = {
        {"three leading", {A::Leading, A::Leading, A::Leading}, {30, 40, 50}, 8, 0, 400, {6, 44, 92}},
        {"trailing with a radius", {A::Trailing, A::Trailing}, {40, 20}, 8, 2, 300, {258, 226}},
        {"center skipped, sides apart", {A::Leading, A::Center, A::Trailing}, {30, 30, 30}, 8, 0, 300, {6, -1, 270}},
        {"no room left", {A::Leading, A::Leading, A::Trailing}, {100, 30, 30}, 0, 0, 107, {6, -1, 77}},
    };
    // In the last case the first text ends at 106, which leaves 1 of the 107 for the second, so
    // that one is not drawn. The trailing tag still lands at 107 - 30 = 77, because the two sides
    // are filled independently.
    for (const auto& c : cases) {
        const auto placed = PlaceTags(
            0, c.right, c.aligns,
            [&](std::size_t i, double) {
                return TQXTagExtent{c.widths[i], false};
            },
            c.gap, c.radius);
        for (std::size_t i = 0; i < c.aligns.size(); ++i)
            EXPECT_EQ(placed[i].Drawn ? placed[i].TextX : -1, c.textX[i]) << c.name << " #" << i;
    }
    // The trailing chip runs from 256 to 300 before it grows; the next one ends 8 further left.
    const auto placed = PlaceTags(
        0, 300, {A::Trailing, A::Trailing},
        [](std::size_t, double) {
            return TQXTagExtent{40, false};
        },
        8, 2);
    // The chip is the text plus the radius on both sides: 300 - 40 - 2 * 2 = 256.
    EXPECT_EQ(placed[0].ChipLeft, 256);
    EXPECT_EQ(placed[0].ChipRight, 300);
    EXPECT_EQ(placed[1].ChipRight, 248);
}

TEST(ProgramListItemObjects, TagStripTakesOverItsList)
{
    TQXListItemTag tag;
    std::unique_ptr<QObject> none;
    tag.TakeDataObject(none); // nothing to clear: no failure
    EXPECT_EQ(tag.InstanceData(), nullptr);

    auto list = std::make_unique<TQXTagInstanceDataList>();
    // Kept to check identity later, since the smart pointer gives the list up.
    auto* given = list.get();
    std::unique_ptr<QObject> value = std::move(list);
    tag.TakeDataObject(value);
    EXPECT_EQ(tag.InstanceData(), given);
    EXPECT_EQ(value, nullptr);
    std::unique_ptr<QObject> other = ButtonData(true); // another kind: ignored, left with the caller
    tag.TakeDataObject(other);
    EXPECT_EQ(tag.InstanceData(), given);
    EXPECT_NE(other, nullptr);
    // An empty pointer clears the list held, whereas the object of the wrong kind above left it in
    // place.
    tag.TakeDataObject(none);
    EXPECT_EQ(tag.InstanceData(), nullptr);
}

TEST(ProgramListItemObjects, ActionButtonClicksReachTheAppearance)
{
    FakeProgramRow row;
    auto appearance = TQXObjectAppearance::New<TQXActionButtonObjectAppearance>(&row);
    appearance->Name = QStringLiteral("ButtonRight");
    appearance->SetVisible(true);
    appearance->SetWidth(40);
    appearance->SetHeight(40);
    std::vector<TQXListItemObject*> clicks;
    appearance->OnClick = [&](TQXListItemObject* sender) { clicks.push_back(sender); };

    // Declared after the appearance and so destroyed before it, which matters because the button
    // created in it points at the appearance's data.
    TQXListViewItem item;
    appearance->CreateObject(item);
    auto* button = item.Objects()->FindObjectT<TQXListItemActionButton>(QStringLiteral("ButtonRight"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->AppearanceData(), appearance->AppearanceData());
    // Set by hand, as no layout runs here. It spans 10 to 50 both ways, so 30, 30 is its centre
    // and 80, 30 misses it.
    button->LocalRect = QRectF(10, 10, 40, 40);

    Press(*button, {30, 30}); // no instance data: nothing to press
    std::unique_ptr<QObject> hidden = ButtonData(false);
    button->TakeDataObject(hidden);
    Press(*button, {30, 30}); // hidden through its data: refuses presses
    EXPECT_TRUE(clicks.empty());
    std::unique_ptr<QObject> shown = ButtonData(true);
    button->TakeDataObject(shown);
    Press(*button, {30, 30});
    Press(*button, {80, 30}); // outside
    // Four presses leave one entry: only the press inside the rectangle with visible data counts.
    EXPECT_EQ(clicks, (std::vector<TQXListItemObject*>{button}));
}

TEST(ProgramListItemObjects, ObjectAppearancesBelongToProgramRows)
{
    TQXListViewItem item;
    OtherRow other;
    auto background = TQXObjectAppearance::New<TQXBackgroundObjectAppearance>(&other);
    background->Name = QStringLiteral("Background");
    EXPECT_THROW(background->CreateObject(item), EAssertionFailed);

    // A row appearance that takes no tags: the tag strip fails only when the row has tag data.
    FakeProgramRow row;
    row.Tags = false;
    auto tags = TQXObjectAppearance::New<TQXTagObjectAppearance>(&row);
    tags->Name = QStringLiteral("TagObject");
    EXPECT_NO_THROW(tags->CreateObject(item));
    // The key equals the appearance's Name, which ties the data to the strip. The call that passed
    // just above now has to throw.
    item.SetData(QStringLiteral("TagObject"), QStringLiteral("x"));
    EXPECT_THROW(tags->CreateObject(item), EAssertionFailed);
}

TEST(ProgramListItemObjects, BackgroundBlendsTowardTheSelection)
{
    FakeListHost host;
    TQXListItem row;
    row.SetParent(&host);
    auto* background = new TQXListItemBackground(&row);
    TQXBackgroundAppearanceData look;
    background->SetAppearanceData(&look);
    auto data = std::make_unique<TQXBackgroundInstanceData>();
    data->Color = 0xFF000000;
    data->SelectedColor = 0xFFC8C8C8;
    data->borderColor = 0xFFFF0000;
    data->borderSelectedColor = 0xFF0000FF;
    data->borderSides = sideBottom;
    std::unique_ptr<QObject> value = std::move(data);
    background->TakeDataObject(value);
    // The host keeps the selection strength per row, so the row needs its parent set for the
    // background to find this 0.5.
    host.SelectionAlpha[&row] = 0.5;
    background->CalculateLocalRect(QRectF(20, 0, 100, 40), 1, {});
    EXPECT_EQ(background->LocalRect, QRectF(0, 0, 320, 40)); // the list's whole width

    // As large as LocalRect, so pixel positions match the drawable's own coordinates.
    QImage image(320, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        background->Render(painter, 0, TQXListItemDrawState::Selected, 0);
    }
    // 0xC8 is 200, so halfway from black gives 100 in each channel. The check at y = 39 reads the
    // last of the 40 pixel lines, where the bottom border lies, and its colours blend by the same
    // 0.5.
    EXPECT_EQ(image.pixelColor(100, 10), QColor(100, 100, 100));
    EXPECT_EQ(image.pixelColor(100, 39), QColor::fromRgba(InterpolateColor(0xFFFF0000, 0xFF0000FF, 0.5)));
    {
        QPainter painter(&image);
        // The host still reports 0.5 for this row, but without the Selected state the plain Color
        // applies. It is opaque, so it covers the first result without a new fill.
        background->Render(painter, 0, {}, 0); // not selected
    }
    EXPECT_EQ(image.pixelColor(100, 10), QColor(0, 0, 0));
}
