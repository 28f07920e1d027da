/*
 * Keeps one process-wide sink and its line filter under a mutex, and hands log texts to it when
 * their level is wanted. A log call asks for the sink, gets a copy or an empty function, and calls
 * it after the lock is released. The Fmt templates look for a sink first, so no text is built when
 * none is installed.
 */
#include "platform/Log.h"

#include "platform/TextFormats.h"

#include <QLoggingCategory>
#include <cstdio>
#include <mutex>

namespace qern {

namespace {
// Debug lines off unless the logging rules turn them on; warnings on.
Q_LOGGING_CATEGORY(lcQern, "qern", QtInfoMsg)

std::mutex g_mutex;
LogSink g_sink;
TLogLines g_lines = TLogLines::Every;

enum class TLevel { Trace, Debug, Warning };

bool Takes(TLevel level)
{
    if (!g_sink)
        return false;
    if (g_lines == TLogLines::Every)
        return true;
    switch (level) {
    case TLevel::Trace: return false;
    case TLevel::Debug: return lcQern().isDebugEnabled();
    case TLevel::Warning: return lcQern().isWarningEnabled();
    }
    return false;
}

// The copy lets the caller run the sink without holding g_mutex, so a sink that itself logs does
// not deadlock. A sink just replaced may still receive a line.
LogSink Sink(TLevel level)
{
    std::lock_guard lock(g_mutex);
    return Takes(level) ? g_sink : LogSink();
}
} // namespace

// Returns the old sink but not its TLogLines: whoever puts it back must pass that too, or the
// default Every applies.
LogSink SetLogSink(LogSink sink, TLogLines lines)
{
    std::lock_guard lock(g_mutex);
    std::swap(g_sink, sink);
    g_lines = lines;
    return sink;
}

bool HasLogSink()
{
    std::lock_guard lock(g_mutex);
    return bool(g_sink);
}

bool HasDebugSink()
{
    std::lock_guard lock(g_mutex);
    return Takes(TLevel::Debug);
}

bool HasTraceSink()
{
    std::lock_guard lock(g_mutex);
    return Takes(TLevel::Trace);
}

LogSink StandardErrorLogSink() { return WriteToTerminal; }

void WriteToTerminal(const QString& text)
{
    // One write a line: the worker threads' lines do not interleave.
    const QByteArray line = "QERN: " + text.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

QString detail::LogArg(double v) { return FloatToStr(v); }

} // namespace qern

void LogDebug(const QString& text)
{
    if (const qern::LogSink sink = qern::Sink(qern::TLevel::Debug))
        sink(text);
}

void LogWarning(const QString& text)
{
    if (const qern::LogSink sink = qern::Sink(qern::TLevel::Warning))
        sink(text);
}

void LogTrace(const QString& text)
{
    if (const qern::LogSink sink = qern::Sink(qern::TLevel::Trace))
        sink(text);
}

// Works from left to right: "%d of %s" with the one argument "3" gives "3 of ", as missing
// arguments become empty text. "%5" and a last '%' stay as written.
QString FormatLogText(const QString& format, const QStringList& args)
{
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const QChar k = format[i + 1];
        if (k == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
        } else if (QStringLiteral("sdufgxe").contains(k.toLower())) {
            out += next < args.size() ? args[next] : QString();
            ++next;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}
