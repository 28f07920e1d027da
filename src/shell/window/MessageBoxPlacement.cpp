#include "shell/window/MessageBoxPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QWidget>
#include <algorithm>

TMessageBoxPlacement::TMessageBoxPlacement(QWidget* window) : m_window(window)
{
    QApplication::instance()->installEventFilter(this);
}

TMessageBoxPlacement::~TMessageBoxPlacement()
{
    if (QCoreApplication* app = QApplication::instance())
        app->removeEventFilter(this);
}

void TMessageBoxPlacement::Place(QWidget* dialog) const
{
    if (!m_window || !m_window->isVisible() || dialog == m_window)
        return;
    const QRect window = m_window->frameGeometry();
    // The decorations the window manager adds around the box.
    const QSize frame = dialog->frameGeometry().size() - dialog->geometry().size();
    const int room = window.width() - 2 * kMargin - frame.width();
    if (dialog->width() > room && room > 0) {
        // A box sizes itself to the screen: narrower, its text wraps again.
        int height = dialog->height();
        if (QLayout* layout = dialog->layout(); layout && layout->hasHeightForWidth())
            height = std::max(height, layout->totalHeightForWidth(room));
        dialog->setMinimumSize(0, 0);
        dialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        dialog->setFixedSize(room, height);
    }
    const QSize outer = dialog->size() + frame;
    QPoint at = window.center() - QPoint(outer.width() / 2, outer.height() / 2);
    at.setX(std::clamp(at.x(), window.left() + kMargin,
                       std::max(window.left() + kMargin, window.right() + 1 - kMargin - outer.width())));
    at.setY(std::clamp(at.y(), window.top() + kMargin,
                       std::max(window.top() + kMargin, window.bottom() + 1 - kMargin - outer.height())));
    dialog->move(at);
}

bool TMessageBoxPlacement::eventFilter(QObject* watched, QEvent* event)
{
    // A box sets its size as it is shown, and again when its text changes.
    if (event->type() != QEvent::Show && event->type() != QEvent::Resize)
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow())
        return false;
    if (event->type() == QEvent::Show) {
        // After the box's own show work, which fixes its size.
        QPointer<QDialog> shown(dialog);
        QMetaObject::invokeMethod(
            this,
            [this, shown] {
                if (shown && shown->isVisible())
                    Place(shown);
            },
            Qt::QueuedConnection);
    }
    Place(dialog);
    return false;
}
