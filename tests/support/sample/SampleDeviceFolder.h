#pragma once

// The documents folder the sample device program writes into, claimed before
// anything is written: the sample never goes over a user's own data. Refused
// are an empty name (an unset variable would otherwise mean the desktop's own
// Documents folder), a name that is not a folder, and a QERN folder that
// holds a data file already or that a running QERN holds (its single-instance
// lock; the refusal names the holder). A refusal writes nothing. The claim
// holds QERN's lock until it ends, so QERN cannot start on the folder while
// the device is written (QERN's refusal names this program). The device
// appears whole or not at all: it is written into StagingFolder and moved
// into place, data file last; a stop while it is written (SIGTERM, SIGINT,
// SIGHUP, held by THeldStopSignals) takes it away with Abandon. The data
// file and catalog hold no path of their folder, so the move keeps them whole.

#include "shell/app/SingleInstanceLock.h"

#include <QString>
#include <memory>
#include <optional>

class TSampleDeviceFolder {
public:
    explicit TSampleDeviceFolder(const QString& documentsFolder);
    ~TSampleDeviceFolder();
    TSampleDeviceFolder(const TSampleDeviceFolder&) = delete;
    TSampleDeviceFolder& operator=(const TSampleDeviceFolder&) = delete;

    // Makes the folders and takes the lock; the words of the refusal when
    // the device may not be written there.
    std::optional<QString> Claim();
    // The documents folder the device is written into before it is moved
    // into place: a folder in the claimed data folder, so that a run ended
    // where nothing can clean up (SIGKILL, a power cut) leaves no data file
    // for QERN to open; the next claim removes it.
    QString StagingFolder() const;
    // Moves the written device into the data folder, its data file last (a
    // rename, so QERN finds the device whole or not at all); the words of
    // the failure otherwise.
    std::optional<QString> MoveIntoPlace();
    // After a write that failed or was stopped (THeldStopSignals): removes
    // what the claim made and the data file, so that no half device stays
    // behind for QERN to open or to refuse the next try.
    void Abandon();

    QString DocumentsFolder() const { return m_documents; }
    QString DataFolder() const { return m_data; }

private:
    std::optional<QString> RefusalBeforeWriting() const;
    // Lets the lock go and removes the folders the claim made.
    void Release();

    QString m_documents;
    QString m_data;
    QString m_firstMade; // the outermost folder the claim made, empty when none
    std::unique_ptr<TSingleInstanceLock> m_lock;
    bool m_claimed = false;
};
