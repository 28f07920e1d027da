#pragma once

// The program's list control: a custom-painted widget that shows rows of
// variable height, each drawn by its row objects. It owns the rows (through
// TQXListViewHost), the scroll position, the selection, a queue of delayed
// work on one 16 ms timer (alive only while work is pending) and the style.

#include "components/listview/ListViewHost.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/TimerService.h"

#include <QPointF>
#include <QWidget>

#include "components/listview/KineticScroller.h"
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLineEdit;
class QPushButton;
class QScrollBar;

// The platform's listing and scrolling features. All off, as on a desktop:
// scroll bar, no kinetic scrolling, no sticky headers, immediate edit-mode
// switch, fading delete button. Tests and the demo switch them on.
struct TQXListViewFeatures {
    bool TouchTracking = false; // kinetic scrolling, taps select after a delay, swipes
    bool BoundsAnimation = false; // the content may be pulled past its ends
    bool StickyHeaders = false; // the header of the first visible row stays on top
    bool EditModeTransition = false; // edit mode slides in over 0.1 s
    bool DeleteButtonSlide = false; // the delete button slides in (else it fades)
    bool DeleteEditMode = false; // edit mode offers deleting
    bool PullRefreshSpinner = false; // pull-to-refresh shows a spinner (else a bar)
    bool ScrollGlow = false; // a glow is drawn while the content is stretched
    bool SearchStayOnTop = false; // the search box can stay fixed on top
    bool SearchScrollsWithRows = false; // the search box can scroll away like a first row

    // Whether the platform offers any listing feature at all.
    bool HasListingService() const
    {
        return StickyHeaders || EditModeTransition || DeleteButtonSlide || DeleteEditMode || PullRefreshSpinner
            || ScrollGlow || SearchStayOnTop || SearchScrollsWithRows;
    }
};

class TQXCustomListView : public QWidget, public TQXListViewHost {
    Q_OBJECT
public:
    enum class TDelayedIncident { ChangeRepainted, Invalidate, SetItemIndex, ClickEvent };
    enum class TTransitionType { None, EditMode, DeleteMode };
    enum class TInternalDragMode { None, Drag, Swype };

    explicit TQXCustomListView(QWidget* parent = nullptr, const TQXListViewFeatures& features = {});
    ~TQXCustomListView() override;

    const TQXListViewFeatures& Features() const { return m_features; }

    // The process-wide appearance registry (see AppearanceRegistry.h).
    static void RegisterAppearance(TItemAppearanceObjectsClass factory, const QString& displayName,
                                   TRegisterAppearanceOptions options, const QString& unitName = {})
    {
        QXAppearanceRegistry::RegisterAppearance(factory, displayName, options, unitName);
    }
    static void UnregisterAppearance(TItemAppearanceObjectsClass factory)
    {
        QXAppearanceRegistry::UnregisterAppearance(factory);
    }
    static std::vector<TRegisteredAppearance> GetRegisteredAppearances(TRegisterAppearanceOptions filter = 0)
    {
        return QXAppearanceRegistry::GetRegisteredAppearances(filter);
    }
    bool HasTouchTracking() const { return m_features.TouchTracking; }

    // ---- rows and selection
    int ItemCount() const { return Items().Count(); }
    void ClearItems();
    TQXListViewItem* Selected() const;
    void SetSelected(TQXListViewItem* item);
    void SetItemIndex(int value) override;
    void SelectIndex(int index, bool quiet, bool suppressFades) override;
    // The row at Index (raises EListError "List index out of bounds (%d)" outside the rows).
    TQXListViewItem* ItemAt(int index) const;

    // ---- geometry and scrolling
    QRectF GetItemRect(int index);
    QRectF GetItemRectInset(int index, const QRectF& local, double inset);
    QMarginsF GetItemSpacesRect(bool force) const override;
    double ListWidth() const override { return width(); }
    void ScrollTo(int index);
    double ScrollViewPos() const { return m_scrollViewPos; }
    void SetScrollViewPos(double value);
    int ScrollRange() const;
    int RowAtOffset(double y);
    int RowHeight(int index) const;
    // The top of row Index in content coordinates (row tops recomputed first).
    int RowTop(int index);
    int MaxKnownHeight()
    {
        RecomputeRowTops();
        return m_maxKnownHeight;
    }
    int SideSpace() const { return m_sideSpace; }
    void SetSideSpace(int value);
    // Room below the last row, so that a button floating over the list's
    // bottom leaves the last row's own buttons in reach.
    int BottomSpace() const { return m_bottomSpace; }
    void SetBottomSpace(int value);
    QMarginsF ItemSpaces() const { return m_itemSpaces; }
    void SetItemSpaces(const QMarginsF& value);
    QScrollBar* ScrollBar() const { return m_scrollBar; }
    bool ScrollBarVisible() const;
    // The whole text of a row text drawn shortened at the point (widget
    // coordinates), empty when none is; the list shows it as the tooltip.
    QString ShortenedTextAt(const QPointF& point);

