/*
 * Lays out, scrolls and paints a vertical list of rows and turns pointer and wheel input into
 * selection, clicks and deletion. Geometry, hit testing and painting share the cached row tops in
 * m_heightSums, which RecomputeRowTops refreshes on demand. Index changes mostly pass through
 * SelectIndex, which scrolls, starts fades and reports. Fades, queued notifications, transitions
 * and touch steps run from one timer; code that adds or ends such work calls SyncTimer, which
 * creates or drops it. Painting changes state too: it builds the visible rows' drawables, sets the
 * rectangles hit testing reads and releases waiting repaint notifications.
 */
#include "components/listview/ListView.h"

#include "components/controls/ActionGuard.h"
#include "components/controls/RoundHalfEven.h"
#include "components/listview/ComponentExceptions.h"
#include "components/listview/items/ListItemGlyphButton.h"
#include "components/listview/items/ListItemText.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {
constexpr int ScrollBarWidth = 16;
constexpr int DeleteButtonWidth = 72;
constexpr double DeleteTransitionSeconds = 0.15;
constexpr double EditTransitionSeconds = 0.1;
} // namespace

// ---- construction

TQXCustomListView::TQXCustomListView(QWidget* parent, const TQXListViewFeatures& features)
    : TQXCustomListView(parent, features, true)
{ }

// The flag lets a derived class put off InitializeAppearances until its own constructor body.
// While this constructor runs the object is still a TQXCustomListView, so an override such as
// TQXListView's ChooseDefaultAppearance would not be reached from here.
TQXCustomListView::TQXCustomListView(QWidget* parent, const TQXListViewFeatures& features, bool initializeAppearances)
    : QWidget(parent), m_features(features), m_timerService(QXTimerService())
{
    // Without an installed service the system's own clock and timers serve.
    if (!m_timerService)
        m_timerService = DefaultQXTimerService();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setFixedWidth(ScrollBarWidth);
    m_scrollBar->hide();
    if (!HasTouchTracking())
        connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
            // The bar holds whole numbers and the position is a double. At position 10.4 the bar
            // shows 10; that difference is rounding, and acting on it would pull the content back
            // to 10.
            if (std::abs(value - m_scrollViewPos) >= 1)
                SetScrollPosition(value);
            PlaceDeleteButton();
        });
    if (HasTouchTracking()) {
        m_scroller = std::make_unique<TQXKineticScroller>();
        m_scroller->BoundsAnimation = NeedsBoundsAnimation();
        m_scroller->OnChange = [this] { AniCalcTimer(); };
        m_scroller->OnStart = [this] { AniCalcStart(); };
        m_scroller->OnStop = [this] { AniCalcStop(); };
    }
    if (initializeAppearances) {
        InitializeAppearances();
        SyncScrollLimits();
    }
}

TQXCustomListView::~TQXCustomListView()
{
    // The timer's callback uses this object, so it stops before anything else is taken down.
    m_timer.reset();
    m_incidents.clear();
}

TQXListView::TQXListView(QWidget* parent, const TQXListViewFeatures& features)
    : TQXCustomListView(parent, features, false)
{
    InitializeAppearances();
    SyncScrollLimits();
}

void TQXListView::ChooseDefaultAppearance(TQXItemAppearanceProperties& slot) { ChooseRegisteredAppearance(slot); }

// Widgets carry no opacity of their own here; a disabled list keeps its look and refuses input.
double TQXCustomListView::GetAbsoluteOpacity() const { return 1; }

// ---- rows and selection

void TQXCustomListView::ClearItems()
{
    Items().Clear();
    // Sets the index directly: the rows are gone, so there is nothing to fade or scroll to.
    // Observers still hear of it through ReportSelectionChange.
    SetItemIndexDirect(-1);
    ReportSelectionChange();
}

TQXListViewItem* TQXCustomListView::Selected() const
{
    // The range check covers moments when the stored index no longer matches the row count; the
    // answer is then nullptr, where ItemAt would throw.
    const int index = ItemIndex();
    return index >= 0 && index < ItemCount() ? Items()[index] : nullptr;
}

void TQXCustomListView::SetSelected(TQXListViewItem* item) { SetItemIndex(item ? Items().IndexOf(item) : -1); }

TQXListViewItem* TQXCustomListView::ItemAt(int index) const
{
    if (index < 0 || index >= ItemCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return Items()[index];
}

void TQXCustomListView::SetItemIndex(int value) { SelectIndex(value, false, false); }

// An index out of range counts as -1, no selection, and choosing the current row again does
// nothing at all: no scrolling, no MouseSelect, no report. Quiet leaves out MouseSelect,
// suppressFades leaves out both fades.
void TQXCustomListView::SelectIndex(int index, bool quiet, bool suppressFades)
{
    if (index < 0 || index >= ItemCount())
        index = -1;
    const int old = ItemIndex();
    if (index == old)
        return;
    // The old row fades out and the new one fades in as two separate entries. Edit mode starts
    // neither, since IsSelectionShown does not show the current row by its index there.
    if (!m_editMode && old != -1 && !suppressFades)
        StartSelectionFade(old, false);
    SetItemIndexDirect(index);
    if (index != -1)
        ScrollTo(index);
    if (!quiet && index != -1)
        Items()[index]->MouseSelect();
    if (!m_editMode && index != -1 && !suppressFades)
        StartSelectionFade(index, true);
    update();
    // Reported last, so observers find the new index and scroll position already in place.
    ReportSelectionChange();
}

// ---- row tops and geometry

int TQXCustomListView::RowHeight(int index) const
{
    if (index < 0 || index >= ItemCount())
        return 0;
    const TQXListViewItem* row = Items()[index];
    // A height set on the row itself wins; 0 means the default for its purpose. Whatever changes
    // one of these heights must also invalidate the row tops, or the cached sums go stale.
    if (row->Height() > 0)
        return row->Height();
    switch (row->Purpose()) {
    case TQXListItemPurpose::None:
        if (m_editMode && ItemEditAppearanceProperties().Active())
            return ItemEditHeight();
        return ItemHeight();
    case TQXListItemPurpose::Header: return HeaderHeight();
    case TQXListItemPurpose::Footer: return FooterHeight();
    }
    return 0;
}

// Fills m_heightSums with each row's top in unscrolled content coordinates, starting below the
// search box and leaving out the side space. Without a search box, a header of 28 and two rows of
// 44 give tops 0, 28 and 72 and a total of 116. The same walk notes in HeaderRef which header a
// row belongs to.
void TQXCustomListView::RecomputeRowTops()
{
    // The size comparison catches rows added or removed while the flag was left clear.
    if (!m_heightSumsNeedUpdate && static_cast<int>(m_heightSums.size()) == ItemCount())
        return;
    int top = static_cast<int>(std::ceil(SearchBoxHeight()));
    m_heightSums.clear();
    const auto& rows = Items().Active();
    m_heightSums.reserve(rows.size());
    int currentHeader = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            top += RowHeight(static_cast<int>(i) - 1);
        m_heightSums.push_back(top);
        TQXListViewItem* row = rows[i];
        switch (row->Purpose()) {
        case TQXListItemPurpose::Header:
            currentHeader = static_cast<int>(i);
            // A header refers to itself, so HeaderRef equal to the row's own index marks a header;
            // ScrollTo relies on this.
            row->HeaderRef = currentHeader;
            break;
        case TQXListItemPurpose::None:
            // A row whose drawables were built empty ends the section; rows not built
            // yet count as having objects, so measuring builds nothing.
            if (row->HasObjects() && row->ItemList().empty())
                currentHeader = -1;
            else
                row->HeaderRef = currentHeader;
            break;
        // A footer neither ends the section nor changes its own HeaderRef.
        case TQXListItemPurpose::Footer: break;
        }
    }
    const int total = rows.empty() ? 0 : top + RowHeight(static_cast<int>(rows.size()) - 1);
    // Cleared before SyncScrollLimits, so a call that comes back here from there returns at once
    // instead of measuring again.
    m_heightSumsNeedUpdate = false;
    if (total != m_maxKnownHeight) {
        m_maxKnownHeight = total;
        SyncScrollLimits();
    }
}

