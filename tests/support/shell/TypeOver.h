#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

// Types text over the edit's whole text, a key at a time, as the assessor
// would (a text the program sets is the program's, never refused).
inline void TypeOver(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    if (text.isEmpty()) {
        QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(edit, &backspace);
    }
    for (const QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, c.unicode() < 0x80 ? c.toUpper().unicode() : Qt::Key_unknown, Qt::NoModifier,
                      QString(c));
        QApplication::sendEvent(edit, &key);
    }
}
