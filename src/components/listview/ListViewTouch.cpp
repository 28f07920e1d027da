// The list view's interaction: pointer (touch and desktop flavours), keyboard,
// kinetic scrolling, tap-to-top, pull-to-refresh, over-scroll glow and the
// search box. Part of TQXCustomListView (ListView.h).

#include "components/listview/ListView.h"
#include "components/listview/SearchBox.h"

#include "components/controls/RoundHalfEven.h"
#include "components/listview/items/ListItemGlyphButton.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Measured with Now(). A press held this long is applied while the finger is still down; one let
// go sooner is dealt with by MouseUp.
constexpr double TapDelay = 0.25;
// Travel is summed from the press on and must exceed these values, so exactly 10 down is not yet a
// drag.
constexpr double SwipeDistance = 40;
constexpr double DragDistance = 10;

// Rows with another purpose are passed over by the arrow keys, by swipe-to-delete and by a tap's
// release.
bool IsPlain(TQXListViewItem* row) { return row->Purpose() == TQXListItemPurpose::None; }

// Null while the row has no objects, so callers test the result before reading the button type.
TQXListItemGlyphButton* GlyphOf(TQXListViewItem* row)
{
    return row->HasObjects() ? row->Objects()->GlyphButton() : nullptr;
}
} // namespace

// ---- pointer

bool TQXCustomListView::DismissOnPress()
{
    // True means the press was used up by closing something, and MouseDown then leaves the rows
    // alone.
    if (!HasTouchTracking())
        return false;
    // An open delete button is closed by a press anywhere. Clearing m_mouseClicked and both tap
    // indices makes the release of this same press do nothing.
    if (!m_editMode && m_deleteButtonIndex != -1) {
        SetDeleteButtonIndex(-1);
        SelectIndex(-1, false, false);
        m_dragListMode = TInternalDragMode::None;
        m_mouseClicked = false;
        m_tapSelectItemIndex = m_tapSelectNewIndexApplied = -1;
        return true;
    }
    // Only the first checked row is looked at. Its check mark is dropped if its glyph button is of
    // the Delete type, unless a scroll is running.
    const int checked = Items().FirstChecked(true);
    if (checked != -1 && !m_scrollingActive) {
        TQXListItemGlyphButton* glyph = GlyphOf(Items()[checked]);
        if (glyph && glyph->ButtonType() == TQXGlyphButtonType::Delete) {
            Items().CheckAll(false);
            SetDeleteButtonIndex(-1);
            return true;
        }
    }
    return false;
}

// Sorts the press by who owns it, which MouseMove and MouseUp read later: m_mouseEventIndex for a
// row that took the press itself, m_mouseClickIndex for a touch on one of the row's objects,
// m_tapSelectItemIndex for a tap still waiting out TapDelay. Without touch tracking the row is
// selected at once.
void TQXCustomListView::MouseDown(TMouseButton button, TShiftState shift, const QPointF& point)
{
    m_dragListMode = TInternalDragMode::None;
    // A touch stops a fling.
    if (m_scroller && m_scrollingActive && m_scroller->Moving())
        m_scroller->Stop();
    if (m_transitionType != TTransitionType::None)
        return;
    // DismissOnPress stands first in the test, so a right button or a disabled list still closes
    // an open delete button.
    if (DismissOnPress() || button != TMouseButton::Left || !isEnabled())
        return;
    m_mouseClicked = true;
    m_mouseClickIndex = m_mouseEventIndex = m_mouseSetItemIndex = -1;
    if (HasTouchTracking()) {
        m_autoScrolling = false;
        // A press near the top of a resting list remembers how far it is scrolled; 0 means there
        // is no way back to travel, and MouseUp then handles an ordinary tap.
        m_autoTapDistance = !m_scrollingActive && AutoTapScroll && point.y() - rect().top() < AutoTapTreshold
            ? RoundHalfEvenInt(m_scrollViewPos)
            : 0;
    }
    if (m_scrollingActive) {
        m_scrollingMouseTouch = true; // this press only stops the scroll
    } else {
        const int index = RowAtPoint(point);
        if (index >= 0 && index < ItemCount()) {
            TQXListViewItem* row = Items()[index];
            row->CreateObjects();
            if (!row->ItemList().empty()) {
                // The row gets the first claim on the press. If it takes it, later moves and the
                // release go to that row and the list does not scroll.
                if (row->MouseDown(button, shift, point)) {
                    m_mouseEventIndex = index;
                    m_clickEventMousePos = RowLocal(index, point);
                    if (AllowSelection)
                        SelectRowOnPress(index);
                } else if (HasTouchTracking()) {
                    if (row->ObjectAtPoint(point)) {
                        m_mouseClickIndex = index;
                        if (AllowSelection)
                            SelectRowOnPress(index);
                    }
                    TQXListItemGlyphButton* glyph = GlyphOf(row);
                    // An object under the finger normally rules out a row tap. The exception is
                    // edit mode with a checkbox glyph, where the whole row stays tappable.
                    if ((m_mouseClickIndex == -1
                         || (m_editMode && glyph && glyph->ButtonType() == TQXGlyphButtonType::Checkbox))
                        && m_deleteButtonIndex == -1) {
                        // The tap is only noted here, since the press may yet become a drag or a
                        // swipe. StepTapSelection applies it after TapDelay, and SyncTimer sees to
                        // the ticks that it needs.
                        m_tapSelectItemIndex = index;
                        m_tapSelectNewIndexApplied = -1;
                        m_tapSelectStartTime = Now();
                        m_clickEventMousePos = RowLocal(index, point);
                        m_clickEventControl = ObjectUnder(index, point);
                        SyncTimer();
                    }
                } else {
                    if (row->HasClickOnSelectItems())
                        SetItemIndexDirect(-1);
                    SelectRowOnPress(index);
                    m_mouseClickIndex = -1;
                }
            }
        }
    }
    // A press owned by a row or its object must not reach the scroller, or the list would move
    // under it.
    if (m_mouseClickIndex != -1 || m_mouseEventIndex != -1)
        return;
    if (m_scroller)
        m_scroller->MouseDown(point.y(), Now());
    // The starting point for the travel that MouseMove adds up.
    m_mouseDownAt = m_mouseClickPrev = point;
    m_mouseClickDelta = QPointF();
    m_mousePrevScrollPos = m_scrollViewPos;
}

