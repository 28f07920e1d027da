/*
 * Runs the edit-mode button: clicks, row selection and data values change the checked state
 * through SetChecked, which also starts a timed transition. Each timer tick works out the progress
 * again and asks for a repaint, and the tick that reaches the end value drops the timer. That
 * progress turns the delete glyph; the slide and fade of the whole button follow the controller's
 * edit-mode progress instead, so the two run independently.
 */
#include "components/listview/items/ListItemGlyphButton.h"

#include "components/controls/RoundHalfEven.h"
#include "components/listview/ListItemStyleResources.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double TransitionSeconds = 0.15;
constexpr int TransitionIntervalMs = 17;
} // namespace

// Moves only the origin onto the pixel grid: at scale 1.5 a left of 10.3 becomes 15.45, rounds to
// 15 and gives 10. The size stays, so the right and bottom edges may still fall between pixels. A
// scale of 0 or less returns the rectangle as it is, which also avoids dividing by zero.
QRectF SnapToPixels(const QRectF& rect, double sceneScale)
{
    if (sceneScale <= 0)
        return rect;
    const double left = RoundHalfEven(rect.left() * sceneScale) / sceneScale;
    const double top = RoundHalfEven(rect.top() * sceneScale) / sceneScale;
    return QRectF(left, top, rect.width(), rect.height());
}

TQXListItemGlyphButton::~TQXListItemGlyphButton() = default;

void TQXListItemGlyphButton::SetButtonType(TQXGlyphButtonType value)
{
    if (m_buttonType != value) {
        m_buttonType = value;
        Invalidate();
    }
}

void TQXListItemGlyphButton::SetChecked(bool value)
{
    if (m_checked == value)
        return;
    StartTransition();
    m_checked = value;
    // Comes after the new value is stored, so an OnChange handler that reads Checked sees the new
    // state.
    DoChange();
    Invalidate();
}

void TQXListItemGlyphButton::SetData(const QVariant& value)
{
    // Null or unconvertible data leaves the present state alone instead of clearing it.
    if (value.canConvert<bool>() && value.isValid() && !value.isNull())
        SetChecked(value.toBool());
}

void TQXListItemGlyphButton::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TQXListItemGlyphButton::Click()
{
    TQXListItemSimpleControl::Click();
    if (m_buttonType == TQXGlyphButtonType::Delete || m_buttonType == TQXGlyphButtonType::Checkbox) {
        // Toggled before the controller is told, so the request below carries the new state and
        // OnChange has already run. An add button never gets here and keeps its state.
        SetChecked(!m_checked);
        if (m_buttonType == TQXGlyphButtonType::Delete)
            if (IQXListViewController* controller = Controller(); controller && controller->HasDeleteEditMode())
                controller->RequestDeleteButton(Owner(), m_checked);
    }
}

void TQXListItemGlyphButton::DoSelect()
{
    TQXListItemSimpleControl::DoSelect();
    // MouseDown turns presses away in this mode, so the toggle comes from the selection.
    if (m_clickOnSelect)
        Click();
}

bool TQXListItemGlyphButton::MouseDown(TMouseButton button, TShiftState shift, const QPointF& point)
{
    // Selecting the row clicks such a button instead.
    if (m_clickOnSelect)
        return false;
    return TQXListItemSimpleControl::MouseDown(button, shift, point);
}

void TQXListItemGlyphButton::StartTransition()
{
    m_transitionEnabled = true;
    m_timerService = QXTimerService();
    // A change while a transition is running keeps the timer and only restarts the clock below.
    if (!m_transitionTimer)
        m_transitionTimer = CreateQXTimer(TransitionIntervalMs, [this] { TransitionTimerTick(); });
    m_transitionTimer->SetEnabled(true);
    m_transitionStartTicks = m_timerService ? m_timerService->GetTick() : 0;
}

void TQXListItemGlyphButton::StopTransition()
{
    m_transitionEnabled = false;
    m_transitionTimer.reset();
    m_timerService = nullptr;
    // Sets the exact end value, since the stepped progress may overshoot 0 or 1.
    m_transitionAlpha = m_checked ? 1 : 0;
}

