/*
 * Drives a real list view by direct calls to its mouse, scroll and paint methods and reads back
 * rows, pixels and events. Time is faked: a test advances FakeTimerService by hand, so fades,
 * delayed reports and put-off clicks run in exact steps. MakeList builds a view of known size,
 * which makes many expected numbers plain sums of 44-high rows. Rows get their drawables when
 * painted, so tests paint before they press or measure an object, and again after scrolling before
 * they read its place.
 */
#include "FakeTimerService.h"

#include "ListViewDemo.h"
#include "components/controls/NumberEntry.h"
#include "components/listview/ComponentExceptions.h"
#include "components/listview/items/ListItemGlyphButton.h"
#include "components/listview/items/ListItemText.h"
#include "components/listview/items/ListItemTextButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Saves a picture of the widget when QERN_SCREENSHOTS names a folder.
void Screenshot(QWidget& widget, const char* name)
{
    // An unset variable gives an empty array, so an ordinary run writes no picture. The folder
    // must exist already, because saving does not create it.
    const QByteArray folder = qgetenv("QERN_SCREENSHOTS");
    if (!folder.isEmpty())
        widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
}

// A list 320 x 440 (ten rows of 44) with Count plain rows.
std::unique_ptr<TQXListView> MakeList(int count, const TQXListViewFeatures& features = {})
{
    auto list = std::make_unique<TQXListView>(nullptr, features);
    list->resize(320, 440);
    for (int i = 0; i < count; ++i)
        list->Items().Add()->SetText(QStringLiteral("Row %1").arg(i));
    return list;
}