int TQXCustomListView::RowTop(int index)
{
    RecomputeRowTops();
    return index >= 0 && index < static_cast<int>(m_heightSums.size()) ? m_heightSums[static_cast<size_t>(index)] : 0;
}

// Gives the last row whose top is at or above y. Offsets before the first row give row 0 and
// offsets past the last top give the last row, even in the empty space below it, so a caller that
// needs a real hit also checks GetItemRect.
int TQXCustomListView::RowAtOffset(double y)
{
    RecomputeRowTops();
    const int count = static_cast<int>(m_heightSums.size());
    if (count == 0)
        return -1;
    if (y < 1)
        return 0;
    if (y >= m_heightSums.back())
        return count - 1;
    int low = 0, high = count - 1, mid = 0;
    while (low <= high) {
        mid = (low + high) / 2;
        const int top = m_heightSums[static_cast<size_t>(mid)];
        if (top == y)
            return mid;
        if (y < top)
            high = mid - 1;
        else
            low = mid + 1;
    }
    // The search can stop on the row just after the one wanted. With tops 0, 44, 88, 132 and y =
    // 50 it probes 44, then 88, and ends with mid at 2; since 88 is not above the offset, the
    // answer steps back to row 1.
    if (mid >= 1 && m_heightSums[static_cast<size_t>(mid)] >= y)
        --mid;
    return mid;
}

// isHidden tells whether the bar itself was hidden, whereas isVisible would also be false while
// the list is not yet on screen and would make early geometry too wide.
bool TQXCustomListView::ScrollBarVisible() const { return m_scrollBar && !m_scrollBar->isHidden(); }

QRectF TQXCustomListView::GetItemRect(int index)
{
    if (index < 0 || index >= ItemCount())
        return QRectF();
    RecomputeRowTops();
    const QRectF local(rect());
    const double left = local.left() + m_sideSpace;
    // Content to widget coordinates: with a side space of 8, a row top of 88 and a scroll position
    // of 50 the row starts at 46. Rows scrolled off the upper edge get negative tops.
    const double top = local.top() + m_sideSpace + m_heightSums[static_cast<size_t>(index)] - m_scrollViewPos;
    double right = left + local.width() - 2 * m_sideSpace;
    // With touch the bar lies over the rows, so it takes width away only without touch.
    if (ScrollBarVisible() && !HasTouchTracking())
        right -= m_scrollBar->width();
    return QRectF(QPointF(left, top), QPointF(right, top + RowHeight(index)));
}

QRectF TQXCustomListView::GetItemRectInset(int index, const QRectF&, double inset)
{
    QRectF r = GetItemRect(index);
    // The null rectangle of a bad index stays null, so callers can still test for it after an
    // inset.
    if (!r.isNull())
        r.adjust(inset, 0, -inset, 0);
    return r;
}

// Force reserves the bar's width even while the bar is hidden, for measurements that should not
// change when it appears.
QMarginsF TQXCustomListView::GetItemSpacesRect(bool force) const
{
    QMarginsF spaces = m_itemSpaces;
    if (!HasTouchTracking() && m_scrollBar && (force || ScrollBarVisible()))
        spaces.setRight(spaces.right() + m_scrollBar->width());
    return spaces;
}

int TQXCustomListView::ScrollRange() const
{
    // With a side space of 8, a bottom space of 20, rows of 500 and a view of 300 the range is 16
    // + 20 + 500 - 300 = 236; content that fits gives 0. SyncScrollLimits and SyncScrollBar use
    // the same sum, so a new kind of space has to enter all three.
    return std::max(0, static_cast<int>(std::trunc(2.0 * m_sideSpace + m_bottomSpace + m_maxKnownHeight - height())));
}

// Takes the position as it is, without clamping and without telling the bar or the scroller;
// SetScrollViewPos does those. Differences up to 1e-4 are dropped, so rounding raises no
// OnScrollViewChange.
void TQXCustomListView::SetScrollPosition(double value)
{
    if (std::abs(value - m_scrollViewPos) > 1e-4) {
        m_scrollViewPos = value;
        PlaceDeleteButton();
        update();
        if (OnScrollViewChange)
            OnScrollViewChange(this);
    }
}

void TQXCustomListView::SetScrollViewPos(double value)
{
    // Comes before the clamp because ScrollRange depends on the total height measured here.
    RecomputeRowTops();
    value = std::clamp(value, 0.0, static_cast<double>(ScrollRange()));
    SetScrollPosition(value);
    PlaceSearchBox();
    // The scroller gets the clamped position, so its next movement continues from what is on
    // screen.
    if (m_scroller)
        m_scroller->SetViewportY(m_scrollViewPos);
    if (!HasTouchTracking())
        SyncScrollBar();
}

void TQXCustomListView::SyncScrollLimits()
{
    if (m_scroller)
        m_scroller->SetTargets(0, std::max(0.0, 2.0 * m_sideSpace + m_bottomSpace + m_maxKnownHeight - height()));
    if (!HasTouchTracking())
        SyncScrollBar();
}

void TQXCustomListView::SyncScrollBar()
{
    if (!m_scrollBar)
        return;
    // Changing the range or value would emit valueChanged, and its handler would write the bar's
    // rounded value back into the scroll position.
    const QSignalBlocker blocker(m_scrollBar);
    const double total = 2.0 * m_sideSpace + m_bottomSpace + m_maxKnownHeight;
    // Half a default row per step: rows of 44 give 22. MouseWheel uses the same step for one
    // notch.
    m_smallChange = ItemHeight() * 0.5;
    m_scrollBar->setRange(0, ScrollRange());
    m_scrollBar->setPageStep(std::max(1, height()));
    m_scrollBar->setSingleStep(std::max(1, static_cast<int>(m_smallChange)));
    m_scrollBar->setValue(static_cast<int>(std::lround(m_scrollViewPos)));
    // With touch the bar shows only while the content moves, and hides at once when it stops.
    m_scrollBar->setVisible(HasTouchTracking() ? m_scrollingActive && total > height() : total > height());
    m_scrollBar->setGeometry(width() - m_scrollBar->width(), 0, m_scrollBar->width(), height());
}

