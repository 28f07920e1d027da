/*
 * Feeds presses, moves, keys and pulls to the list view and checks selection, the delete button,
 * edit mode, scrolling, pull to refresh and the search box. Touch switches on the features a touch
 * list needs, MakeTouchList turns short strings into rows and paints once so that they have
 * drawables, and EventLog writes down clicks and changes. Much of the behaviour depends on timers,
 * so each test makes a FakeTimerService before its list and advances it by hand; a press may be
 * decided only after some of that time has passed.
 */
#include "FakeTimerService.h"

#include "ListViewDemo.h"
#include "components/listview/SearchBox.h"
#include "components/listview/items/ListItemGlyphButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Tests that need more set further fields on this result before the list is made, because features
// are handed over at construction.
TQXListViewFeatures Touch()
{
    TQXListViewFeatures features;
    features.TouchTracking = true;
    features.DeleteEditMode = true;
    return features;
}

// A touch list 320 x 440 with the given rows ("#" starts a header, "=" a footer).
std::unique_ptr<TQXListView> MakeTouchList(const QStringList& rows, const TQXListViewFeatures& features = Touch())
{
    auto list = std::make_unique<TQXListView>(nullptr, features);
    list->resize(320, 440);
    // The marks stay part of the text, so a header made from "#Fruit" also reads "#Fruit" in the
    // expected lists.
    for (const QString& text : rows) {
        TQXListViewItem* row = list->Items().Add();
        if (text.startsWith('#'))
            row->SetPurpose(TQXListItemPurpose::Header);
        else if (text.startsWith('='))
            row->SetPurpose(TQXListItemPurpose::Footer);
        row->SetText(text);
    }
    QImage image(list->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    list->PaintTo(painter); // the rows in view get their drawables
    return list;
}

QStringList Rows(int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QStringLiteral("Row %1").arg(i);
    return rows;
}

// The centre of a row, in the list's coordinates.
QPointF At(TQXCustomListView& list, int row) { return list.GetItemRect(row).center(); }

// The handlers capture this, so the log must stay in place, neither moved nor destroyed, as long
// as the list can raise events.
struct EventLog {
    std::vector<QString> events;
    void Attach(TQXCustomListView& list)
    {
        list.OnItemClick
            = [this](TQXCustomListView*, TQXListViewItem* row) { events.push_back("Click " + row->Text()); };
        list.OnChange
            = [this](TQXCustomListView* l) { events.push_back(QStringLiteral("Change %1").arg(l->ItemIndex())); };
    }
};

TEST(ListViewTouch, TapTimingTable)
{
    struct Case {
        const char* name;
        double holdBeforeMove;
        QPointF move;
        double holdAfter;
        int selectedAtEnd;
        std::vector<QString> events;
    };
    // ItemClick comes when the row is selected, by the release or by the tap timer, whereas Change
    // waits for the release. That is why the last case has a click but no change: the move took
    // the selection back before the finger was lifted.
    const Case cases[] = {
        {"quick tap selects on release", 0.1, {}, 0, 2, {"Click Row 2", "Change 2"}},
        {"held tap selects at 0.25 s, changes on release", 0.3, {}, 0, 2, {"Click Row 2", "Change 2"}},
        {"a move of 12 before 0.25 s never selects", 0.1, {0, 12}, 0.3, -1, {}},
        {"a move after the selection deselects", 0.3, {0, 12}, 0, -1, {"Click Row 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTimerService clock;
        auto list = MakeTouchList(Rows(5));
        EventLog log;
        log.Attach(*list);
        const QPointF p = At(*list, 2);
        list->MouseDown(TMouseButton::Left, {}, p);
        clock.Advance(c.holdBeforeMove);
        if (c.holdBeforeMove > 0.25) {
            EXPECT_EQ(list->ItemIndex(), 2); // selected by the tap timer
            EXPECT_EQ(log.events, std::vector<QString>({"Click Row 2"}));
        } else {
            EXPECT_EQ(list->ItemIndex(), -1);
        }
        if (!c.move.isNull())
            list->MouseMove({}, p + c.move);
        // In the third case 0.1 + 0.3 s goes past the 0.25 s limit, so an index still at -1 shows
        // that the move cancelled the tap timer.
        clock.Advance(c.holdAfter);
        list->MouseUp(TMouseButton::Left, {}, p + c.move);
        EXPECT_EQ(list->ItemIndex(), c.selectedAtEnd);
        EXPECT_EQ(log.events, c.events);
    }
}

TEST(ListViewTouch, SwipeTable)
{
    FakeTimerService clock;
    auto list = MakeTouchList({"#Fruit", "apple", "=end", "#Veg", "bean", "carrot"});
    std::vector<bool> visibility;
    list->OnDeleteChangeVisible = [&](TQXCustomListView*, bool visible) { visibility.push_back(visible); };
    auto swipe = [&](int row) {
        const QPointF p = At(*list, row);
        list->MouseDown(TMouseButton::Left, {}, p);
        list->MouseMove({}, p + QPointF(-41, 0));
        list->MouseUp(TMouseButton::Left, {}, p + QPointF(-41, 0));
    };
    swipe(0); // a header: no button
    EXPECT_EQ(list->DeleteButtonIndex(), -1);
    swipe(4);
    EXPECT_EQ(list->DeleteButtonIndex(), 4);
    EXPECT_EQ(list->ItemIndex(), 4);
    ASSERT_NE(list->DeleteButton(), nullptr);
    EXPECT_EQ(list->DeleteButton()->text(), QStringLiteral("Delete"));
    EXPECT_EQ(visibility, std::vector<bool>({false}));
    clock.Advance(0.2); // the button has slid in

    // A tap elsewhere hides it without selecting.
    list->MouseDown(TMouseButton::Left, {}, At(*list, 1));
    list->MouseUp(TMouseButton::Left, {}, At(*list, 1));
    clock.Advance(0.5);
    EXPECT_EQ(list->DeleteButtonIndex(), -1);
    // The swipe had selected row 4, and hiding the button clears that selection as well.
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->DeleteButton(), nullptr);

    // A refused delete keeps the row and the button.
    swipe(4);
    list->OnDeletingItem = [](TQXCustomListView*, int, bool& canDelete) { canDelete = false; };
    list->DeleteButtonPressed();
    EXPECT_EQ(list->ItemCount(), 6);
    EXPECT_EQ(list->DeleteButtonIndex(), 4);

    // An insert above the shown button drops it: pressing it deletes nothing.
    list->OnDeletingItem = nullptr;
    // The shown index would otherwise point at another row: after the insert, 4 is #Veg and no
    // longer bean.
    list->Items().Insert(0)->SetText(QStringLiteral("new"));
    EXPECT_EQ(list->DeleteButtonIndex(), -1);
    list->DeleteButtonPressed();
    EXPECT_EQ(list->ItemCount(), 7);
    list->Items().Delete(0);

    // Deleting the only row under a header with a footer removes all three.
    int deleted = -1;
    list->OnDeleteItem = [&](TQXCustomListView*, int index) { deleted = index; };
    // A press can be ignored while the button is sliding, so any slide has to end before the next
    // swipe.
    clock.Advance(0.5);
    swipe(1);
    ASSERT_EQ(list->DeleteButtonIndex(), 1);
    list->DeleteButtonPressed();
    // The handler gets the index of the row itself, 1, although the header at 0 and the footer at
    // 2 go with it.
    EXPECT_EQ(deleted, 1);
    QStringList left;
    for (TQXListViewItem* row : list->Items())
        left << row->Text();
    EXPECT_EQ(left, QStringList({"#Veg", "bean", "carrot"}));
    EXPECT_EQ(list->DeleteButtonIndex(), -1);
    EXPECT_EQ(list->DeleteButton(), nullptr);
}

TEST(ListViewTouch, SwipeNeedsTouchAndTheSwitch)
{
    FakeTimerService clock;
    auto desktop = MakeTouchList(Rows(3), TQXListViewFeatures());
    QPointF p = At(*desktop, 1);
    desktop->MouseDown(TMouseButton::Left, {}, p);
    // A move of 60 is well beyond the 41 that brings up the button in SwipeTable, so distance is
    // not what stops it here.
    desktop->MouseMove({}, p + QPointF(-60, 0));
    EXPECT_EQ(desktop->DeleteButtonIndex(), -1);

    auto touch = MakeTouchList(Rows(3));
    touch->CanSwipeDelete = false;
    p = At(*touch, 1);
    touch->MouseDown(TMouseButton::Left, {}, p);
    touch->MouseMove({}, p + QPointF(-60, 0));
    EXPECT_EQ(touch->DeleteButtonIndex(), -1);
}

TEST(ListViewTouch, EditMode)
{
    FakeTimerService clock;
    auto list = MakeTouchList(Rows(4));
    int changing = 0, changed = 0;
    list->OnEditModeChanging = [&](TQXCustomListView*, bool&) { ++changing; };
    list->OnEditModeChange = [&](TQXCustomListView*) { ++changed; };
    list->SetEditMode(false); // the same value: nothing
    EXPECT_EQ(changing + changed, 0);

    list->SetEditMode(true);
    EXPECT_TRUE(list->EditMode());
    EXPECT_EQ(list->GetEditModeTransitionAlpha(), 1);
    EXPECT_EQ(list->RowHeight(0), list->ItemEditHeight());
    EXPECT_TRUE(list->ShowsCheckMarks());
    // Rows in edit mode show the check glyph of the item-edit appearance.
    TQXListItemGlyphButton* glyph = list->Items()[0]->Objects()->GlyphButton();
    ASSERT_NE(glyph, nullptr);
    EXPECT_TRUE(glyph->Visible());
    // Back to normal, so the next call is a real change that the handler can refuse.
    list->SetEditMode(false);

    // A refused change still unchecks every row, hides the delete button, clears the selection and reports.
    list->Items()[1]->SetChecked(true);
    list->SetItemIndex(2);
    list->SetDeleteButtonIndex(3);
    list->OnEditModeChanging = [&](TQXCustomListView*, bool& handled) { handled = true; };
    // Counts from the two switches above must not be mistaken for the report of the refused one.
    changed = 0;
    list->SetEditMode(true);
    EXPECT_FALSE(list->EditMode());
    EXPECT_FALSE(list->Items().AnyChecked());
    EXPECT_EQ(list->DeleteButtonIndex(), -1);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(changed, 1);
}

TEST(ListViewTouch, EditModeTransition)
{
    FakeTimerService clock;
    TQXListViewFeatures features = Touch();
    features.EditModeTransition = true;
    auto list = MakeTouchList(Rows(3), features);
    list->SetEditMode(true);
    EXPECT_EQ(list->GetEditModeTransitionAlpha(), 0);
    clock.Advance(0.048);
    // The transition takes 0.1 s, so three ticks of 0.016 give 0.048 / 0.1 = 0.48.
    EXPECT_NEAR(list->GetEditModeTransitionAlpha(), 0.48, 1e-9);
    // The total of 0.148 s is past the end: the alpha stays at 1 and the timer has to stop.
    clock.Advance(0.1);
    EXPECT_EQ(list->GetEditModeTransitionAlpha(), 1);
    EXPECT_FALSE(list->HasRunningTimer());
}

TEST(ListViewKeyboard, MovesAndTypeAhead)
{
    FakeTimerService clock;
    QStringList rows{"#A", "apple", "avocado", "#B", "banana", "#C", "cherry"};
    auto list = MakeTouchList(rows, TQXListViewFeatures());
    int changes = 0;
    list->OnChange = [&](TQXCustomListView*) { ++changes; };
    // Each step starts from the row the last one reached. From no selection, Down passes header 0
    // and lands on 1; End goes to 6 and Home to 1, not to the header at 0. Letters ignore case,
    // and c finds cherry, not the header #C before it. B comes right after c and still finds
    // banana, so each letter is looked up by itself.
    struct {
        int key;
        const char* text;
        int expected;
    } steps[] = {
        {Qt::Key_Down, "", 1}, {Qt::Key_Down, "", 2}, {Qt::Key_Down, "", 4}, // skips the header
        {Qt::Key_Up, "", 2},   {Qt::Key_End, "", 6},  {Qt::Key_Home, "", 1},
        {0, "c", 6},           {0, "B", 4},           {Qt::Key_Up, "", 2},
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(list->KeyDown(step.key, QString::fromLatin1(step.text)));
        EXPECT_EQ(list->ItemIndex(), step.expected) << step.key << step.text;
    }
    EXPECT_EQ(changes, 9);
    EXPECT_FALSE(list->KeyDown(Qt::Key_F5, QString()));
}

TEST(ListViewKeyboard, PageDownBeforeAHeader)
{
    FakeTimerService clock;
    // Ten rows fill the view (440 / 44); the next page ends on a header.
    QStringList rows = Rows(19);
    rows << "#Next"
         << "after";
    auto list = MakeTouchList(rows, TQXListViewFeatures());
    list->SetItemIndex(0);
    list->KeyDown(Qt::Key_PageDown, QString());
    EXPECT_EQ(list->ItemIndex(), 18); // last visible 9 + 10 = 19 is the header: back to 18
    list->KeyDown(Qt::Key_PageUp, QString());
    EXPECT_LT(list->ItemIndex(), 18);
}

TEST(ListViewTouch, AutoTapScroll)
{
    // The duration depends on the distance: 400 takes one second, while 4 still takes half a
    // second.
    for (const auto& [distance, seconds] : {std::pair{400, 1.0}, std::pair{4, 0.5}}) {
        FakeTimerService clock;
        auto list = MakeTouchList(Rows(40));
        list->AutoTapScroll = true;
        list->SetScrollViewPos(distance);
        list->MouseDown(TMouseButton::Left, {}, QPointF(100, 5)); // within 8 of the top
        list->MouseUp(TMouseButton::Left, {}, QPointF(100, 5));
        EXPECT_TRUE(list->AutoScrolling());
        EXPECT_DOUBLE_EQ(list->AutoScrollDuration(), seconds);
        clock.Advance(seconds / 2);
        EXPECT_GT(list->ScrollViewPos(), 0);
        EXPECT_LT(list->ScrollViewPos(), distance * 0.5); // eases out: more than half the way
        // The extra 0.02 s is more than one tick of 0.016, so the last step falls past the end and
        // reaches exactly 0.
        clock.Advance(seconds / 2 + 0.02);
        EXPECT_EQ(list->ScrollViewPos(), 0);
        EXPECT_FALSE(list->AutoScrolling());
        EXPECT_EQ(list->ItemIndex(), -1);
    }
}

TEST(ListViewTouch, KineticDragAndFling)
{
    FakeTimerService clock;
    auto list = MakeTouchList(Rows(100));
    // Ten moves of 20 take the finger from 300 to 100, so it stays inside the 440-high view. The
    // finger goes up and the scroll position grows.
    QPointF p(100, 300);
    list->MouseDown(TMouseButton::Left, {}, p);
    for (int i = 0; i < 10; ++i) {
        clock.Advance(0.016);
        p.ry() -= 20;
        list->MouseMove({}, p);
    }
    EXPECT_TRUE(list->ScrollingActive());
    EXPECT_NEAR(list->ScrollViewPos(), 180, 1e-9); // the move that starts the drag only arms it
    list->MouseUp(TMouseButton::Left, {}, p);
    EXPECT_EQ(list->ItemIndex(), -1); // a drag selects nothing
    clock.Advance(0.1);
    // Nine counted moves gave 180, so a value above 200 shows that the content ran on after the
    // release.
    const double flung = list->ScrollViewPos();
    EXPECT_GT(flung, 200);
    // A touch stops the fling; the press selects nothing.
    list->MouseDown(TMouseButton::Left, {}, QPointF(100, 100));
    list->MouseUp(TMouseButton::Left, {}, QPointF(100, 100));
    clock.Advance(1);
    // The clock ran for a full second after the touch, so the small allowance shows that the fling
    // did not go on.
    EXPECT_NEAR(list->ScrollViewPos(), flung, 40);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_FALSE(list->ScrollingActive());
}

TEST(ListViewPull, SpinnerTable)
{
    FakeTimerService clock;
    TQXListViewFeatures features = Touch();
    features.PullRefreshSpinner = true;
    auto list = MakeTouchList(Rows(20), features);
    list->SetPullToRefresh(true);
    int refreshes = 0;
    list->OnPullRefresh = [&](TQXCustomListView*) { ++refreshes; };
    // A negative stretch is a pull past the top. Spokes appear as the pull grows, and by 74 the
    // twelfth is there and the refresh starts. The last two steps stay at 12 and must not start
    // another one.
    struct {
        double pull;
        int spokes;
        bool triggered;
    } steps[] = {{60, 9, false}, {70, 11, false}, {74, 12, true}, {90, 12, true}, {74, 12, true}};
    for (const auto& step : steps) {
        list->SetScrollStretch(-step.pull);
        EXPECT_EQ(list->PullSpokeCount(), step.spokes) << step.pull;
        EXPECT_EQ(list->PullRefreshAnimation() == TQXCustomListView::TPullRefreshAnimation::Playing, step.triggered);
    }
    EXPECT_EQ(refreshes, 0); // posted, not called inside the input
    // Runs the posted handler; one call, although three steps were at or beyond the trigger.
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 1);
    // Released: the spinner fades out over 0.25 s, then the pull resets once the content is back.
    clock.Advance(0.3);
    EXPECT_EQ(list->PullRefreshAnimation(), TQXCustomListView::TPullRefreshAnimation::Finished);
    // Finished lasts until the stretch is back at 0; the pull of 80 that follows can then start a
    // second refresh.
    list->SetScrollStretch(0);
    EXPECT_EQ(list->PullRefreshAnimation(), TQXCustomListView::TPullRefreshAnimation::NotPlaying);
    list->SetScrollStretch(-80);
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 2);
}

