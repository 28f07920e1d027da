// The browser engine's terminal output is off unless the user asked for it:
// the user's own engine flags are kept, a log level is added only where they
// name none and ask for no logging.

#include "screens/proposals/report/QuietBrowserEngine.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr const char* kFlags = "QTWEBENGINE_CHROMIUM_FLAGS";

struct KeptFlags {
    std::optional<QByteArray> flags = qEnvironmentVariableIsSet(kFlags) ? std::optional(qgetenv(kFlags)) : std::nullopt;
    ~KeptFlags()
    {
        if (flags)
            qputenv(kFlags, *flags);
        else
            qunsetenv(kFlags);
        QLoggingCategory::setFilterRules(QString());
    }
};

TEST(QuietBrowserEngine, AddsAQuietLogLevelUnlessTheUsersFlagsAskForLogging)
{
    const KeptFlags kept;
    const struct {
        std::optional<QByteArray> set;
        QByteArray expected;
    } cases[] = {
        {std::nullopt, "--log-level=3"},
        {QByteArray("  "), "--log-level=3"},
        {QByteArray("--disable-gpu"), "--disable-gpu --log-level=3"},
        {QByteArray("--log-level=0"), "--log-level=0"},
        {QByteArray("--enable-logging=stderr --v=1"), "--enable-logging=stderr --v=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set ? c.set->constData() : "unset");
        if (c.set)
            qputenv(kFlags, *c.set);
        else
            qunsetenv(kFlags);
        KeepBrowserEngineQuiet();
        EXPECT_EQ(qgetenv(kFlags), c.expected);
        // A second call (a second report page) adds nothing.
        KeepBrowserEngineQuiet();
        EXPECT_EQ(qgetenv(kFlags), c.expected);
    }
    // The engine's own start-up details ("GL Type: ...", "Init Parameters: ...").
    const QLoggingCategory context("qt.webenginecontext");
    EXPECT_FALSE(context.isInfoEnabled());
    EXPECT_FALSE(context.isDebugEnabled());
    EXPECT_TRUE(context.isWarningEnabled());
}

} // namespace