// Moves no further than needed: a row cut off above is aligned to the top, one cut off below to
// the bottom, and a row fully in view causes no scrolling.
void TQXCustomListView::ScrollTo(int index)
{
    if (index < 0 || index >= ItemCount())
        return;
    RecomputeRowTops();
    const QRectF row = GetItemRect(index);
    const QRectF local(rect());
    const int top = m_heightSums[static_cast<size_t>(index)];
    if (row.top() < local.top()) {
        double position = m_sideSpace + top;
        TQXListViewItem* item = Items()[index];
        // A pinned header would cover a row aligned to the very top, so the row stops one header
        // height lower. A header being scrolled to needs no such room.
        if (HasTouchTracking() && m_features.StickyHeaders && item->HeaderRef >= 0 && item->HeaderRef != index)
            position -= RowHeight(item->HeaderRef);
        SetScrollViewPos(position);
    } else if (row.bottom() > local.bottom()) {
        // With no side space, a row at 400 of height 44 in a view of 300 gives 400 - (300 - 44) =
        // 144, which puts its lower edge on the view's.
        SetScrollViewPos(m_sideSpace + top - (local.height() - RowHeight(index)));
    }
}

void TQXCustomListView::SetBottomSpace(int value)
{
    value = std::max(value, 0);
    if (m_bottomSpace != value) {
        m_bottomSpace = value;
        SyncScrollLimits();
        update();
    }
}

// Row tops leave the side space out, so they stay valid; the scroll range counts it twice and has
// to be worked out again.
void TQXCustomListView::SetSideSpace(int value)
{
    value = std::max(value, 0);
    if (m_sideSpace != value) {
        m_sideSpace = value;
        SyncScrollLimits();
        update();
    }
}

// These margins shrink the area inside a row where its objects are laid out. Row heights do not
// change, so a repaint is enough.
void TQXCustomListView::SetItemSpaces(const QMarginsF& value)
{
    if (m_itemSpaces != value) {
        m_itemSpaces = value;
        update();
    }
}

void TQXCustomListView::SetTransparent(bool value)
{
    if (m_transparent != value) {
        m_transparent = value;
        update();
    }
}

void TQXCustomListView::SetAlternatingColors(bool value)
{
    if (m_alternatingColors != value) {
        m_alternatingColors = value;
        update();
    }
}

void TQXCustomListView::SetShowSelection(bool value)
{
    if (m_showSelection != value) {
        m_showSelection = value;
        update();
    }
}

void TQXCustomListView::SetSelectionCrossfade(bool value)
{
    if (m_selectionCrossfade != value) {
        m_selectionCrossfade = value;
        update();
    }
}

QString TQXCustomListView::DeleteButtonText() const
{
    // The stored text serves until the button exists, and again for the next button, since the
    // button is thrown away after closing.
    return m_deleteButton ? m_deleteButton->text() : m_deleteButtonText;
}

void TQXCustomListView::SetDeleteButtonText(const QString& value)
{
    m_deleteButtonText = value;
    if (m_deleteButton)
        m_deleteButton->setText(value);
}

void TQXCustomListView::EndUpdate()
{
    // Calls nest, and the outermost one repaints. A surplus EndUpdate is ignored, so the counter
    // cannot go below 0.
    if (m_updating > 0 && --m_updating == 0)
        update();
}

// ---- controller answers

void TQXCustomListView::RequestDeleteButton(TQXListItem* item, bool show)
{
    auto* row = dynamic_cast<TQXListViewItem*>(item);
    if (!row)
        return;
    // Hiding closes whichever row's button is open, even if another row asked.
    SetDeleteButtonIndex(show ? row->Index() : -1);
}

double TQXCustomListView::GetItemEditOffset(const TQXListItem* item) const
{
    auto* row = dynamic_cast<const TQXListViewItem*>(item);
    if (!row || !row->HasObjects())
        return 0;
    // Both the name and the type must match, so a text object that happens to be called G does not
    // shift the row. Rows whose drawables are not built yet report 0.
    for (TQXListItemObject* object : row->ItemList())
        if (object->Name == QLatin1String("G") && dynamic_cast<TQXListItemGlyphButton*>(object))
            return object->Width();
    return 0;
}

double TQXCustomListView::GetItemDeleteCutoff(const TQXListItem* item) const
{
    auto* row = dynamic_cast<const TQXListViewItem*>(item);
    if (!row || !m_deleteLayout)
        return 0;
    const int index = Items().IndexOf(row);
    // The previous row counts as well: while the button slides shut the current index is already
    // -1, yet the old row is still partly covered. The result is the covering panel's left edge in
    // list coordinates, or 0 for no cut.
    if (index != -1 && (index == m_deleteButtonIndex || index == m_prevDeleteButtonIndex))
        return m_deleteLayout->x();
    return 0;
}

double TQXCustomListView::GetItemSelectionAlpha(const TQXListItem* item) const
{
    auto* row = dynamic_cast<const TQXListViewItem*>(item);
    if (!row)
        return 0;
    // Scaled so that a full selection is 1. A row without a running fade also gives 1, selected or
    // not, so this value alone does not say that a row is selected.
    return std::min(SelectionAlpha(Items().IndexOf(row)) / FullSelectionAlpha(), 1.0);
}

// ---- notifications

void TQXCustomListView::NotifyChange()
{
    // Queued untriggered: it waits until DrawRows triggers it, then another 0.1 seconds. OnChange
    // below is raised at once, before that repaint.
    QueueIncident(TDelayedIncident::ChangeRepainted, false, 0.1);
    if (OnChange)
        OnChange(this);
}

void TQXCustomListView::NotifyChangeRepainted()
{
    if (OnChangeRepainted)
        OnChangeRepainted(this);
}

void TQXCustomListView::NotifyItemChange(TQXListViewItem* item)
{
    // The fade starts from the opposite end of the row's new check state: a row just checked
    // starts at 0, one just unchecked at full strength.
    if (m_selectionCrossfade && item)
        StartSelectionFade(Items().IndexOf(item), item->StoredChecked());
    if (OnItemChange)
        OnItemChange(this, item);
}

void TQXCustomListView::NotifyItemClick(TQXListViewItem* item)
{
    if (OnItemClick)
        OnItemClick(this, item);
    if (item)
        item->UpdateCheckedFromGlyphButton();
}

void TQXCustomListView::NotifyButtonClick(TQXListItemSimpleControl* control)
{
    auto* row = dynamic_cast<TQXListViewItem*>(control->Owner());
    QXAssert(row != nullptr, "a row button belongs to a list-view row");
    // A row's button is a button: it waits while a number box beside the list holds a refused text.
    if (TActionGuard::Refuses(this))
        return;
    if (OnButtonClick)
        OnButtonClick(this, row, control);
    // The click event reports the button's own row.
    m_clickEventItemIndex = Items().IndexOf(row);
    m_clickEventControl = control;
    // Queued with no wait, so OnItemClickEx runs from the next timer tick and not inside the
    // button's own event. The row and control wait until then in the m_clickEvent fields, a single
    // set that the latest click fills.
    QueueIncident(TDelayedIncident::ClickEvent, true, 0);
}

