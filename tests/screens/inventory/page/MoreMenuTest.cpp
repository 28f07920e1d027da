// The More... menu of the inventory screen: one entry frame per entry, a
// header and actions, growing up from the bottom of the frame; the
// confirmation panel over it; and the overlay's three states.

#include "InventoryWorkload.h"
#include "ScreenTestContext.h"
#include "components/controls/ComponentFonts.h"
#include "components/controls/QuendraButton.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "model/entities/BuildingFoundation.h"
#include "screens/inventory/page/FrmMoreMenuEntry.h"
#include "screens/inventory/page/InventorySwitch.h"
#include "screens/inventory/page/ListViewDisplay.h"
#include "screens/inventory/page/ListViewDisplayFakes.h"
#include "services/FileStates.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A press and release at pos (the widget's centre when none), as a tap delivers them.
void Tap(QWidget* target, std::optional<QPoint> at = {})
{
    // The position is in the target's own coordinates; mapToGlobal derives the matching screen
    // position, so both sets agree in the event.
    const QPoint pos = at.value_or(target->rect().center());
    QMouseEvent press(QEvent::MouseButtonPress, pos, target->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The last button argument is the state after the event: the left button is still down in the
    // press and no longer down in the release.
    QMouseEvent release(QEvent::MouseButtonRelease, pos, target->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // sendEvent delivers at once, so every handler has run when Tap returns and a test can check
    // its effect on the next line. It takes no ownership, which is why the events can live on the
    // stack.
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// The kit comes before the frame because the frame is built from its context and has to be
// destroyed first. Handlers made by Menu keep a pointer to this object, so it must stay in place
// while its menu is shown.
struct MenuFrame {
    TScreenTestContext kit;
    TListViewDisplay frame{kit.Context(), std::make_unique<TFakeInventoryScreenApplication>(),
                           std::make_unique<TFakeInventoryPopupFactory>()};
    // Titles of the chosen actions in the order they were pressed. One press that ran its handler
    // twice would show up as two titles.
    QStringList pressed;

    MenuFrame()
    {
        LoadComponentFonts();
        // The fixed size gives the geometry checks their numbers: rows run from 0 to 767, so a
        // menu of three entries starts at 618.
        frame.resize(1024, 768);
        frame.show();
    }
    // Builds a header without a handler, followed by one action per title. "Lamp" with two titles
    // makes three entries, the header at index 0.
    TMoreMenuEntries Menu(const QString& header, const QStringList& titles)
    {
        TMoreMenuEntries entries{{true, QStringLiteral("c"), header, {}}};
        // The title is captured by value, because the loop variable only refers to the caller's
        // list, which may be gone when the entry is pressed.
        for (const QString& title : titles)
            entries.push_back({false, QStringLiteral("q"), title, [this, title] { pressed << title; }});
        return entries;
    }
    // Returns the shown entries from top to bottom. The positions count only once the layout has
    // run, so callers process events first; after replacing a menu they also deliver the deferred
    // deletions, so that old entries are not counted.
    std::vector<TfrmMoreMenuEntry*> Entries() const
    {
        std::vector<TfrmMoreMenuEntry*> entries;
        for (TfrmMoreMenuEntry* entry :
             frame.layMoreMenuItems->findChildren<TfrmMoreMenuEntry*>(Qt::FindDirectChildrenOnly))
            entries.push_back(entry);
        // findChildren returns children in child order, which need not be the order on screen.
        // Sorting by y makes index 0 the header.
        std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        return entries;
    }
};

} // namespace

TEST(MoreMenu, AHeaderIsBoldOnDeepYellowAndAnActionShowsItsGlyph)
{
    TfrmMoreMenuEntry header;
    header.SetEntry({true, QStringLiteral("c"), QStringLiteral("Lamp"), {}});
    EXPECT_EQ(header.height(), 50);
    EXPECT_TRUE(header.lblIcon->isHidden());
    EXPECT_TRUE(header.lblTitle->font().bold());
    EXPECT_EQ(header.lblTitle->font().pointSizeF(), 18);
    EXPECT_EQ(header.lblTitle->contentsMargins().left(), 20);
    // Read as alpha, red, green and blue: fully opaque, with FF red, D7 green and 77 blue.
    EXPECT_EQ(header.Fill(), 0xFFFFD777u);
    // A tap on the header shows no press.
    header.DoBackgroundClick();
    EXPECT_EQ(header.Fill(), 0xFFFFD777u);
    EXPECT_FALSE(header.TimerRestore->isActive());

    // The counter is declared before the entry because the entry's handler holds a reference to
    // it.
    int clicks = 0;
    TfrmMoreMenuEntry action;
    action.SetEntry({false, QStringLiteral("t"), QStringLiteral("Remove"), [&clicks] { ++clicks; }});
    EXPECT_FALSE(action.lblIcon->isHidden());
    EXPECT_EQ(action.lblIcon->text(), QStringLiteral("t"));
    EXPECT_EQ(action.lblIcon->font().family(), kIconFontFamily);
    EXPECT_EQ(action.lblIcon->font().pointSizeF(), 24);
    EXPECT_FALSE(action.lblTitle->font().bold());
    EXPECT_EQ(action.lblTitle->font().pointSizeF(), 14);
    EXPECT_EQ(action.Fill(), 0xFFFFEBBCu);

    // A press darkens the band and calls the entry; the restore brings the colour back.
    Tap(action.rectBackground);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(action.Fill(), 0xFFC0C0C0u);
    EXPECT_TRUE(action.TimerRestore->isActive());
    // The test does not wait for the second to pass. It checks the interval, stops the timer so
    // that it cannot fire later, and calls the timer's handler itself.
    EXPECT_EQ(action.TimerRestore->interval(), 1000);
    action.TimerRestore->stop();
    action.TimerRestoreTimer();
    EXPECT_EQ(action.Fill(), 0xFFFFEBBCu);
}

TEST(MoreMenu, TheMenuGrowsUpFromTheBottomAndReplacesThePreviousOne)
{
    MenuFrame f;
    EXPECT_EQ(f.frame.MoreMenuState(), TMoreMenuState::hidden);
    f.frame.ShowMoreMenu(f.Menu(QStringLiteral("Lamp"), {QStringLiteral("Item Info"), QStringLiteral("Remove")}));
    // Lets pending layout and resize events run; the positions and sizes read below are settled
    // only after them.
    QApplication::processEvents();
    EXPECT_EQ(f.frame.MoreMenuState(), TMoreMenuState::menu);
    EXPECT_EQ(f.frame.rectMoreMenu->geometry(), f.frame.rect());
    // Three entries of 50 each, the header included.
    EXPECT_EQ(f.frame.layMoreMenuItems->height(), 150);
    // QRect's bottom is the last row inside the rectangle, 767 for a height of 768, so equal
    // bottoms mean the menu touches the lower edge with no gap.
    EXPECT_EQ(f.frame.layMoreMenuItems->geometry().bottom(), f.frame.rectMoreMenu->rect().bottom());
    std::vector<TfrmMoreMenuEntry*> entries = f.Entries();
    ASSERT_EQ(entries.size(), 3u);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Positions are relative to the menu's container, so they start at 0 and go 0, 50, 100
        // wherever the container lies in the frame.
        EXPECT_EQ(entries[i]->y(), int(i) * 50);
        EXPECT_EQ(entries[i]->width(), f.frame.width());
    }
    EXPECT_EQ(entries[0]->lblTitle->text(), QStringLiteral("Lamp"));
    EXPECT_TRUE(entries[0]->lblIcon->isHidden());
    EXPECT_EQ(entries[2]->lblTitle->text(), QStringLiteral("Remove"));
    // A picture is saved only when the variable is set; its value is the start of the file path
    // and the suffix is added here.
    if (const QByteArray prefix = qgetenv("QERN_SCREENSHOT"); !prefix.isEmpty())
        EXPECT_TRUE(f.frame.grab().save(QString::fromLocal8Bit(prefix) + QStringLiteral("-moremenu.png")));

    // A tap on an entry calls it and keeps the menu; a tap on the header does nothing.
    Tap(entries[2]->rectBackground);
    Tap(entries[0]->rectBackground);
    EXPECT_EQ(f.pressed, QStringList{QStringLiteral("Remove")});
    EXPECT_EQ(f.frame.MoreMenuState(), TMoreMenuState::menu);

    // The next menu frees the previous entries.
    QPointer<TfrmMoreMenuEntry> old = entries[1];
    f.frame.ShowMoreMenu(f.Menu(QStringLiteral("Area 1"), {QStringLiteral("Area Info")}));
    // Deletions asked for with deleteLater wait for an event loop, and the test runs none, so they
    // are delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    QApplication::processEvents();
    entries = f.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(f.frame.layMoreMenuItems->height(), 100);
    EXPECT_EQ(f.frame.layMoreMenuItems->geometry().bottom(), f.frame.rectMoreMenu->rect().bottom());
    EXPECT_EQ(entries[1]->lblTitle->text(), QStringLiteral("Area Info"));

    // A tap on the overlay outside the menu hides it.
    Tap(f.frame.rectMoreMenu, QPoint(20, 20));
    EXPECT_EQ(f.frame.MoreMenuState(), TMoreMenuState::hidden);
}

// The menu worked from the keyboard: Tab goes from action to action (never
// the header), the entry with the keyboard shows a frame, and Space, Return
// and Enter choose that entry, as in every menu.
TEST(MoreMenu, TabShowsTheFocusedEntryAndSpaceOrReturnChoosesIt)
{
    // Qt has separate codes for Return on the main keyboard and Enter on the keypad, so each gets
    // its own round.
    const std::pair<Qt::Key, QString> keys[]
        = {{Qt::Key_Space, QStringLiteral(" ")}, {Qt::Key_Return, QStringLiteral("\r")}, {Qt::Key_Enter, QString()}};
    for (const auto& [key, text] : keys) {
        SCOPED_TRACE(int(key));
        // A new frame for each key, so that neither the focus nor the recorded presses carry over
        // from the previous round.
        MenuFrame f;
        f.frame.ShowMoreMenu(f.Menu(QStringLiteral("Lamp"), {QStringLiteral("Item Info"), QStringLiteral("Remove")}));
        QApplication::processEvents();
        const std::vector<TfrmMoreMenuEntry*> entries = f.Entries();
        ASSERT_EQ(entries.size(), 3u);
        // Taken from the same entry that gets the focus later; a picture of another entry would
        // differ by its title alone.
        const QImage unfocused = entries[2]->grab().toImage();

        // No entry has the keyboard yet: a key chooses nothing.
        const auto press = [&f, key, text] {
            // The frame's own focusWidget gives the child that would have the keyboard, even when
            // the test window is not the active one, as QApplication's would not.
            QWidget* focused = f.frame.focusWidget();
            EXPECT_NE(focused, nullptr);
            if (!focused)
                return;
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
            QApplication::sendEvent(focused, &event);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
            QApplication::sendEvent(focused, &release);
        };
        press();
        EXPECT_TRUE(f.pressed.isEmpty());

        // The header at index 0 is not in this list: the first Tab has to land on the first action
        // and the second on the next. Each Tab is sent to the widget that has the focus at that
        // moment, so the steps build on each other.
        for (TfrmMoreMenuEntry* expected : {entries[1], entries[2]}) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(f.frame.focusWidget(), &tab);
            EXPECT_EQ(f.frame.focusWidget(), expected) << expected->lblTitle->text().toStdString();
        }
        QApplication::processEvents();
        // Compares pixels, so it requires some visible change but does not say which.
        EXPECT_NE(entries[2]->grab().toImage(), unfocused) << "the entry with the keyboard looks as the others";
        if (const QByteArray prefix = qgetenv("QERN_SCREENSHOT"); !prefix.isEmpty())
            EXPECT_TRUE(f.frame.grab().save(QString::fromLocal8Bit(prefix) + QStringLiteral("-moremenu-focus.png")));

        press();
        // Exactly one title: the press and release of a key together make one choice, not two.
        EXPECT_EQ(f.pressed, QStringList{QStringLiteral("Remove")});
        EXPECT_EQ(f.frame.MoreMenuState(), TMoreMenuState::menu);
    }
}