TEST(ListViewPull, BarAndGlow)
{
    FakeTimerService clock;
    TQXListViewFeatures features = Touch();
    features.ScrollGlow = true; // a listing service without the spinner: the bar form
    auto list = MakeTouchList(Rows(20), features);
    list->SetPullToRefresh(true);
    // The bar's width fits ((pull - 16) / 4) squared: 48 gives 8 x 8 = 64. The next pull, about
    // 87.6, gives 320, the full width of the list, and there the refresh starts.
    list->SetScrollStretch(-48);
    EXPECT_EQ(list->PullBarWidth(), 64);
    EXPECT_TRUE(list->HasPullRefreshBar());
    EXPECT_EQ(list->PullRefreshAnimation(), TQXCustomListView::TPullRefreshAnimation::NotPlaying);
    list->SetScrollStretch(-(16 + 4 * std::sqrt(320.0)));
    EXPECT_EQ(list->PullRefreshAnimation(), TQXCustomListView::TPullRefreshAnimation::Playing);

    // Glow: (sqrt(|stretch|) - 3) x 3, none for a small stretch.
    list->SetScrollStretch(49);
    // sqrt(49) - 3 = 4, times 3 is 12. For -4 the result would be (2 - 3) x 3 = -3, and is held at
    // 0.
    EXPECT_DOUBLE_EQ(list->GlowStrength(), 12);
    list->SetScrollStretch(-4);
    EXPECT_DOUBLE_EQ(list->GlowStrength(), 0);
    QImage image(list->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    list->SetScrollStretch(100);
    list->PaintTo(painter); // draws the glow at the bottom edge without failing
}

TEST(ListViewSearch, BoxScrollsAwayStaysWithTextAndFilters)
{
    FakeTimerService clock;
    TQXListViewFeatures features = Touch();
    features.SearchScrollsWithRows = true;
    auto list = MakeTouchList({"#Fruit", "apple", "banana", "=end", "#Veg", "bean", "carrot"}, features);
    list->SetSearchAlwaysOnTop(false);
    const int before = list->RowTop(1);
    list->SetSearchVisible(true);
    QLineEdit* box = list->SearchEdit();
    ASSERT_NE(box, nullptr);
    const int h = box->height();
    EXPECT_GT(h, 0);
    EXPECT_EQ(list->RowTop(1) - before, h); // every row moves down by the box height
    EXPECT_TRUE(list->IsSearchScrolling());

    // At 440 the rows and the box fit the view, and the scroll positions below would be cut to 0.
    list->resize(320, 100); // small enough to scroll
    list->SetScrollViewPos(h / 2);
    // The box moves up with the rows. Both sides use the same integer division, so an odd height
    // agrees too.
    EXPECT_EQ(box->y(), -(h / 2));
    list->SetScrollViewPos(h);
    EXPECT_EQ(box->y(), -h); // fully hidden

    list->SetScrollViewPos(0);
    box->setText(QStringLiteral("an")); // banana, bean
    EXPECT_FALSE(list->IsSearchScrolling());
    list->SetScrollViewPos(h);
    EXPECT_EQ(box->y(), 0); // with text typed it stays
    QStringList shown;
    for (TQXListViewItem* row : list->Items())
        shown << row->Text();
    // The filter leaves apple and carrot out. Both sections keep a match, so their headers and the
    // footer stay.
    EXPECT_EQ(shown, QStringList({"#Fruit", "banana", "=end", "#Veg", "bean"}));
    box->clear();
    EXPECT_EQ(list->ItemCount(), 7);
}

} // namespace

