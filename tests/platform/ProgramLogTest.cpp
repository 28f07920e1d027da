// The program's log (stderr): a failure's cause that the words on the screen
// leave out (SQLite's own text) reaches it; the trace of ordinary work does
// not, and the progress only where the logging rules turn it on.

#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/orm/OrmExceptions.h"
#include "platform/orm/SqliteConnection.h"

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// What the process writes to stderr while it lives.
class StandardErrorCapture {
public:
    // Redirects the descriptor itself, so output is caught whether it goes through stdio or
    // straight to descriptor 2. The flush comes first so that text buffered earlier still goes to
    // the old target.
    StandardErrorCapture() : m_file(std::tmpfile())
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(::fileno(m_file), STDERR_FILENO);
    }
    ~StandardErrorCapture()
    {
        Restore();
        std::fclose(m_file);
    }
    // Ends the capture before reading, so anything written to stderr afterwards is not included.
    // The file shares its offset with the redirected descriptor and stands at the end of the
    // output, hence the rewind.
    QString Text()
    {
        Restore();
        std::rewind(m_file);
        QByteArray bytes;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
            bytes.append(buffer, qsizetype(n));
        return QString::fromLocal8Bit(bytes);
    }

private:
    // Runs from both Text and the destructor; m_saved at -1 marks the work as done, so the second
    // call does nothing. Without the flush, text still in the buffer would miss the file and land
    // on the real stderr.
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    std::FILE* m_file;
    int m_saved = -1;
};

} // namespace

TEST(ProgramLog, AFailuresSQLiteTextReachesStandardError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("device.sdb"));
    qern::orm::TSqliteConnection holder(path);
    holder.Execute(QStringLiteral("CREATE TABLE t (k INTEGER)"));
    // Holding the exclusive lock makes the other connection's INSERT fail. The table has to exist
    // before this, and the busy timeout of 0 below makes the failure come at once instead of after
    // a wait.
    holder.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    qern::orm::TSqliteConnection connection(path);
    sqlite3_busy_timeout(connection.Handle(), 0);

    QString shown;
    StandardErrorCapture err;
    // The sink is global, so the previous one is kept and put back before the checks.
    const qern::LogSink previous = qern::SetLogSink(qern::StandardErrorLogSink(), qern::TLogLines::Program);
    try {
        connection.Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        ADD_FAILURE() << "no error";
    } catch (const qern::orm::EDatabaseError& e) {
        shown = qern::ExceptionMessage(e);
    }
    // A trace line sent while the sink is in place; its text must be absent from the log, while
    // the failure's text is there.
    LogTraceFmt(QStringLiteral("Hash Content (%s)"), QStringLiteral("every hash's input"));
    qern::SetLogSink(previous);
    holder.Execute(QStringLiteral("ROLLBACK"));

    const QString logged = err.Text();
    EXPECT_TRUE(logged.startsWith(QStringLiteral("QERN: "))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("database is locked"))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("every hash's input"))) << logged.toStdString();
    // The other half of the rule: the words meant for the user must not carry the SQLite text that
    // the log has.
    EXPECT_FALSE(shown.contains(QStringLiteral("database is locked"))) << shown.toStdString();
}

// As for any Qt program: the category "qern" writes its debug lines (the
// progress) only where the logging rules turn them on, its warnings (the
// failures) unless they turn them off.
TEST(ProgramLog, ProgressOnlyWhereTheLoggingRulesTurnItOn)
{
    // One set of logging rules and which of the two kinds of line it lets through.
    struct Case {
        const char* rules;
        bool progress;
        bool failures;
    };
    for (const Case& c :
         {Case{"", false, true}, Case{"qern.debug=true", true, true}, Case{"qern.warning=false", false, false}}) {
        SCOPED_TRACE(c.rules);
        // The rules apply to the whole process, so they are reset to empty at the end of each
        // round; otherwise the last case would silence warnings in later tests.
        QLoggingCategory::setFilterRules(QString::fromLatin1(c.rules));
        StandardErrorCapture err;
        const qern::LogSink previous = qern::SetLogSink(qern::StandardErrorLogSink(), qern::TLogLines::Program);
        LogDebug(QStringLiteral("DB uses filename /home/pat/Documents/QERN/QERN.sdb"));
        LogDebugFmt(QStringLiteral("Rehash - Hash Changed from %s to %s for %s"), QStringLiteral("a"),
                    QStringLiteral("b"), QStringLiteral("Lamp"));
        LogWarningFmt(QStringLiteral("Photo skipped: %s: %s"), QStringLiteral("a.jpg"), QStringLiteral("disk full"));
        qern::SetLogSink(previous);
        QLoggingCategory::setFilterRules(QString());

        const QString logged = err.Text();
        // Prefix and line end are part of the search, so the message must stand as a complete
        // line.
        EXPECT_EQ(logged.contains(QStringLiteral("QERN: DB uses filename /home/pat/Documents/QERN/QERN.sdb\n")),
                  c.progress)
            << logged.toStdString();
        EXPECT_EQ(logged.contains(QStringLiteral("QERN: Rehash - Hash Changed from a to b for Lamp\n")), c.progress)
            << logged.toStdString();
        EXPECT_EQ(logged.contains(QStringLiteral("QERN: Photo skipped: a.jpg: disk full\n")), c.failures)
            << logged.toStdString();
    }
}
