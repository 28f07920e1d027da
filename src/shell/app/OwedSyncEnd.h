#pragma once

// The end of a synchronization (its time and the run's log) that the data
// file has not taken yet: another program held the file when the run ended,
// or the settings row could not be read again. The end stays owed until it
// is stored, whatever screen the user goes to: the application tries again
// after every screen's leave (without waiting for the data file) and once
// more when the window closes; only a program that ends without storing it
// says, in words, that it was lost. Until it is stored the settings row in
// memory keeps the end the data file holds, so what the screens show of the
// last synchronization (Home's side bar) is what is stored; they ask here
// whether a later one is owed.
// One end at a time: a later run's end takes the place of an earlier one
// (its log holds the earlier run's lines).
//
// It is also tried as the Synchronize screen is entered or left; Synchronize
// and Welcome say on the screen that the run's log is not stored yet, and the
// log stored never says so. A failed read of the settings row is a failure,
// never an end stored.

#include "platform/rtti/Types.h"

#include <QString>
#include <functional>
#include <optional>

class IApplicationContext;
class TQXSettings;

class TOwedSyncEnd {
public:
    // The settings row to store into, read again when a reload could not
    // read it, with that read's failure raised; by default through the
    // application context.
    using TSettingsReader = std::function<TQXSettings*()>;
    explicit TOwedSyncEnd(TSettingsReader readSettings = {}) : m_readSettings(std::move(readSettings)) { }

    // From here the end is owed: a failure before it is stored keeps it.
    void Owe(TDateTime end, const QString& log);
    // Stores the end owed, if any: LastSync and LastSyncLog of the settings
    // row, written alone (an UPDATE of those two columns, never a flush of
    // other objects), and taken into the row in memory once stored. A failure
    // (the row not read, the data file held) is raised, the row in memory
    // keeps the values stored, and the end stays owed.
    void Store(IApplicationContext& application);
    // Store when the data file is free now: it does not wait for another
    // program to let go of it (the end is tried again later), and a failure
    // is logged instead of raised. True when no end is owed after.
    bool TryStore(IApplicationContext& application);

    bool IsOwed() const { return m_end.has_value(); }
    std::optional<TDateTime> End() const { return m_end; }
    // "the synchronization's end of <time> was not stored: <why>", for the
    // program's end; empty when none is owed.
    QString LostText() const;

private:
    TQXSettings* ReadSettings(IApplicationContext& application);

    TSettingsReader m_readSettings;
    std::optional<TDateTime> m_end;
    QString m_log;
    // Why the last store failed, in words.
    QString m_failure;
};
