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

// Waits for the first expose of the window (its first picture is painted
// while that event is handled) and calls its work on the tick after.
class TFirstPictureWatch : public QObject {
public:
    TFirstPictureWatch(QWidget* widget, std::function<void()> make)
        : QObject(widget), m_top(widget->window()), m_make(std::move(make))
    {
        if (QWindow* window = m_top->windowHandle()) {
            if (window->isExposed())
                CallSoon();
            else
                window->installEventFilter(this);
        } else {
            m_top->installEventFilter(this); // made when first shown
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_top && event->type() == QEvent::Show) {
            if (QWindow* window = m_top->windowHandle()) {
                m_top->removeEventFilter(this);
                window->installEventFilter(this);
            }
        } else if (event->type() == QEvent::Expose && watched == m_top->windowHandle()
                   && m_top->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            CallSoon();
        }
        return false;
    }

private:
    void CallSoon()
    {
        QTimer::singleShot(0, this, [this] {
            const std::function<void()> make = std::move(m_make);
            deleteLater();
            make();
        });
    }

    QPointer<QWidget> m_top;
    std::function<void()> m_make;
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

void AfterFirstWindowPicture(QWidget* widget, std::function<void()> make)
{
    if (BrowserComposesWithOpenGL())
        new TFirstPictureWatch(widget, std::move(make));
}