    // ---- plain properties
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    bool AllowSelection = true;
    bool AlternatingColors() const { return m_alternatingColors; }
    void SetAlternatingColors(bool value);
    bool ShowSelection() const { return m_showSelection; }
    void SetShowSelection(bool value);
    bool SelectionCrossfade() const { return m_selectionCrossfade; }
    void SetSelectionCrossfade(bool value);
    bool CanSwipeDelete = true;
    bool DisableMouseWheel = false;
    bool AutoTapScroll = false;
    int AutoTapTreshold = 8;
    QString DeleteButtonText() const;
    void SetDeleteButtonText(const QString& value);

    // ---- edit mode and delete button
    void SetEditMode(bool value);
    bool ShowsCheckMarks() const;
    int DeleteButtonIndex() const { return m_deleteButtonIndex; }
    void SetDeleteButtonIndex(int index);
    QPushButton* DeleteButton() const { return m_deleteButton; }
    void DeleteButtonPressed();
    void SetItemEditAppearanceName(const QString& value) override;

    // ---- events
    std::function<void(TQXCustomListView*)> OnChange;
    std::function<void(TQXCustomListView*)> OnChangeRepainted;
    std::function<void(TQXCustomListView*, TQXListViewItem*)> OnItemClick;
    std::function<void(TQXCustomListView*, int itemIndex, QPointF localClickPos, TQXListItemObject* itemObject)>
        OnItemClickEx;
    std::function<void(TQXCustomListView*, TQXListViewItem*)> OnItemChange;
    std::function<void(TQXCustomListView*, TQXListViewItem*, TQXListItemSimpleControl*)> OnButtonClick;
    std::function<void(TQXCustomListView*, TQXListViewItem*, TQXListItemSimpleControl*)> OnButtonChange;
    std::function<void(TQXCustomListView*, bool& handled)> OnEditModeChanging;
    std::function<void(TQXCustomListView*)> OnEditModeChange;
    std::function<void(TQXCustomListView*, int index, bool& canDelete)> OnDeletingItem;
    std::function<void(TQXCustomListView*, int index)> OnDeleteItem;
    std::function<void(TQXCustomListView*, bool visible)> OnDeleteChangeVisible;
    // After the rows moved under the view (scroll bar, wheel, drag, keyboard or ScrollTo),
    // so that what stands over a row can move with it.
    std::function<void(TQXCustomListView*)> OnScrollViewChange;

    // ---- the controller and host operations offered to rows
    double GetAbsoluteOpacity() const override;
    void RepaintParent() override { update(); }
    double GetEditModeTransitionAlpha() const override { return m_editModeTransitionAlpha; }
    double GetDeleteModeTransitionAlpha() const override { return m_deleteModeTransitionAlpha; }
    bool HasDeleteEditMode() const override { return m_features.DeleteEditMode; }
    void RequestDeleteButton(TQXListItem* item, bool show) override;
    double GetItemEditOffset(const TQXListItem* item) const override;
    double GetItemDeleteCutoff(const TQXListItem* item) const override;
    double GetItemSelectionAlpha(const TQXListItem* item) const override;
    QRectF GetClientRect() const override { return QRectF(rect()); }
    void InvalidateRowTops() override { m_heightSumsNeedUpdate = true; }
    void SyncScrollLimits() override;
    void NotifyChange() override;
    void NotifyItemChange(TQXListViewItem* item) override;
    void NotifyButtonClick(TQXListItemSimpleControl* control) override;
    void NotifyButtonChange(TQXListItemGlyphButton* button) override;
    void ItemsInsertedOrDeleted(int index) override;
    void BeginUpdate() override { ++m_updating; }
    void EndUpdate() override;
    virtual void NotifyChangeRepainted();
    virtual void NotifyItemClick(TQXListViewItem* item);

