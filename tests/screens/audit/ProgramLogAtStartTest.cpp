// A plain start on the sample device, in the application as app/main.cpp
// composes it with its log: the program's log (the terminal) takes the
// failures only, and the sample device has none; its progress lines come
// where the logging rules turn them on, as for any Qt program.

#include "DamageDataFile.h"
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

// How the start meets the sample device.
struct TStartCase {
    bool systemKeyring = false;
    // The pages of Lakeside Foundry's rows zeroed, as a failing disk leaves
    // them: the start keeps the file aside and begins with a new one.
    bool damaged = false;
    // The keys the start wrote to the store that stands for a keyring.
    QStringList* keysWritten = nullptr;
};

// The sample device written first, then the program's log installed: the
// start alone is heard, from the open of the data file to the program's end.
QStringList LinesOfAStart(const TStartCase& start = {})
{
    std::optional<ProgramLogCapture> log;
    {
        const KeptApplicationName name;
        ComposedOptions options{
            .inventoryScreens = true, .proposalScreens = true, .systemKeyring = start.systemKeyring};
        options.beforeStart = [&](const TempDocuments& docs) {
            WriteSampleDevice(docs.Path());
            if (start.damaged)
                EXPECT_FALSE(DamageDataFile(QDir(docs.Path()).filePath(QStringLiteral("QERN/QERN.sdb")), false,
                                            QByteArrayLiteral("Lakeside Foundry"), true)
                                 .isEmpty());
            SetDocumentsFolder(docs.Path());
            QCoreApplication::setApplicationName(QStringLiteral("QERN"));
            log.emplace();
        };
        ComposedApplication program(options);
        program.Start();
        if (start.damaged) {
            EXPECT_TRUE(ProcessEventsUntil([&] {
                return !program.app.Database()->MovedAsideFileName().isEmpty()
                    && program.app.presentationController()->CurrentView() == TViewEnum::Welcome;
            }));
        } else {
            program.WaitForCatalog();
            EXPECT_TRUE(program.app.areaItemlookup()->IsListAvailable());
        }
        if (start.keysWritten && program.secrets)
            *start.keysWritten = program.secrets->written;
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
    const WithoutSessionBus noBus;
    ASSERT_TRUE(noBus.IsValid());
    const LoggingRules rules("");
    EXPECT_EQ(LinesOfAStart({.systemKeyring = true}).join(QStringLiteral(" | ")).toStdString(), "");
}

// A start that finds the data file damaged keeps it aside and begins with a
// new one: its log says so in one short line, in words (what failed, on
// which table, and SQLite's own text); the statement comes only with the
// progress lines. No password was given, so none is written: neither to a
// keyring nor, without a session bus, with a word about keeping it.
TEST(ProgramLogAtStart, ADamagedDataFileKeptAsideIsOneWordedLineAndWritesNoPassword)
{
    const WithoutSessionBus noBus;
    ASSERT_TRUE(noBus.IsValid());
    {
        const LoggingRules rules("");
        const QStringList lines = LinesOfAStart({.systemKeyring = true, .damaged = true});
        const std::string all = lines.join(QStringLiteral(" | ")).toStdString();
        const QStringList aside = lines.filter(QStringLiteral("The data file was moved aside to"));
        ASSERT_EQ(aside.size(), 1) << all;
        EXPECT_TRUE(aside[0].contains(QRegularExpression(
            QStringLiteral(": Reading the table \\w+ in the program's data file failed: database disk image is "
                           "malformed \\(SQLite error 11\\)$"))))
            << all;
        for (const QString& line : lines) {
            EXPECT_LT(line.size(), 300) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("SELECT"))) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("keyring"))) << line.toStdString();
        }
    }
    {
        const LoggingRules rules("qern.debug=true");
        QStringList keysWritten{QStringLiteral("<not read>")};
        const QStringList lines = LinesOfAStart({.damaged = true, .keysWritten = &keysWritten});
        EXPECT_FALSE(lines.filter(QRegularExpression(QStringLiteral("^The statement that failed: SELECT "))).isEmpty())
            << lines.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(keysWritten.isEmpty()) << keysWritten.join(QStringLiteral(", ")).toStdString();
    }
}