void TQXCustomListView::NotifyButtonChange(TQXListItemGlyphButton* button)
{
    if (OnButtonChange)
        OnButtonChange(this, dynamic_cast<TQXListViewItem*>(button->Owner()), button);
}

void TQXCustomListView::ItemsInsertedOrDeleted(int index)
{
    // A delete button, fade or pending click above the change would now point at another row.
    if (m_deleteButtonIndex != -1 || m_prevDeleteButtonIndex != -1) {
        // Of the two indexes, the larger is the row to protect, as an unused one is -1. With the
        // button on row 5, a change at row 3 drops it and a change at row 6 leaves it.
        const int deleteRow = std::max(m_deleteButtonIndex, m_prevDeleteButtonIndex);
        if (index <= deleteRow || Items().Count() == 0) {
            m_deleteButtonIndex = -1;
            m_prevDeleteButtonIndex = -1;
            // State is reset directly instead of through an animated close, because the row to
            // animate over may be gone.
            m_deleteModeTransitionAlpha = 0;
            if (m_transitionType == TTransitionType::DeleteMode)
                m_transitionType = TTransitionType::None;
            RemoveDeleteButton();
            SyncTimer();
        }
    }
    if (!m_selectionAlphas.empty()) {
        for (auto it = m_selectionAlphas.begin(); it != m_selectionAlphas.end();)
            it = it->first >= index ? m_selectionAlphas.erase(it) : std::next(it);
        SyncTimer();
    }
}

// ---- fades, incidents and the timer

void TQXCustomListView::StartSelectionFade(int index, bool select)
{
    // Headers, footers and invalid indexes get no fade; this also lets callers pass the -1 of a
    // failed IndexOf.
    if (!m_selectionCrossfade || index < 0 || index >= ItemCount()
        || Items()[index]->Purpose() != TQXListItemPurpose::None)
        return;
    const double start = select ? 0 : FullSelectionAlpha();
    TItemSelectionAlpha entry{Now(), start, start};
    // A fade already running on the row hands over its present strength. Deselecting a row that
    // has reached 0.3 fades from 0.3, with no jump to full first.
    if (auto it = m_selectionAlphas.find(index); it != m_selectionAlphas.end())
        entry.Alpha = entry.StartAlpha = it->second.Alpha;
    m_selectionAlphas[index] = entry;
    SyncTimer();
}

void TQXCustomListView::StepSelectionFades()
{
    const double now = Now();
    bool changed = false;
    for (auto it = m_selectionAlphas.begin(); it != m_selectionAlphas.end();) {
        // The target is worked out afresh on each tick, so a selection that changes midway turns
        // the fade around. Running fades are left out of the question (last argument false);
        // otherwise a fading row would count as shown and never head for 0.
        const bool selected = IsSelectionShown(it->first, true, false);
        const double target = selected ? FullSelectionAlpha() : 0;
        const double progress = std::abs(now - it->second.StartTime) / (selected ? 0.125 : 0.25);
        // Linear, with 0.125 seconds to appear and 0.25 to vanish. Fading out from 0.4, after 0.1
        // seconds progress is 0.4 and alpha is 0.4 - 0.4 * 0.4 = 0.24.
        const double alpha = it->second.StartAlpha + (target - it->second.StartAlpha) * std::min(progress, 1.0);
        if (progress >= 1) {
            // After the entry is gone IsSelectionShown alone decides whether the row is
            // highlighted, at full strength.
            it = m_selectionAlphas.erase(it);
            changed = true;
            continue;
        }
        if (std::abs(alpha - it->second.Alpha) > 1e-4) {
            it->second.Alpha = alpha;
            changed = true;
        }
        ++it;
    }
    if (changed)
        update();
}

double TQXCustomListView::SelectionAlpha(int index) const
{
    auto it = m_selectionAlphas.find(index);
    // No entry means no fade is running and gives full strength, not 0; callers first ask
    // IsSelectionShown whether to draw.
    return it != m_selectionAlphas.end() ? it->second.Alpha : FullSelectionAlpha();
}

// An incident runs once it is triggered and its wait has passed, counted from the time stored here
// or from a later restamp. Wait is in seconds.
void TQXCustomListView::QueueIncident(TDelayedIncident incident, bool triggered, double wait, qintptr data)
{
    m_incidents.push_back({incident, triggered, Now(), wait, data});
    SyncTimer();
}

void TQXCustomListView::TriggerIncidents(TDelayedIncident incident, bool restamp)
{
    const double now = Now();
    for (TDelayedIncidentEntry& entry : m_incidents)
        if (entry.Incident == incident) {
            entry.Triggered = true;
            if (restamp)
                entry.StartTime = now;
        }
}

void TQXCustomListView::RunDueIncidents()
{
    const double now = Now();
    // Walks from the newest entry to the oldest. The entry is copied and erased before it runs, so
    // a handler may queue more incidents or start a nested pass without this one running twice or
    // its data being moved.
    for (size_t i = m_incidents.size(); i-- > 0;) {
        if (i >= m_incidents.size())
            continue; // an incident's handler changed the queue
        const TDelayedIncidentEntry entry = m_incidents[i];
        if (entry.Triggered && std::abs(now - entry.StartTime) >= entry.TimeToWait) {
            m_incidents.erase(m_incidents.begin() + static_cast<std::ptrdiff_t>(i));
            RunIncident(entry);
        }
    }
}

void TQXCustomListView::RunIncident(const TDelayedIncidentEntry& entry)
{
    switch (entry.Incident) {
    case TDelayedIncident::ChangeRepainted: NotifyChangeRepainted(); break;
    case TDelayedIncident::Invalidate: update(); break;
    case TDelayedIncident::SetItemIndex: SelectIndex(static_cast<int>(entry.CustomData), false, false); break;
    case TDelayedIncident::ClickEvent:
        if (OnItemClickEx)
            OnItemClickEx(this, m_clickEventItemIndex, m_clickEventMousePos, m_clickEventControl);
        break;
    }
}

bool TQXCustomListView::TimerNeeded() const
{
    // An incident still waiting to be triggered keeps the timer alive too.
    return !m_incidents.empty() || m_transitionType != TTransitionType::None || !m_selectionAlphas.empty()
        || TouchTimerNeeded();
}

void TQXCustomListView::SyncTimer()
{
    // A timer every 16 milliseconds, about 60 ticks a second, exists just while something needs
    // it. TimerTick ends with this call, so the timer can be released from within its own
    // callback.
    if (TimerNeeded() && !m_timer) {
        m_timer = m_timerService->CreateTimer(16, [this] { TimerTick(); });
        m_timer->SetEnabled(true);
    } else if (!TimerNeeded() && m_timer) {
        m_timer.reset();
    }
}

void TQXCustomListView::TimerTick()
{
    // Incidents go first: a selection made by one starts its fades in time for the same tick's
    // fade step. The closing SyncTimer then sees what is left to do.
    if (!m_incidents.empty())
        RunDueIncidents();
    if (m_transitionType != TTransitionType::None)
        StepTransition();
    StepTapSelection();
    if (!m_selectionAlphas.empty())
        StepSelectionFades();
    StepTouch();
    SyncTimer();
}

