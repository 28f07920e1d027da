#include "components/controls/ActionGuard.h"

#include "components/controls/NumberEntry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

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
    bool shows = false; // the event would start the action: the box says why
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
    const QWidget* actor = nullptr;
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
    const QWidget* scope = TNumberEntry::ScopeOf(actor);
    if (!TNumberEntry::RefusedIn(scope))
        return false;
    if (shows)
        TNumberEntry::RefuseIfAnyIn(scope);
    event->accept();
    return true;
}
