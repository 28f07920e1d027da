#include "PopupChanges.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

void Press(QWidget* target, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void Leave(QWidget* widget)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &out);
}

void Mouse(QWidget* target, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void Click(QWidget* target, QPoint at)
{
    Mouse(target, QEvent::MouseButtonPress, at);
    Mouse(target, QEvent::MouseButtonRelease, at);
}

bool Usable(const QWidget* widget) { return widget && widget->isVisible() && widget->isEnabled(); }

// A box typed into: not read only, and not the text of a date (stepped
// instead). A grid's cells that are boxes of their own count.
bool TakesTyping(const QLineEdit* edit)
{
    return !edit->isReadOnly() && !qobject_cast<QDateTimeEdit*>(edit->parentWidget());
}

// The cell's editor, opened as a user opens it: a click on the cell, else a
// double click, else F2; null where the view lets no key or click open it.
QWidget* OpenEditor(QAbstractItemView* view, const QModelIndex& index)
{
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    Click(view->viewport(), at);
    if (QWidget* editor = view->indexWidget(index))
        return editor;
    Mouse(view->viewport(), QEvent::MouseButtonPress, at);
    Mouse(view->viewport(), QEvent::MouseButtonDblClick, at);
    Mouse(view->viewport(), QEvent::MouseButtonRelease, at);
    if (QWidget* editor = view->indexWidget(index))
        return editor;
    view->setCurrentIndex(index);
    Press(view, Qt::Key_F2);
    return view->indexWidget(index);
}

// The first row of a list or grid: each tick toggled, each cell that takes
// an edit given one, and where the first cell is neither, a click on it.
void ChangeFirstRow(QAbstractItemView* view, QStringList& changed)
{
    const QAbstractItemModel* model = view->model();
    if (!model || model->rowCount(view->rootIndex()) == 0)
        return;
    view->setFocus();
    const QPointer<QAbstractItemView> alive(view);
    for (int column = 0; alive && column < model->columnCount(view->rootIndex()); ++column) {
        const QModelIndex index = model->index(0, column, view->rootIndex());
        const Qt::ItemFlags flags = model->flags(index);
        if (flags & Qt::ItemIsUserCheckable) {
            view->setCurrentIndex(index);
            Press(view, Qt::Key_Space, QStringLiteral(" "));
            changed << QStringLiteral("tick");
        } else if (flags & Qt::ItemIsEditable) {
            QWidget* editor = OpenEditor(view, index);
            if (!editor)
                continue;
            if (auto* edit = qobject_cast<QLineEdit*>(editor))
                edit->selectAll();
            Press(editor, Qt::Key_3, QStringLiteral("3"));
            Press(editor, Qt::Key_Return);
            changed << QStringLiteral("cell");
        } else if (column == 0) {
            view->scrollTo(index);
            Click(view->viewport(), view->visualRect(index).center());
            changed << QStringLiteral("row's first cell");
        }
    }
}

void TypeInto(QWidget* memo)
{
    memo->setFocus();
    Press(memo, Qt::Key_End);
    Press(memo, Qt::Key_3, QStringLiteral("3"));
    Leave(memo);
}

template <typename T>
QList<QPointer<T>> Shown(QWidget* frame)
{
    QList<QPointer<T>> shown;
    for (T* widget : frame->findChildren<T*>())
        if (Usable(widget))
            shown << widget;
    return shown;
}

} // namespace

QStringList ChangeAsAUser(QWidget* frame)
{
    // Lists before boxes: a search box typed into may leave a list no rows.
    // A change may rebuild what the popup shows: each control is changed
    // only while it is still shown.
    QStringList changed;
    for (const QPointer<QAbstractItemView>& view : Shown<QAbstractItemView>(frame))
        if (Usable(view))
            ChangeFirstRow(view, changed);
    for (const QPointer<QComboBox>& box : Shown<QComboBox>(frame))
        if (Usable(box) && box->count() > 1) {
            box->setFocus();
            Press(box, box->currentIndex() + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
            changed << QStringLiteral("choice");
        }
    for (const QPointer<QDateTimeEdit>& date : Shown<QDateTimeEdit>(frame))
        if (Usable(date)) {
            date->setFocus();
            Press(date, Qt::Key_Up);
            Leave(date);
            changed << QStringLiteral("date");
        }
    for (const QPointer<QAbstractButton>& tick : Shown<QAbstractButton>(frame))
        if (Usable(tick) && tick->isCheckable()) {
            tick->click();
            changed << QStringLiteral("check box");
        }
    for (const QPointer<QLineEdit>& edit : Shown<QLineEdit>(frame))
        if (Usable(edit) && TakesTyping(edit)) {
            const bool number = qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) != nullptr;
            TypeAndLeave(edit);
            changed << (number ? QStringLiteral("number box") : QStringLiteral("line edit"));
        }
    for (const QPointer<QPlainTextEdit>& memo : Shown<QPlainTextEdit>(frame))
        if (Usable(memo) && !memo->isReadOnly()) {
            TypeInto(memo);
            changed << QStringLiteral("memo");
        }
    for (const QPointer<QTextEdit>& memo : Shown<QTextEdit>(frame))
        if (Usable(memo) && !memo->isReadOnly()) {
            TypeInto(memo);
            changed << QStringLiteral("memo");
        }
    changed.removeDuplicates();
    return changed;
}

// A digit typed over the box's text, then the focus leaves it.
void TypeAndLeave(QLineEdit* edit)
{
    edit->setFocus();
    edit->selectAll();
    QWidget* target = edit;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
        target = spin;
    Press(target, Qt::Key_3, QStringLiteral("3"));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(target, &tab);
    Leave(edit);
}
