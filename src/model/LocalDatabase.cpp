#include "model/LocalDatabase.h"

#include "model/ApplicationContext.h"
#include "model/BOAttributes.h"
#include "model/DataFolders.h"
#include "model/ModelReflection.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/LargeWork.h"
#include "platform/Log.h"
#include "platform/TextFormats.h"
#include "platform/orm/OrmExceptions.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include <atomic>
#include <sqlite3.h>

using namespace qern::orm;
using qern::rtti::ClassInfo;

namespace {

QString ApplicationTitle() { return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString(); }

// The database holds the account's data: nobody but its owner may read it.
// SQLite gives its journal files the same permissions.
void CreatePrivateFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw qern::EInOutError(
            QStringLiteral("Unable to create the database file \"%1\": %2").arg(path, file.errorString()));
}

QString TimeStamp()
{
    const qern::DateTimeParts t = qern::DecodeDateTime(qern::Now());
    return QString::asprintf("%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// The files SQLite keeps beside a database; a journal left over belongs to
// the old file and must go with it (it may be needed to recover it).
const QStringList& CompanionSuffixes()
{
    static const QStringList suffixes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return suffixes;
}

QString FailureText(const std::exception* e)
{
    return e ? qern::ExceptionMessage(*e) : QStringLiteral("unknown exception");
}

std::atomic<TLocalDatabase*> g_localDatabase{nullptr};

// A file that takes no write for good (read-only by its permissions or its
// folder's, or by the connection's own query_only) would let the start fail
// at its first save with no screen to go on from: it is refused as a file
// that cannot be opened is. A page is written (the same user version) and
// rolled back, so the journal is made and nothing reaches the file. Raw
// calls: a header that only damage makes read-only (its permissions let the
// program write) is not marked damaged here but met where it is, as always;
// a file held by another program is the start's to meet.
void RefuseIfTakesNoWrites(TSqliteConnection& connection)
{
    sqlite3* db = connection.Handle();
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        int version = 0;
        sqlite3_stmt* read = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK
            && sqlite3_step(read) == SQLITE_ROW)
            version = sqlite3_column_int(read, 0);
        sqlite3_finalize(read);
        const QByteArray write = "PRAGMA user_version = " + QByteArray::number(version);
        rc = sqlite3_exec(db, write.constData(), nullptr, nullptr, nullptr);
    }
    const QString cause = QString::fromUtf8(sqlite3_errmsg(db));
    if (sqlite3_get_autocommit(db) == 0)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    const int primary = rc & 0xff;
    if (primary == SQLITE_READONLY) {
        int queryOnly = 0;
        sqlite3_stmt* read = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA query_only", -1, &read, nullptr) == SQLITE_OK
            && sqlite3_step(read) == SQLITE_ROW)
            queryOnly = sqlite3_column_int(read, 0);
        sqlite3_finalize(read);
        const QFileInfo file(connection.Path());
        if (queryOnly == 0 && file.isWritable() && QFileInfo(file.absolutePath()).isWritable())
            return;
    } else if (primary != SQLITE_CANTOPEN) {
        return;
    }
    throw EDatabaseError(QStringLiteral("%1 [write test]").arg(cause), rc, cause);
}

} // namespace

TLocalDatabase* LocalDatabase() { return g_localDatabase.load(); }

TLocalDatabase* SetLocalDatabase(TLocalDatabase* database) { return g_localDatabase.exchange(database); }

// ---- Opening

TQuendraObjectManager::TQuendraObjectManager(qern::orm::TSqliteConnection& connection,
                                             std::shared_ptr<const qern::orm::TTableMapping> mapping)
    : TObjectManager(connection, std::move(mapping))
{
    SetStoreListener([](const std::vector<TObject*>& written) { AppContext()->RowsStored(written); });
}

