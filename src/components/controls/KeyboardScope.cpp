#include "components/controls/KeyboardScope.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <list>

namespace {

struct TScope {
    QPointer<QWidget> widget;
    std::function<void()> onEscape;
    quint64 shownAt = 0; // the later, the higher it stands
    QPointer<QWidget> lastFocus; // its control that had the focus last
    QPointer<QWidget> focusBefore; // where the focus was when it took the keyboard
};

// A list: a scope stays where it is while others are marked (a popup
// presented from a scope's Escape).
std::list<TScope>& Scopes()
{
    static std::list<TScope> scopes;
    return scopes;
}

quint64 NextShowing()
{
    static quint64 showing = 0;
    return ++showing;
}

QPointer<TKeyboardScope>& Installed()
{
    static QPointer<TKeyboardScope> filter;
    return filter;
}

TScope* Find(const QObject* widget)
{
    for (TScope& scope : Scopes())
        if (scope.widget == widget)
            return &scope;
    return nullptr;
}

bool Within(const QWidget* widget, const QWidget* scope)
{
    return widget && scope && (widget == scope || scope->isAncestorOf(widget));
}

// A scope shown keeps the keyboard from those under it, enabled or not (a
// popup whose Done is running).
TScope* HolderOf(const QWidget* window)
{
    TScope* holder = nullptr;
    for (TScope& scope : Scopes())
        if (scope.widget && scope.widget->window() == window && scope.widget->isVisible()
            && (!holder || scope.shownAt > holder->shownAt))
            holder = &scope;
    return holder;
}

// The scope nearest above widget (itself included); null when none.
TScope* NearestScope(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (TScope* scope = Find(w))
            return scope;
    return nullptr;
}

// The widget is a control of holder's own, not of a scope inside it that
// no longer shows (a popup over the menu, closing).
bool Inside(const QWidget* widget, const TScope& holder)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const TScope* scope = Find(w)) {
            if (scope == &holder)
                return true;
            if (!w->isVisible())
                return false;
        }
    return false;
}

bool TakesFocus(const QWidget* widget) { return widget->isVisible() && widget->isEnabled(); }

// The control the key goes to takes it for itself (a table's open cell
// editor, whose Escape ends the edit): asked as Qt asks before a shortcut,
// with a ShortcutOverride, which goes on to the control's parents until one
// accepts it.
bool TakesKeyItself(QWidget* receiver, const QKeyEvent& key)
{
    QKeyEvent asked(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.text(), key.isAutoRepeat(),
                    ushort(key.count()));
    asked.ignore();
    QApplication::sendEvent(receiver, &asked);
    return asked.isAccepted();
}

// The controls of scope that Tab reaches, in the window's tab order.
QList<QWidget*> TabChain(QWidget* scope)
{
    QList<QWidget*> chain;
    for (QWidget* w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain())
        if (Within(w, scope) && !w->isWindow() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy()
            && TakesFocus(w))
            chain << w;
    return chain;
}

