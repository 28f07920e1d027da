#pragma once

// The glyph button at a row's start in edit mode: add, delete or check box.
// A change of Checked runs a short transition (0.15 s) on a 17 ms timer.

#include "components/listview/TimerService.h"
#include "components/listview/items/ListItemObject.h"

class TQXListItemGlyphButton : public TQXListItemSimpleControl {
public:
    using TQXListItemSimpleControl::TQXListItemSimpleControl;
    ~TQXListItemGlyphButton() override;

    TQXGlyphButtonType ButtonType() const { return m_buttonType; }
    void SetButtonType(TQXGlyphButtonType value);
    bool ClickOnSelect() const { return m_clickOnSelect; }
    void SetClickOnSelect(bool value) { m_clickOnSelect = value; }
    bool Checked() const { return m_checked; }
    void SetChecked(bool value);
    TQXNotifyEvent OnChange;

    bool TransitionEnabled() const { return m_transitionEnabled; }
    float TransitionAlpha() const { return m_transitionAlpha; }
    bool HasTransitionTimer() const { return m_transitionTimer != nullptr; }
    // One step of the transition; the timer calls it every 17 ms.
    void TransitionTimerTick();

    void SetData(const QVariant& value) override;
    void Click() override;
    void DoSelect() override;
    bool MouseDown(TMouseButton button, TShiftState shift, const QPointF& point) override;
    virtual void DoChange();
    void CalculateLocalRect(const QRectF& destRect, double sceneScale, TQXListItemDrawStates drawStates) override;
    void Render(QPainter& canvas, int drawItemIndex, TQXListItemDrawStates drawStates, int subPassNo) override;

private:
    void StartTransition();
    void StopTransition();

    TQXGlyphButtonType m_buttonType = TQXGlyphButtonType::Add;
    bool m_clickOnSelect = false;
    bool m_checked = false;
    bool m_transitionEnabled = false;
    float m_transitionAlpha = 0;
    std::unique_ptr<TQXTimer> m_transitionTimer;
    double m_transitionStartTicks = 0;
    IQXTimerService* m_timerService = nullptr;
};

// Left and top of the rectangle snapped to device pixels, keeping its size.
QRectF SnapToPixels(const QRectF& rect, double sceneScale);