void TQXCustomListView::SelectTappedRow(int index)
{
    // Stored before SetItemIndex, so whatever that call sets off already finds the tapped index.
    m_mouseSetItemIndex = index;
    SetItemIndex(index);
    NotifyItemClick(Selected());
}

void TQXCustomListView::StepTapSelection()
{
    // Called repeatedly while a tap waits; nothing happens until TapDelay has passed since the
    // press.
    if (m_tapSelectItemIndex == -1 || Now() - m_tapSelectStartTime < TapDelay)
        return;
    const int index = m_tapSelectItemIndex;
    // Cleared before the row is selected, so a further step cannot apply the same tap twice.
    m_tapSelectItemIndex = -1;
    // Rows may have gone while the tap was waiting.
    if (index >= ItemCount())
        return;
    if (AllowSelection) {
        if (Items()[index]->HasClickOnSelectItems())
            SetItemIndexDirect(-1);
        SelectTappedRow(index);
        // Tells MouseUp that the tap is already done, and MouseMove which row to restore if a drag
        // follows.
        m_tapSelectNewIndexApplied = index;
        m_clickEventItemIndex = index;
        QueueIncident(TDelayedIncident::ClickEvent, true, 0);
    } else if (m_editMode) {
        // With selection off, a held tap in edit mode flips the row's check mark instead.
        TQXListViewItem* row = Items()[index];
        row->SetChecked(!row->Checked());
        m_tapSelectNewIndexApplied = index;
    }
}