// The picture is thrown away; painting is wanted for its effects on the list, such as giving the
// rows in view their objects.
void Paint(TQXCustomListView& list)
{
    QImage image(list.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    list.PaintTo(painter);
}

TEST(ListView, SelectionAndGeometry)
{
    FakeTimerService clock;
    auto list = MakeList(3);
    int changes = 0;
    list->OnChange = [&](TQXCustomListView*) { ++changes; };
    list->SetItemIndex(5);
    EXPECT_EQ(list->ItemIndex(), -1);
    list->SetItemIndex(1);
    EXPECT_EQ(list->Selected(), list->Items()[1]);
    list->SetItemIndex(1);
    list->ClearItems();
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(changes, 0); // the setter and ClearItems fire nothing

    list->SetSideSpace(-4);
    EXPECT_EQ(list->SideSpace(), 0);

    auto many = MakeList(30);
    EXPECT_TRUE(many->GetItemRect(-1).isNull());
    // An index outside the rows gives a null rectangle here, while ItemAt throws for the same
    // index further down.
    EXPECT_TRUE(many->GetItemRect(many->ItemCount()).isNull());
    EXPECT_EQ(many->GetItemRect(2), QRectF(0, 88, 320 - 16, 44)); // the scroll bar takes 16
    EXPECT_EQ(many->ScrollRange(), 30 * 44 - 440);

    many->ScrollTo(3); // visible: nothing moves
    EXPECT_EQ(many->ScrollViewPos(), 0);
    many->ScrollTo(12); // below: its bottom at the view's bottom
    // Row 12 ends at 13 x 44 = 572, so the view must start at 132 to show it whole with the least
    // movement.
    EXPECT_EQ(many->ScrollViewPos(), 13 * 44 - 440);
    EXPECT_EQ(many->GetItemRect(12).bottom(), 440);
    many->ScrollTo(29);
    EXPECT_EQ(many->ScrollViewPos(), many->ScrollRange());
    many->ScrollTo(0);
    EXPECT_EQ(many->ScrollViewPos(), 0);
    many->SetScrollViewPos(-50);
    EXPECT_EQ(many->ScrollViewPos(), 0);
    many->SetScrollViewPos(1e6);
    EXPECT_EQ(many->ScrollViewPos(), many->ScrollRange());

    // Selecting a row below the view scrolls it in.
    many->SetScrollViewPos(0);
    many->SetItemIndex(20);
    EXPECT_EQ(many->ScrollViewPos(), 21 * 44 - 440);

    // A try block in place of EXPECT_THROW, because the text of the message is checked too. FAIL
    // ends the test if nothing is thrown.
    try {
        many->ItemAt(30);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (30)"));
    }
    EXPECT_EQ(many->ItemAt(29), many->Items()[29]);
}

TEST(ListView, BottomSpaceLetsTheLastRowScrollAboveIt)
{
    auto many = MakeList(30);
    many->SetBottomSpace(-4);
    EXPECT_EQ(many->BottomSpace(), 0);
    many->SetBottomSpace(104);
    many->SetScrollViewPos(1e6); // to the end
    EXPECT_EQ(many->ScrollRange(), 30 * 44 + 104 - 440);
    EXPECT_EQ(many->ScrollViewPos(), many->ScrollRange());
    EXPECT_EQ(many->ScrollBar()->maximum(), many->ScrollRange());
    EXPECT_EQ(many->GetItemRect(29).bottom(), 440 - 104);

    auto few = MakeList(3); // a short list keeps its rows where they are
    few->SetBottomSpace(104);
    few->SetScrollViewPos(1e6);
    // 3 x 44 + 104 = 236 still fits in 440, so the space gives nothing to scroll.
    EXPECT_EQ(few->ScrollRange(), 0);
}

TEST(ListView, RowHeightsAndRowAtOffset)
{
    auto list = MakeList(0);
    list->Items().Add()->SetPurpose(TQXListItemPurpose::Header);
    list->Items().Add();
    list->Items().Add()->SetHeight(10);
    list->Items().Add()->SetPurpose(TQXListItemPurpose::Footer);
    EXPECT_EQ(list->RowHeight(0), 24);
    EXPECT_EQ(list->RowHeight(1), 44);
    EXPECT_EQ(list->RowHeight(2), 10);
    EXPECT_EQ(list->RowHeight(3), 24);
    EXPECT_EQ(list->MaxKnownHeight(), 102);
    // Rows start at 0, 24, 68 and 78. An offset equal to a start belongs to the row that begins
    // there, so 67 is row 1 and 68 is row 2. Offsets before the first or past the last row give
    // the nearest one: -5 is row 0, and 500 is row 3.
    struct {
        double y;
        int row;
    } cases[] = {{-5, 0}, {0.5, 0}, {23, 0}, {24, 1}, {30, 1}, {67, 1}, {68, 2}, {77, 2}, {78, 3}, {500, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(list->RowAtOffset(c.y), c.row) << c.y;
    EXPECT_EQ(list->Items()[1]->HeaderRef, 0);
}

TEST(ListView, SelectionCrossfade)
{
    FakeTimerService clock;
    auto list = MakeList(3);
    list->SetSelectionCrossfade(true);
    Paint(*list); // rows get their objects
    list->SetItemIndex(0);
    clock.Advance(0.064); // four ticks
    // Fading in takes 0.125 s, so 0.064 s brings the row to 0.512.
    EXPECT_NEAR(list->SelectionAlpha(0), 0.064 / 0.125, 1e-9);
    list->SetItemIndex(1);
    // The old row fades out from where it was; the new one in.
    EXPECT_NEAR(list->SelectionAlpha(0), 0.064 / 0.125, 1e-9);
    clock.Advance(0.064);
    // Fading out takes 0.25 s and scales the alpha the row had when it lost the selection: 0.512 x
    // 0.744 is about 0.381.
    EXPECT_NEAR(list->SelectionAlpha(0), 0.512 * (1 - 0.064 / 0.25), 1e-9);
    EXPECT_NEAR(list->SelectionAlpha(1), 0.064 / 0.125, 1e-9);
    // A reversal mid-way starts from the current alpha.
    list->SetItemIndex(0);
    const double from = list->SelectionAlpha(0);
    clock.Advance(0.016);
    // One tick covers 0.128 of the way that is left: from 0.381 to about 0.460, with no jump back
    // to 0.
    EXPECT_NEAR(list->SelectionAlpha(0), from + (1 - from) * 0.016 / 0.125, 1e-9);
    clock.Advance(1);
    EXPECT_EQ(list->SelectionAlpha(0), 1);
    EXPECT_EQ(list->SelectionAlpha(1), 1); // no entry: full
    EXPECT_FALSE(list->HasRunningTimer());
}

TEST(ListView, ChangeRepaintedAfterTheNextPaint)
{
    FakeTimerService clock;
    auto list = MakeList(3);
    int repainted = 0;
    list->OnChangeRepainted = [&](TQXCustomListView*) { ++repainted; };
    // Arms one report. It is held until the list has been painted, and then for a further delay
    // that lies between 0.05 and 0.11 s.
    list->NotifyChange();
    EXPECT_TRUE(list->HasRunningTimer());
    clock.Advance(1);
    EXPECT_EQ(repainted, 0); // never painted
    Paint(*list);
    clock.Advance(0.05);
    EXPECT_EQ(repainted, 0);
    clock.Advance(0.06);
    EXPECT_EQ(repainted, 1);
    Paint(*list);
    clock.Advance(1);
    EXPECT_EQ(repainted, 1);
    EXPECT_FALSE(list->HasRunningTimer());
}

TEST(ListView, ClickEventsInOrder)
{
    FakeTimerService clock;
    auto list = MakeList(10);
    Paint(*list);
    std::vector<QString> events;
    list->OnItemClick = [&](TQXCustomListView*, TQXListViewItem* row) { events.push_back("ItemClick " + row->Text()); };
    list->OnChange = [&](TQXCustomListView* l) { events.push_back(QStringLiteral("Change %1").arg(l->ItemIndex())); };
    list->OnItemClickEx = [&](TQXCustomListView*, int index, QPointF pos, TQXListItemObject*) {
        events.push_back(QStringLiteral("ItemClickEx %1 %2,%3").arg(index).arg(pos.x()).arg(pos.y()));
    };
    // Row 3 covers 132 to 176, so y = 142 is 10 below its top. ItemClickEx gives y within the row
    // but x as it was passed, hence 100,10.
    const QPointF point(100, 3 * 44 + 10);
    list->MouseDown(TMouseButton::Left, {}, point);
    list->MouseUp(TMouseButton::Left, {}, point);
    EXPECT_EQ(events.size(), 2u);
    // ItemClick and Change are raised during the input calls; ItemClickEx waits for the next timer
    // tick.
    clock.Advance(0.016);
    EXPECT_EQ(events, std::vector<QString>({"ItemClick Row 3", "Change 3", "ItemClickEx 3 100,10"}));
    EXPECT_EQ(list->ItemIndex(), 3);

    // A right-button press selects nothing.
    list->MouseDown(TMouseButton::Right, {}, QPointF(100, 10));
    EXPECT_EQ(list->ItemIndex(), 3);
}

TEST(ListView, ButtonClickReportsItsRow)
{
    FakeTimerService clock;
    auto list = MakeList(0);
    list->ItemAppearanceProperties().SetName(QStringLiteral("ImageListItemRightButton"));
    for (int i = 0; i < 5; ++i)
        list->Items().Add()->SetButtonText(QStringLiteral("Go"));
    Paint(*list);
    std::vector<QString> events;
    list->OnItemClick = [&](TQXCustomListView*, TQXListViewItem*) { events.push_back("ItemClick"); };
    list->OnChange = [&](TQXCustomListView*) { events.push_back("Change"); };
    list->OnButtonClick = [&](TQXCustomListView* l, TQXListViewItem* row, TQXListItemSimpleControl*) {
        events.push_back(QStringLiteral("ButtonClick %1").arg(l->Items().IndexOf(row)));
    };
    TQXListItemObject* clicked = nullptr;
    list->OnItemClickEx = [&](TQXCustomListView*, int index, QPointF, TQXListItemObject* object) {
        events.push_back(QStringLiteral("ItemClickEx %1").arg(index));
        clicked = object;
    };
    // An earlier release on row 0 leaves its index behind; the button's own row is reported.
    list->MouseDown(TMouseButton::Left, {}, QPointF(50, 10));
    list->MouseUp(TMouseButton::Left, {}, QPointF(50, 10));
    // Lets the first click's ItemClickEx out before the log is cleared; otherwise it would turn up
    // among the events of the second.
    clock.Advance(0.016);
    events.clear();
    TQXListItemTextButton* button = list->Items()[2]->Objects()->TextButton();
    // LocalRect is in the list's own coordinates after a paint, so its centre can be passed to
    // MouseDown as it is.
    const QPointF centre = button->LocalRect.center();
    list->MouseDown(TMouseButton::Left, {}, centre);
    list->MouseUp(TMouseButton::Left, {}, centre);
    clock.Advance(0.016);
    // The button's row is selected too: the earlier click left row 0 selected, so pressing in row
    // 2 gives ItemClick and Change ahead of the button's own event.
    EXPECT_EQ(events, std::vector<QString>({"ItemClick", "Change", "ButtonClick 2", "ItemClickEx 2"}));
    EXPECT_EQ(clicked, button);
}

// A row's button is held like any button while a number box beside the
// list holds a refused text: the box says why, and the button acts once the
// text is mended.
TEST(ListView, ARowButtonWaitsWhileABoxBesideTheListHoldsARefusedText)
{
    FakeTimerService clock;
    QWidget popup;
    popup.resize(320, 500);
    auto list = MakeList(0);
    list->setParent(&popup);
    list->ItemAppearanceProperties().SetName(QStringLiteral("ImageListItemRightButton"));
    for (int i = 0; i < 3; ++i)
        list->Items().Add()->SetButtonText(QStringLiteral("Replace"));
    auto* quantity = new QLineEdit(&popup);
    quantity->setGeometry(0, 450, 100, 30);
    TNumberEntry::Attach(quantity, kWholeNumberCharacters);
    popup.show();
    Paint(*list);
    int clicks = 0;
    list->OnButtonClick = [&](TQXCustomListView*, TQXListViewItem*, TQXListItemSimpleControl*) { ++clicks; };
    // Typed, as a user would: a text the program sets is never refused.
    const auto type = [&](const QString& text) {
        // With everything selected, the first character replaces the old text and the rest follow
        // it.
        quantity->selectAll();
        for (const QChar ch : text) {
            QKeyEvent key(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch));
            QApplication::sendEvent(quantity, &key);
        }
    };
    type(QStringLiteral("1,000"));
    const QPointF centre = list->Items()[1]->Objects()->TextButton()->LocalRect.center();
    const auto press = [&] {
        list->MouseDown(TMouseButton::Left, {}, centre);
        list->MouseUp(TMouseButton::Left, {}, centre);
        clock.Advance(0.016);
    };
    // The comma makes this text a refused one: the press raises no button click and leaves a
    // reason in the box. "1000" is accepted, and the same press then counts once.
    press();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(TNumberEntry::Of(quantity)->RefusalText().isEmpty());
    type(QStringLiteral("1000"));
    press();
    EXPECT_EQ(clicks, 1);
    // The popup, as parent, and the unique_ptr would both own the list. Detaching it leaves the
    // unique_ptr as the only owner.
    list->setParent(nullptr);
}

TEST(ListView, ClickReportsTheObjectUnderThePointerOnEveryRow)
{
    FakeTimerService clock;
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "desktop");
        TQXListViewFeatures features;
        features.TouchTracking = touch;
        auto list = MakeList(20, features);
        // An offset of 30 keeps row tops off multiples of 44: row 3 starts at 132 - 30 = 102. A
        // lookup that forgot the scroll position would land on another row.
        list->SetScrollViewPos(30); // rows start part-way up the list
        Paint(*list);
        TQXListItemObject* reported = nullptr;
        int reportedRow = -1;
        // Both values are written on each call, so a null object reported later overwrites the
        // last text object and is not mistaken for it.
        list->OnItemClickEx = [&](TQXCustomListView*, int index, QPointF, TQXListItemObject* object) {
            reportedRow = index;
            reported = object;
        };
        for (const int row : {3, 5, 8}) {
            TQXListItemText* text = list->Items()[row]->Objects()->TextObject();
            ASSERT_NE(text, nullptr);
            const QPointF point = text->LocalRect.center();
            list->MouseDown(TMouseButton::Left, {}, point);
            list->MouseUp(TMouseButton::Left, {}, point);
            clock.Advance(0.016);
            EXPECT_EQ(reportedRow, row);
            EXPECT_EQ(reported, text) << "row " << row;
        }
        // Beside the row's objects there is none.
        const QRectF rowRect = list->GetItemRect(6);
        // One unit inside the row's top right corner: still on row 6, but clear of its objects.
        const QPointF blank(rowRect.right() - 1, rowRect.top() + 1);
        list->MouseDown(TMouseButton::Left, {}, blank);
        list->MouseUp(TMouseButton::Left, {}, blank);
        clock.Advance(0.016);
        EXPECT_EQ(reportedRow, 6);
        EXPECT_EQ(reported, nullptr);
    }
}

