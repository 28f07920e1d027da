/*
 * With a handler set, Return and keypad Enter go to it alone, so QLineEdit emits no returnPressed
 * for them.
 */
#include "components/controls/QuendraEdit.h"

#include <QKeyEvent>

TQuendraEdit::TQuendraEdit(QWidget* owner) : QLineEdit(owner) { }

void TQuendraEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_onEnterPressed && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        m_onEnterPressed(this);
        return;
    }
    QLineEdit::keyPressEvent(event);
}