namespace {

void Screenshot(QWidget& widget, const char* name)
{
    const QByteArray folder = qgetenv("QERN_SCREENSHOTS");
    if (!folder.isEmpty())
        widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
}

TEST(ListViewTouch, Screenshots)
{
    FakeTimerService clock;
    TQXListViewFeatures features = Touch();
    features.StickyHeaders = true;
    features.SearchStayOnTop = true;
    features.PullRefreshSpinner = true;
    auto demo = CreateListViewDemo(features);
    demo->show();
    demo->SetSearchVisible(true);
    demo->SetPullToRefresh(true);
    demo->SetScrollViewPos(100); // the first section's header stays on top
    Screenshot(*demo, "listview-touch-sticky.png");

    demo->SetScrollViewPos(0);
    const QPointF p = demo->GetItemRect(3).center();
    demo->MouseDown(TMouseButton::Left, {}, p);
    demo->MouseMove({}, p + QPointF(-50, 0));
    clock.Advance(0.2);
    // The move alone brings up the button; no release has come yet.
    EXPECT_EQ(demo->DeleteButtonIndex(), 3);
    Screenshot(*demo, "listview-touch-delete.png");
    demo->SetDeleteButtonIndex(-1);
    clock.Advance(0.2);

    demo->SetEditMode(true);
    demo->Items()[2]->SetChecked(true);
    Screenshot(*demo, "listview-touch-edit.png");
    demo->SetEditMode(false);

    // A finger pulls the first row down: past the top the content follows at half speed.
    QPointF finger(180, 200);
    demo->MouseDown(TMouseButton::Left, {}, finger);
    for (int i = 0; i < 13; ++i) {
        clock.Advance(0.016);
        finger.ry() += 10;
        demo->MouseMove({}, finger);
    }
    EXPECT_DOUBLE_EQ(demo->ScrollViewPos(), -60); // 20 arms the drag, 10 more, then 10 x 5
    // The same pull of 60 gives nine spokes in SpinnerTable, short of the twelve that start a
    // refresh.
    EXPECT_EQ(demo->PullSpokeCount(), 9);
    EXPECT_EQ(demo->PullRefreshAnimation(), TQXCustomListView::TPullRefreshAnimation::NotPlaying);
    Screenshot(*demo, "listview-touch-pull.png");
    demo->MouseUp(TMouseButton::Left, {}, finger);
    clock.Advance(2); // springs back
    EXPECT_DOUBLE_EQ(demo->ScrollViewPos(), 0);
    EXPECT_EQ(demo->PullDistance(), 0);
}

} // namespace