    // ---- painting (also used without a paint event, e.g. to measure)
    void PaintTo(QPainter& painter);
    // Selection progress of a row: its fade entry, else the full alpha.
    double SelectionAlpha(int index) const;
    double FullSelectionAlpha() const { return m_editMode ? 0.5 : 1; }
    bool IsSelectionShown(int index, bool checks, bool fades);
    bool HasRunningTimer() const { return m_timer != nullptr; }
    int PendingIncidents() const { return static_cast<int>(m_incidents.size()); }

    // ---- pointer and wheel, in local coordinates (the Qt events call these)
    void MouseDown(TMouseButton button, TShiftState shift, const QPointF& point);
    void MouseMove(TShiftState shift, const QPointF& point);
    void MouseUp(TMouseButton button, TShiftState shift, const QPointF& point);
    bool MouseWheel(TShiftState shift, int wheelDelta);
    // A key (Qt::Key_*) with the typed text; answers whether the key was used.
    bool KeyDown(int key, const QString& text);

    // ---- kinetic scrolling, tap-to-top (touch)
    TQXKineticScroller* Scroller() const { return m_scroller.get(); }
    bool ScrollingActive() const { return m_scrollingActive; }
    bool AutoScrolling() const { return m_autoScrolling; }
    double AutoScrollDuration() const { return m_autoScrollDuration; }

    // ---- pull-to-refresh and the over-scroll glow (touch)
    enum class TPullRefreshAnimation { NotPlaying, Playing, Finished };
    bool PullToRefresh() const { return m_pullToRefresh; }
    void SetPullToRefresh(bool value);
    std::function<void(TQXCustomListView*)> OnPullRefresh;
    // The over-scroll: negative above the first row, positive below the last.
    double ScrollStretchStrength() const { return m_scrollStretchStrength; }
    void SetScrollStretch(double value);
    double PullDistance() const { return m_scrollStretchStrength < 0 ? -m_scrollStretchStrength : 0; }
    int PullSpokeCount() const;
    double PullIndicatorAlpha() const;
    double PullBarWidth() const;
    double GlowStrength() const;
    TPullRefreshAnimation PullRefreshAnimation() const { return m_pullRefreshAnimation; }
    bool HasScrollGlow() const { return HasTouchTracking() && m_features.ScrollGlow; }
    bool HasPullRefreshBar() const;

    // ---- search box
    bool SearchVisible() const { return m_searchVisible; }
    void SetSearchVisible(bool value);
    bool SearchAlwaysOnTop() const { return m_searchAlwaysOnTop; }
    void SetSearchAlwaysOnTop(bool value);
    QLineEdit* SearchEdit() const { return m_searchEdit; }
    bool IsSearchScrolling() const;
    std::function<void(TQXCustomListView*)> OnSearchChange;

protected:
    // A descendant that chooses other default appearances creates the slots itself.
    TQXCustomListView(QWidget* parent, const TQXListViewFeatures& features, bool initializeAppearances);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void StyleResourcesChanged() override;

    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

    virtual void StepTransition();
    // The touch flavour: tap timer, kinetic scrolling, tap-to-top, pull indicator.
    void StepTapSelection();
    bool TouchTimerNeeded() const;
    void StepTouch();
    void SelectTappedRow(int index);
    bool DismissOnPress();
    void AniCalcTimer();
    void AniCalcStart();
    void AniCalcStop();
    bool NeedsBoundsAnimation() const;
    void UpdatePullRefreshState();
    void StartPullRefreshAnimation();
    void StepPullRefresh();
    void PaintPullSpinner(QPainter& painter, double opacity);
    void PaintPullBar(QPainter& painter);
    void PaintStretchGlow(QPainter& painter, double opacity);
    double SearchBoxHeight() const;
    void PlaceSearchBox();
    void SearchTextChanged(const QString& text);

    double Now() const { return m_timerService->GetTick(); }
    void QueueIncident(TDelayedIncident incident, bool triggered, double wait, qintptr data = 0);
    void TriggerIncidents(TDelayedIncident incident, bool restamp);
    void SyncTimer();
    void SetScrollPosition(double value);
    void RecomputeRowTops();
    void SelectRowOnPress(int index);
    void SelectRowOnRelease(int index);
    int RowAtPoint(const QPointF& point);
    QPointF RowLocal(int index, const QPointF& point);
    TQXListItemObject* ObjectUnder(int index, const QPointF& point);
    void StartSelectionFade(int index, bool select);
    void FinishDeleteTransition();
    void PlaceDeleteButton();
    void RemoveDeleteButton();