TEST(ListView, WheelMovesHalfAnItem)
{
    auto list = MakeList(30);
    EXPECT_TRUE(list->MouseWheel({}, -120));
    // One notch of 120 moves half of 44. Two notches back from 22 would reach -22 and stop at 0.
    EXPECT_EQ(list->ScrollViewPos(), 22);
    list->MouseWheel({}, 120);
    list->MouseWheel({}, 120);
    EXPECT_EQ(list->ScrollViewPos(), 0);
    list->DisableMouseWheel = true;
    EXPECT_FALSE(list->MouseWheel({}, -120));
    EXPECT_EQ(list->ScrollViewPos(), 0);
}

// A drawable that records the order it is drawn in.
class RecordingObject : public TQXListItemObject {
public:
    RecordingObject(TQXListItem* owner, QString name, std::vector<QString>& log, int passes)
        : TQXListItemObject(owner), m_log(log), m_passes(passes)
    {
        Name = std::move(name);
    }
    int GetRenderPassCount() const override { return m_passes; }
    void Render(QPainter&, int row, TQXListItemDrawStates states, int pass) override
    {
        // An entry reads name, row, p, pass, and S for a selected row, so a21p0S is object a of
        // row 21 in pass 0, selected.
        m_log.push_back(QStringLiteral("%1%2p%3%4")
                            .arg(Name)
                            .arg(row)
                            .arg(pass)
                            .arg(states.testFlag(TQXListItemDrawState::Selected) ? "S" : ""));
    }

private:
    // Held by reference: the log must be alive whenever the list paints.
    std::vector<QString>& m_log;
    int m_passes;
};