// ---- transitions, edit mode and the delete button

void TQXCustomListView::StepTransition()
{
    const double t = std::abs(Now() - m_transitionStartTime);
    if (m_transitionType == TTransitionType::DeleteMode) {
        if (m_deleteButtonIndex != -1) {
            // Strength follows elapsed time and not the number of ticks, so late ticks shorten
            // nothing: 0.075 of 0.15 seconds gives 0.5. An index of -1 means closing, and the
            // value runs from 1 to 0.
            m_deleteModeTransitionAlpha = std::min(t / DeleteTransitionSeconds, 1.0);
            if (m_deleteModeTransitionAlpha >= 1)
                FinishDeleteTransition();
        } else {
            m_deleteModeTransitionAlpha = std::max(1 - t / DeleteTransitionSeconds, 0.0);
            if (m_deleteModeTransitionAlpha <= 0)
                FinishDeleteTransition();
        }
        PlaceDeleteButton();
        if (m_transitionType != TTransitionType::None)
            update();
    } else if (m_transitionType == TTransitionType::EditMode) {
        bool done;
        if (m_editMode) {
            m_editModeTransitionAlpha = std::min(t / EditTransitionSeconds, 1.0);
            done = m_editModeTransitionAlpha >= 1;
        } else {
            m_editModeTransitionAlpha = std::max(1 - t / EditTransitionSeconds, 0.0);
            done = m_editModeTransitionAlpha <= 0;
        }
        if (done) {
            // Cleared before the rebuild, so the transition is over by the time the rows are
            // rebuilt and the selection is dropped. When leaving edit mode the plain rows keep
            // their drawables until this point, which lets them move out during the animation.
            m_transitionType = TTransitionType::None;
            SyncTimer();
            BeginUpdate();
            RebuildObjects(PurposeBit(TQXListItemPurpose::None));
            SetItemIndex(-1);
            EndUpdate();
            m_editModeTransitionAlpha = m_editMode ? 1 : 0;
        }
        update();
    }
}

void TQXCustomListView::SetDeleteButtonIndex(int index)
{
    if (index == m_deleteButtonIndex)
        return;
    // A transition still running is brought to its end first, so that the previous index below is
    // a settled one. If it was closing, this also removes the panel, which is why the creation
    // below can run again.
    if (m_transitionType == TTransitionType::DeleteMode)
        FinishDeleteTransition();
    // Closing row 3 leaves current at -1 and previous at 3; the panel then shrinks over row 3
    // until FinishDeleteTransition clears it.
    m_prevDeleteButtonIndex = m_deleteButtonIndex;
    m_deleteButtonIndex = index;
    m_transitionType = TTransitionType::DeleteMode;
    m_transitionStartTime = Now();
    SyncTimer();
    if (!m_deleteLayout) {
        m_deleteLayout = new QWidget(this);
        m_deleteLayout->setObjectName(QStringLiteral("listitemdeletelayout"));
        m_deleteButton = new QPushButton(m_deleteButtonText, m_deleteLayout);
        m_deleteButton->setObjectName(QStringLiteral("listitemdeletebutton"));
        m_deleteButton->setStyleSheet(
            QStringLiteral("QPushButton { background: #FF3B30; color: white; border: none; font-size: 15px; }"
                           "QPushButton:pressed { background: #C4291F; }"));
        connect(m_deleteButton, &QPushButton::clicked, this, [this] { DeleteButtonPressed(); });
        m_deleteLayout->show();
    }
    PlaceDeleteButton();
    const bool visible = m_deleteButtonIndex == -1 && !m_editMode;
    if (m_searchEdit)
        m_searchEdit->setEnabled(visible);
    if (OnDeleteChangeVisible)
        OnDeleteChangeVisible(this, visible);
}

void TQXCustomListView::PlaceDeleteButton()
{
    // With both indexes at -1 there is no row to attach the panel to.
    if (ItemCount() == 0 || !m_deleteLayout || (m_deleteButtonIndex == -1 && m_prevDeleteButtonIndex == -1))
        return;
    double layoutWidth;
    if (m_features.DeleteButtonSlide) {
        // In a list 320 wide, halfway through the slide, the panel is 36 wide and starts at x =
        // 284. GetItemDeleteCutoff reads that x, so the row's objects and the panel move together.
        layoutWidth = m_deleteModeTransitionAlpha * DeleteButtonWidth;
        m_deleteButton->setWindowOpacity(1);
    } else {
        layoutWidth = m_deleteModeTransitionAlpha > 0 ? DeleteButtonWidth : 0;
    }
    const int row = m_deleteButtonIndex != -1 ? m_deleteButtonIndex : m_prevDeleteButtonIndex;
    const QRectF rowRect = GetItemRect(row);
    const int w = static_cast<int>(std::lround(layoutWidth));
    const int h = static_cast<int>(std::lround(rowRect.height()));
    m_deleteLayout->setGeometry(width() - w, static_cast<int>(std::lround(rowRect.center().y() - h / 2.0)), w, h);
    // The button sits at the layout's right edge and is revealed as the layout widens.
    m_deleteButton->setGeometry(w - DeleteButtonWidth, 0, DeleteButtonWidth, h);
}

void TQXCustomListView::RemoveDeleteButton()
{
    if (m_deleteLayout) {
        m_deleteLayout->hide();
        // Deleted later, because this can run from the button's own clicked signal by way of
        // DeleteButtonPressed. The button is the panel's child and goes with it, so both pointers
        // are cleared.
        m_deleteLayout->deleteLater();
        m_deleteLayout = nullptr;
        m_deleteButton = nullptr;
    }
}

// Jumps to the end state, whether the animation ran out or is cut short. The index decides which
// end that is: -1 removes the panel, anything else leaves it fully open.
void TQXCustomListView::FinishDeleteTransition()
{
    if (m_transitionType == TTransitionType::DeleteMode)
        m_transitionType = TTransitionType::None;
    SyncTimer();
    if (m_deleteButton)
        m_deleteButton->setVisible(ItemCount() > 0);
    update();
    if (m_deleteButtonIndex == -1) {
        m_prevDeleteButtonIndex = -1;
        m_deleteModeTransitionAlpha = 0;
        RemoveDeleteButton();
    } else {
        m_deleteModeTransitionAlpha = 1;
        PlaceDeleteButton();
    }
}

