#include "shell/app/SingleInstanceLock.h"

#include "platform/Log.h"

#include <QDir>

TSingleInstanceLock::TSingleInstanceLock(const QString& folder)
    : m_fileName(QDir(folder).filePath(QStringLiteral("QERN.lock"))), m_lock(m_fileName)
{
    // Only a holder that no longer runs makes the lock stale, never its age:
    // the program runs for days.
    m_lock.setStaleLockTime(0);
}

TSingleInstanceLock::~TSingleInstanceLock() = default;

TSingleInstanceLock::TResult TSingleInstanceLock::TryLock()
{
    if (m_lock.isLocked())
        return TResult::Locked;
    // tryLock removes a lock file whose process is gone and takes the lock.
    if (m_lock.tryLock(0))
        return TResult::Locked;
    if (m_lock.error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host, application;
        if (m_lock.getLockInfo(&pid, &host, &application))
            LogWarning(QStringLiteral("The data folder is in use by process %1 (%2 on %3)")
                           .arg(QString::number(pid), application, host));
        return TResult::AlreadyRunning;
    }
    LogWarning(QStringLiteral("The lock file \"%1\" could not be written").arg(m_fileName));
    return TResult::Unavailable;
}

QString TSingleInstanceLock::AlreadyRunningMessage()
{
    return QStringLiteral("QERN is already running on this computer. Only one copy of the program can work on "
                          "its data at a time: please switch to the window that is open.");
}
