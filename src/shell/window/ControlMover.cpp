/*
 * Moves containers to keep the focused control above the on-screen keyboard, and puts them back.
 * FollowInputMethod turns the input method's signals into KeyboardShown and KeyboardHidden.
 * KeyboardShown asks OnGetMoveControl for the container, records its state in m_saved and calls
 * SlideControl, which gets its distances from ControlMoverGeometry. Reset restores from m_saved
 * and clears it, so a container has to be recorded before its first move.
 */
#include "shell/window/ControlMover.h"

#include "shell/window/LayoutScaling.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace ControlMoverGeometry {

double Margin(double layoutScale) { return 30.0 / layoutScale; }

double Overlap(double top, double height, double formHeight, double keyboardHeight, double layoutScale,
               double scrollViewportY)
{
    // The control's bottom edge against the keyboard's top, plus the margin and 2. At scale 1,
    // form 800 and keyboard 300, a control of height 40 at 500 gives 540 - 500 + 32 = 72; at 400
    // the result is -28, which becomes 0 so that a clear control does not pull its container down.
    const double overlap
        = top + height - (formHeight - keyboardHeight / layoutScale) + Margin(layoutScale) + 2 + scrollViewportY;
    return std::max(0.0, overlap);
}

TScrollMove ScrollAreaMove(double controlAbsoluteY, double pageY, double viewportY, double areaTopInPage,
                           double contentHeight, double areaHeight, double keyboardHeight, double layoutScale)
{
    // Taking out the page's shift and adding the scroll offset gives the control's place in
    // unscrolled content, so moves already made do not count again.
    const double controlPos = controlAbsoluteY / layoutScale - pageY + viewportY;
    const double maxPos = areaTopInPage / layoutScale + contentHeight - keyboardHeight / layoutScale - 4;
    // At scale 1 with area top 100, content 800, area 600 and keyboard 300, maxPos is 596. A
    // control at 500 has d = 96: the page stays at 0 and the viewport goes to 230 - 96 = 134. One
    // at 700 has d = -104: the page goes to -104 and the viewport to 230.
    const double d = maxPos - controlPos;
    double v = (contentHeight - areaHeight) + Margin(layoutScale);
    if (d >= 0)
        v -= d;
    if (layoutScale != 1.0)
        v += areaTopInPage;
    return {std::min(0.0, d), std::max(0.0, v)};
}

} // namespace ControlMoverGeometry

TControlMover::TControlMover(QWidget* form, QObject* parent) : QObject(parent), m_form(form) { }

double TControlMover::AbsoluteTop(const QWidget* control) const
{
    // Through the screen, as the layout may be drawn scaled in a view of its own.
    return m_form->mapFromGlobal(control->mapToGlobal(QPoint(0, 0))).y();
}

int TControlMover::FindSaved(const QWidget* control) const
{
    for (size_t i = 0; i < m_saved.size(); ++i)
        if (m_saved[i].control == control)
            return int(i);
    return -1;
}

void TControlMover::KeyboardShown(const QRectF& screenBounds, QWidget* focused)
{
    m_visible = true;
    m_keyboard
        = QRectF(m_form->mapFromGlobal(screenBounds.topLeft()), m_form->mapFromGlobal(screenBounds.bottomRight()));
    // The keyboard reports again for a control already handled: nothing to do.
    if (!focused || focused == m_lastFocused)
        return;
    m_lastFocused = focused;
    QWidget* move = OnGetMoveControl ? OnGetMoveControl(focused) : nullptr;
    if (!move)
        return;
    // Kept as an index, since SlideControl may append the page's record and reallocate m_saved.
    m_current = FindSaved(move);
    if (m_current < 0) {
        TSaveProperties saved;
        saved.control = move;
        if (auto* area = qobject_cast<QScrollArea*>(move)) {
            saved.isScrollArea = true;
            saved.viewportY = area->verticalScrollBar()->value();
        }
        m_saved.push_back(saved);
        m_current = int(m_saved.size()) - 1;
    }
    TSaveProperties& current = m_saved[size_t(m_current)];
    // y is recorded once, before the first move; a later focus in the same container must not
    // overwrite it with a shifted position.
    if (current.control && current.firstCall) {
        current.y = current.control->y();
        current.firstCall = false;
    }
    SlideControl(focused);
}

void TControlMover::KeyboardHidden() { Reset(false); }

void TControlMover::MoveTo(QWidget* control, int y, bool slide)
{
    if (!slide) {
        control->move(control->x(), y);
        return;
    }
    auto* animation = new QPropertyAnimation(control, "pos", control);
    animation->setDuration(100);
    animation->setEndValue(QPoint(control->x(), y));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TControlMover::SlideControl(QWidget* focused)
{
    if (!m_visible || m_saved.empty() || m_current < 0)
        return;
    QWidget* control = m_saved[size_t(m_current)].control;
    if (!control)
        return;
    const double scale = LayoutScaleFactor;
    if (auto* area = qobject_cast<QScrollArea*>(control)) {
        // The page: the area's ancestor that is a screen of a stacked widget.
        QWidget* page = area;
        while (page->parentWidget() && page->parentWidget() != m_form
               && !qobject_cast<QStackedWidget*>(page->parentWidget()))
            page = page->parentWidget();
        // The page moves as well as the area's viewport, so it gets its own record; y is taken
        // here, hence firstCall is false.
        if (FindSaved(page) < 0) {
            TSaveProperties saved;
            saved.control = page;
            saved.y = page->y();
            saved.firstCall = false;
            m_saved.push_back(saved);
        }
        const double contentHeight = area->widget() ? area->widget()->height() : area->height();
        const auto move = ControlMoverGeometry::ScrollAreaMove(
            AbsoluteTop(focused), page->y(), area->verticalScrollBar()->value(), area->mapTo(page, QPoint(0, 0)).y(),
            contentHeight, area->height(), m_keyboard.height(), scale);
        MoveTo(page, int(std::lround(move.pageY)), animated);
        area->verticalScrollBar()->setValue(int(std::lround(move.viewportY)));
        return;
    }
    int viewportY = 0;
    for (QWidget* w = focused->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            viewportY = area->verticalScrollBar()->value();
            break;
        }
    const double top = AbsoluteTop(focused);
    const double overlap = ControlMoverGeometry::Overlap(top, focused->height(), m_form->height(), m_keyboard.height(),
                                                         scale, viewportY);
    // The overlap is measured from where the control is now, so it comes off the container's
    // present y, not the saved one.
    MoveTo(control, int(std::lround(control->y() - overlap)), animated);
}

void TControlMover::Reset(bool slide)
{
    m_visible = false;
    m_lastFocused = nullptr;
    // A container destroyed in the meantime has left a null QPointer and is skipped.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (!it->control)
            continue;
        if (it->isScrollArea)
            static_cast<QScrollArea*>(it->control.data())->verticalScrollBar()->setValue(it->viewportY);
        else
            MoveTo(it->control, it->y, slide);
    }
    m_saved.clear();
    m_current = -1;
}

void TControlMover::FollowInputMethod()
{
    QInputMethod* im = QGuiApplication::inputMethod();
    // Either signal may come first or repeat; KeyboardShown ignores a control it has already
    // handled, and the m_visible test stops a second hide.
    auto update = [this, im] {
        if (im->isVisible())
            KeyboardShown(im->keyboardRectangle(), QApplication::focusWidget());
        else if (m_visible)
            KeyboardHidden();
    };
    connect(im, &QInputMethod::visibleChanged, this, update);
    connect(im, &QInputMethod::keyboardRectangleChanged, this, update);
}