void TQXCustomListView::MouseMove(TShiftState shift, const QPointF& point)
{
    if (m_transitionType != TTransitionType::None)
        return;
    // A list disabled in the middle of a press forgets the press, so its release selects nothing.
    if (!isEnabled()) {
        m_mouseClicked = false;
        m_tapSelectNewIndexApplied = -1;
        m_dragListMode = TInternalDragMode::None;
        return;
    }
    // The index is checked again because the row count can shrink between press and move.
    if (m_mouseEventIndex != -1 && m_mouseEventIndex < ItemCount())
        Items()[m_mouseEventIndex]->MouseMove(shift, point);
    if (m_mouseClicked && m_mouseClickIndex == -1 && m_mouseEventIndex == -1) {
        // Steps add up to the whole travel since the press: moves of 6 and then 5 down make 11,
        // which passes DragDistance.
        m_mouseClickDelta += point - m_mouseClickPrev;
        m_mouseClickPrev = point;
        if (m_dragListMode == TInternalDragMode::None) {
            // The first threshold passed decides, and the mode then holds for the rest of the
            // press. Travel of 30 across and 11 down is a drag, while a single step of 45 across
            // and 20 down is a swipe because this test comes first.
            if (HasTouchTracking() && std::abs(m_mouseClickDelta.x()) > SwipeDistance && CanSwipeDelete
                && m_tapSelectNewIndexApplied == -1) {
                m_dragListMode = TInternalDragMode::Swype;
            } else if (std::abs(m_mouseClickDelta.y()) > DragDistance) {
                m_dragListMode = TInternalDragMode::Drag;
                // A drag cancels the tap that is still waiting.
                m_tapSelectItemIndex = -1;
                if (m_scroller) {
                    m_scroller->Animation = true;
                    // The scroller is given the current point as a new start, so the travel used
                    // up in recognising the drag is not scrolled as well.
                    m_scroller->MouseDown(m_mouseClickPrev.y(), Now());
                }
            }
        }
    }
    // A held tap that turns into a drag is undone.
    if (m_tapSelectNewIndexApplied != -1 && m_dragListMode == TInternalDragMode::Drag) {
        if (m_editMode && m_tapSelectNewIndexApplied < ItemCount()) {
            TQXListViewItem* row = Items()[m_tapSelectNewIndexApplied];
            // Flipping the mark a second time brings back the state before the held tap.
            row->SetChecked(!row->Checked());
        }
        m_tapSelectNewIndexApplied = -1;
        SelectIndex(-1, false, false);
    }
    if (!m_editMode && m_dragListMode == TInternalDragMode::Swype && !m_scrollingMouseTouch && m_deleteButtonIndex == -1
        && HasTouchTracking()) {
        // The delete button goes to the row now under the finger, not the one first pressed. If
        // that row is not plain, the mode stays Swype and the next move tries again.
        const int index = RowAtPoint(point);
        if (index >= 0 && index < ItemCount() && IsPlain(Items()[index])) {
            SetDeleteButtonIndex(index);
            SelectIndex(index, false, false);
            m_tapSelectItemIndex = -1;
            // The swipe ends the press here; what is left of the movement neither drags nor
            // selects.
            m_dragListMode = TInternalDragMode::None;
            m_mouseClicked = false;
            if (m_scroller)
                m_scroller->Stop();
            return;
        }
    }
    // The scroller hears of moves only in Drag mode, so a tap with a slight wobble leaves the rows
    // still.
    if (m_scroller && m_scroller->Down() && m_dragListMode == TInternalDragMode::Drag)
        m_scroller->MouseMove(point.y(), Now());
}

void TQXCustomListView::MouseUp(TMouseButton button, TShiftState shift, const QPointF& point)
{
    // This is the release of the swipe that opened the delete button, which has to stay open.
    if (!m_editMode && m_deleteButtonIndex != -1)
        return;
    // The tap took effect while held, so only its end is left. With m_mouseClicked cleared, the
    // code below stops before it could select the row again.
    if (m_tapSelectNewIndexApplied != -1) {
        m_mouseClicked = false;
        m_tapSelectNewIndexApplied = -1;
        m_dragListMode = TInternalDragMode::None;
        if (m_scroller)
            m_scroller->MouseUp(Now());
        // The change is reported on release because until then a drag could still have undone the
        // tap.
        NotifyChange();
        update();
    }
    if (!isEnabled()) {
        m_mouseClicked = false;
        m_tapSelectItemIndex = m_tapSelectNewIndexApplied = -1;
        m_dragListMode = TInternalDragMode::None;
        if (m_scroller)
            m_scroller->MouseUp(Now());
        return;
    }
    if (m_scroller && m_scroller->Down())
        m_scroller->MouseUp(Now());
    // Runs before the early return below, because the release may have started a fling that needs
    // timer ticks even when no click follows.
    SyncTimer();
    if (!m_mouseClicked)
        return;
    // Let go before TapDelay: the waiting tap is dropped and the quick tap is handled below.
    m_tapSelectItemIndex = -1;
    // A press that stopped a running scroll selects nothing.
    if (m_scrollingMouseTouch) {
        m_scrollingMouseTouch = false;
    } else if (m_mouseEventIndex == -1) {
        if (m_autoTapDistance > 0) {
            // Back to the first row, easing out.
            m_autoScrollFrom = m_scrollViewPos;
            m_autoScrollStart = Now();
            // Short ways take less time: a distance of 4 gives 0.5, and 8 or more gives the full
            // 1.
            m_autoScrollDuration = std::min(m_autoTapDistance / 8.0, 1.0);
            m_autoScrolling = true;
            m_autoTapDistance = 0;
            SyncTimer();
        } else if (m_mouseClickIndex != -1) {
            // The press belonged to an object in the row, so the row itself is not clicked.
            m_mouseClickIndex = -1;
        } else if (m_dragListMode == TInternalDragMode::None) {
            // Neither dragged nor held, so this is a quick tap; the row under the release point
            // counts.
            const int index = RowAtPoint(point);
            if (index >= 0 && index < ItemCount()) {
                TQXListViewItem* row = Items()[index];
                if (IsPlain(row) && row->HasObjects() && !row->ItemList().empty()) {
                    if (m_editMode || AllowSelection) {
                        if (HasTouchTracking() && row->HasClickOnSelectItems())
                            SetItemIndexDirect(-1);
                        SelectRowOnRelease(index);
                    }
                    // The click is not reported from here. Its row, position and control are
                    // stored for the queued incident.
                    m_clickEventItemIndex = index;
                    m_clickEventMousePos = RowLocal(index, point);
                    m_clickEventControl = ObjectUnder(index, point);
                    QueueIncident(TDelayedIncident::ClickEvent, true, 0);
                }
            }
        }
    } else {
        // The row that took the press also gets the release, wherever the pointer is now. The
        // index is cleared first, so the row's handler finds the press already ended.
        const int index = m_mouseEventIndex;
        m_mouseEventIndex = -1;
        if (index < ItemCount())
            Items()[index]->MouseUp(button, shift, point);
    }
    m_mouseClicked = false;
    m_tapSelectNewIndexApplied = -1;
    m_dragListMode = TInternalDragMode::None;
}