TEST(ListView, PaintOrderAndVisibleRows)
{
    FakeTimerService clock;
    auto list = MakeList(0);
    std::vector<QString> log;
    // The handler builds the row's objects itself and reports that through handled. They are made
    // in the order a, b, which is the order in which they are drawn.
    list->OnUpdatingObjects = [&](TQXListViewHost*, TQXListViewItem* row, bool& handled) {
        handled = true;
        new RecordingObject(row, QStringLiteral("a"), log, 1);
        new RecordingObject(row, QStringLiteral("b"), log, 2);
    };
    for (int i = 0; i < 40; ++i)
        list->Items().Add();
    // The view covers 890 to 1330. Row 20 ends at 924 and row 30 starts at 1320, so both are
    // partly in view, and row 21 can be selected without scrolling.
    list->SetScrollViewPos(44 * 20 + 10); // rows 20..30 in view
    list->SetItemIndex(21);
    Paint(*list);
    ASSERT_FALSE(log.empty());
    // Object-major: every row's first object (both passes) before any second object.
    EXPECT_EQ(log[0], QStringLiteral("a20p0"));
    EXPECT_EQ(log[1], QStringLiteral("a21p0S"));
    const auto firstB = std::find(log.begin(), log.end(), QStringLiteral("b20p0"));
    ASSERT_NE(firstB, log.end());
    EXPECT_TRUE(std::none_of(firstB, log.end(), [](const QString& e) { return e.startsWith('a'); }));
    // Object a asks for one pass and b for two, yet a is drawn in pass 1 as well.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const QString& e) { return e == "a20p1"; }), 1);
    EXPECT_EQ(log.back(), QStringLiteral("b30p1"));
    // Rows beyond the visible range have no objects.
    EXPECT_FALSE(list->Items()[0]->HasObjects());
    EXPECT_FALSE(list->Items()[35]->HasObjects());
    EXPECT_TRUE(list->Items()[25]->HasObjects());
}