namespace {

TEST(ListViewTouch, EditModeTapTogglesChecks)
{
    FakeTimerService clock;
    auto list = MakeTouchList(Rows(4));
    // With selection off, the tap can only show in the check marks, and the index stays -1.
    list->AllowSelection = false;
    list->SetEditMode(true);
    QImage image(list->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    list->PaintTo(painter); // the rows take their edit-mode drawables
    const QPointF p = At(*list, 1);
    list->MouseDown(TMouseButton::Left, {}, p);
    clock.Advance(0.3); // the tap timer toggles the row's check
    list->MouseUp(TMouseButton::Left, {}, p);
    EXPECT_TRUE(list->Items()[1]->Checked());
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->Items().CheckedIndexes(), std::vector<int>({1}));
    // A held tap that turns into a drag is undone.
    list->MouseDown(TMouseButton::Left, {}, At(*list, 2));
    clock.Advance(0.3);
    EXPECT_TRUE(list->Items()[2]->Checked());
    // A vertical move of 15 after the toggle takes it back, as a move takes back a selection
    // outside edit mode.
    list->MouseMove({}, At(*list, 2) + QPointF(0, 15));
    EXPECT_FALSE(list->Items()[2]->Checked());
    list->MouseUp(TMouseButton::Left, {}, At(*list, 2) + QPointF(0, 15));
}

TEST(ListViewKeyboard, SpaceSelectsTheRowsObjects)
{
    FakeTimerService clock;
    auto list = MakeTouchList(Rows(3), TQXListViewFeatures());
    list->SetItemIndex(1);
    int selects = 0;
    // The handler goes on every object, hidden ones too, so the count shows that only the visible
    // ones are selected.
    for (TQXListItemObject* object : list->Items()[1]->ItemList())
        object->OnSelect = [&](TQXListItemObject*) { ++selects; };
    EXPECT_TRUE(list->KeyDown(Qt::Key_Space, QStringLiteral(" ")));
    const auto& objects = list->Items()[1]->ItemList();
    EXPECT_EQ(selects, std::count_if(objects.begin(), objects.end(), [](auto* o) { return o->Visible(); }));
    EXPECT_EQ(list->ItemIndex(), 1);
}

} // namespace

