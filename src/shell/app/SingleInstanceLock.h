#pragma once

// One running copy of the program per data folder: two copies on one database
// would overwrite each other's saves. The running copy holds a lock file in
// the data folder for its whole run; a second start finds it held and leaves.
// A lock file left behind by a copy that no longer runs (a crash, a power cut)
// is taken over. The lock file names its holder (process id, executable and
// host, as QLockFile writes them): a start that finds the lock held says who
// holds it, and to switch to a window only when a copy of this program on
// this computer does (the sample device program holds the lock too while it
// writes a device).

#include <QLockFile>
#include <QString>

class TSingleInstanceLock {
public:
    enum class TResult {
        Locked, // this process is the running copy
        AlreadyRunning, // another running process holds the lock
        Unavailable // the lock file cannot be written (the folder's own problem; the start goes on)
    };

    // folder: the data folder; the lock file is "QERN.lock" in it.
    explicit TSingleInstanceLock(const QString& folder);
    ~TSingleInstanceLock();
    TSingleInstanceLock(const TSingleInstanceLock&) = delete;
    TSingleInstanceLock& operator=(const TSingleInstanceLock&) = delete;

    TResult TryLock();
    QString FileName() const { return m_fileName; }

    // After TryLock found the lock held: the holder as its lock file names
    // it ("qern (process 123)", with " on <host>" for another computer's);
    // "another program" when the file could not be read.
    QString HolderText() const;
    // What a start that found the lock held tells the user before it leaves.
    QString AlreadyRunningMessage() const;

private:
    // A copy of this program on this computer holds the lock: it has a window.
    bool HeldByThisProgramHere() const;

    QString m_fileName;
    QLockFile m_lock;
    qint64 m_holderPid = 0;
    QString m_holderProgram;
    QString m_holderHost;
};