void TQXListItemGlyphButton::TransitionTimerTick()
{
    // Ticks are in seconds: 0.06 s after the start gives 0.4, so the progress is 0.4 when checking
    // and 0.6 when unchecking. Without a timer service each tick moves it by 1/9 instead, and nine
    // ticks of 17 ms take about the same 0.15 s.
    const double elapsed
        = m_timerService ? std::abs(m_timerService->GetTick() - m_transitionStartTicks) / TransitionSeconds : 0;
    if (m_checked) {
        m_transitionAlpha
            = m_timerService ? static_cast<float>(std::min(elapsed, 1.0)) : m_transitionAlpha + 1.0f / 9.0f;
        if (m_transitionAlpha >= 1)
            StopTransition();
    } else {
        m_transitionAlpha
            = m_timerService ? static_cast<float>(std::max(1 - elapsed, 0.0)) : m_transitionAlpha - 1.0f / 9.0f;
        if (m_transitionAlpha <= 0)
            StopTransition();
    }
    Invalidate();
}

void TQXListItemGlyphButton::CalculateLocalRect(const QRectF& destRect, double sceneScale,
                                                TQXListItemDrawStates drawStates)
{
    // With an edit offset of 40 the shift is -40 at progress 0, -10 at 0.75 and 0 at the end,
    // where the button rests in its normal place.
    QRectF dest = destRect;
    if (IQXListViewController* controller = Controller();
        controller && drawStates.testFlag(TQXListItemDrawState::EditMode))
        // Slides in from the left as the transition runs.
        dest.translate(controller->GetItemEditOffset(Owner()) * (controller->GetEditModeTransitionAlpha() - 1), 0);
    TQXListItemSimpleControl::CalculateLocalRect(dest, sceneScale, drawStates);
    // Must follow the base call, which sets LocalRect from the shifted rectangle.
    LocalRect = SnapToPixels(LocalRect, sceneScale);
}

void TQXListItemGlyphButton::Render(QPainter& canvas, int, TQXListItemDrawStates drawStates, int subPassNo)
{
    IQXListViewController* controller = Controller();
    if (subPassNo != 0 || !drawStates.testFlag(TQXListItemDrawState::EditMode) || !controller)
        return;
    const bool pressedLook = Pressed() && MouseOver();
    double opacity = GetAbsoluteOpacity();
    if (!Enabled())
        opacity *= 0.6;
    // The button stays at a tenth of its opacity up to progress 0.55, then rises to full: 0.75
    // gives 0.5. The accessory fades out in the first half of the same transition.
    opacity *= std::max(0.1, 2 * controller->GetEditModeTransitionAlpha() - 1);
    const TQXListItemStyleResources* resources = GetStyleResources();
    if (!resources)
        return;
    TQXGlyphButtonType type = m_buttonType;
    // Changes only what is drawn; the stored type stays Delete, and Click checks the same
    // controller setting before it sends a request.
    if (type == TQXGlyphButtonType::Delete && !controller->HasDeleteEditMode())
        type = TQXGlyphButtonType::Checkbox;

    auto draw = [&](const TQXStyleObject* image, const QRectF& rect) {
        if (image)
            image->Draw(canvas, rect, opacity);
    };
    switch (type) {
    case TQXGlyphButtonType::Add:
        draw(pressedLook ? resources->ButtonAddItemStyleImage.Pressed : resources->ButtonAddItemStyleImage.Normal,
             LocalRect);
        break;
    case TQXGlyphButtonType::Delete: {
        const QRectF rect = LocalRect.translated(7, 0);
        // For this type the two pictures are layers, not states: Normal lies below and stays
        // still, Pressed lies on top and turns.
        draw(resources->ButtonDeleteItemStyleImage.Normal, rect);
        if (m_transitionAlpha <= 0) {
            draw(resources->ButtonDeleteItemStyleImage.Pressed, rect);
            break;
        }
        // The glyph turns a quarter as the button becomes checked.
        const QTransform previous = canvas.transform();
        QTransform turn;
        turn.translate(rect.center().x(), rect.center().y());
        turn.rotateRadians(-m_transitionAlpha * std::numbers::pi / 2);
        turn.translate(-rect.center().x(), -rect.center().y());
        // The turn about the glyph's centre applies first and the painter's own transform after
        // it, so the row's position and scale are kept. At progress 0.5 the glyph stands at 45
        // degrees, counterclockwise.
        canvas.setTransform(turn * previous);
        draw(resources->ButtonDeleteItemStyleImage.Pressed, rect);
        // Without this, whatever is painted next on the same canvas would be turned too.
        canvas.setTransform(previous);
        break;
    }
    case TQXGlyphButtonType::Checkbox:
        draw(m_checked ? resources->ButtonCheckboxStyleImage.Pressed : resources->ButtonCheckboxStyleImage.Normal,
             LocalRect);
        break;
    }
}