TLocalDatabase::TLocalDatabase(TConnectionSetup setup) : m_setup(std::move(setup))
{
    RegisterModelClasses();
    m_mapping = TTableMapping::FromRegisteredClasses();
    m_fileName = QDir(GetDataFolder()).filePath(ApplicationTitle() + QStringLiteral(".sdb"));
    LogDebug(QStringLiteral("DB uses filename ") + m_fileName);
    const bool exists = QFileInfo::exists(m_fileName);
    if (!exists)
        LogDebug(QStringLiteral("DB file does not exist!"));
    try {
        try {
            OpenFile(exists);
        } catch (const EDatabaseError& e) {
            // A file that is no readable database cannot be repaired here; it is
            // kept for whoever can, and the device starts with an empty one.
            if (!exists || !e.IsUnreadableFile() || !m_movedAsideFileName.isEmpty())
                throw;
            MoveAside(e.Message(), true);
            OpenFile(false);
        }
        RefuseIfTakesNoWrites(*SQLiteConnection);
    } catch (const EDatabaseOpenError&) {
        throw;
    } catch (const ESchemaUpdateError& e) {
        throw ESchemaUpdateError(
            QStringLiteral("The database file \"%1\" could not be built: %2").arg(m_fileName, e.Message()));
    } catch (const EDatabaseError& e) {
        // Locked, read-only, full: the file stays where it is, as it is.
        CloseFile();
        throw EDatabaseOpenError(m_fileName, e);
    }
    FObjectManager = std::make_unique<TQuendraObjectManager>(*SQLiteConnection, m_mapping);
    // A file left keeps none of its documents: those held as stored are read
    // again at the next visit (the end runs on the UI thread, where no
    // worker uses the objects).
    m_fileWorkListener = qern::AddEndOfFileWorkListener([this] {
        if (FObjectManager)
            FObjectManager->ForgetStoredTexts();
    });
}

TLocalDatabase::~TLocalDatabase()
{
    qern::RemoveEndOfFileWorkListener(m_fileWorkListener);
    CloseFile();
    // A database destroyed while installed must not be reached any more.
    TLocalDatabase* self = this;
    g_localDatabase.compare_exchange_strong(self, nullptr);
}

void TLocalDatabase::OpenFile(bool exists)
{
    if (!exists)
        CreatePrivateFile(m_fileName);
    SQLiteConnection = std::make_unique<TSqliteConnection>(m_fileName);
    if (m_setup)
        m_setup(*SQLiteConnection);
    SQLiteConnection->EnableForeignKeys();
    dbManager = std::make_unique<TDatabaseManager>(*SQLiteConnection, m_mapping);
    if (!exists) {
        LogDebug(QStringLiteral("Create Database"));
        dbManager->BuildDatabase();
    }
    const TSchemaValidation validation = dbManager->ValidateDatabase();
    if (validation.IsValid())
        return;
    LogDebug(QStringLiteral("DB Rebuild because of the following issues:"));
    for (const QString& text : validation.errors)
        LogDebug(QStringLiteral("DB Schema Error: ") + text);
    for (const QString& text : validation.warnings)
        LogDebug(QStringLiteral("DB Schema Warning: ") + text);
    for (const QString& text : validation.actions)
        LogDebug(QStringLiteral("DB Schema Action: ") + text);
    LogDebug(QStringLiteral("-----"));
    QString failure;
    bool damaged = false;
    try {
        dbManager->UpdateDatabase(); // changes nothing when it fails
        return;
    } catch (const ESchemaUpdateError& e) {
        failure = e.Message();
    } catch (const EDatabaseError& e) {
        // Only a file the schema refuses is moved aside; a locked, read-only
        // or full file is reported and left alone (the caller raises).
        if (!e.IsSchemaRefusal() && !e.IsUnreadableFile())
            throw;
        failure = e.Message();
        damaged = e.IsUnreadableFile();
    }
    // The local data (files not yet uploaded among them) is not destroyed:
    // the old file is kept aside and a new database is built.
    if (!exists)
        throw ESchemaUpdateError(failure);
    MoveAside(failure, damaged);
    OpenFile(false);
}