void TQXCustomListView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Leaving the widget counts as letting go for the scroller, which would otherwise stay held
    // down.
    if (m_scroller && m_scroller->Down())
        m_scroller->MouseUp(Now());
}

// ---- timer work of the touch flavour

bool TQXCustomListView::TouchTimerNeeded() const
{
    // One condition for each job done on a tick: the waiting tap, a moving scroller, tap-to-top
    // and the pull animation. Code that starts such a job calls SyncTimer afterwards.
    return m_tapSelectItemIndex != -1 || (m_scroller && m_scroller->Moving()) || m_autoScrolling
        || m_pullRefreshAnimation == TPullRefreshAnimation::Playing;
}

void TQXCustomListView::StepTouch()
{
    const double now = Now();
    if (m_scroller && m_scroller->Moving())
        m_scroller->Tick(now);
    if (m_autoScrolling) {
        // Runs from 0 to 1 over the duration; a duration of 0 counts as finished instead of
        // dividing by it.
        const double t = m_autoScrollDuration > 0 ? (now - m_autoScrollStart) / m_autoScrollDuration : 1;
        if (t >= 1) {
            m_autoScrolling = false;
            // Ends on exactly 0 rather than on whatever the last step gave.
            SetScrollViewPos(0);
        } else {
            // Fast at first, then slowing. From 400, halfway through the time the sine is 0.707
            // and the position is already about 117.
            SetScrollViewPos(m_autoScrollFrom * (1 - std::sin(t * std::numbers::pi / 2)));
        }
    }
    if (m_pullRefreshAnimation == TPullRefreshAnimation::Playing)
        StepPullRefresh();
}

bool TQXCustomListView::NeedsBoundsAnimation() const
{
    // Rows may be pulled past the ends only with touch tracking, and then for pull-to-refresh or
    // where the platform features ask for it.
    return HasTouchTracking() && (m_pullToRefresh || m_features.BoundsAnimation);
}

void TQXCustomListView::AniCalcStart()
{
    m_scrollingActive = true;
    SyncScrollBar();
    SyncTimer();
}

void TQXCustomListView::AniCalcStop()
{
    const bool wasActive = m_scrollingActive;
    m_scrollingActive = false;
    // The resting position is rounded to a whole step of the scale. At a scale of 1.5, position
    // 10.4 becomes 15.6, rounds to 16 and is set as 10.67. The test keeps a scale near zero out of
    // the division.
    if (wasActive && m_scrollScale > 1e-4)
        SetScrollPosition(RoundHalfEven(m_scrollViewPos * m_scrollScale) / m_scrollScale);
    // A list at rest has no over-scroll, so the glow goes as well.
    SetScrollStretch(0);
    SyncScrollBar();
    update();
}