TEST(ListView, SelectionHighlightGeometry)
{
    TQXListStyle style = DefaultListStyle();
    style.Remove(QStringLiteral("selection"));
    style.AddColor(QStringLiteral("selection"), 0xFFFF0000);
    style.AddColor(QStringLiteral("background"), 0xFFFFFFFF);
    auto list = MakeList(0);
    // The list is given a pointer, so the style is declared first and is destroyed after the list.
    list->SetStyle(&style);
    list->Items().Add()->SetPurpose(TQXListItemPurpose::Header);
    list->Items().Add()->SetText(QStringLiteral("a"));
    list->Items().Add()->SetText(QStringLiteral("b"));
    auto pixel = [&](int x, int y) {
        QImage image(list->size(), QImage::Format_ARGB32);
        QPainter painter(&image);
        list->PaintTo(painter);
        painter.end();
        return image.pixel(x, y);
    };
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    list->SetItemIndex(0); // a header is never highlighted
    EXPECT_EQ(pixel(300, 12), white);
    list->SetItemIndex(1); // rows 24..68: highlight 26 .. 68 - 1 - 2 = 65
    EXPECT_EQ(pixel(1, 40), white);
    EXPECT_EQ(pixel(2, 40), red);
    EXPECT_EQ(pixel(100, 26), red);
    EXPECT_EQ(pixel(100, 25), white);
    EXPECT_EQ(pixel(100, 64), red);
    EXPECT_EQ(pixel(100, 65), white);
    // The inset of 2 holds at the right as well: 320 - 2 = 318 is the first white column. The rows
    // add up to 112, so no scroll bar takes 16 off the width.
    EXPECT_EQ(pixel(317, 40), red);
    EXPECT_EQ(pixel(318, 40), white);
    list->SetShowSelection(false);
    EXPECT_EQ(pixel(100, 40), white);
}

