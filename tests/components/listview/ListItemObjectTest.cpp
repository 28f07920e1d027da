/*
 * Checks the layout, input, lookup, ownership and repaint rules of row objects on a plain
 * TQXListItem, with no list view and no painting. Objects are created on a row and driven
 * directly: a test sets properties, calls CalculateLocalRect or a mouse method, then reads back
 * LocalRect or a flag. Where a rule depends on the list's state, a FakeListHost becomes the row's
 * parent first, and its fields supply the offsets, alphas and client rectangle the layout uses.
 * The last tests cover free helpers for fading, colour blending and scaling mode names.
 */
#include "FakeListHost.h"

#include "components/listview/ComponentExceptions.h"
#include "components/listview/items/ListItemAccessory.h"
#include "components/listview/items/ListItemText.h"

#include <gtest/gtest.h>

namespace {

// A drawable that draws nothing: the base rules alone.
class PlainObject : public TQXListItemObject {
public:
    using TQXListItemObject::TQXListItemObject;
    void Render(QPainter&, int, TQXListItemDrawStates, int) override { }
};

// Adds an empty Render to the simple control, leaving hit testing and press handling to the base
// class.
class PlainControl : public TQXListItemSimpleControl {
public:
    using TQXListItemSimpleControl::TQXListItemSimpleControl;
    void Render(QPainter&, int, TQXListItemDrawStates, int) override { }
};

struct PlaceCase {
    const char* name;
    float width;
    TQXListItemAlign align;
    QPointF offset;
    // Expected horizontal edges for a row spanning 0..100; the vertical ones follow from the
    // offset in the loop.
    double left, right;
};

TEST(ListItemObject, PlacementTable)
{
    // Alignment is resolved first and the offset added afterwards: 40 centred in 100 gives 30..70,
    // and an offset of 5 makes that 35..75. An offset shifts a filling object without shrinking
    // it, so 0..100 becomes 7..107.
    const PlaceCase cases[] = {
        {"width 0 fills", 0, TQXListItemAlign::Leading, {}, 0, 100},
        {"width of the row fills", 100, TQXListItemAlign::Center, {}, 0, 100},
        {"leading", 40, TQXListItemAlign::Leading, {}, 0, 40},
        {"center 40 in 0..100", 40, TQXListItemAlign::Center, {}, 30, 70},
        {"trailing", 40, TQXListItemAlign::Trailing, {}, 60, 100},
        {"offset moves a filling object", 0, TQXListItemAlign::Leading, {7, 3}, 7, 107},
        {"offset moves a centred object", 40, TQXListItemAlign::Center, {5, 0}, 35, 75},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TQXListItem row;
        auto* object = new PlainObject(&row);
        object->SetWidth(c.width);
        object->SetAlign(c.align);
        object->SetPlaceOffset(c.offset);
        // The row starts at y 10, so a result that ignored the rectangle's top would fail. No
        // height is set, and the full 44 is expected.
        object->CalculateLocalRect(QRectF(0, 10, 100, 44), 1, {});
        EXPECT_DOUBLE_EQ(object->LocalRect.left(), c.left);
        EXPECT_DOUBLE_EQ(object->LocalRect.right(), c.right);
        EXPECT_DOUBLE_EQ(object->LocalRect.top(), 10 + c.offset.y());
        EXPECT_DOUBLE_EQ(object->LocalRect.height(), 44);
    }
}

TEST(ListItemObject, SizesAndOpacityAreClamped)
{
    TQXListItem row;
    auto* object = new PlainObject(&row);
    // Negative sizes become 0, and a width of 0 means filling the row, as the placement table
    // shows.
    object->SetWidth(-5);
    object->SetHeight(-1);
    object->SetOpacity(1.5f);
    EXPECT_EQ(object->Width(), 0);
    EXPECT_EQ(object->Height(), 0);
    EXPECT_EQ(object->Opacity(), 1);
    row.SetHeight(-3);
    EXPECT_EQ(row.Height(), 0);
}

TEST(ListItemText, EditModeAndDeleteAdjustments)
{
    // Declared before the row, so the row is destroyed while its parent still exists.
    FakeListHost host;
    host.EditOffset = 40;
    host.EditAlpha = 0.5;
    host.ClientRect = QRectF(0, 0, 110, 400);
    host.DeleteCutoff = 80;
    TQXListItem row;
    row.SetParent(&host);
    auto* main = new TQXListItemText(&row);
    auto* detail = new TQXListItemText(&row);
    detail->SetIsDetailText(true);
    const QRectF dest(10, 0, 100, 44); // 10..110

    // The shift is offset times alpha, 40 * 0.5 = 20. The main text goes from 10..110 to 30..110,
    // while the detail line would reach 130 but stops at the client rectangle's right edge, 110.
    main->CalculateLocalRect(dest, 1, TQXListItemDrawState::EditMode);
    detail->CalculateLocalRect(dest, 1, TQXListItemDrawState::EditMode);
    // The main text loses 20 on the left; the detail line moves by 20 and is cut at the list's edge.
    EXPECT_DOUBLE_EQ(main->LocalRect.left(), 30);
    EXPECT_DOUBLE_EQ(main->LocalRect.right(), 110);
    EXPECT_DOUBLE_EQ(detail->LocalRect.left(), 30);
    EXPECT_DOUBLE_EQ(detail->LocalRect.right(), 110);

    // With the client edge at 200 nothing is cut, and the detail line keeps its full width at
    // 30..130.
    host.ClientRect = QRectF(0, 0, 200, 400);
    detail->CalculateLocalRect(dest, 1, TQXListItemDrawState::EditMode);
    EXPECT_DOUBLE_EQ(detail->LocalRect.right(), 130);

    // The state flags choose the adjustment: EditAlpha is still 0.5, but without EditMode the left
    // edge stays at 10. The right edge is pulled in from 110 to the cutoff at 80.
    main->CalculateLocalRect(dest, 1, TQXListItemDrawState::Deleting);
    EXPECT_DOUBLE_EQ(main->LocalRect.left(), 10);
    EXPECT_DOUBLE_EQ(main->LocalRect.right(), 80);

    // A row outside a list view uses the base rule alone.
    TQXListItem loose;
    auto* text = new TQXListItemText(&loose);
    text->CalculateLocalRect(dest, 1, TQXListItemDrawState::EditMode | TQXListItemDrawState::Deleting);
    EXPECT_EQ(text->LocalRect, dest);
}

TEST(ListItemAccessory, MovesWholeInEditMode)
{
    FakeListHost host;
    host.EditOffset = 30;
    host.EditAlpha = 1;
    TQXListItem row;
    row.SetParent(&host);
    auto* accessory = new TQXListItemAccessory(&row);
    accessory->SetWidth(20);
    accessory->SetAlign(TQXListItemAlign::Trailing);
    // Trailing placement gives 80..100, and the full offset of 30 then moves it to 110..130. It
    // keeps its width of 20 even beyond the row's right edge.
    accessory->CalculateLocalRect(QRectF(0, 0, 100, 44), 1, TQXListItemDrawState::EditMode);
    EXPECT_DOUBLE_EQ(accessory->LocalRect.left(), 110);
    EXPECT_DOUBLE_EQ(accessory->LocalRect.right(), 130);
}

TEST(ListItemSimpleControl, HitAndPressTable)
{
    TQXListItem row;
    auto* control = new PlainControl(&row);
    // Set directly, so hit testing is checked without a layout pass.
    control->LocalRect = QRectF(0, 0, 10, 10);
    control->SetTouchExpand(5);
    struct {
        double x;
        // Expanding 0..10 by 5 gives -5..15, with the left edge counted as inside and the right
        // edge as outside.
        bool inside;
    } hits[] = {{-5, true}, {14.9, true}, {15, false}, {-5.1, false}};
    for (const auto& hit : hits)
        EXPECT_EQ(control->PointInLocalRect(QPointF(hit.x, 5)), hit.inside) << hit.x;

    int clicks = 0;
    control->OnClick = [&](TQXListItemObject*) { ++clicks; };
    // The result tells whether the press was taken. A right button and a disabled control both
    // refuse it and must leave Pressed unset.
    EXPECT_FALSE(control->MouseDown(TMouseButton::Right, {}, QPointF(5, 5)));
    EXPECT_FALSE(control->Pressed());
    control->SetEnabled(false);
    EXPECT_FALSE(control->MouseDown(TMouseButton::Left, {}, QPointF(5, 5)));
    EXPECT_FALSE(control->Pressed());
    control->SetEnabled(true);

    // Pressed, dragged outside, released: no click.
    EXPECT_TRUE(control->MouseDown(TMouseButton::Left, {}, QPointF(5, 5)));
    EXPECT_TRUE(control->Pressed());
    control->MouseMove({}, QPointF(40, 5));
    control->MouseUp(TMouseButton::Left, {}, QPointF(40, 5));
    EXPECT_FALSE(control->Pressed());
    EXPECT_EQ(clicks, 0);

    // Pressed and released inside: one click.
    EXPECT_TRUE(row.MouseDown(TMouseButton::Left, {}, QPointF(5, 5)));
    // Goes through the row this time, which has to pass the events on to its object.
    row.MouseUp(TMouseButton::Left, {}, QPointF(5, 5));
    EXPECT_EQ(clicks, 1);

    // An invisible object is not asked.
    control->SetVisible(false);
    EXPECT_FALSE(row.MouseDown(TMouseButton::Left, {}, QPointF(5, 5)));
}

TEST(ListItemObjects, LookupByName)
{
    TQXListItem row;
    auto* text = new TQXListItemText(&row);
    text->Name = QStringLiteral("T");
    EXPECT_EQ(row.Objects()->FindObject(QStringLiteral("T")), text);
    // Names are compared with regard to case.
    EXPECT_EQ(row.Objects()->FindObject(QStringLiteral("t")), nullptr);
    EXPECT_EQ(row.Objects()->FindObjectT<TQXListItemText>(QStringLiteral("T")), text);
    // The name matches but the type does not, and the typed lookup answers null rather than the
    // object.
    EXPECT_EQ(row.Objects()->FindObjectT<TQXListItemAccessory>(QStringLiteral("T")), nullptr);
    // Caught by hand because the message is checked as well as the type; FAIL covers the case
    // where nothing is thrown.
    try {
        row.Objects()->ObjectByName(QStringLiteral("t"));
        FAIL() << "no error";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Item not found"));
    }
    // The row holds one object, so 0 is the sole valid index and 1 is the first past the end.
    EXPECT_THROW(row.Objects()->GetObject(1), EArgumentOutOfRangeException);
    EXPECT_THROW(row.Objects()->GetObject(-1), EArgumentOutOfRangeException);
}

TEST(ListItemObjects, OwnerMovesWithoutFreeing)
{
    TQXListItem first, second;
    auto* object = new PlainObject(&first);
    auto* other = new PlainObject(&first);
    // Setting a new owner takes the object out of the first row's list and adds it to the
    // second's.
    object->SetOwner(&second);
    EXPECT_EQ(first.Count(), 1);
    EXPECT_EQ(second.Count(), 1);
    EXPECT_EQ(object->Owner(), &second);
    // Deleting an owned object directly takes it out of its row.
    delete other;
    EXPECT_EQ(first.Count(), 0);
    // Without an owner the object belongs to the caller, hence the delete at the end.
    object->SetOwner(nullptr);
    EXPECT_EQ(second.Count(), 0);
    delete object;
}

TEST(ListItemObject, UpdatesBatchRepaints)
{
    FakeListHost host;
    TQXListItem row;
    row.SetParent(&host);
    auto* object = new PlainObject(&row);
    // An unmatched call must not upset the count that the nested updates below depend on. The zero
    // also shows that attaching the parent and creating the object asked for no repaint.
    object->EndUpdate(); // without BeginUpdate: nothing
    EXPECT_EQ(host.Repaints, 0);
    object->BeginUpdate();
    object->BeginUpdate();
    object->SetWidth(10);
    object->SetOpacity(0.5f);
    object->SetPlaceOffset(QPointF(1, 1));
    // Closes the inner level only, so the three changes stay pending until the outer EndUpdate
    // turns them into one repaint.
    object->EndUpdate();
    EXPECT_EQ(host.Repaints, 0);
    object->EndUpdate();
    EXPECT_EQ(host.Repaints, 1);

    // A batch on the row also holds back its objects' repaints: two changes add one to the total.
    row.BeginUpdate();
    object->SetWidth(20);
    object->SetAlign(TQXListItemAlign::Trailing);
    row.EndUpdate();
    EXPECT_EQ(host.Repaints, 2);
}

TEST(ListItemObject, OpacityAndControllerAnswersWithoutAListView)
{
    BareParent parent;
    TQXListItem row;
    row.SetParent(&parent);
    auto* object = new PlainObject(&row);
    object->SetOpacity(0.5f);
    // The object's own opacity is multiplied by its parent's, 0.5 * 0.5.
    EXPECT_DOUBLE_EQ(object->GetAbsoluteOpacity(), 0.25);
    EXPECT_EQ(object->GetStyleResources(), nullptr);
    EXPECT_EQ(GetRowSelectionAlpha(&row), 0);
    EXPECT_EQ(GetRowSelectionAlpha(nullptr), 0);
    EXPECT_EQ(GetDeleteFadeFactor(&parent), 1);

    FakeListHost host;
    // The results fit 1 - 2 * alpha held at 0 or above: 0.25 gives 0.5, and 0.8 would give -0.6.
    // For 0.005 that would be 0.99, but exactly 1 is expected, so a tiny alpha counts as no fade.
    host.DeleteAlpha = 0.25;
    EXPECT_DOUBLE_EQ(GetDeleteFadeFactor(&host), 0.5);
    host.DeleteAlpha = 0.8;
    EXPECT_DOUBLE_EQ(GetDeleteFadeFactor(&host), 0);
    host.DeleteAlpha = 0.005;
    EXPECT_DOUBLE_EQ(GetDeleteFadeFactor(&host), 1);
}

// Each channel is blended by itself, and rounding applies to the scaled difference, not to the
// sum. From 255 to 0 at 0.5, -127.5 becomes -128 and leaves 127, or 7F; rounding the sum 127.5 to
// even would give 80 instead.
TEST(ListItemTypes, InterpolateColorTable)
{
    struct {
        TAlphaColor from, to;
        double progress;
        TAlphaColor expected;
    } cases[] = {
        {0xFF000000, 0xFFFFFFFF, 0, 0xFF000000},    {0xFF000000, 0xFFFFFFFF, 1, 0xFFFFFFFF},
        {0xFF000000, 0xFFFFFFFF, 0.5, 0xFF808080}, // 127.5 rounds to the even 128
        {0xFFFFFFFF, 0xFF000000, 0.5, 0xFF7F7F7F}, // -127.5 rounds to the even -128
        {0x00000000, 0x02020202, 0.25, 0x00000000}, // 0.5 rounds to the even 0
        {0x10203040, 0x10203040, 0.7, 0x10203040},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InterpolateColor(c.from, c.to, c.progress), c.expected) << std::hex << c.from << "->" << c.to;
}

// Names are accepted with or without the sm prefix, but a wrong case yields an empty result
// instead of a default mode.
TEST(ListItemTypes, ScalingModeAliases)
{
    EXPECT_EQ(ImageScalingModeFromName(QStringLiteral("smOriginal")), TQXImageScalingMode::Original);
    EXPECT_EQ(ImageScalingModeFromName(QStringLiteral("Stretch")), TQXImageScalingMode::Stretch);
    EXPECT_FALSE(ImageScalingModeFromName(QStringLiteral("smstretch")).has_value());
}

} // namespace
