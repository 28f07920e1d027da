#include "shell/window/StopSignals.h"

#include "platform/Log.h"

#include <QSocketNotifier>
#include <QTextStream>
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
    const int saved = errno;
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &number, 1);
    errno = saved;
}

} // namespace

TStopSignals::TStopSignals(QWidget& window) : m_window(&window)
{
    if (g_pipe[0] >= 0) {
        LogDebug(QStringLiteral("Stop signals: handled already"));
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        // The signals keep their default: the program ends without saving.
        LogDebug(QStringLiteral("Stop signals: no socket pair: ") + QString::fromLocal8Bit(std::strerror(errno)));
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
}

TStopSignals::~TStopSignals()
{
    if (!m_installed)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &m_previous[i], nullptr);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TStopSignals::Read()
{
    char numbers[16];
    while (::read(g_pipe[1], numbers, sizeof numbers) > 0) { }
    if (!m_window)
        return;
    // QWidget::close sends the window its close event, as the window
    // manager's close button does.
    if (!m_window->close())
        QTextStream(stderr) << "QERN: not closed: the open screen cannot be left now" << Qt::endl;
}