    TQXListViewFeatures m_features;
    IQXTimerService* m_timerService;
    double m_scrollViewPos = 0;
    std::vector<int> m_heightSums;
    bool m_heightSumsNeedUpdate = false;
    int m_maxKnownHeight = 0;
    int m_sideSpace = 0;
    int m_bottomSpace = 0;
    double m_scrollScale = 1;
    QMarginsF m_itemSpaces{10, 0, 11, 0};
    QScrollBar* m_scrollBar = nullptr;
    double m_smallChange = 22;
    bool m_transparent = false;
    bool m_alternatingColors = false;
    bool m_showSelection = true;
    bool m_selectionCrossfade = false;
    bool m_painting = false;
    int m_updating = 0;

    // press state
    QPointF m_mouseDownAt, m_mouseClickPrev, m_mouseClickDelta;
    bool m_mouseClicked = false;
    int m_mouseClickIndex = -1;
    int m_mouseEventIndex = -1;
    int m_mouseSetItemIndex = -1;
    double m_mousePrevScrollPos = 0;
    TInternalDragMode m_dragListMode = TInternalDragMode::None;
    int m_clickEventItemIndex = -1;
    QPointF m_clickEventMousePos;
    TQXListItemObject* m_clickEventControl = nullptr;

    // delayed work
    struct TDelayedIncidentEntry {
        TDelayedIncident Incident;
        bool Triggered;
        double StartTime;
        double TimeToWait;
        qintptr CustomData;
    };
    std::vector<TDelayedIncidentEntry> m_incidents;
    struct TItemSelectionAlpha {
        double StartTime;
        double Alpha;
        double StartAlpha;
    };
    std::map<int, TItemSelectionAlpha> m_selectionAlphas;
    std::unique_ptr<TQXTimer> m_timer;

    // transitions and the delete button
    TTransitionType m_transitionType = TTransitionType::None;
    double m_transitionStartTime = 0;
    double m_editModeTransitionAlpha = 0;
    double m_deleteModeTransitionAlpha = 0;
    int m_deleteButtonIndex = -1;
    int m_prevDeleteButtonIndex = -1;
    QWidget* m_deleteLayout = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QString m_deleteButtonText = QStringLiteral("Delete");

    // touch
    std::unique_ptr<TQXKineticScroller> m_scroller;
    bool m_scrollingActive = false;
    bool m_scrollingMouseTouch = false;
    int m_tapSelectItemIndex = -1;
    int m_tapSelectNewIndexApplied = -1;
    double m_tapSelectStartTime = 0;
    int m_autoTapDistance = 0;
    bool m_autoScrolling = false;
    double m_autoScrollFrom = 0;
    double m_autoScrollStart = 0;
    double m_autoScrollDuration = 0;

    // pull-to-refresh, glow, search
    bool m_pullToRefresh = false;
    bool m_pullRefreshTriggered = false;
    TPullRefreshAnimation m_pullRefreshAnimation = TPullRefreshAnimation::NotPlaying;
    double m_pullRefreshAnimationStartTime = 0;
    double m_pullRefreshAnimationStopTime = 0;
    double m_scrollStretchStrength = 0;
    QLineEdit* m_searchEdit = nullptr;
    bool m_searchVisible = false;
    bool m_searchAlwaysOnTop = true;

    void SyncScrollBar();

private:
    void TimerTick();
    void RunDueIncidents();
    void RunIncident(const TDelayedIncidentEntry& entry);
    bool TimerNeeded() const;
    void StepSelectionFades();
    void DrawRows(QPainter& painter, double opacity);
    void DrawSelection(QPainter& painter, int index, double opacity);
    QRectF GetStickyHeaderRect(int first, int header, const QRectF& local, double inset);
    QRectF RowObjectArea(int index, const QRectF& local);
    double SeparatorHeight() const;
    double SnapToPixel(double value) const;
};

// The published list view: its slots start with the registered default appearances.
class TQXListView : public TQXCustomListView {
    Q_OBJECT
public:
    explicit TQXListView(QWidget* parent = nullptr, const TQXListViewFeatures& features = {});
    void ChooseDefaultAppearance(TQXItemAppearanceProperties& slot) override;
};