TEST(ListView, StickyHeaderPushedByTheNext)
{
    TQXListViewFeatures features;
    features.StickyHeaders = true;
    auto list = std::make_unique<TQXListView>(nullptr, features);
    list->resize(320, 200);
    FillListViewDemo(*list, 40); // headers at 0 and 11, rows 24 / 44
    std::vector<QString> log;
    Paint(*list);
    // Row 10 (the last of the first section) starts at 24 + 9 * 44 = 420; scroll so it is the first row.
    list->SetScrollViewPos(430);
    Paint(*list);
    // Scrolling row 0 out of view does not end its title: the pinned header is drawn with the same
    // object, whose rectangle is set anew by painting. That is why Paint follows each change of
    // position.
    TQXListItemText* title = list->Items()[0]->Objects()->TextObject();
    EXPECT_DOUBLE_EQ(title->LocalRect.top(), 0); // pinned: the row's bottom (34) is below the header's
    // At 450 the row ends at 420 + 44 - 450 = 14: the next header pushes the pinned one up.
    list->SetScrollViewPos(450);
    Paint(*list);
    EXPECT_DOUBLE_EQ(title->LocalRect.bottom(), 14);
    list->SetScrollViewPos(300);
    Paint(*list);
    EXPECT_DOUBLE_EQ(title->LocalRect.top(), 0);
}

