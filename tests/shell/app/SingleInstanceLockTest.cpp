// Two copies of the program on one data folder: the test runs a second
// process (this test executable again, running only the holder below) that
// holds or tries the lock, as a second start of the program would.

#include "shell/app/SingleInstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char* const kHolderFolder = "QERN_LOCK_TEST_FOLDER";
const char* const kHolderMode = "QERN_LOCK_TEST_MODE";

// Starts this executable as the other copy: "hold" takes the lock, says so and
// keeps it until its standard input closes (or it is killed); "try" reports
// what it found and ends.
std::unique_ptr<QProcess> StartOtherCopy(const QString& folder, const char* mode)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kHolderFolder), folder);
    environment.insert(QString::fromLatin1(kHolderMode), QString::fromLatin1(mode));
    process->setProcessEnvironment(environment);
    process->setProgram(QCoreApplication::applicationFilePath());
    process->setArguments({QStringLiteral("--gtest_filter=SingleInstanceLock.OtherCopy")});
    process->start();
    EXPECT_TRUE(process->waitForStarted());
    return process;
}

// The copy's report, the line starting with "copy:".
QString Report(QProcess& process)
{
    while (process.state() != QProcess::NotRunning || process.canReadLine()) {
        if (!process.canReadLine() && !process.waitForReadyRead(30000))
            break;
        while (process.canReadLine()) {
            const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
            if (line.startsWith(QLatin1String("copy:")))
                return line.mid(5);
        }
    }
    return QStringLiteral("no report");
}

QString ResultText(TSingleInstanceLock::TResult result)
{
    switch (result) {
    case TSingleInstanceLock::TResult::Locked: return QStringLiteral("locked");
    case TSingleInstanceLock::TResult::AlreadyRunning: return QStringLiteral("already running");
    case TSingleInstanceLock::TResult::Unavailable: return QStringLiteral("unavailable");
    }
    return {};
}

} // namespace

// Not a test of its own: the body of the other copy when a test starts one.
TEST(SingleInstanceLock, OtherCopy)
{
    const QString folder = qEnvironmentVariable(kHolderFolder);
    if (folder.isEmpty())
        return;
    TSingleInstanceLock lock(folder);
    const TSingleInstanceLock::TResult result = lock.TryLock();
    QTextStream out(stdout);
    out << "copy:" << ResultText(result) << Qt::endl;
    if (qEnvironmentVariable(kHolderMode) == QLatin1String("hold") && result == TSingleInstanceLock::TResult::Locked) {
        QFile input;
        input.open(stdin, QIODevice::ReadOnly);
        input.readAll(); // until the test closes the pipe
    }
}

TEST(SingleInstanceLock, ASecondCopyIsRefusedWhileTheFirstRunsAndTakesOverAfterACrash)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    // The first copy runs.
    auto first = StartOtherCopy(folder.path(), "hold");
    ASSERT_EQ(Report(*first), QStringLiteral("locked"));

    // This process and a third one are second copies: refused, and the lock file stays the first's.
    TSingleInstanceLock second(folder.path());
    EXPECT_EQ(second.TryLock(), TSingleInstanceLock::TResult::AlreadyRunning);
    EXPECT_TRUE(QFile::exists(second.FileName()));
    auto third = StartOtherCopy(folder.path(), "try");
    EXPECT_EQ(Report(*third), QStringLiteral("already running"));
    third->waitForFinished();

    // The first copy crashes: its lock file stays behind, stale, and is taken over.
    first->kill();
    ASSERT_TRUE(first->waitForFinished());
    EXPECT_TRUE(QFile::exists(second.FileName()));
    EXPECT_EQ(second.TryLock(), TSingleInstanceLock::TResult::Locked);

    // Now this process is the running copy.
    auto fourth = StartOtherCopy(folder.path(), "try");
    EXPECT_EQ(Report(*fourth), QStringLiteral("already running"));
    fourth->waitForFinished();
}

TEST(SingleInstanceLock, AClosedCopyLeavesNoLockBehind)
{
    QTemporaryDir folder;
    auto first = StartOtherCopy(folder.path(), "hold");
    ASSERT_EQ(Report(*first), QStringLiteral("locked"));
    first->closeWriteChannel(); // the copy ends normally
    ASSERT_TRUE(first->waitForFinished());
    EXPECT_EQ(first->exitCode(), 0);
    TSingleInstanceLock lock(folder.path());
    EXPECT_FALSE(QFile::exists(lock.FileName()));
    EXPECT_EQ(lock.TryLock(), TSingleInstanceLock::TResult::Locked);
}

// A refused start says who holds the folder, and to switch to a window only
// when a copy of this program on this computer holds it.
TEST(SingleInstanceLock, TheRefusalNamesTheHolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString switchTo = QStringLiteral("switch to the window");

    // Another program holds it, as the sample device program does while it
    // writes: a process that runs, named as QLockFile names its holder.
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    {
        QFile file(QDir(folder.path()).filePath(QStringLiteral("QERN.lock")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("%1\nsleep\n%2\n").arg(other.processId()).arg(QSysInfo::machineHostName()).toUtf8());
    }
    TSingleInstanceLock byOther(folder.path());
    ASSERT_EQ(byOther.TryLock(), TSingleInstanceLock::TResult::AlreadyRunning);
    const QString text = byOther.AlreadyRunningMessage();
    EXPECT_TRUE(text.contains(QStringLiteral("in use by sleep (process %1)").arg(other.processId())))
        << text.toStdString();
    EXPECT_FALSE(text.contains(switchTo)) << text.toStdString();
    other.kill();
    other.waitForFinished();

    // A copy of this program: the user is sent to its window.
    auto copy = StartOtherCopy(folder.path(), "hold");
    ASSERT_EQ(Report(*copy), QStringLiteral("locked"));
    TSingleInstanceLock byCopy(folder.path());
    ASSERT_EQ(byCopy.TryLock(), TSingleInstanceLock::TResult::AlreadyRunning);
    EXPECT_TRUE(byCopy.AlreadyRunningMessage().contains(QStringLiteral("already running")));
    EXPECT_TRUE(byCopy.AlreadyRunningMessage().contains(switchTo));
    copy->closeWriteChannel();
    ASSERT_TRUE(copy->waitForFinished());
}
