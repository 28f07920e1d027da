#include "components/controls/ActionGuard.h"

#include "components/controls/NumberEntry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

namespace {

const char* const kLetThroughProperty = "qernLetThrough";

QPointer<TActionGuard>& Installed()
{
    static QPointer<TActionGuard> guard;
    return guard;
}

// A list's or grid's rows, where a tap acts (a grid's tick, a cell that
// opens a popup) as a button's press does.
const QAbstractItemView* RowsOf(QObject* watched)
{
    if (auto* view = qobject_cast<QAbstractItemView*>(watched))
        return view;
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* view = widget ? qobject_cast<QAbstractItemView*>(widget->parentWidget()) : nullptr;
    return view && view->viewport() == widget ? view : nullptr;
}

// A button of a box (an edit's clear button) mends the box; it is no action.
bool BelongsToABox(const QWidget* button)
{
    for (const QWidget* w = button->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
            || qobject_cast<const QComboBox*>(w))
            return true;
    return false;
}

// A control that stores a value or refills boxes without being a button: a
// drop-down, a date or time editor, a slider, a tab switch (a tab shown may
// refill its boxes). A number box is none: typing into it mends it.
bool IsValueControl(const QWidget* widget)
{
    if (qobject_cast<const QComboBox*>(widget) || qobject_cast<const QTabBar*>(widget))
        return !TNumberEntry::Of(widget);
    if (qobject_cast<const QAbstractSpinBox*>(widget))
        return !TNumberEntry::Of(widget);
    return qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget);
}

// The value control a widget is, or whose own edit it is; null when none.
QWidget* ValueControlOf(QObject* watched)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return nullptr;
    if (IsValueControl(widget))
        return widget;
    QWidget* parent = widget->parentWidget();
    return qobject_cast<QLineEdit*>(widget) && !widget->isWindow() && parent && IsValueControl(parent) ? parent
                                                                                                       : nullptr;
}

bool HasFocusWithin(const QWidget* control)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus));
}

// Every key but those that only move the focus changes a control's value
// (arrows, pages, a letter that picks an entry, the key that opens a list).
bool ChangesValue(const QEvent* event)
{
    switch (static_cast<const QKeyEvent*>(event)->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta: return false;
    default: return true;
    }
}

// The keys with which a tab widget shows another tab.
bool SwitchesTabs(const QEvent* event)
{
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!(key->modifiers() & Qt::ControlModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
    }
}

bool IsActivatingKey(const QEvent* event)
{
    switch (static_cast<const QKeyEvent*>(event)->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select: return true;
    default: return false;
    }
}

} // namespace

void TActionGuard::Install()
{
    if (Installed() || !qApp)
        return;
    auto* guard = new TActionGuard(qApp);
    qApp->installEventFilter(guard);
    Installed() = guard;
}

bool TActionGuard::IsInstalled() { return !Installed().isNull(); }

void TActionGuard::MarkScope(QWidget* root) { TNumberEntry::MarkScope(root); }

void TActionGuard::LetThrough(QAbstractButton* button)
{
    if (button)
        button->setProperty(kLetThroughProperty, true);
}

bool TActionGuard::Refuses(const QWidget* actor) { return TNumberEntry::RefuseIfAnyIn(TNumberEntry::ScopeOf(actor)); }

bool TActionGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QWidget* actor = nullptr;
    bool shows = false; // the event would start the action: the box says why
    if (QWidget* control = ValueControlOf(watched)) {
        // A value control changes on a press, a key or the wheel.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: shows = true; break;
        case QEvent::MouseButtonRelease: break;
        case QEvent::KeyPress:
            if (!ChangesValue(event))
                return false;
            shows = true;
            break;
        case QEvent::KeyRelease:
            if (!ChangesValue(event))
                return false;
            break;
        case QEvent::Wheel:
            // Only a focused box or a tab switch takes the wheel; over any
            // other box it goes to the page.
            if (!qobject_cast<QTabBar*>(control) && !HasFocusWithin(control))
                return false;
            shows = true;
            break;
        default: return false;
        }
        if (!control->isEnabled())
            return false;
        actor = control;
    } else if (auto* tabs = qobject_cast<QTabWidget*>(watched)) {
        if (event->type() != QEvent::KeyPress || !SwitchesTabs(event))
            return false;
        shows = true;
        actor = tabs;
    } else {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Shortcut: shows = true; break;
        case QEvent::MouseButtonRelease: break;
        case QEvent::KeyPress:
            if (!IsActivatingKey(event))
                return false;
            shows = true;
            break;
        case QEvent::KeyRelease:
            if (!IsActivatingKey(event))
                return false;
            break;
        default: return false;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
            if (!button->isEnabled() || button->property(kLetThroughProperty).toBool() || BelongsToABox(button))
                return false;
            actor = button;
        } else if (const QAbstractItemView* rows = RowsOf(watched)) {
            if (!rows->isEnabled())
                return false;
            actor = rows;
        } else {
            return false;
        }
    }
    const QWidget* scope = TNumberEntry::ScopeOf(actor);
    if (!TNumberEntry::RefusedIn(scope))
        return false;
    if (shows)
        TNumberEntry::RefuseIfAnyIn(scope);
    event->accept();
    return true;
}