namespace {

TEST(ListViewTouch, ClickExAfterATapAndNoPressDuringATransition)
{
    FakeTimerService clock;
    auto list = MakeTouchList(Rows(5));
    std::vector<int> clicks;
    list->OnItemClickEx = [&](TQXCustomListView*, int index, QPointF, TQXListItemObject*) { clicks.push_back(index); };
    list->MouseDown(TMouseButton::Left, {}, At(*list, 3));
    clock.Advance(0.05);
    list->MouseUp(TMouseButton::Left, {}, At(*list, 3));
    // The release itself reports nothing; the event waits for the timer even though a tap of 0.05
    // s is decided at once.
    EXPECT_TRUE(clicks.empty());
    clock.Advance(0.02); // the next tick
    EXPECT_EQ(clicks, std::vector<int>({3}));

    // While the delete button slides in, a press does nothing.
    list->SetDeleteButtonIndex(1);
    list->SetEditMode(true); // (edit mode hides it again at once)
    list->SetEditMode(false);
    list->SetDeleteButtonIndex(2);
    // Read only now, since showing or hiding the button and switching edit mode can change the
    // selection.
    const int selected = list->ItemIndex();
    list->MouseDown(TMouseButton::Left, {}, At(*list, 4));
    list->MouseUp(TMouseButton::Left, {}, At(*list, 4));
    // Gives a put-off click time to arrive, so a count that is still 1 shows none was queued.
    clock.Advance(0.3);
    EXPECT_EQ(list->ItemIndex(), selected);
    EXPECT_EQ(clicks.size(), 1u);
}

} // namespace

