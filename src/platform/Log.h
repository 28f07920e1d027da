#pragma once

// Diagnostic log. Writes nothing unless a sink is installed: the program
// installs its log at start (stderr), tests capture.

#include <QString>
#include <QStringList>
#include <functional>

namespace qern {

using LogSink = std::function<void(const QString&)>;
// Which lines a sink takes. Trace lines follow ordinary work step by step
// (every hash's input, every JSON member not read, every rule's result): a
// test's capture takes them; the program's log does not, where they would
// bury the failures and cost their text on every edit.
enum class TLogLines { Every, WithoutTrace };
// Installs the sink (empty: write nothing). Returns the previous one.
LogSink SetLogSink(LogSink sink, TLogLines lines = TLogLines::Every);
bool HasLogSink();
// A sink that takes trace lines is installed.
bool HasTraceSink();
// The program's log: each line to stderr after "QERN: ", as one write.
LogSink StandardErrorLogSink();

} // namespace qern

void LogDebug(const QString& text);
// A trace line (see TLogLines).
void LogTrace(const QString& text);

// printf-like format: each %s, %d, %u, %f, %g, %x consumes the next argument
// (already turned into text); %% is one percent sign.
QString FormatLogText(const QString& format, const QStringList& args);

namespace qern::detail {
inline QString LogArg(const QString& v) { return v; }
inline QString LogArg(const char* v) { return QString::fromUtf8(v); }
QString LogArg(double v);
inline QString LogArg(int v) { return QString::number(v); }
inline QString LogArg(qint64 v) { return QString::number(v); }
inline QString LogArg(unsigned v) { return QString::number(v); }
inline QString LogArg(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
} // namespace qern::detail

template <typename... Args>
void LogDebugFmt(const QString& format, const Args&... args)
{
    if (!qern::HasLogSink())
        return;
    LogDebug(FormatLogText(format, QStringList{qern::detail::LogArg(args)...}));
}

template <typename... Args>
void LogTraceFmt(const QString& format, const Args&... args)
{
    if (!qern::HasTraceSink())
        return;
    LogTrace(FormatLogText(format, QStringList{qern::detail::LogArg(args)...}));
}