void TQXCustomListView::AniCalcTimer()
{
    // Row tops are brought up to date before the range is read from them.
    RecomputeRowTops();
    double y = m_scroller->ViewportY();
    const double range = ScrollRange();
    // Negative above the top, positive below the end, 0 between. With a range of 500, y = -30
    // gives -30 and y = 520 gives 20.
    SetScrollStretch(y < 0 ? y : (y > range ? y - range : 0));
    // Clamped after the stretch was taken, so the glow can show an overshoot that the rows
    // themselves do not follow.
    if (!NeedsBoundsAnimation())
        y = std::clamp(y, 0.0, range);
    if (m_scrollingActive) {
        SetScrollPosition(y);
        PlaceSearchBox();
        PlaceDeleteButton();
        SyncScrollBar();
    }
}

// ---- wheel and keyboard

bool TQXCustomListView::KeyDown(int key, const QString& text)
{
    if (ItemCount() == 0)
        return false;
    int index = ItemIndex();
    const int last = ItemCount() - 1;
    auto forwardToPlain = [&](int i) {
        // Stops at the last row even if that one is not plain, so the result is a valid index in
        // every case.
        while (i < last && !IsPlain(Items()[i]))
            ++i;
        return i;
    };
    auto backToPlain = [&](int i) {
        while (i > 0 && !IsPlain(Items()[i]))
            --i;
        return i;
    };
    // The search begins at row 0 each time, so typing the same letter again finds the same row.
    // Key 0 then skips the navigation below; without a match the index stays as it was.
    if (!text.isEmpty() && text.at(0) > QLatin1Char(' ')) {
        // Type-ahead: the first row whose text starts with the typed character.
        const QString typed = text.left(1).toLower();
        for (int i = 0; i <= last; ++i) {
            const QString& rowText = ItemAt(i)->Text();
            if (!rowText.isEmpty() && rowText.left(1).toLower() == typed) {
                index = i;
                break;
            }
        }
        key = 0;
    } else if (text == QLatin1String(" ")) {
        key = Qt::Key_Space;
    }
    RecomputeRowTops();
    // The visible rows are worked out from the scroll position, so paging starts from what is on
    // screen and not from the current row.
    const int firstVisible = std::clamp(RowAtOffset(std::trunc(m_scrollViewPos - m_sideSpace)), 0, last);
    int lastVisible = firstVisible;
    const double viewBottom = std::ceil(m_scrollViewPos + height());
    for (int i = firstVisible; i <= last && m_heightSums[static_cast<size_t>(i)] < viewBottom; ++i)
        lastVisible = i;
    // With rows 10 to 15 in view the page is 6: page up aims at row 4 and page down at row 21,
    // each kept within the list.
    const int page = std::max(1, lastVisible - firstVisible + 1);
    switch (key) {
    case 0: break;
    case Qt::Key_Space:
        // With touch tracking, space is taken but does nothing.
        if (!HasTouchTracking() && Selected())
            Selected()->MouseSelect();
        return true;
    case Qt::Key_PageUp: index = forwardToPlain(std::max(firstVisible - page, 0)); break;
    case Qt::Key_PageDown: index = backToPlain(std::min(lastVisible + page, last)); break;
    case Qt::Key_Home: index = forwardToPlain(0); break;
    case Qt::Key_End: index = backToPlain(last); break;
    case Qt::Key_Left:
    case Qt::Key_Up: {
        // Goes up past rows that are not plain. If row 0 is reached and is not plain either, the
        // search turns round to the first plain one, so from row 1 under a header at row 0 the
        // index stays at 1.
        int i = std::max(index - 1, 0);
        while (i > 0 && !IsPlain(Items()[i]))
            --i;
        index = forwardToPlain(i);
        break;
    }
    case Qt::Key_Right:
    case Qt::Key_Down: {
        // The mirror image of going up. With no current row, index -1 leads to row 0.
        int i = std::min(index + 1, last);
        while (i < last && !IsPlain(Items()[i]))
            ++i;
        index = backToPlain(i);
        break;
    }
    // Keys the list has no use for are left to QWidget by keyPressEvent.
    default: return false;
    }
    if (index != ItemIndex()) {
        SelectIndex(index, true, false);
        // Reported only if the selection really arrived at the wanted row.
        if (ItemIndex() == index)
            NotifyChange();
    }
    return true;
}