TEST(ListViewSearch, TheBoxIsARowTallWithTheMagnifierAndAClearButtonInside)
{
    FakeTimerService clock;
    TQXListViewFeatures features = Touch();
    features.SearchStayOnTop = true;
    auto list = MakeTouchList({"#Fruit", "apple", "banana", "=end", "#Veg", "bean", "carrot"}, features);
    list->resize(320, 400);
    list->SetSearchVisible(true);
    // SearchEdit returns a plain QLineEdit pointer; the cast reaches the icon and clear button and
    // gives null if the box is of another class.
    auto* box = dynamic_cast<TQXSearchBox*>(list->SearchEdit());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->height(), TQXSearchBox::kHeight);
    EXPECT_EQ(box->width(), 320);
    EXPECT_EQ(box->placeholderText(), QStringLiteral("Search"));
    // The icon and the clear button are actions with a visible flag of their own, so the checks
    // hold although the list has not been shown yet.
    EXPECT_TRUE(box->SearchIcon()->isVisible());
    EXPECT_FALSE(box->SearchIcon()->icon().isNull());
    EXPECT_FALSE(box->ClearButton()->isVisible());
    box->setText(QStringLiteral("an"));
    EXPECT_TRUE(box->ClearButton()->isVisible());
    EXPECT_EQ(list->ItemCount(), 5);
    list->show();
    QCoreApplication::sendPostedEvents();
    Screenshot(*list, "list-search-box.png");
    // Triggering the action clears the text, and with it the filter, so all seven rows return.
    box->ClearButton()->trigger();
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_FALSE(box->ClearButton()->isVisible());
    EXPECT_EQ(list->ItemCount(), 7);
}
