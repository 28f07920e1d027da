#pragma once

// Diagnostic log. Writes nothing unless a sink is installed: the program
// installs its log at start (stderr), tests capture.
//
// Three kinds of line: failures and their causes (`LogWarning`: SQLite's own
// text, a server's reply, a file not written, data left out), the program's
// progress (`LogDebug`: the data file's path, the start's steps) and the trace
// of ordinary work (`LogTrace`: every hash's input, every JSON member not
// read, every rule's result).
//
// A failure's line is worded for a person, with no function or class names,
// but for the few texts the system has always written word for word
// ("Exception in worker thread: ", "invalid value type: <kind> in
// <class>.<member>", "TQXApplication: failed to create photos directory, "). A
// plain start of the program writes nothing to the terminal but failures
// (checked on the sample device in the composed application,
// tests/screens/audit); the README names the lines that always show
// (WriteToTerminal). The close's question and the stop's log name a screen by
// the title the user sees on it (ScreenTitle, shell/window/ViewMain.h), which
// the layout audit finds shown on each screen that has a title of its own.

#include <QString>
#include <QStringList>
#include <functional>

namespace qern {

using LogSink = std::function<void(const QString&)>;
// Which lines a sink takes. A test's capture takes every line. The program's
// log follows the logging category "qern" as Qt programs do: its warnings
// (the failures) are on, its debug lines (the progress) off unless
// QT_LOGGING_RULES turns them on ("qern.debug=true"); it never takes trace
// lines, which would bury the failures and cost their text on every edit.
enum class TLogLines { Every, Program };
// Installs the sink (empty: write nothing). Returns the previous one.
LogSink SetLogSink(LogSink sink, TLogLines lines = TLogLines::Every);
bool HasLogSink();
// A sink that takes progress lines is installed.
bool HasDebugSink();
// A sink that takes trace lines is installed.
bool HasTraceSink();
// The program's log: each line to stderr after "QERN: ", as one write.
LogSink StandardErrorLogSink();
// A line the terminal shows whatever the logging rules say, as the program's
// log writes its lines: why the program ends at its start, the answer to a
// stop that must wait, and what no window is left to say. Never to a sink.
void WriteToTerminal(const QString& text);

} // namespace qern

// A step of the program's progress.
void LogDebug(const QString& text);
// A failure or its cause: the program's log always takes it.
void LogWarning(const QString& text);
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
    if (!qern::HasDebugSink())
        return;
    LogDebug(FormatLogText(format, QStringList{qern::detail::LogArg(args)...}));
}

template <typename... Args>
void LogWarningFmt(const QString& format, const Args&... args)
{
    if (!qern::HasLogSink())
        return;
    LogWarning(FormatLogText(format, QStringList{qern::detail::LogArg(args)...}));
}

template <typename... Args>
void LogTraceFmt(const QString& format, const Args&... args)
{
    if (!qern::HasTraceSink())
        return;
    LogTrace(FormatLogText(format, QStringList{qern::detail::LogArg(args)...}));
}
