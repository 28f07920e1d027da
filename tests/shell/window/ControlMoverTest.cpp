#include "shell/window/ControlMover.h"
#include "shell/window/LayoutScaling.h"

#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

using namespace ControlMoverGeometry;

TEST(ControlMoverGeometry, OverlapAndMargin)
{
    EXPECT_DOUBLE_EQ(Margin(1.0), 30);
    EXPECT_DOUBLE_EQ(Margin(0.5), 60);
    struct Case {
        double top, height, formHeight, keyboard, scale, viewportY, expected;
    };
    const Case cases[] = {
        // The keyboard covers 700..1000; an edit at 800..830 moves up 800+30-700+30+2.
        {800, 30, 1000, 300, 1.0, 0, 162},
        // An edit whose bottom is above the keyboard by more than the margin stays.
        {500, 30, 1000, 300, 1.0, 0, 0},
        // Just inside the margin: a small move.
        {650, 30, 1000, 300, 1.0, 0, 12},
        // A scrolled area adds its offset.
        {650, 30, 1000, 300, 1.0, 20, 32},
        // Half scale: keyboard height and margin double in layout units.
        {300, 30, 1000, 300, 0.5, 0, 0},
        {500, 30, 1000, 300, 0.5, 0, 192},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Overlap(c.top, c.height, c.formHeight, c.keyboard, c.scale, c.viewportY), c.expected)
            << c.top << " " << c.scale;
}

TEST(ControlMoverGeometry, ScrollAreaMove)
{
    // Area at 100 in its page, content 1500 high in a 800 high area; keyboard 300.
    const TScrollMove covered = ScrollAreaMove(900, 0, 0, 100, 1500, 800, 300, 1.0);
    // d = (100 + 1500 - 300 - 4) - 900 = 396: nothing covered, the page stays.
    EXPECT_DOUBLE_EQ(covered.pageY, 0);
    EXPECT_DOUBLE_EQ(covered.viewportY, 700 + 30 - 396);
    const TScrollMove deep = ScrollAreaMove(1500, 0, 0, 100, 1500, 800, 300, 1.0);
    EXPECT_DOUBLE_EQ(deep.pageY, -204);
    EXPECT_DOUBLE_EQ(deep.viewportY, 730);
    // Never a negative viewport.
    EXPECT_DOUBLE_EQ(ScrollAreaMove(0, 0, 0, 0, 100, 800, 0, 1.0).viewportY, 0);
}

TEST(ControlMover, SecondEditMovesFromTheCurrentStateAndResetRestoresTheFirstValues)
{
    QWidget form;
    form.resize(768, 1000);
    auto* layout = new QWidget(&form);
    layout->setGeometry(0, 0, 768, 1000);
    auto* first = new QLineEdit(layout);
    first->setGeometry(10, 800, 200, 30);
    auto* second = new QLineEdit(layout);
    second->setGeometry(10, 900, 200, 30);
    TControlMover mover(&form);
    mover.animated = false;
    mover.OnGetMoveControl = [layout](QWidget*) { return layout; };
    const QRectF keyboard(form.mapToGlobal(QPointF(0, 700)), QSizeF(768, 300));

    mover.KeyboardShown(keyboard, first);
    EXPECT_EQ(layout->y(), -162);
    // The keyboard reports again for the same edit: nothing changes.
    mover.KeyboardShown(keyboard, first);
    EXPECT_EQ(layout->y(), -162);
    // The second edit sits 100 lower and is already lifted by 162.
    mover.KeyboardShown(keyboard, second);
    EXPECT_EQ(layout->y(), -262);
    ASSERT_EQ(mover.SavedCount(), 1);
    EXPECT_EQ(mover.SavedY(0), 0);

    // A screen switch puts everything back at once.
    mover.Reset(false);
    EXPECT_EQ(layout->y(), 0);
    EXPECT_FALSE(mover.KeyboardVisible());
    EXPECT_EQ(mover.SavedCount(), 0);
}

TEST(ControlMover, EveryMovedContainerIsRestored)
{
    QWidget form;
    form.resize(768, 1000);
    auto* a = new QWidget(&form);
    a->setGeometry(0, 0, 384, 1000);
    auto* b = new QWidget(&form);
    b->setGeometry(384, 0, 384, 1000);
    auto* inA = new QLineEdit(a);
    inA->setGeometry(0, 900, 100, 30);
    auto* inB = new QLineEdit(b);
    inB->setGeometry(0, 950, 100, 30);
    TControlMover mover(&form);
    mover.animated = false;
    mover.OnGetMoveControl = [](QWidget* focused) { return focused->parentWidget(); };
    const QRectF keyboard(form.mapToGlobal(QPointF(0, 700)), QSizeF(768, 300));
    mover.KeyboardShown(keyboard, inA);
    mover.KeyboardShown(keyboard, inB);
    EXPECT_LT(a->y(), 0);
    EXPECT_LT(b->y(), 0);
    EXPECT_EQ(mover.SavedCount(), 2);
    mover.KeyboardHidden();
    EXPECT_EQ(a->y(), 0);
    EXPECT_EQ(b->y(), 0);
}