// The handler runs while the tap on its own entry is still being handled. Deleting that entry at
// once would return into a destroyed object, so the replaced entries may only go after the handler
// has returned.
TEST(MoreMenu, AnEntryThatReplacesTheMenuFromItsOwnHandlerIsFreedAfterwards)
{
    MenuFrame f;
    TMoreMenuEntries menu = f.Menu(QStringLiteral("Lamp"), {});
    menu.push_back({false, QStringLiteral("t"), QStringLiteral("Next"),
                    [&f] { f.frame.ShowMoreMenu(f.Menu(QStringLiteral("Next"), {QStringLiteral("Done")})); }});
    f.frame.ShowMoreMenu(menu);
    QApplication::processEvents();
    QPointer<TfrmMoreMenuEntry> next = f.Entries()[1];
    Tap(next->rectBackground);
    // By now Tap has returned and nothing of the old entry is on the call stack.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(next.isNull());
    // The new header "Next" and its action "Done"; the two old entries no longer count.
    EXPECT_EQ(f.Entries().size(), 2u);
}

TEST(MoreMenu, TheConfirmationPanelRunsItsHandlersAndTapsOnItKeepTheOverlay)
{
    MenuFrame f;
    QStringList answers;
    f.frame.ShowMoreMenu(f.Menu(QStringLiteral("Area 1"), {QStringLiteral("Remove")}));
    // Opened while the menu is showing, so the state has to move from menu to confirmation.
    f.frame.ShowConfirmationPanel(
        QStringLiteral("Delete Area"), QStringLiteral("Do you want to delete this Area and all its content?"),
        [&] { answers << QStringLiteral("ok"); }, [&] { answers << QStringLiteral("cancel"); });
    QApplication::processEvents();
    EXPECT_EQ(f.frame.MoreMenuState(), TMoreMenuState::confirmation);
    EXPECT_EQ(f.frame.lblDialogTitle->text(), QStringLiteral("Delete Area"));
    EXPECT_EQ(f.frame.lblDialogText->text(), QStringLiteral("Do you want to delete this Area and all its content?"));
    EXPECT_EQ(f.frame.rectDialog->size(), QSize(401, 281));
    // With a width of 401 the panel covers x 311 to 711, whose middle is 511, as for the frame's 0
    // to 1023. Its height of 281 covers y 243 to 523, with the middle at 383.
    EXPECT_EQ(f.frame.rectDialog->geometry().center(), f.frame.rect().center());

    // A tap on the panel itself is no tap outside the menu.
    Tap(f.frame.rectDialog, QPoint(5, 5));
    // Qt passes a mouse event that a widget ignores on to its parent, so a tap on the label has to
    // be taken before it could count as one on the overlay.
    Tap(f.frame.lblDialogText);
    EXPECT_EQ(f.frame.MoreMenuState(), TMoreMenuState::confirmation);

    // Cancel is tapped first on purpose: the recorded order then shows that each button runs its
    // own handler and that OK still works afterwards.
    Tap(f.frame.btnDialogCancel);
    Tap(f.frame.btnDialogOk);
    EXPECT_EQ(answers, (QStringList{QStringLiteral("cancel"), QStringLiteral("ok")}));

    // A new menu shows without the panel; hiding hides both.
    f.frame.ShowMoreMenu(f.Menu(QStringLiteral("Lamp"), {QStringLiteral("Item Info")}));
    EXPECT_EQ(f.frame.MoreMenuState(), TMoreMenuState::menu);
    f.frame.ShowConfirmationPanel(QStringLiteral("t"), QStringLiteral("x"), {}, {});
    f.frame.Controller().HideMoreMenu();
    EXPECT_EQ(f.frame.MoreMenuState(), TMoreMenuState::hidden);
    // Checks the panel's own hidden flag, since a panel inside a hidden overlay could be invisible
    // and yet come back with the next menu.
    EXPECT_TRUE(f.frame.rectDialog->isHidden());
}

