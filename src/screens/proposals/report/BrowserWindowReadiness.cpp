#include "screens/proposals/report/BrowserWindowReadiness.h"

#include <QEvent>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace {

// Waits for the next picture of the window (painted while an update request
// or, when first shown, an expose is handled) and calls its work on the tick
// after it. A window not made yet is watched from its show.
class TNextPictureWatch : public QObject {
public:
    TNextPictureWatch(QWidget* widget, std::function<void()> make)
        : QObject(widget), m_top(widget->window()), m_make(std::move(make))
    {
        m_top->installEventFilter(this);
        if (QWindow* window = m_top->windowHandle())
            window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_top || m_called)
            return false;
        if (watched == m_top && event->type() == QEvent::Show) {
            if (QWindow* window = m_top->windowHandle())
                window->installEventFilter(this);
        } else if (event->type() == QEvent::UpdateRequest
                   || (event->type() == QEvent::Expose && m_top->windowHandle()
                       && m_top->windowHandle()->isExposed())) {
            m_called = true;
            QTimer::singleShot(0, this, [this] {
                const std::function<void()> make = std::move(m_make);
                deleteLater();
                make();
            });
        }
        return false;
    }

private:
    QPointer<QWidget> m_top;
    std::function<void()> m_make;
    bool m_called = false;
};

} // namespace

bool BrowserComposesWithOpenGL()
{
    // The offscreen and minimal platforms make an OpenGL context where a
    // display is at hand, but compose no window with it.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    // The browser engine shares the application's context (main sets
    // Qt::AA_ShareOpenGLContexts); none, or one that did not start, and the
    // engine draws without OpenGL.
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    return shared && shared->isValid();
}

void ReadyWindowForBrowser(QWidget* area)
{
    if (!BrowserComposesWithOpenGL())
        return;
    // Never shown, so it makes no context of its own.
    auto* surface = new QOpenGLWidget(area);
    surface->setObjectName(QStringLiteral("browserWindowSurface"));
    surface->hide();
}

void AfterNextWindowPicture(QWidget* widget, std::function<void()> make)
{
    if (BrowserComposesWithOpenGL())
        new TNextPictureWatch(widget, std::move(make));
}
