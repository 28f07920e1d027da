/*
 * Checks how a popup opens over a parent widget, answers Done or Cancel and is freed, by driving
 * real Qt widgets with clicks and synthetic taps. PopupFixture supplies a shown 600 x 800 parent,
 * opens a TTestPopup on it and counts closes through OnClose. The popup writes its answer into
 * shared data and its destruction into a shared counter, so a test can read both after the popup
 * is gone. The fixture is declared before the popup in a test, because the popup's OnClose points
 * back into it.
 */
#include "shell/screenkit/PopupHost.h"
#include "platform/Exception.h"
#include "shell/window/PopupCover.h"
#include "shell/window/PopupFrame.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct TTestDTO {
    bool doChange = false;
};

// A popup with the shared look whose Done answers what the test says.
class TTestPopup : public TPopupHost {
public:
    explicit TTestPopup(TPopupCoverAction action = TPopupCoverAction::Cancel, QSizeF fraction = QSizeF(0.9, 0.9))
        : TPopupHost(action, fraction)
    { }
    // Counts in a shared int, as a member could not be read once the object is gone; a test copies
    // the pointer before it frees the popup.
    ~TTestPopup() override { ++*destroyed; }

    std::shared_ptr<TTestDTO> data = std::make_shared<TTestDTO>();
    std::shared_ptr<int> destroyed = std::make_shared<int>(0);
    // Plays the validation: true closes the popup, false keeps it open, and a throw leaves DoDone
    // before data is written.
    std::function<bool()> onDone = [] { return true; };
    std::function<void()> onFill = [] {};
    // Null until CreateFrame has run; the cover owns the frame as its Qt parent.
    TPopupFrame* frame = nullptr;

protected:
    QWidget* CreateFrame(QWidget* cover) override
    {
        frame = new TPopupFrame(cover, QStringLiteral("Test popup"));
        ConnectButtons(frame->btnDone(), frame->btnCancel());
        return frame;
    }
    bool DoDone() override
    {
        const bool ok = onDone();
        data->doChange = ok;
        return ok;
    }
    void DoCancel() override { data->doChange = false; }
};

struct PopupFixture {
    QWidget parent;
    int closes = 0;
    PopupFixture()
    {
        // The white background gives the half-transparent cover a known colour to blend with.
        parent.setAttribute(Qt::WA_StyledBackground);
        parent.setStyleSheet(QStringLiteral("background: white;"));
        parent.resize(600, 800);
        parent.show();
    }
    TPopupPtr<TTestPopup> Open(TPopupCoverAction action = TPopupCoverAction::Cancel, QSizeF fraction = QSizeF(0.9, 0.9))
    {
        auto popup = MakePopup<TTestPopup>(action, fraction);
        // Set before Present, so no close slips past the counter. A test that assigns its own
        // OnClose replaces this one, and closes then stays at 0.
        popup->OnClose = [this](TPopupHost*) { ++closes; };
        popup->Present(&parent);
        return popup;
    }
};