void FocusFirstOrLast(QWidget* scope, bool first)
{
    const QList<QWidget*> chain = TabChain(scope);
    if (chain.isEmpty())
        scope->setFocus(first ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else
        (first ? chain.first() : chain.last())->setFocus(first ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void Prune()
{
    Scopes().remove_if([](const TScope& scope) { return scope.widget.isNull(); });
}

} // namespace

void TKeyboardScope::Mark(QWidget* scope, std::function<void()> onEscape)
{
    if (!scope)
        return;
    if (!Installed()) {
        Installed() = new TKeyboardScope(qApp);
        qApp->installEventFilter(Installed());
    }
    Prune();
    TScope* known = Find(scope);
    if (!known) {
        Scopes().push_back(TScope{scope, {}, 0, {}, {}});
        known = &Scopes().back();
    }
    known->onEscape = std::move(onEscape);
    if (scope->isVisible())
        known->shownAt = NextShowing();
    // Something to hold the focus when none of its controls takes it.
    if (scope->focusPolicy() == Qt::NoFocus)
        scope->setFocusPolicy(Qt::ClickFocus);
}

bool TKeyboardScope::IsScope(const QWidget* widget) { return widget && Find(widget); }

QWidget* TKeyboardScope::Holder(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    TScope* holder = HolderOf(widget->window());
    return holder ? holder->widget.data() : nullptr;
}

void TKeyboardScope::GiveKeyboard(QWidget* scope)
{
    if (!scope)
        return;
    const TScope* known = Find(scope);
    if (known && Within(known->lastFocus, scope) && known->lastFocus != scope && TakesFocus(known->lastFocus))
        known->lastFocus->setFocus(Qt::OtherFocusReason);
    else
        scope->setFocus(Qt::OtherFocusReason);
}

bool TKeyboardScope::FocusNextPrevChildWithin(QWidget* scope, bool next)
{
    if (!scope || !scope->isVisible() || !scope->isEnabled())
        return false;
    const QList<QWidget*> chain = TabChain(scope);
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (chain.isEmpty()) {
        scope->setFocus(reason);
        return true;
    }
    const int count = int(chain.size());
    const int at = int(chain.indexOf(scope->window()->focusWidget()));
    const int to = next ? (at + 1) % count : (at <= 0 ? count - 1 : at - 1);
    chain[to]->setFocus(reason);
    return true;
}

bool TKeyboardScope::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (auto* receiver = qobject_cast<QWidget*>(watched))
            return KeyPressed(receiver, event);
        break;
    case QEvent::FocusIn:
        if (auto* widget = qobject_cast<QWidget*>(watched))
            if (TScope* scope = NearestScope(widget))
                scope->lastFocus = widget;
        break;
    case QEvent::Show:
        if (TScope* scope = Find(watched)) {
            scope->shownAt = NextShowing();
            scope->focusBefore = nullptr;
            Settle(scope->widget);
        }
        break;
    case QEvent::Hide:
    case QEvent::EnabledChange:
        if (TScope* scope = Find(watched))
            Settle(scope->widget);
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

bool TKeyboardScope::KeyPressed(QWidget* receiver, QEvent* event)
{
    TScope* holder = HolderOf(receiver->window());
    if (!holder)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool inside = Inside(receiver, *holder);
    if (key->key() == Qt::Key_Escape) {
        // An edit within ends first; the next Escape answers the scope.
        if (inside && TakesKeyItself(receiver, *key))
            return false;
        // A held key answers one scope, not the one under it too.
        if (key->isAutoRepeat())
            return true;
        if (holder->onEscape) {
            const std::function<void()> escape = holder->onEscape; // it may unmark the scope
            escape();
            return true;
        }
        // Nothing behind it answers Escape either.
        return !inside;
    }
    const bool tab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (tab && !inside) {
        if (holder->widget->isEnabled())
            FocusFirstOrLast(holder->widget, key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
        return true;
    }
    return false;
}

void TKeyboardScope::Settle(QWidget* changed)
{
    QWidget* window = changed->window();
    QWidget* focus = window->focusWidget();
    TScope* holder = HolderOf(window);
    if (holder) {
        // A scope disabled while its work runs gets the focus back after.
        if (!Inside(focus, *holder) && holder->widget->isEnabled()) {
            if (holder->widget == changed && !holder->focusBefore)
                holder->focusBefore = focus;
            GiveKeyboard(holder->widget);
        }
        return;
    }
    // The last scope went: the focus goes back where it was before it
    // showed, or nowhere, never on to the next control behind it.
    TScope* gone = Find(changed);
    if (!gone || (focus && !Within(focus, changed)))
        return;
    if (gone->focusBefore && !Within(gone->focusBefore, changed) && TakesFocus(gone->focusBefore))
        gone->focusBefore->setFocus(Qt::OtherFocusReason);
    else if (focus)
        focus->clearFocus();
}