void TQXCustomListView::DeleteButtonPressed()
{
    const int index = m_deleteButtonIndex;
    if (index < 0 || index >= ItemCount() || TActionGuard::Refuses(this))
        return;
    bool canDelete = true;
    // The handler can veto by setting canDelete to false; the row and its open button then stay as
    // they are.
    if (OnDeletingItem)
        OnDeletingItem(this, index, canDelete);
    if (!canDelete)
        return;
    // The button goes first, so no later step can point it at another row.
    m_deleteButtonIndex = -1;
    m_prevDeleteButtonIndex = -1;
    // Selection at or below the deleted row is dropped beforehand, since its index would otherwise
    // slide onto another row. Deleting row 3 clears a selection on 5 and keeps one on 2.
    if (ItemIndex() != -1 && ItemIndex() >= index)
        SetItemIndex(-1);
    Items().Delete(index);
    // A header left without plain rows goes as well. From header 0, row 1, footer 2, deleting row
    // 1 leaves a header followed by a footer; the footer is deleted first so that h still points
    // at the header.
    const int h = index - 1;
    if (h >= 0 && h < ItemCount() && Items()[h]->Purpose() == TQXListItemPurpose::Header
        && (h == ItemCount() - 1 || Items()[h + 1]->Purpose() != TQXListItemPurpose::None)) {
        if (h + 1 < ItemCount() && Items()[h + 1]->Purpose() == TQXListItemPurpose::Footer)
            Items().Delete(h + 1);
        Items().Delete(h);
    }
    // Passes the index the row had, which by now may belong to another row or to none.
    if (OnDeleteItem)
        OnDeleteItem(this, index);
    m_selectionAlphas.erase(index);
    // Both indexes are already -1, so the call below removes the panel at once, without a closing
    // animation.
    m_transitionType = TTransitionType::None;
    FinishDeleteTransition();
    if (OnDeleteChangeVisible)
        OnDeleteChangeVisible(this, !m_editMode);
}

void TQXCustomListView::SetEditMode(bool value)
{
    if (value == m_editMode)
        return;
    // Checks, the delete button and the selection are cleared before the handler is asked, so they
    // are gone even when it sets handled and the mode stays as it was. OnEditModeChange is raised
    // in both cases.
    Items().CheckAll(false);
    if (m_deleteButtonIndex != -1) {
        SetDeleteButtonIndex(-1);
        FinishDeleteTransition();
    }
    SetItemIndex(-1);
    bool handled = false;
    if (OnEditModeChanging)
        OnEditModeChanging(this, handled);
    if (!handled) {
        m_editMode = value;
        // Plain rows may use the edit height in edit mode, so the tops have to be measured again.
        InvalidateRowTops();
        if (m_searchEdit)
            m_searchEdit->setEnabled(!value);
        // With the transition, only entering prepares the edit drawables here; StepTransition
        // rebuilds the plain rows when the animation ends. Without it the strength jumps to its
        // end value and the rebuild happens at once.
        if (m_features.EditModeTransition) {
            BeginUpdate();
            if (value)
                UpdateEditObjects();
            EndUpdate();
            if (Items().AnyChecked()) {
                Items().CheckAll(false);
                SetDeleteButtonIndex(-1);
            }
            PlaceDeleteButton();
            m_transitionType = TTransitionType::EditMode;
            m_transitionStartTime = Now();
            SyncTimer();
        } else {
            BeginUpdate();
            m_editModeTransitionAlpha = value ? 1 : 0;
            RebuildObjects(PurposeBit(TQXListItemPurpose::None));
            EndUpdate();
            update();
        }
    }
    if (OnEditModeChange)
        OnEditModeChange(this);
}

bool TQXCustomListView::ShowsCheckMarks() const
{
    if (!m_editMode)
        return false;
    static const char* const checks[]
        = {"ListItemRightDetailShowCheck",       "ImageListItemShowCheck",
           "ImageListItemRightButtonShowCheck",  "ListItemShowCheck",
           "ImageListItemBottomDetailShowCheck", "ImageListItemBottomDetailRightButtonShowCheck"};
    static const char* const deletes[]
        = {"ListItemRightDetailDelete", "ImageListItemDelete", "ImageListItemRightButtonDelete"};
    // The appearance is recognised by its exact name, so a new one with check marks has to be
    // added to the table above.
    const QString name = ItemEditAppearanceName();
    for (const char* check : checks)
        if (name == QLatin1String(check))
            return true;
    // The delete appearances count as check-mark ones just when the list has no delete edit mode
    // of its own.
    if (!HasDeleteEditMode())
        for (const char* check : deletes)
            if (name == QLatin1String(check))
                return true;
    return false;
}

void TQXCustomListView::SetItemEditAppearanceName(const QString& value)
{
    // The base takes the new name first; then the delete button closes and the checks made under
    // the former appearance are cleared.
    TQXListViewHost::SetItemEditAppearanceName(value);
    SetDeleteButtonIndex(-1);
    Items().CheckAll(false);
}

void TQXCustomListView::StyleResourcesChanged()
{
    TQXListViewHost::StyleResourcesChanged();
    update();
}

// ---- painting

double TQXCustomListView::SeparatorHeight() const
{
    // One device pixel in logical units, or two from a scale of 2 upwards: scale 1 gives 1, 1.5
    // gives about 0.67, 2 gives 1 and 3 gives about 0.67.
    double h = m_scrollScale > 1e-4 ? 1 / m_scrollScale : 1;
    if (m_scrollScale >= 2)
        h *= 2;
    return h;
}

double TQXCustomListView::SnapToPixel(double value) const
{
    // Cuts down to a whole device pixel: at scale 1.5, 10.5 becomes 15.75, then 15, then 10.
    return m_scrollScale > 1e-4 ? std::trunc(value * m_scrollScale) / m_scrollScale : value;
}

void TQXCustomListView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintTo(painter);
}

void TQXCustomListView::PaintTo(QPainter& painter)
{
    // A paint request arriving during a paint is dropped. The guard object clears the flag on
    // every way out, exceptions included.
    if (m_painting)
        return;
    m_painting = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_painting};
    GetStyleResources(); // the style is applied before the first paint
    m_scrollScale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const double opacity = GetAbsoluteOpacity();
    if (!m_transparent) {
        painter.save();
        // At full opacity the background replaces what is there, alpha included, instead of
        // blending; a translucent background colour therefore does not build up over old pixels.
        if (std::abs(opacity - 1) < 1e-4)
            painter.setCompositionMode(QPainter::CompositionMode_Source);
        else
            painter.setOpacity(opacity);
        painter.fillRect(rect(), QColor::fromRgba(BackgroundStyleColor()));
        painter.restore();
    }
    if (ItemCount() > 0)
        DrawRows(painter, opacity);
}

QRectF TQXCustomListView::RowObjectArea(int index, const QRectF& local)
{
    // Unlike GetItemRect this leaves out the item spaces and a visible bar's width. It reads
    // m_heightSums without checking, so the tops must be current and the index valid.
    const QMarginsF spaces = GetItemSpacesRect(false);
    const double left = local.left() + m_sideSpace + spaces.left();
    const double right = local.right() - m_sideSpace - spaces.right();
    const double top
        = local.top() + m_sideSpace + spaces.top() + m_heightSums[static_cast<size_t>(index)] - m_scrollViewPos;
    return QRectF(left, top, right - left, RowHeight(index) - (spaces.top() + spaces.bottom()));
}