void TQXCustomListView::keyPressEvent(QKeyEvent* event)
{
    if (KeyDown(event->key(), event->text()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

// ---- pull-to-refresh and the glow

void TQXCustomListView::SetPullToRefresh(bool value)
{
    if (m_pullToRefresh == value)
        return;
    m_pullToRefresh = value;
    // Pulling needs travel beyond the top, so the scroller's overshoot is switched together with
    // this property.
    if (m_scroller)
        m_scroller->BoundsAnimation = NeedsBoundsAnimation();
}

void TQXCustomListView::SetScrollStretch(double value)
{
    // Compared with the stored value, so very small steps are not lost but count once their sum
    // passes 0.001.
    if (std::abs(value - m_scrollStretchStrength) <= 0.001)
        return;
    m_scrollStretchStrength = value;
    if (m_pullToRefresh)
        UpdatePullRefreshState();
    if (m_pullToRefresh || HasScrollGlow())
        update();
}

int TQXCustomListView::PullSpokeCount() const
{
    switch (m_pullRefreshAnimation) {
    // The first 16 of the pull show nothing, then about every 5 adds a spoke: 41 gives 5 spokes,
    // and 76 gives all 12.
    case TPullRefreshAnimation::NotPlaying: return std::clamp(RoundHalfEvenInt((PullDistance() - 16) / 5), 0, 12);
    case TPullRefreshAnimation::Playing: return 12;
    case TPullRefreshAnimation::Finished: return 0;
    }
    return 0;
}

double TQXCustomListView::PullIndicatorAlpha() const
{
    switch (m_pullRefreshAnimation) {
    case TPullRefreshAnimation::NotPlaying: return 1;
    case TPullRefreshAnimation::Finished: return 0;
    case TPullRefreshAnimation::Playing:
        // Equal start and stop times mean that the fade has not begun, and the spinner stays
        // solid.
        if (std::abs(m_pullRefreshAnimationStopTime - m_pullRefreshAnimationStartTime) < 1e-4)
            return 1;
        // Fades out within 0.25: at 0.1 after the stop the alpha is 0.6.
        return std::max(0.0, 1 - 4 * (Now() - m_pullRefreshAnimationStopTime));
    }
    return 0;
}

double TQXCustomListView::PullBarWidth() const
{
    // While playing, the width follows time and not the finger: 256 at 0.25, limited to the list's
    // width.
    if (m_pullRefreshAnimation == TPullRefreshAnimation::Playing)
        return std::min(std::pow(4 * (Now() - m_pullRefreshAnimationStartTime), 0.75) * 256, double(width()));
    // Grows with the square of the pull beyond 16: a pull of 48 gives 8 * 8 = 64, one of 80 gives
    // 256.
    const double grown = std::max(PullDistance() - 16, 0.0) * 0.25;
    return std::min(grown * grown, double(width()));
}

double TQXCustomListView::GlowStrength() const
{
    // A stretch of up to 9 gives no glow, so a slight overshoot stays unseen; 100 gives (10 - 3) *
    // 3 = 21.
    return std::max(0.0, (std::sqrt(std::abs(m_scrollStretchStrength)) - 3) * 3);
}

bool TQXCustomListView::HasPullRefreshBar() const
{
    return HasTouchTracking() && m_pullToRefresh && m_features.HasListingService() && !m_features.PullRefreshSpinner
        && (m_pullRefreshAnimation == TPullRefreshAnimation::Playing || PullDistance() > 0);
}

void TQXCustomListView::UpdatePullRefreshState()
{
    // A new pull can trigger only after the animation has ended and the rows are back within 1 of
    // the top. Until then one long pull asks for a single refresh.
    if (m_pullRefreshTriggered && PullDistance() < 1 && m_pullRefreshAnimation != TPullRefreshAnimation::Playing) {
        m_pullRefreshTriggered = false;
        m_pullRefreshAnimation = TPullRefreshAnimation::NotPlaying;
        m_pullRefreshAnimationStopTime = m_pullRefreshAnimationStartTime;
    } else if (!m_pullRefreshTriggered && m_features.HasListingService()) {
        // The spinner triggers with its twelfth spoke, the bar once it fills the width, so a wider
        // list needs a longer pull.
        const bool reached = m_features.PullRefreshSpinner ? PullSpokeCount() > 11 : PullBarWidth() >= width();
        if (reached) {
            m_pullRefreshTriggered = true;
            StartPullRefreshAnimation();
            // The screen hears of it after the current input has been handled.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (OnPullRefresh)
                        OnPullRefresh(this);
                },
                Qt::QueuedConnection);
        }
    }
    if (m_pullRefreshTriggered && m_pullRefreshAnimation == TPullRefreshAnimation::Playing
        && std::abs(m_pullRefreshAnimationStopTime - m_pullRefreshAnimationStartTime) < 1e-4 && m_scroller
        && !m_scroller->Down())
        m_pullRefreshAnimationStopTime = Now(); // the fade starts when the finger lets go
}

void TQXCustomListView::StartPullRefreshAnimation()
{
    m_pullRefreshAnimation = TPullRefreshAnimation::Playing;
    // Both times are set equal, which marks the fade as not yet started for the methods that
    // compare them.
    m_pullRefreshAnimationStartTime = m_pullRefreshAnimationStopTime = Now();
    SyncTimer();
}

void TQXCustomListView::StepPullRefresh()
{
    // The fade-out starts once the finger has let go.
    if (m_scroller && !m_scroller->Down()
        && std::abs(m_pullRefreshAnimationStopTime - m_pullRefreshAnimationStartTime) < 1e-4)
        m_pullRefreshAnimationStopTime = Now();
    // The spinner lasts until it has faded, so it stays as long as the finger is down; the bar
    // ends on time alone.
    const bool ended = m_features.PullRefreshSpinner ? PullIndicatorAlpha() <= 0 : PullBarWidth() >= width();
    if (ended) {
        m_pullRefreshAnimation = TPullRefreshAnimation::Finished;
        // Called after Finished is set, so that a list already back at the top is made ready for
        // the next pull at once.
        UpdatePullRefreshState();
    }
    update();
}

void TQXCustomListView::PaintPullSpinner(QPainter& painter, double opacity)
{
    const int spokes = PullSpokeCount();
    const double alpha = PullIndicatorAlpha();
    if (spokes < 1 || alpha <= 0)
        return;
    // A search box that stays in place covers the top of the list, so the spinner moves below it.
    const double top = m_searchEdit && m_searchEdit->isVisible() && !IsSearchScrolling() ? m_searchEdit->height() : 0;
    const QPointF centre(width() / 2.0, top + 29.5);
    double inner = 6.5, outer = 13.5, thickness = 2;
    // In the last part of the fade the spokes shrink too. The factor is 1 at alpha 0.7, so nothing
    // jumps; at 0.2 it is 0.5 and the outer radius is 6.75.
    if (alpha <= 0.7) {
        inner *= alpha + 0.3;
        outer *= alpha + 0.3;
        thickness *= alpha + 0.3;
    }
    const bool playing = m_pullRefreshAnimation == TPullRefreshAnimation::Playing;
    const double t = playing ? Now() - m_pullRefreshAnimationStartTime : 0;
    // The first spoke points straight up at the start. The turn runs at 2 radians per unit of
    // Now(), and at 6 once the fade has begun.
    double turn = 2 * t - std::numbers::pi / 2;
    if (playing && std::abs(m_pullRefreshAnimationStopTime - m_pullRefreshAnimationStartTime) >= 1e-4)
        turn += 4 * (Now() - m_pullRefreshAnimationStopTime);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(painter.opacity() * opacity * alpha);
    painter.setPen(QPen(QColor::fromRgba(GetStyleResources()->PullRefreshIndicatorColor), thickness));
    for (int i = 0; i < spokes; ++i) {
        const double angle = i * 2 * std::numbers::pi / 12 + turn;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(centre + direction * inner, centre + direction * outer);
    }
    painter.restore();
}

void TQXCustomListView::PaintPullBar(QPainter& painter)
{
    if (m_pullRefreshAnimation == TPullRefreshAnimation::Finished)
        return;
    const double top = m_searchEdit && m_searchEdit->isVisible() && !IsSearchScrolling() ? m_searchEdit->height() : 0;
    const double w = PullBarWidth();
    const QColor color = QColor::fromRgba(GetStyleResources()->PullRefreshStrokeColor);
    const double full = width();
    // While pulling, the bar grows outwards from the middle; once playing, a gap opens from the
    // middle instead. With a width of 400 and w = 100 the bar covers 150 to 250 at first, then 0
    // to 150 and 250 to 400.
    if (m_pullRefreshAnimation == TPullRefreshAnimation::NotPlaying) {
        painter.fillRect(QRectF((full - w) / 2, top, w, 2.5), color);
    } else {
        painter.fillRect(QRectF(0, top, (full - w) / 2, 2.5), color);
        painter.fillRect(QRectF((full + w) / 2, top, (full - w) / 2, 2.5), color);
    }
}

void TQXCustomListView::PaintStretchGlow(QPainter& painter, double opacity)
{
    const double g = GlowStrength();
    if (g <= 0.001)
        return;
    const double w = width();
    QRectF ellipse;
    if (m_scrollStretchStrength < 0) {
        const double shift
            = m_searchEdit && m_searchEdit->isVisible() && !IsSearchScrolling() ? m_searchEdit->height() : 0;
        // The ellipse is centred on the edge, so only its inner half shows, and it is wider than
        // the list by an eighth on either side.
        ellipse = QRectF(QPointF(-w / 8, -g + shift), QPointF(w + w / 8, g + shift));
    } else {
        ellipse = QRectF(QPointF(-w / 8, height() - g), QPointF(w + w / 8, height() + g));
    }
    QColor color = QColor::fromRgba(GetStyleResources()->ScrollingStretchGlowColor);
    QRadialGradient gradient(ellipse.center(), 1);
    // Object mode measures the gradient in fractions of the ellipse's bounds, which flattens the
    // round gradient to the same shape.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setCenter(0.5, 0.5);
    gradient.setFocalPoint(0.5, 0.5);
    gradient.setRadius(0.5);
    QColor inner = color, outer = color;
    // Clear at the centre and solid at the rim; the alpha of the style colour itself is replaced.
    inner.setAlpha(0);
    outer.setAlpha(255);
    gradient.setColorAt(0, inner);
    gradient.setColorAt(1, outer);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(painter.opacity() * opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(ellipse);
    painter.restore();
}

// ---- search box

double TQXCustomListView::SearchBoxHeight() const
{
    return m_searchEdit && m_searchVisible ? m_searchEdit->height() : 0;
}

void TQXCustomListView::SetSearchVisible(bool value)
{
    if (m_searchVisible == value)
        return;
    m_searchVisible = value;
    const bool supported = m_features.SearchStayOnTop || m_features.SearchScrollsWithRows;
    // The box is made when first shown and afterwards only hidden, so its text survives. Without
    // either search feature no box is made.
    if (value && supported && !m_searchEdit) {
        m_searchEdit = new TQXSearchBox(this);
        m_searchEdit->setGeometry(0, 0, width(), TQXSearchBox::kHeight);
        connect(m_searchEdit, &QLineEdit::textChanged, this, [this](const QString& text) { SearchTextChanged(text); });
    }
    if (m_searchEdit) {
        m_searchEdit->setVisible(m_searchVisible);
        PlaceSearchBox();
    }
    // Showing or hiding the box changes the space above the rows, so their tops are computed anew
    // before the scroll limits.
    InvalidateRowTops();
    RecomputeRowTops();
    SyncScrollLimits();
    update();
}

void TQXCustomListView::SetSearchAlwaysOnTop(bool value)
{
    if (m_searchAlwaysOnTop != value) {
        m_searchAlwaysOnTop = value;
        InvalidateRowTops();
        PlaceSearchBox();
        update();
    }
}

bool TQXCustomListView::IsSearchScrolling() const
{
    if (!m_searchVisible || !m_features.HasListingService())
        return false;
    if (m_searchAlwaysOnTop && m_features.SearchStayOnTop)
        return false;
    // A box holding text stays in place, so the user can see and clear the filter however far the
    // rows are scrolled.
    return m_features.SearchScrollsWithRows && (!m_searchEdit || m_searchEdit->text().isEmpty());
}

void TQXCustomListView::PlaceSearchBox()
{
    if (!m_searchEdit)
        return;
    const double h = m_searchEdit->height();
    // A scrolling box moves up with the rows until it is just out of sight: at height 44, a scroll
    // position of 10 gives y = -10 and one of 60 gives -44.
    const double y = IsSearchScrolling() ? std::max(h - m_scrollViewPos, 0.0) - h : 0;
    if (std::abs(y - m_searchEdit->y()) > 0.001 || m_searchEdit->width() != width()) {
        m_searchEdit->setGeometry(0, static_cast<int>(std::floor(y)), width(), static_cast<int>(h));
        update();
    }
}

void TQXCustomListView::SearchTextChanged(const QString& text)
{
    // The handler runs before the filter changes, so it still finds the rows as they were filtered
    // by the previous text.
    if (OnSearchChange)
        OnSearchChange(this);
    // The box filters the rows by their text or detail, ignoring case.
    if (text.isEmpty())
        Items().SetFilter({});
    else
        Items().SetFilter([text](const QString& value) { return value.contains(text, Qt::CaseInsensitive); });
    // Going from empty to filled or back changes whether the box scrolls, so it is placed again.
    PlaceSearchBox();
}
