/*
 * Holds a QLockFile in the data folder and words the message for a start that finds it taken.
 * TryLock has to run first: only its branch for a held lock fills in the holder's process id,
 * program and host, which the text methods read later. Until then the id is 0 and the texts speak
 * of "another program".
 */
#include "shell/app/SingleInstanceLock.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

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
    // QLockFile does not allow a second lock without an unlock between, so a repeated call answers
    // from the lock already held.
    if (m_lock.isLocked())
        return TResult::Locked;
    // tryLock removes a lock file whose process is gone and takes the lock.
    if (m_lock.tryLock(0))
        return TResult::Locked;
    if (m_lock.error() == QLockFile::LockFailedError) {
        // Cleared first, so that a failed getLockInfo leaves no holder from an earlier try.
        m_holderPid = 0;
        m_holderProgram.clear();
        m_holderHost.clear();
        if (m_lock.getLockInfo(&m_holderPid, &m_holderHost, &m_holderProgram))
            LogWarning(QStringLiteral("The data folder is in use by process %1 (%2 on %3)")
                           .arg(QString::number(m_holderPid), m_holderProgram, m_holderHost));
        return TResult::AlreadyRunning;
    }
    LogWarning(QStringLiteral("The lock file \"%1\" could not be written").arg(m_fileName));
    return TResult::Unavailable;
}

bool TSingleInstanceLock::HeldByThisProgramHere() const
{
    // QLockFile names the holder by its executable's file name.
    const QString thisProgram = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The host must match too: the same program on another computer has no window here to switch
    // to.
    return m_holderPid > 0 && !thisProgram.isEmpty() && m_holderProgram == thisProgram
        && m_holderHost == QSysInfo::machineHostName();
}

QString TSingleInstanceLock::HolderText() const
{
    if (m_holderPid <= 0)
        return QStringLiteral("another program");
    const QString program = m_holderProgram.isEmpty() ? QStringLiteral("a program") : m_holderProgram;
    // The host is named only when it is another one: "qern (process 123 on lab)", but "qern
    // (process 123)" for this computer.
    const QString where = m_holderHost.isEmpty() || m_holderHost == QSysInfo::machineHostName()
        ? QString()
        : QStringLiteral(" on %1").arg(m_holderHost);
    return QStringLiteral("%1 (process %2%3)").arg(program, QString::number(m_holderPid), where);
}

QString TSingleInstanceLock::AlreadyRunningMessage() const
{
    if (HeldByThisProgramHere())
        return QStringLiteral("QERN is already running on this computer. Only one copy of the program can work on "
                              "its data at a time: please switch to the window that is open.");
    return QStringLiteral("QERN cannot start: its data folder \"%1\" is in use by %2. Only one program can work "
                          "on the data at a time: start QERN again once it has ended.")
        .arg(QFileInfo(m_fileName).path(), HolderText());
}