// Sends a left press and release at pos, in target's own coordinates, and returns once both are
// handled, since sendEvent does not queue. A press that target does not accept travels on to its
// parent widgets.
void Tap(QWidget* target, QPoint pos)
{
    QMouseEvent press(QEvent::MouseButtonPress, pos, target->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, target->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// Deletions asked for with deleteLater wait for an event loop, which these tests do not run, so
// they are pushed through by hand.
void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

TEST(PopupHost, CoverFillsTheParentInGreyAndFollowsItsSize)
{
    PopupFixture f;
    auto popup = f.Open();
    QWidget* cover = popup->Cover();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->parentWidget(), &f.parent);
    EXPECT_EQ(cover->geometry(), QRect(0, 0, 600, 800));
    EXPECT_TRUE(cover->isVisible());
    EXPECT_EQ(popup->Frame()->parentWidget(), cover);

    // 0x80808080 over white: half-way between white and mid grey.
    const QImage shot = f.parent.grab().toImage();
    // Pixel (5, 5) lies outside the frame, which starts at (30, 40). Each channel is 128 * 128/255
    // + 255 * 127/255, about 191; the tolerance of 2 allows for rounding.
    const QColor corner = shot.pixelColor(5, 5);
    EXPECT_NEAR(corner.red(), 191, 2);
    EXPECT_EQ(corner.red(), corner.green());
    EXPECT_EQ(corner.red(), corner.blue());

    f.parent.resize(400, 500);
    EXPECT_EQ(cover->geometry(), QRect(0, 0, 400, 500));
    // Nine tenths of 400 x 500 is 360 x 450; half of the 40 and 50 left over gives the offset (20,
    // 25).
    EXPECT_EQ(popup->Frame()->geometry(), QRect(20, 25, 360, 450));
}

TEST(PopupHost, FrameIsCentredAtNineTenthsOrAtThePopupsOwnFraction)
{
    struct Case {
        QSizeF fraction;
        QRect expected;
    };
    // On the 600 x 800 parent 0.9 leaves margins of 60 / 2 = 30 and 80 / 2 = 40. The second case
    // has unequal factors, so a swap of width and height would show.
    for (const Case& c :
         {Case{QSizeF(0.9, 0.9), QRect(30, 40, 540, 720)}, Case{QSizeF(0.5, 0.25), QRect(150, 300, 300, 200)}}) {
        PopupFixture f;
        auto popup = f.Open(TPopupCoverAction::Cancel, c.fraction);
        EXPECT_EQ(popup->Frame()->geometry(), c.expected);
    }
}

TEST(PopupHost, ATapOnTheCoverRunsThePopupsCoverActionButATapOnTheFrameDoesNot)
{
    for (TPopupCoverAction action : {TPopupCoverAction::Done, TPopupCoverAction::Cancel}) {
        PopupFixture f;
        auto popup = f.Open(action);
        popup->data->doChange = action == TPopupCoverAction::Cancel; // the opposite of what the tap sets
        // The frame's empty content area: the press bubbles up to the cover.
        QWidget* content = popup->frame->Content();
        // The cover has to tell a press of its own from one that came up out of the frame.
        Tap(content, content->rect().center());
        EXPECT_EQ(f.closes, 0);

        Tap(popup->Cover(), QPoint(5, 5));
        EXPECT_EQ(f.closes, 1);
        EXPECT_EQ(popup->data->doChange, action == TPopupCoverAction::Done);
        EXPECT_TRUE(popup->IsClosed());
        // Closed: more taps and buttons do nothing.
        popup->Done();
        popup->Cancel();
        EXPECT_EQ(f.closes, 1);
    }
}

TEST(PopupHost, ACoverThatIgnoresTapsLeavesThePopupOpenForItsButtons)
{
    PopupFixture f;
    auto popup = f.Open(TPopupCoverAction::None);
    Tap(popup->Cover(), QPoint(5, 5));
    EXPECT_EQ(f.closes, 0);
    EXPECT_FALSE(popup->IsClosed());
    EXPECT_TRUE(popup->Cover()->isVisible());
    popup->frame->btnDone()->click();
    EXPECT_EQ(f.closes, 1);
    EXPECT_TRUE(popup->data->doChange);
}

TEST(PopupHost, DoneDisablesButtonAndCoverWhileItRunsAndReenablesThemAfterAFailedValidation)
{
    PopupFixture f;
    auto popup = f.Open();
    QPushButton* done = popup->frame->btnDone();
    // Both start true, so the checks after the click also fail if onDone did not run.
    bool doneEnabledInside = true;
    bool coverEnabledInside = true;
    bool valid = false;
    // valid is read through a reference, so changing the variable later turns the second click
    // into an accepted Done.
    popup->onDone = [&] {
        doneEnabledInside = done->isEnabled();
        coverEnabledInside = popup->Cover()->isEnabled();
        return valid;
    };

    done->click();
    EXPECT_FALSE(doneEnabledInside);
    EXPECT_FALSE(coverEnabledInside);
    EXPECT_TRUE(done->isEnabled());
    EXPECT_TRUE(popup->Cover()->isEnabled());
    EXPECT_EQ(f.closes, 0);
    EXPECT_FALSE(popup->IsClosed());

    valid = true;
    done->click();
    EXPECT_EQ(f.closes, 1);
    EXPECT_TRUE(popup->data->doChange);
    EXPECT_FALSE(popup->Cover()->isEnabled()); // closed: no second Done
}

TEST(PopupHost, AFailingDoneKeepsThePopupOpenAndUsable)
{
    PopupFixture f;
    auto popup = f.Open();
    popup->onDone = []() -> bool { throw qern::Exception(QStringLiteral("The disk is full")); };
    // Called directly and not by a click, as Qt does not support exceptions passing out of a slot.
    // The exception has to reach the caller with button and cover enabled again.
    EXPECT_THROW(popup->Done(), qern::Exception);
    EXPECT_TRUE(popup->frame->btnDone()->isEnabled());
    EXPECT_TRUE(popup->Cover()->isEnabled());
    EXPECT_EQ(f.closes, 0);
    popup->frame->btnCancel()->click();
    EXPECT_EQ(f.closes, 1);
    EXPECT_FALSE(popup->data->doChange);
}

TEST(PopupHost, DestroyingAPopupFreesItsDataFrameAndCoverWithoutOnClose)
{
    PopupFixture f;
    auto popup = f.Open();
    // These three observers own nothing and turn empty as their objects die; destroyed is a real
    // share and keeps the counter readable.
    std::weak_ptr<TTestDTO> data = popup->data;
    QPointer<QWidget> cover = popup->Cover();
    QPointer<QWidget> frame = popup->Frame();
    std::shared_ptr<int> destroyed = popup->destroyed;
    popup.reset();
    EXPECT_EQ(*destroyed, 1);
    EXPECT_TRUE(data.expired());
    EXPECT_TRUE(cover.isNull());
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(f.closes, 0);
}

// The click runs DoDone, which writes true, then OnClose, which drops the owning pointer. The
// destructor has to wait until OnClose has returned, yet must have run when click() comes back.
TEST(PopupHost, APopupFreedInsideItsDoneHandlerGoesOnlyAfterTheHandlerReturned)
{
    PopupFixture f;
    auto popup = MakePopup<TTestPopup>(TPopupCoverAction::Cancel);
    // popup is emptied inside the handler, so the test goes on through raw, which is valid until
    // click() returns and not after.
    TTestPopup* raw = popup.get();
    std::shared_ptr<int> destroyed = raw->destroyed;
    bool aliveAfterFree = false;
    bool readAfterFree = false;
    raw->OnClose = [&](TPopupHost*) {
        popup.reset(); // the mistake the guard is for
        aliveAfterFree = *destroyed == 0;
        readAfterFree = raw->data->doChange; // still safe to read
    };
    raw->Present(&f.parent);
    QPointer<QWidget> cover = raw->Cover();
    raw->frame->btnDone()->click(); // through the button's own signal

    EXPECT_TRUE(aliveAfterFree);
    EXPECT_TRUE(readAfterFree);
    EXPECT_EQ(*destroyed, 1);
    ASSERT_FALSE(cover.isNull()); // the clicked button was still busy
    EXPECT_FALSE(cover->isVisible());
    RunDeferredDeletes();
    EXPECT_TRUE(cover.isNull());
}

TEST(PopupHost, TheOpenerFreesThePopupAfterOnCloseOnALaterTick)
{
    PopupFixture f;
    auto popup = f.Open();
    std::shared_ptr<int> destroyed = popup->destroyed;
    std::function<void()> nextTick;
    // OnClose just stores the work, as an opener would post it to its event loop. The stored
    // function lives in the test, so freeing the popup does not destroy the function that is
    // running.
    popup->OnClose = [&](TPopupHost*) { nextTick = [&] { popup.reset(); }; };
    popup->Cancel();
    EXPECT_EQ(*destroyed, 0);
    ASSERT_TRUE(nextTick);
    nextTick();
    EXPECT_EQ(*destroyed, 1);
}

TEST(PopupHost, ASecondPresentIsRefusedWithoutASecondCover)
{
    PopupFixture f;
    auto popup = f.Open();
    QWidget other;
    EXPECT_THROW(popup->Present(&f.parent), EPopupAlreadyPresented);
    EXPECT_THROW(popup->Present(&other), EPopupAlreadyPresented);
    // A refused call must throw before it builds anything: the first parent keeps its one cover
    // and the other widget gets none.
    EXPECT_EQ(f.parent.findChildren<TPopupCover*>(Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_TRUE(other.findChildren<TPopupCover*>().isEmpty());
}

TEST(PopupHost, APopupOutlivingItsParentFreesCleanly)
{
    auto parent = std::make_unique<QWidget>();
    auto popup = MakePopup<TTestPopup>();
    popup->Present(parent.get());
    // Qt deletes child widgets with their parent, so cover and frame go here while the popup lives
    // on. It has to notice, or its destructor would delete them a second time.
    parent.reset();
    EXPECT_FALSE(popup->IsPresented());
    popup.reset();
}

// Every open popup answered as its Cancel would, the last presented first (a
// child before its opener); closed ones and freed ones are left alone.
TEST(PopupHost, CancelEveryOpenPopupClosesTheLastPresentedFirst)
{
    PopupFixture f;
    QStringList order;
    auto opener = f.Open();
    auto child = MakePopup<TTestPopup>();
    auto closed = f.Open();
    closed->Cancel();
    // The child's cover sits inside the opener's frame. Presentation order is now opener, closed,
    // child.
    child->Present(opener->Frame());
    opener->OnClose = [&](TPopupHost*) { order << QStringLiteral("opener"); };
    child->OnClose = [&](TPopupHost*) { order << QStringLiteral("child"); };
    // An answered popup stays listed until it is freed, hence 3 listed but 2 cancelled.
    EXPECT_EQ(TPopupHost::Presented().size(), 3u);
    EXPECT_EQ(TPopupHost::CancelEveryOpenPopup(), 2);
    EXPECT_EQ(order, (QStringList{QStringLiteral("child"), QStringLiteral("opener")}));
    EXPECT_FALSE(opener->data->doChange);
    child.reset();
    closed.reset();
    opener.reset();
    // The list is shared by all popups, so an entry left behind would carry over into other tests.
    EXPECT_TRUE(TPopupHost::Presented().empty());
}

TEST(PopupFrame, SharedLookBandsButtonsAndColours)
{
    QWidget host;
    host.resize(500, 400);
    auto* frame = new TPopupFrame(&host, QStringLiteral("Area info"));
    frame->setGeometry(0, 0, 500, 400);
    host.show();
    QApplication::processEvents();

    EXPECT_EQ(frame->lblTitle()->text(), QStringLiteral("Area info"));
    EXPECT_EQ(frame->lblTitle()->height(), 50);
    EXPECT_EQ(frame->lblTitle()->font().pointSize(), 18);
    QPushButton* done = frame->btnDone();
    QPushButton* cancel = frame->btnCancel();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(done->text(), QStringLiteral("Done"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(done->size(), QSize(64, 40));
    EXPECT_EQ(cancel->size(), QSize(64, 40));
    // Bottom band: 60 units high, buttons at its right, Done rightmost.
    const QRect doneRect(done->mapTo(frame, QPoint(0, 0)), done->size());
    // A button's geometry is relative to the band; mapTo gives frame coordinates, which match the
    // grabbed image.
    const QRect cancelRect(cancel->mapTo(frame, QPoint(0, 0)), cancel->size());
    auto* band = frame->findChild<QWidget*>(QStringLiteral("layoutBottom"));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->height(), 60);
    // QRect::bottom() is top + height - 1, so the last row of the frame is 399; the stroke takes
    // it and the band ends at 398.
    EXPECT_EQ(band->geometry().bottom(), 400 - 2); // inside the stroke
    EXPECT_EQ(done->parentWidget(), band);
    EXPECT_EQ(cancel->parentWidget(), band);
    EXPECT_EQ(done->geometry().center().y(), band->rect().center().y());
    EXPECT_GT(doneRect.left(), cancelRect.right());
    EXPECT_GT(doneRect.right(), 500 - 30);

    const QImage shot = frame->grab().toImage();
    EXPECT_EQ(shot.pixel(250, 120), TPopupFrame::kPanelFill); // content area
    EXPECT_EQ(shot.pixel(0, 200), TPopupFrame::kPanelStroke);
    EXPECT_EQ(shot.pixel(doneRect.left() + 3, doneRect.top() + 3), TPopupFrame::kButtonFill);
    // Cancel's text is red, Done's is not.
    auto hasRed = [&](QRect r) {
        // One clearly red pixel is enough. Smoothed text blends into the fill, so the limits ask
        // for a strong red: (200, 40, 40) counts, (200, 120, 120) does not.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() > 150 && c.green() < 60 && c.blue() < 60)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(hasRed(cancelRect));
    EXPECT_FALSE(hasRed(doneRect));

    // Without a Cancel button btnCancel() is null, so callers have to check it for such a frame.
    auto* doneOnly = new TPopupFrame(&host, QStringLiteral("Photos"), TPopupButtons::Done);
    EXPECT_EQ(doneOnly->btnCancel(), nullptr);
    EXPECT_NE(doneOnly->btnDone(), nullptr);
}
