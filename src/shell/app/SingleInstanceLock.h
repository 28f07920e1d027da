#pragma once

// One running copy of the program per data folder: two copies on one database
// would overwrite each other's saves. The running copy holds a lock file in
// the data folder for its whole run; a second start finds it held and leaves.
// A lock file left behind by a copy that no longer runs (a crash, a power cut)
// is taken over.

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

    // What a second start tells the user before it leaves.
    static QString AlreadyRunningMessage();

private:
    QString m_fileName;
    QLockFile m_lock;
};