TEST(ListView, StyleAndAppearanceBatches)
{
    auto list = MakeList(3);
    Paint(*list);
    TQXListStyle empty;
    list->SetStyle(&empty);
    EXPECT_EQ(list->BackgroundStyleColor(), 0xFFFFFFFFu);
    EXPECT_EQ(list->SelectionStyleColor(), 0xFF0000FFu);
    const int before = list->AppearanceRebuilds();
    // Three changes, one of them made on the list itself, are held back until EndUpdate and cost a
    // single rebuild.
    list->ItemObjects()->BeginUpdate();
    list->ItemObjects()->Text()->SetTextColor(0xFF00FF00);
    list->ItemObjects()->Accessory()->SetVisible(false);
    list->SetItemHeight(50);
    list->ItemObjects()->EndUpdate();
    EXPECT_EQ(list->AppearanceRebuilds() - before, 1);
    EXPECT_EQ(list->RowHeight(0), 50);
}

TEST(ListView, DemoScreenshot)
{
    auto demo = CreateListViewDemo();
    demo->show();
    demo->SetItemIndex(2);
    QImage image = demo->grab().toImage();
    Screenshot(*demo, "listview-demo.png");
    EXPECT_EQ(image.size(), QSize(360, 600));
    EXPECT_TRUE(demo->ScrollBarVisible());
    EXPECT_EQ(demo->RowHeight(0), 24);
    EXPECT_EQ(demo->RowHeight(1), 44);
    demo->SetScrollViewPos(1000);
    Screenshot(*demo, "listview-demo-scrolled.png");
}

} // namespace

namespace {

TEST(ListView, AppearanceScreenshots)
{
    QImage picture(58, 58, QImage::Format_ARGB32);
    // A single flat colour keeps its value when 58 x 58 is scaled to 29 x 29, so the pixel check
    // at the end can ask for an exact match. The pixel is the middle of the image slot: 7 + 14 =
    // 21 across, and 22 down in a row of 44.
    picture.fill(QColor(0x4C, 0xAF, 0x50));
    for (const char* appearance : {"ImageListItemBottomDetail", "ImageListItemRightButton", "ListItemDelete"}) {
        FakeTimerService clock; // before the list, which takes the service when made
        TQXListViewFeatures features;
        features.DeleteEditMode = true;
        TQXListView list(nullptr, features);
        list.resize(360, 240);
        list.ItemAppearanceProperties().SetName(QString::fromLatin1(appearance));
        // Edit mode uses an appearance of its own; with the same name in both, the list keeps its
        // look when editing starts.
        list.ItemEditAppearanceProperties().SetName(QString::fromLatin1(appearance));
        for (int i = 0; i < 5; ++i) {
            TQXListViewItem* row = list.Items().Add();
            row->SetText(QStringLiteral("Heat pump %1").arg(i + 1));
            row->SetDetail(QStringLiteral("Living room, 12 kW"));
            row->SetButtonText(QStringLiteral("Open"));
            row->SetBitmap(&picture);
        }
        if (QLatin1String(appearance) == QLatin1String("ListItemDelete")) {
            list.SetEditMode(true);
            list.show();
            list.grab();
            // The row's delete glyph turns and asks the list for its delete button.
            list.Items()[1]->Objects()->GlyphButton()->Click();
            clock.Advance(0.3);
            EXPECT_EQ(list.DeleteButtonIndex(), 1);
            EXPECT_EQ(list.Items()[1]->Objects()->GlyphButton()->TransitionAlpha(), 1);
        }
        list.show();
        const QImage image = list.grab().toImage();
        EXPECT_EQ(image.size(), QSize(360, 240));
        Screenshot(list, (QStringLiteral("listview-") + QLatin1String(appearance) + ".png").toLatin1().constData());
        // The picture is drawn scaled into the 29 x 29 image slot of the first row.
        if (QLatin1String(appearance) != QLatin1String("ListItemDelete"))
            EXPECT_EQ(image.pixel(7 + 14, 22), qRgb(0x4C, 0xAF, 0x50));
    }
}

} // namespace
