#pragma once

// Diagnostic log. Writes nothing unless a sink is installed (tests capture).

#include <QString>
#include <QStringList>
#include <functional>

namespace qern {

using LogSink = std::function<void(const QString&)>;
// Installs the sink (empty: write nothing). Returns the previous one.
LogSink SetLogSink(LogSink sink);
bool HasLogSink();

} // namespace qern

void LogDebug(const QString& text);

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
