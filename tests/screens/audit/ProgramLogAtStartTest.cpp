// A plain start on the sample device, in the application as app/main.cpp
// composes it with its log: the program's log (the terminal) takes the
// failures only, and the sample device has none; its progress lines come
// where the logging rules turn them on, as for any Qt program.

#include "SampleProgram.h"
#include "ScopedEnvironment.h"
#include "platform/Log.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <mutex>
#include <optional>

namespace {

// What the program's log takes while it lives (main() installs it so).
class ProgramLogCapture {
public:
    ProgramLogCapture()
    {
        m_previous = qern::SetLogSink(
            [this](const QString& line) {
                std::lock_guard lock(m_mutex);
                m_lines << line;
            },
            qern::TLogLines::Program);
    }
    ~ProgramLogCapture() { qern::SetLogSink(m_previous); }
    QStringList Lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
    qern::LogSink m_previous;
};

struct LoggingRules {
    explicit LoggingRules(const char* rules) { QLoggingCategory::setFilterRules(QString::fromLatin1(rules)); }
    ~LoggingRules() { QLoggingCategory::setFilterRules(QString()); }
};

// The sample device written first, then the program's log installed: the
// start alone is heard, from the open of the data file to the program's end.
QStringList LinesOfAStart(bool systemKeyring = false)
{
    std::optional<ProgramLogCapture> log;
    {
        const KeptApplicationName name;
        ComposedOptions options{.inventoryScreens = true, .proposalScreens = true, .systemKeyring = systemKeyring};
        options.beforeStart = [&](const TempDocuments& docs) {
            WriteSampleDevice(docs.Path());
            SetDocumentsFolder(docs.Path());
            QCoreApplication::setApplicationName(QStringLiteral("QERN"));
            log.emplace();
        };
        ComposedApplication program(options);
        program.Start();
        program.WaitForCatalog();
        EXPECT_TRUE(program.app.areaItemlookup()->IsListAvailable());
        program.app.SetCurrentFile(nullptr);
    }
    return log ? log->Lines() : QStringList{QStringLiteral("<no log>")};
}

} // namespace

TEST(ProgramLogAtStart, APlainStartWritesNothingAndTheLoggingRulesTurnOnItsProgress)
{
    {
        const LoggingRules rules("");
        const QStringList lines = LinesOfAStart();
        EXPECT_EQ(lines.join(QStringLiteral(" | ")).toStdString(), "");
    }
    {
        const LoggingRules rules("qern.debug=true");
        const QStringList lines = LinesOfAStart();
        const std::string all = lines.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("Rehash Files - Start"))) << all;
        EXPECT_TRUE(lines.contains(QStringLiteral("Rehash Files - Done"))) << all;
        EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^DB uses filename .*/QERN\\.sdb$"))).size() == 1)
            << all;
    }
}

// With a display and no session bus, the program's own keyring store: the
// device's passwords were never kept, and the start reads them without a
// word (the password is asked for when a synchronization needs it).
TEST(ProgramLogAtStart, WithoutASessionBusAPlainStartSaysNothingOfTheKeyring)
{
    const QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ScopedEnvironment environment;
    environment.Unset("DBUS_SESSION_BUS_ADDRESS");
    environment.Set("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    environment.Set("DISPLAY", ":0");
    const LoggingRules rules("");
    EXPECT_EQ(LinesOfAStart(/*systemKeyring=*/true).join(QStringLiteral(" | ")).toStdString(), "");
}