// A row is shown as selected for one of three reasons: it is the current row, it carries a check
// mark, or its fade is still visible. The last two count just when the caller asks. In edit mode
// or with a delete button open the current row does not qualify by itself.
bool TQXCustomListView::IsSelectionShown(int index, bool checks, bool fades)
{
    if (index < 0 || index >= ItemCount())
        return false;
    TQXListViewItem* row = Items()[index];
    const bool hasObjects = row->HasObjects() && !row->ItemList().empty();
    bool shown = index == ItemIndex() && m_showSelection && hasObjects && row->Purpose() == TQXListItemPurpose::None
        && !m_editMode && m_deleteButtonIndex == -1;
    if (!shown && checks)
        shown = hasObjects && ShowsCheckMarks() && row->Checked();
    if (!shown && fades)
        if (auto it = m_selectionAlphas.find(index); it != m_selectionAlphas.end())
            shown = it->second.Alpha > 1e-4;
    return shown;
}

void TQXCustomListView::DrawSelection(QPainter& painter, int index, double opacity)
{
    const QRectF local(rect());
    const double left = local.left() + m_sideSpace;
    double right = left + local.width() - 2 * m_sideSpace;
    if (ScrollBarVisible() && !HasTouchTracking())
        right -= m_scrollBar->width();
    double top = local.top() + m_sideSpace + m_heightSums[static_cast<size_t>(index)] - m_scrollViewPos;
    double bottom = top + RowHeight(index);
    // Leaves the separator line uncovered when a plain row follows or the list ends. At scale 1 a
    // row of 44 is highlighted from 2 to 41.
    if (index == ItemCount() - 1 || Items()[index + 1]->Purpose() == TQXListItemPurpose::None)
        bottom -= SeparatorHeight();
    QRectF r(QPointF(left + 2, top + 2), QPointF(right - 2, bottom - 2));
    if (const TQXStyleObject* image = SelectionStyleImage()) {
        r.setTop(SnapToPixel(r.top() - SeparatorHeight()) + SeparatorHeight());
        r.setBottom(SnapToPixel(r.bottom()));
        image->Draw(painter, r, opacity);
    } else {
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        painter.fillRect(r, QColor::fromRgba(SelectionStyleColor()));
        painter.restore();
    }
}

QRectF TQXCustomListView::GetStickyHeaderRect(int first, int header, const QRectF& local, double inset)
{
    // Local is the rows' visible area: a fixed search box keeps the pinned header below it.
    QRectF r = GetItemRectInset(header, local, inset);
    if (r.top() < local.top())
        r.moveTop(local.top());
    // When the next row belongs to another section, the pinned header may not reach below the
    // first row and is pushed up by it. A header 28 high with the first row ending at 20 is drawn
    // from -8 to 20.
    if (first != ItemCount() - 1 && Items()[first + 1]->HeaderRef != header) {
        const double limit = rect().top() + m_sideSpace + m_heightSums[static_cast<size_t>(first)] - m_scrollViewPos
            + RowHeight(first);
        if (r.bottom() > limit)
            r.moveBottom(limit);
    }
    return r;
}

// Paints in layers: selection first, then the rows' objects, then the pinned header over them, and
// last the stretch glow and pull bar, which need a clip of their own. Expects at least one row;
// PaintTo checks that.
void TQXCustomListView::DrawRows(QPainter& painter, double opacity)
{
    RecomputeRowTops();
    const QRectF local(rect());
    if (m_features.PullRefreshSpinner
        && (PullDistance() > 0 || m_pullRefreshAnimation == TPullRefreshAnimation::Playing))
        PaintPullSpinner(painter, opacity);
    painter.save();
    QRectF clip = local;
    if (m_searchEdit && m_searchEdit->isVisible() && m_features.HasListingService()) {
        const double box = m_searchEdit->height();
        // A search box that scrolls along uncovers the rows as it leaves: a box of 40 at position
        // 15 clips the top 25. A fixed box clips its whole height.
        if ((!m_searchAlwaysOnTop && m_features.SearchScrollsWithRows) || !m_features.SearchStayOnTop)
            clip.setTop(clip.top() + std::max(box - m_scrollViewPos, 0.0));
        else
            clip.setTop(clip.top() + box);
    }
    painter.setClipRect(clip, Qt::IntersectClip);

    const int count = ItemCount();
    const double bottom = std::ceil(local.height() + m_scrollViewPos);
    const int first = std::clamp(RowAtOffset(std::trunc(m_scrollViewPos - m_sideSpace)), 0, count - 1);
    int last = count - 1;
    // The last row drawn is the one whose successor starts below the view. With tops 0, 44, 88,
    // 132 and a lower edge at 100, the loop stops at row 2.
    for (int i = first + 1; i <= count - 2; ++i)
        if (m_heightSums[static_cast<size_t>(i) + 1] > bottom) {
            last = i;
            break;
        }

    // Only the rows in view get their drawables.
    int maxObjects = 0;
    for (int i = first; i <= last; ++i) {
        TQXListViewItem* row = Items()[i];
        row->CreateObjects();
        maxObjects = std::max(maxObjects, static_cast<int>(row->ItemList().size()));
    }
    RecomputeRowTops(); // building objects may end header sections

    // The pinned header is that of the topmost row in view, or -1 when that row lies in no
    // section.
    const int stickyHeader = m_features.StickyHeaders ? Items()[first]->HeaderRef : -1;

    const bool fadesRunning = !m_selectionAlphas.empty();
    // While fades run this step is skipped, because the loop further down draws the current row
    // with its own strength; doing both would paint it twice.
    if (!m_editMode && ItemIndex() >= first && ItemIndex() <= last && !fadesRunning
        && IsSelectionShown(ItemIndex(), false, false))
        DrawSelection(painter, ItemIndex(), opacity);
    // Without touch, edit mode marks the current row at half strength.
    if (!HasTouchTracking() && m_editMode && ItemIndex() >= first && ItemIndex() <= last)
        DrawSelection(painter, ItemIndex(), opacity * 0.5);
    if (ShowsCheckMarks() || fadesRunning)
        for (int i = first; i <= last; ++i)
            if (IsSelectionShown(i, true, true))
                DrawSelection(painter, i, opacity * SelectionAlpha(i));

    int passes = 1;
    for (int i = first; i <= last; ++i)
        for (TQXListItemObject* object : Items()[i]->ItemList())
            passes = std::max(passes, object->GetRenderPassCount());

    std::vector<TQXListItemDrawStates> states(static_cast<size_t>(last - first + 1));
    std::vector<QRectF> areas(states.size());
    for (int i = first; i <= last; ++i) {
        TQXListItemDrawStates s;
        if (i == m_deleteButtonIndex || i == m_prevDeleteButtonIndex)
            s |= TQXListItemDrawState::Deleting;
        if (IsSelectionShown(i, true, true) && SelectionAlpha(i) > 1e-4)
            s |= TQXListItemDrawState::Selected;
        if (m_editModeTransitionAlpha > 0 && Items()[i]->Purpose() == TQXListItemPurpose::None)
            s |= TQXListItemDrawState::EditMode;
        states[static_cast<size_t>(i - first)] = s;
        areas[static_cast<size_t>(i - first)] = RowObjectArea(i, local);
    }
    // Goes by object position first and row last: object 0 of the visible rows is drawn in all its
    // passes before object 1 of any of them. Where objects overlap, the higher position ends up on
    // top across row borders too.
    for (int j = 0; j < maxObjects; ++j)
        for (int k = 0; k < passes; ++k)
            for (int i = first; i <= last; ++i) {
                if (i == stickyHeader)
                    continue;
                const auto& objects = Items()[i]->ItemList();
                if (j >= static_cast<int>(objects.size()) || !objects[static_cast<size_t>(j)]->Visible())
                    continue;
                TQXListItemObject* object = objects[static_cast<size_t>(j)];
                const TQXListItemDrawStates s = states[static_cast<size_t>(i - first)];
                // Worked out in the first pass and reused by the later ones. Hit testing reads the
                // same LocalRect between paints, so it reflects the last drawn position.
                if (k == 0)
                    object->CalculateLocalRect(areas[static_cast<size_t>(i - first)], m_scrollScale, s);
                object->Render(painter, i, s, k);
            }

    if (stickyHeader >= 0) {
        Items()[stickyHeader]->CreateObjects(); // the pinned header may lie above the rows in view
        for (TQXListItemObject* object : Items()[stickyHeader]->ItemList())
            passes = std::max(passes, object->GetRenderPassCount());
        const QRectF headerRect = GetStickyHeaderRect(first, stickyHeader, clip, 0);
        if (const TQXStyleObject* image = HeaderStyleImage())
            image->Draw(painter, headerRect, opacity);
        const QRectF area = RowObjectArea(stickyHeader, local);
        // Sides come from the object area and top and bottom from the pinned rectangle, so the
        // header's texts keep their usual inset while they move with the band.
        const QRectF dest(QPointF(area.left(), headerRect.top()), QPointF(area.right(), headerRect.bottom()));
        const auto& objects = Items()[stickyHeader]->ItemList();
        for (size_t j = 0; j < objects.size(); ++j)
            for (int k = 0; k < passes; ++k)
                if (objects[j]->Visible()) {
                    if (k == 0)
                        objects[j]->CalculateLocalRect(dest, m_scrollScale, {});
                    objects[j]->Render(painter, stickyHeader, {}, k);
                }
    }
    painter.restore();
    if ((HasScrollGlow() && m_scrollStretchStrength != 0) || HasPullRefreshBar()) {
        painter.save();
        QRectF edge = local;
        if (m_searchEdit && m_searchEdit->isVisible() && !IsSearchScrolling())
            edge.setTop(edge.top() + m_searchEdit->height());
        painter.setClipRect(edge, Qt::IntersectClip);
        if (HasScrollGlow() && m_scrollStretchStrength != 0)
            PaintStretchGlow(painter, opacity);
        if (HasPullRefreshBar())
            PaintPullBar(painter);
        painter.restore();
    }
    // The rows are now painted, so waiting OnChangeRepainted notices start their 0.1 seconds. Each
    // further paint starts the wait again.
    TriggerIncidents(TDelayedIncident::ChangeRepainted, true);
}