TEST(MoreMenu, APressOnARowsMoreButtonSelectsTheRowAndShowsItsMenuFromTheBottom)
{
    TScreenTestContext kit;
    TInventoryWorkloadSizes sizes;
    sizes.areas = 4;
    sizes.itemsPerArea = 3;
    sizes.sharedItemsPerArea = 1;
    sizes.collectorMeasures = 1;
    sizes.proposals = 1;
    sizes.templates = 1;
    sizes.catalogEntries = 10;
    const TInventoryWorkload made = GenerateInventoryWorkload(sizes, kit.application);
    // The file is set as both the selection and the application's current file before the view is
    // prepared, so that the screen has rows to build.
    kit.selection.file = made.file;
    kit.application.currentFile = made.file;
    kit.application.lastFileStageID = made.lastStageID;
    LoadComponentFonts();
    TListViewDisplay frame(kit.Context(), std::make_unique<TFakeInventoryScreenApplication>(),
                           std::make_unique<TFakeInventoryPopupFactory>());
    frame.resize(1024, 768);
    frame.show();
    TControllerListViewDisplay& controller = frame.Controller();
    // The view is taken through the whole sequence of entering, and the end of the test leaves it
    // in the matching order.
    controller.PrepareView();
    controller.BeforeEnterView();
    controller.AfterEnterView();
    QApplication::processEvents();
    (void)frame.grab(); // lays the rows out
    ASSERT_GT(frame.lvAllItems->ItemCount(), 3);
    // Nothing is selected yet, so the index 2 found below can only come from the press.
    EXPECT_EQ(frame.lvAllItems->ItemIndex(), -1);

    TQXListViewItem* row = frame.lvAllItems->Items()[2];
    TQXListItemObject* more = row->Objects()->ObjectByName(QStringLiteral("ButtonMiddleRight"));
    ASSERT_NE(more, nullptr);
    // The rectangle is passed on as a position in the list, which is why the rows must have been
    // laid out before it is read.
    const QPointF centre = more->LocalRect.center();
    frame.lvAllItems->MouseDown(TMouseButton::Left, {}, centre);
    frame.lvAllItems->MouseUp(TMouseButton::Left, {}, centre);
    QApplication::processEvents();
    EXPECT_EQ(frame.lvAllItems->ItemIndex(), 2);
    EXPECT_EQ(frame.MoreMenuState(), TMoreMenuState::menu);
    const auto entries = frame.layMoreMenuItems->findChildren<TfrmMoreMenuEntry*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(entries.size(), 4);
    // Four entries of 50 each: the header, which repeats the row's text, and three actions.
    EXPECT_EQ(frame.layMoreMenuItems->height(), 200);
    EXPECT_EQ(frame.layMoreMenuItems->geometry().bottom(), frame.rect().bottom());
    QStringList titles;
    for (const TfrmMoreMenuEntry* entry : entries)
        titles << entry->lblTitle->text();
    EXPECT_EQ(
        titles,
        (QStringList{row->Text(), QStringLiteral("Item Info"), QStringLiteral("Remove"), QStringLiteral("Photos...")}));
    if (const QByteArray prefix = qgetenv("QERN_SCREENSHOT"); !prefix.isEmpty())
        EXPECT_TRUE(frame.grab().save(QString::fromLocal8Bit(prefix) + QStringLiteral("-rowmenu.png")));
    // The menu starts at 568, so y 200 is above it.
    Tap(frame.rectMoreMenu, QPoint(20, 200));
    EXPECT_EQ(frame.MoreMenuState(), TMoreMenuState::hidden);

    // An area's Remove asks in the screen's own panel, over the menu.
    frame.swAllShowArea->setChecked(true);
    // Switching to areas changes the rows, so they are laid out again, and the row and its button
    // are fetched anew below.
    QApplication::processEvents();
    (void)frame.grab();
    TQXListViewItem* areaRow = frame.lvAllItems->Items()[1];
    const QPointF areaMore = areaRow->Objects()->ObjectByName(QStringLiteral("ButtonMiddleRight"))->LocalRect.center();
    frame.lvAllItems->MouseDown(TMouseButton::Left, {}, areaMore);
    frame.lvAllItems->MouseUp(TMouseButton::Left, {}, areaMore);
    QApplication::processEvents();
    // The entries of the item's menu, closed above, must be gone before the children are counted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto areaEntries = frame.layMoreMenuItems->findChildren<TfrmMoreMenuEntry*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(areaEntries.size(), 3);
    // The third entry is picked by index below, so the order on screen must be certain.
    std::sort(areaEntries.begin(), areaEntries.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    EXPECT_EQ(areaEntries[0]->lblTitle->text(), areaRow->Text());
    Tap(areaEntries[2]->rectBackground);
    EXPECT_EQ(frame.MoreMenuState(), TMoreMenuState::confirmation);
    EXPECT_EQ(frame.lblDialogTitle->text(), QStringLiteral("Delete Area"));
    if (const QByteArray prefix = qgetenv("QERN_SCREENSHOT"); !prefix.isEmpty())
        EXPECT_TRUE(frame.grab().save(QString::fromLocal8Bit(prefix) + QStringLiteral("-areaconfirm.png")));
    Tap(frame.btnDialogCancel);
    // Cancel closes the menu under the panel as well, not just the panel.
    EXPECT_EQ(frame.MoreMenuState(), TMoreMenuState::hidden);
    EXPECT_TRUE(IsAreaNotDeleted(made.file->Areas()[1]));
    // Leaves the view while the frame, the kit and the file are all still alive.
    controller.BeforeLeaveView();
    controller.AfterLeaveView();
}
