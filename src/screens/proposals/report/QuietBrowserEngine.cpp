/*
 * Sets the browser engine's logging through its environment variable and Qt's category filter.
 */
#include "screens/proposals/report/QuietBrowserEngine.h"

#include <QByteArray>
#include <QLoggingCategory>

namespace {

constexpr const char* kChromiumFlags = "QTWEBENGINE_CHROMIUM_FLAGS";
// Fatal errors only.
constexpr const char* kQuietLevel = "--log-level=3";

} // namespace

void KeepBrowserEngineQuiet()
{
    const QByteArray flags = qgetenv(kChromiumFlags).trimmed();
    // Flags already set are kept: "--foo" becomes "--foo --log-level=3", and a repeated call finds
    // the level and adds nothing.
    if (!flags.contains("--log-level") && !flags.contains("--enable-logging"))
        qputenv(kChromiumFlags, flags.isEmpty() ? QByteArray(kQuietLevel) : flags + ' ' + kQuietLevel);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webengine*.debug=false\nqt.webengine*.info=false"));
}