// ---- pointer, wheel

void TQXCustomListView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    BeginUpdate();
    RebuildObjects(0);
    EndUpdate();
    InvalidateRowTops();
    RecomputeRowTops();
    SyncScrollLimits();
    // Setting the same position again clamps it to the new range: at 200, with the range shrunk to
    // 100, the list moves to 100.
    SetScrollViewPos(m_scrollViewPos);
    PlaceDeleteButton();
}

int TQXCustomListView::RowAtPoint(const QPointF& point)
{
    // The inverse of GetItemRect's top, rounded half to even: 10.5 becomes 10, 11.5 becomes 12.
    // Points below the last row still give that row.
    return RowAtOffset(RoundHalfEven(m_scrollViewPos + point.y() - (rect().top() + m_sideSpace)));
}

QString TQXCustomListView::ShortenedTextAt(const QPointF& point)
{
    const int index = RowAtPoint(point);
    // The rectangle check rejects points beside or below the rows, which RowAtPoint would still
    // assign to a row.
    if (index < 0 || index >= ItemCount() || !GetItemRect(index).contains(point))
        return {};
    // The drawn rectangles are in the list's own coordinates.
    for (TQXListItemObject* object : Items()[index]->ItemList()) {
        const auto* text = dynamic_cast<const TQXListItemText*>(object);
        if (text && text->Visible() && text->LocalRect.contains(point) && text->TextLayout()
            && text->TextLayout()->Shortened())
            return text->Text();
    }
    return {};
}

bool TQXCustomListView::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString whole = ShortenedTextAt(help->pos());
    // Hides a tip left over from another text, and ignoring the event marks it as not used here.
    if (whole.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), whole, this);
    }
    return true;
}

QPointF TQXCustomListView::RowLocal(int index, const QPointF& point) { return point - GetItemRect(index).topLeft(); }

TQXListItemObject* TQXCustomListView::ObjectUnder(int index, const QPointF& point)
{
    // Where visible objects overlap, the one earlier in the row's list is taken. The index must be
    // valid.
    for (TQXListItemObject* object : Items()[index]->ItemList())
        if (object->Visible() && object->LocalRect.contains(point))
            return object;
    return nullptr;
}

void TQXCustomListView::SelectRowOnPress(int index)
{
    // Remembers the pressed row so that SelectRowOnRelease does not report the same click again.
    // With touch OnChange is not raised here.
    m_mouseSetItemIndex = index;
    SelectIndex(index, false, false);
    NotifyItemClick(Selected());
    if (!HasTouchTracking())
        NotifyChange();
}

void TQXCustomListView::SelectRowOnRelease(int index)
{
    // Press and release on row 2 ends here; a press on row 2 released on row 4 selects row 4 and
    // reports a click there.
    if (index == m_mouseSetItemIndex)
        return;
    SelectIndex(index, false, false);
    NotifyItemClick(Selected());
    NotifyChange();
    update();
}

bool TQXCustomListView::MouseWheel(TShiftState shift, int wheelDelta)
{
    if (DisableMouseWheel || shift.testFlag(Qt::ShiftModifier))
        return false;
    const double step = m_scrollBar ? m_smallChange : height() / 5.0;
    // A notch is a delta of 120, positive when turned away from the user, which moves towards the
    // top: with a step of 22 the position falls by 22. Smaller deltas from fine wheels scroll in
    // proportion.
    SetScrollViewPos(m_scrollViewPos - step * (wheelDelta / 120.0));
    return true;
}

namespace {
TMouseButton ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton: return TMouseButton::Right;
    case Qt::MiddleButton: return TMouseButton::Middle;
    // Further buttons, such as back and forward, are treated as the left one.
    default: return TMouseButton::Left;
    }
}
} // namespace

void TQXCustomListView::mousePressEvent(QMouseEvent* event)
{
    MouseDown(ButtonOf(event->button()), event->modifiers(), event->position());
}

void TQXCustomListView::mouseMoveEvent(QMouseEvent* event) { MouseMove(event->modifiers(), event->position()); }

void TQXCustomListView::mouseReleaseEvent(QMouseEvent* event)
{
    MouseUp(ButtonOf(event->button()), event->modifiers(), event->position());
}

void TQXCustomListView::wheelEvent(QWheelEvent* event)
{
    // An ignored wheel event goes on to the parent widget, so an enclosing scroll area can use it
    // when the list declines.
    if (MouseWheel(event->modifiers(), event->angleDelta().y()))
        event->accept();
    else
        event->ignore();
}