bool TLocalDatabase::KeepDamagedFileAside(const QString& reason)
{
    // Each damage the open connection met is kept aside, the second in a
    // run too; a call for a connection kept aside already finds a new one.
    if (!SQLiteConnection || !SQLiteConnection->FoundDamaged())
        return false;
    if (FObjectManager)
        FObjectManager->Clear();
    TSqliteConnection::DamageHandler handler = SQLiteConnection ? SQLiteConnection->TakeDamageHandler() : nullptr;
    MoveAside(reason, true);
    OpenFile(false);
    SQLiteConnection->SetDamageHandler(std::move(handler));
    FObjectManager = std::make_unique<TQuendraObjectManager>(*SQLiteConnection, m_mapping);
    RunObjectManagerReplacedCallbacks();
    return true;
}

void TLocalDatabase::CloseFile()
{
    FObjectManager.reset();
    dbManager.reset();
    SQLiteConnection.reset();
}

void TLocalDatabase::MoveAside(const QString& reason, bool damaged)
{
    const bool changedThisRun = SQLiteConnection && SQLiteConnection->HasCommitted();
    CloseFile();
    const QString base = m_fileName + QLatin1Char('.') + TimeStamp();
    QString target = base + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QStringLiteral("-%1.bak").arg(n);
    if (!QFile::rename(m_fileName, target))
        throw qern::EInOutError(
            QStringLiteral("Unable to move the database file \"%1\" aside to \"%2\"").arg(m_fileName, target));
    for (const QString& suffix : CompanionSuffixes())
        if (QFileInfo::exists(m_fileName + suffix) && !QFile::rename(m_fileName + suffix, target + suffix))
            throw qern::EInOutError(QStringLiteral("Unable to move the database file \"%1\" aside to \"%2\"")
                                        .arg(m_fileName + suffix, target + suffix));
    m_movedAsideFileName = target;
    m_movedAsideReason = reason;
    m_movedAsideAsDamaged = damaged;
    m_movedAsideWithChangesOfThisRun = changedThisRun;
    LogWarning(QStringLiteral("The data file was moved aside to \"%1\": %2").arg(target, reason));
}

// ---- Clearing

void TLocalDatabase::ReplaceObjectManager()
{
    if (FObjectManager)
        FObjectManager->Clear();
    FObjectManager.reset();
    FObjectManager = std::make_unique<TQuendraObjectManager>(*SQLiteConnection, m_mapping);
    RunObjectManagerReplacedCallbacks();
}

int TLocalDatabase::AddObjectManagerReplacedCallback(ObjectManagerReplacedCallback callback)
{
    std::lock_guard lock(m_callbackMutex);
    const int id = m_nextCallbackId++;
    m_replacedCallbacks.emplace_back(id, std::move(callback));
    return id;
}

void TLocalDatabase::RemoveObjectManagerReplacedCallback(int id)
{
    std::lock_guard lock(m_callbackMutex);
    std::erase_if(m_replacedCallbacks, [id](const auto& entry) { return entry.first == id; });
}

void TLocalDatabase::RunObjectManagerReplacedCallbacks()
{
    // A copy: a callback may register or remove callbacks.
    std::vector<std::pair<int, ObjectManagerReplacedCallback>> callbacks;
    {
        std::lock_guard lock(m_callbackMutex);
        callbacks = m_replacedCallbacks;
    }
    for (const auto& entry : callbacks)
        if (entry.second)
            entry.second();
}

template <typename F>
void TLocalDatabase::InBulkTransaction(F&& body)
{
    TSqliteConnection& connection = *SQLiteConnection;
    // SQLite ignores the switch inside a transaction: it goes outside, and
    // the transaction ends before the keys are on again.
    TForeignKeysOff foreignKeysOff(connection);
    std::optional<TTransaction> transaction(std::in_place, connection);
    try {
        body();
        transaction->Commit();
    } catch (...) {
        transaction.reset(); // rolled back: the rows are back
        // Objects the manager took as removed must not stay removed.
        ReplaceObjectManager();
        throw;
    }
}

