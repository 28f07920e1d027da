#pragma once

// The data file held as a second sqlite3 holds it after "BEGIN EXCLUSIVE;",
// while this lives. The hold is a connection of its own: the program's
// connection keeps its own busy handler (DataFileWaits.h), whose waits end
// at once while the hold lives, as they end by the close's deadline once
// the program is closing. Replacing that handler (a busy_timeout) would
// leave it untried, and for good after the hold.

#include "model/LocalDatabase.h"
#include "platform/orm/DataFileWaits.h"
#include "platform/orm/SqliteConnection.h"

#include <QDeadlineTimer>

class THeldDataFile {
public:
    explicit THeldDataFile(const QString& fileName) : m_other(fileName)
    {
        m_other.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
        qern::orm::EndDataFileWaitsWithin(0);
    }
    explicit THeldDataFile(const TLocalDatabase& database) : THeldDataFile(database.FileName()) { }
    ~THeldDataFile()
    {
        m_other.Execute(QStringLiteral("ROLLBACK"));
        qern::orm::WaitForDataFileAsUsual();
    }
    THeldDataFile(const THeldDataFile&) = delete;
    THeldDataFile& operator=(const THeldDataFile&) = delete;

private:
    qern::orm::TSqliteConnection m_other;
};
