#pragma once

// The device's one database: the SQLite file "<application title>.sdb" in
// the data folder, its schema and the object manager through which every
// part of the application finds, saves and removes business objects.
//
// At the end of a file's work (qern::EndOfFileWork), every document text the
// object manager holds as stored goes back to not read.
//
// The clearing operations replace the object manager: every object pointer
// and every reference to the manager taken before is invalid afterwards, so
// callers always read ObjectManager() anew.

#include "platform/orm/DataFileFailure.h"
#include "platform/orm/DatabaseManager.h"
#include "platform/orm/ObjectManager.h"
#include "platform/orm/OrmExceptions.h"
#include "platform/orm/SqliteConnection.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The object manager of the local database. Clear (free every managed
// object), IsObjectChanged and QuendraSaveWithID come with the ORM's manager.
// Every row it writes is reported to the application context (RowsStored).
class TQuendraObjectManager : public qern::orm::TObjectManager {
public:
    TQuendraObjectManager(qern::orm::TSqliteConnection& connection,
                          std::shared_ptr<const qern::orm::TTableMapping> mapping);
};

// The database file could not be opened or brought up to date for a reason
// that passes (another process holds a lock, the file takes no write, the disk
// is full, an I/O failure): the file is left as it is. The message names the
// file and SQLite's cause, and so do the words qern::ExceptionMessage gives.
using EDatabaseOpenError = qern::orm::EDataFileOpenError;

class TLocalDatabase {
public:
    // Runs on every connection the database opens, before the schema is read
    // (tests shorten the busy timeout or cap the file's size with it).
    using TConnectionSetup = std::function<void(qern::orm::TSqliteConnection&)>;

    // Opens the database file, creating, validating and updating its schema.
    // A file SQLite reports damaged or not a database, or whose schema the
    // update cannot bring up to date, is moved aside and a new one is built;
    // any other failure raises EDatabaseOpenError and changes nothing, a file
    // that takes no write included (read-only: the start would fail at its
    // first save).
    explicit TLocalDatabase(TConnectionSetup setup = {});
    ~TLocalDatabase();
    TLocalDatabase(const TLocalDatabase&) = delete;
    TLocalDatabase& operator=(const TLocalDatabase&) = delete;

    TQuendraObjectManager* ObjectManager() const { return FObjectManager.get(); }
    qern::orm::TDatabaseManager* DatabaseManager() const { return dbManager.get(); }
    // The connection; the synchronization switches foreign keys off and on
    // around its own bulk work through it.
    qern::orm::TSqliteConnection* SQLiteAdapter() const { return SQLiteConnection.get(); }
    const QString& FileName() const { return m_fileName; }

    // Drops every loaded object; nothing is deleted.
    void ClearObjectManager();
    // Deletes every row of the class (and its descendants) one object at a
    // time with foreign keys off; a row whose removal fails is skipped.
    void ClearSpecificBOList(const qern::rtti::ClassInfo& boClass);
    template <typename T>
    void ClearSpecificBOList()
    {
        ClearSpecificBOList(T::StaticClassInfo());
    }
    // Deletes the rows of every class except the catalog, programs, value
    // lists, recently used items, picklist classes, the settings row and the
    // table hashes. Raises "Anchor not completely cleared" when rows remain.
    void ClearAllNonLibraryObjects();
    // Drops and rebuilds the whole schema: every row is gone, settings included.
    void ClearLibrary();

    // Set when the file found at start-up could not be opened or its schema
    // not brought up to date: the file was kept under this name and a new,
    // empty database was built. The shell tells the user; empty otherwise.
    const QString& MovedAsideFileName() const { return m_movedAsideFileName; }
    const QString& MovedAsideReason() const { return m_movedAsideReason; }
    // True when SQLite found the kept file damaged or no database at all;
    // false when its schema could not be brought up to date.
    bool MovedAsideAsDamaged() const { return m_movedAsideAsDamaged; }
    // True when this run had committed changes to the file before it was
    // kept aside: it is not the file as the open found it.
    bool MovedAsideWithChangesOfThisRun() const { return m_movedAsideWithChangesOfThisRun; }
    // A file SQLite finds damaged after the open (at a page the open's check
    // did not read): kept aside unchanged as the open keeps one, and a new,
    // empty database opened; the object manager is replaced. The damage
    // handler of the old connection (TSqliteConnection::SetDamageHandler,
    // which the application sets once the open is done) watches the new one.
    // Every damaged file of a run is kept aside, each under its own name;
    // false, with nothing done, when the open connection found no damage.
    bool KeepDamagedFileAside(const QString& reason);

    // Holders of entity pointers register here to drop them: the callbacks
    // run after every replacement of the object manager (each clearing
    // operation), also when the clearing fails. Returns the id to remove.
    using ObjectManagerReplacedCallback = std::function<void()>;
    int AddObjectManagerReplacedCallback(ObjectManagerReplacedCallback callback);
    void RemoveObjectManagerReplacedCallback(int id);

private:
    void OpenFile(bool exists);
    void CloseFile();
    void MoveAside(const QString& reason, bool damaged);
    void ReplaceObjectManager();
    void RunObjectManagerReplacedCallbacks();
    bool QualifiesForNonLibraryClear(const qern::rtti::ClassInfo& cls) const;
    void DeleteAllOf(const qern::rtti::ClassInfo& cls);
    // Runs body in one transaction with foreign keys off; they are on again
    // afterwards, also when body raises.
    template <typename F>
    void InBulkTransaction(F&& body);

    TConnectionSetup m_setup;
    std::shared_ptr<const qern::orm::TTableMapping> m_mapping;
    QString m_fileName;
    QString m_movedAsideFileName;
    QString m_movedAsideReason;
    bool m_movedAsideAsDamaged = false;
    bool m_movedAsideWithChangesOfThisRun = false;
    // Destroyed in reverse: object manager, database manager, connection.
    std::unique_ptr<qern::orm::TSqliteConnection> SQLiteConnection;
    std::unique_ptr<qern::orm::TDatabaseManager> dbManager;
    std::unique_ptr<TQuendraObjectManager> FObjectManager;

    int m_fileWorkListener = 0; // forgets the documents held as stored at a file's end
    std::mutex m_callbackMutex;
    int m_nextCallbackId = 1;
    std::vector<std::pair<int, ObjectManagerReplacedCallback>> m_replacedCallbacks;
};

// The application's one database (not owned): the shell creates it at
// start-up and installs it; tests install one on a temporary folder. Null
// when none is installed.
TLocalDatabase* LocalDatabase();
// Installs the database (null uninstalls); returns the previous one.
TLocalDatabase* SetLocalDatabase(TLocalDatabase* database);