void TLocalDatabase::DeleteAllOf(const ClassInfo& cls)
{
    LogDebug(QStringLiteral("Deleting all ") + cls.name);
    TQuendraObjectManager& manager = *FObjectManager;
    TSqliteConnection& connection = *SQLiteConnection;
    std::vector<TObject*> objects = manager.FindAll(cls);
    for (TObject* object : objects) {
        if (!manager.IsManaged(object))
            continue; // removed already with an object before it
        // A removal that fails is undone as a whole, so the skipped object
        // keeps all its parts.
        connection.Execute(QStringLiteral("SAVEPOINT bulk_remove"));
        QString failure;
        bool failed = false;
        try {
            manager.Remove(object);
        } catch (const std::exception& e) {
            failed = true;
            failure = FailureText(&e);
        } catch (...) {
            failed = true;
            failure = FailureText(nullptr);
        }
        if (failed)
            LogWarning(
                QStringLiteral("The %1 %2 could not be removed and stays: %3")
                    .arg(ClassDisplayName(object->ClassType()), qern::GuidToString(manager.IdOf(object)), failure));
        if (failed)
            connection.Execute(QStringLiteral("ROLLBACK TO bulk_remove"));
        connection.Execute(QStringLiteral("RELEASE bulk_remove"));
    }
    objects.clear();
    manager.Flush();
}

void TLocalDatabase::ClearObjectManager() { ReplaceObjectManager(); }

void TLocalDatabase::ClearSpecificBOList(const ClassInfo& boClass)
{
    ReplaceObjectManager();
    InBulkTransaction([&] {
        if (m_mapping->HasTable(boClass))
            DeleteAllOf(boClass);
    });
}

bool TLocalDatabase::QualifiesForNonLibraryClear(const ClassInfo& cls) const
{
    using namespace qern::rtti;
    static const QStringList kept{QStringLiteral("TIBF_AreaItem"), QStringLiteral("TIBF_Program"),
                                  QStringLiteral("TIBF_ValueList"), QStringLiteral("TQXRecentlyUsedAreaItem")};
    return m_mapping->HasTable(cls) && !kept.contains(cls.name)
        && !HasClassAttribute<MobileTreatAsPicklistAttribute>(cls) && !HasClassAttribute<ValueListBOAttribute>(cls)
        && !cls.InheritsFrom(TIBF_AreaItem::StaticClassInfo()) && &cls != &TQXSettings::StaticClassInfo()
        && cls.name != QStringLiteral("TBOTableHash");
}

void TLocalDatabase::ClearAllNonLibraryObjects()
{
    ReplaceObjectManager();
    InBulkTransaction([&] {
        // The anchor first: its removal takes the whole file graph with it.
        if (const ClassInfo* anchor = FindAnchorEntityClass(); anchor && QualifiesForNonLibraryClear(*anchor))
            DeleteAllOf(*anchor);
        for (const auto& cls : m_mapping->Classes())
            if (QualifiesForNonLibraryClear(*cls->classInfo))
                DeleteAllOf(*cls->classInfo);
    });
    std::size_t remaining = 0;
    for (const auto& cls : m_mapping->Classes())
        if (QualifiesForNonLibraryClear(*cls->classInfo))
            remaining += FObjectManager->FindAll(*cls->classInfo).size();
    if (remaining > 0)
        throw qern::Exception(QStringLiteral("Anchor not completely cleared"));
}

void TLocalDatabase::ClearLibrary()
{
    FObjectManager->Clear();
    FObjectManager.reset();
    // Dropped and built in one transaction: a failure leaves the old schema
    // (and a fresh manager, whose replacement ran the callbacks).
    InBulkTransaction([&] {
        dbManager->DestroyDatabase();
        dbManager->BuildDatabase();
    });
    if (!FObjectManager)
        FObjectManager = std::make_unique<TQuendraObjectManager>(*SQLiteConnection, m_mapping);
    RunObjectManagerReplacedCallbacks();
}
