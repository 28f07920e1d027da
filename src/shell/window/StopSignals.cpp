#include "shell/window/StopSignals.h"

#include "platform/LargeWork.h"
#include "platform/Log.h"
#include "platform/orm/DataFileWaits.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The socket pair's ends: the handler writes to [0], the event loop reads [1].
int g_pipe[2] = {-1, -1};

void OnStopSignal(int signal)
{
    // Only what is safe in a signal handler: one write, errno kept. A full
    // socket (signals faster than the loop reads) loses nothing that matters.
    // The close's limit on the waits for the data file starts here: the loop
    // may be inside such a wait, and reads the socket only once it ends.
    const int saved = errno;
    qern::orm::EndDataFileWaitsWithin(qern::orm::kCloseDataFileWaitMs);
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &number, 1);
    errno = saved;
}

} // namespace

TStopSignals::TStopSignals(QWidget& window, TAfterClose afterClose) : m_window(&window), m_afterClose(afterClose)
{
    if (g_pipe[0] >= 0) {
        LogDebug(QStringLiteral("The stop signals stay with the window that took them first"));
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        // The signals keep their default: the program ends without saving.
        LogWarning(QStringLiteral("A stop (Ctrl+C, kill, the session's end) will end the program without saving: ")
                   + QString::fromLocal8Bit(std::strerror(errno)));
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TStopSignals::Read);
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &action, &m_previous[i]);
    m_installed = true;
    // A request the open screen refused is carried out once its work has
    // ended, on a later tick: the work's end may be inside a handler of the
    // screen that is about to be left.
    m_workListener = qern::AddEndOfLargeWorkListener([this] {
        if (m_pending)
            QTimer::singleShot(0, this, &TStopSignals::CarryOut);
    });
}

TStopSignals::~TStopSignals()
{
    if (!m_installed)
        return;
    qern::RemoveEndOfLargeWorkListener(m_workListener);
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &m_previous[i], nullptr);
    // A stop's limit goes with the program it stopped (a test's goes on).
    qern::orm::WaitForDataFileAsUsual();
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

bool TStopSignals::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        if (auto* box = qobject_cast<QDialog*>(watched); box && box->isWindow())
            QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
    return false;
}

void TStopSignals::Read()
{
    char numbers[16];
    while (::read(g_pipe[1], numbers, sizeof numbers) > 0) { }
    m_pending = true;
    if (auto* holder = dynamic_cast<IStopsHeldWork*>(m_window.data()))
        holder->StopAsked();
    CarryOut();
}

void TStopSignals::CarryOut()
{
    if (!m_pending)
        return;
    if (!m_window) {
        m_pending = false;
        return;
    }
    // Every open box first, answered as its Cancel would be: a box's own
    // event loop ends only after this handler has returned, and a box of no
    // window would keep the program running once the window has closed. The
    // window closes on a later tick.
    bool boxes = false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (auto* box = qobject_cast<QDialog*>(window); box && box->isVisible()) {
            box->reject();
            // One that stays (it refuses its Cancel) is not waited for.
            boxes = boxes || !box->isVisible();
        }
    if (boxes) {
        QTimer::singleShot(0, this, &TStopSignals::CarryOut);
        return;
    }
    // QWidget::close sends the window its close event, as the window
    // manager's close button does.
    // While the window closes, the screen being left may ask (a warning that
    // waits for its OK, a question): such a box is answered as its Cancel
    // would be as soon as it shows.
    QApplication::instance()->installEventFilter(this);
    const bool closed = m_window->close();
    QApplication::instance()->removeEventFilter(this);
    if (closed) {
        m_pending = false;
        // Work still queued may open a box of no window, which would keep
        // the loop running once the window is gone: the loop ends now.
        if (m_afterClose == TAfterClose::EndLoop)
            QCoreApplication::exit(0);
        return;
    }
    if (!m_toldWaiting)
        qern::WriteToTerminal(
            QStringLiteral("Stopping: the program closes once the work under way on the open screen has ended"));
    m_toldWaiting = true;
    // Its work is asked to end now rather than waited for (a run against a
    // server that does not answer would hold the stop for minutes).
    if (auto* holder = dynamic_cast<IStopsHeldWork*>(m_window.data()))
        holder->StopHeldWork();
}
