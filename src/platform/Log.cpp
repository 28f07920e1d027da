#include "platform/Log.h"

#include "platform/TextFormats.h"

#include <mutex>

namespace qern {

namespace {
std::mutex g_mutex;
LogSink g_sink;
} // namespace

LogSink SetLogSink(LogSink sink)
{
    std::lock_guard lock(g_mutex);
    std::swap(g_sink, sink);
    return sink;
}

bool HasLogSink()
{
    std::lock_guard lock(g_mutex);
    return bool(g_sink);
}

QString detail::LogArg(double v) { return FloatToStr(v); }

} // namespace qern

void LogDebug(const QString& text)
{
    qern::LogSink sink;
    {
        std::lock_guard lock(qern::g_mutex);
        sink = qern::g_sink;
    }
    if (sink)
        sink(text);
}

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
