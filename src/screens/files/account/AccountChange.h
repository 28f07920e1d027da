#pragma once

// The account change: empties the device for another account. The photos
// and catalog folders lose the files directly in them (subfolders, and with
// them nothing of the logos, stay), every local entity table is emptied, and
// the settings take the new address, user name and password with the
// download flags reset, so the next first synchronization rebuilds the
// device's data. The user data, the company, the last synchronization and its
// log, and whether the logos are downloaded stay.

#include "platform/Exception.h"

#include <QString>

class IApplicationContext;
class IFileScreenApplication;
class TLocalDatabase;

// The change was refused before anything was deleted.
class EAccountChangeRefused : public qern::Exception {
public:
    using Exception::Exception;
};

// The files on the device the server has not seen in their current form:
// marked done, modified, or made here and never uploaded (what the next
// upload would send). Reads the anchor's files.
int CountUnsynchronizedFiles(IApplicationContext& application);

// Runs the change in this order: the folders' files, the anchor check, the
// catalog loader stopped, the tables cleared one class after the other, the
// settings reloaded, changed and saved. Raises EAccountChangeRefused, with
// nothing deleted, when a data folder resolves to an empty path, the
// documents folder or the data folder that holds the database, or when there
// is no settings row to change.
void ResetForAccountChange(const QString& url, const QString& user, const QString& password,
                           IApplicationContext& application, IFileScreenApplication& files, TLocalDatabase& database);
