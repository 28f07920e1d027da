#include "components/controls/WheelGuard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

const char* const kPassAlwaysProperty = "qernWheelPassesAlways";

QPointer<TWheelGuard>& Installed()
{
    static QPointer<TWheelGuard> guard;
    return guard;
}

bool IsValueBox(const QObject* object)
{
    return qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object)
        || (qobject_cast<const QAbstractSlider*>(object) && !qobject_cast<const QScrollBar*>(object));
}

// The box a widget under the pointer belongs to (a box's own edit counts
// as the box), or null.
QWidget* ValueBoxOf(QWidget* widget)
{
    if (IsValueBox(widget))
        return widget;
    QWidget* parent = widget->parentWidget();
    return parent && !widget->isWindow() && IsValueBox(parent) ? parent : nullptr;
}

// A number box, and a date or time box (a notch would step its day or hour
// as surely as a number), change only by their keys.
bool PassesAlways(const QWidget* box)
{
    return box->property(kPassAlwaysProperty).toBool() || qobject_cast<const QDateTimeEdit*>(box);
}

bool HasFocusWithin(const QWidget* box)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == box || box->isAncestorOf(focus));
}

// Hands the wheel to the box's ancestors, nearest first, until one takes it
// (the scroll area's viewport scrolls the page).
void PassToThePage(QWidget* box, const QWheelEvent& wheel)
{
    for (QWidget* w = box->parentWidget(); w; w = w->parentWidget()) {
        QWheelEvent passed(w->mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(), wheel.pixelDelta(),
                           wheel.angleDelta(), wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(),
                           wheel.source());
        passed.ignore();
        QCoreApplication::sendEvent(w, &passed);
        if (passed.isAccepted() || w->isWindow())
            return;
    }
}

} // namespace

void TWheelGuard::Install()
{
    if (Installed() || !qApp)
        return;
    auto* guard = new TWheelGuard(qApp);
    qApp->installEventFilter(guard);
    Installed() = guard;
}

bool TWheelGuard::IsInstalled() { return !Installed().isNull(); }

void TWheelGuard::PassAlways(QWidget* box)
{
    if (box)
        box->setProperty(kPassAlwaysProperty, true);
}

bool TWheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Polish) {
        // The wheel gives no focus: Qt gives it before any filter is asked,
        // and the box would then take the wheel as focused.
        if (IsValueBox(widget) && widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (event->type() != QEvent::Wheel)
        return false;
    QWidget* box = ValueBoxOf(widget);
    if (!box || (HasFocusWithin(box) && !PassesAlways(box)))
        return false;
    PassToThePage(box, *static_cast<QWheelEvent*>(event));
    // Taken here: Qt's own passing on to the parents would scroll twice.
    event->accept();
    return true;
}
