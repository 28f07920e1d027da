/*
 * Ends the event loop after the window has closed and its boxes are done. Closed leads to
 * WindowClosed, which installs an application-wide filter and queues a first check; from then on
 * each top-level dialog that hides queues another. The constructor turns Qt's own quit setting
 * off, and the destructor restores the value saved before that.
 */
#include "shell/window/EndWithTheWindow.h"

#include "shell/screenkit/MessageBoxPromptService.h"
#include "shell/window/ViewMain.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

TEndWithTheWindow::TEndWithTheWindow(TViewMain& window)
    : m_quitOnLastWindowClosed(QGuiApplication::quitOnLastWindowClosed())
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
    connect(&window, &TViewMain::Closed, this, &TEndWithTheWindow::WindowClosed);
}

TEndWithTheWindow::~TEndWithTheWindow() { QGuiApplication::setQuitOnLastWindowClosed(m_quitOnLastWindowClosed); }

void TEndWithTheWindow::WindowClosed()
{
    // Only the first close counts, so the filter and the first check are set up once.
    if (m_windowClosed)
        return;
    m_windowClosed = true;
    QApplication::instance()->installEventFilter(this);
    QTimer::singleShot(0, this, &TEndWithTheWindow::EndWhenNoBoxIsLeft);
}

bool TEndWithTheWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Looked at on a later tick: the answered box's end may open the next
    // one, and a box that waits for its answer leaves its own loop first.
    if (event->type() == QEvent::Hide)
        if (auto* box = qobject_cast<QDialog*>(watched); box && box->isWindow())
            QTimer::singleShot(0, this, &TEndWithTheWindow::EndWhenNoBoxIsLeft);
    return false;
}

void TEndWithTheWindow::EndWhenNoBoxIsLeft()
{
    // Returning here is no dead end: the hiding of a later box brings the next check.
    if (WaitingMessageBoxes() > 0)
        return;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QDialog*>(window); box && box->isVisible())
            return;
    QApplication::instance()->removeEventFilter(this);
    QCoreApplication::exit(0);
}
