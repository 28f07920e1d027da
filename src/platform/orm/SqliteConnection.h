#pragma once

// The SQLite connection under the object-relational layer: statements with
// bound parameters (never values pasted into SQL text), a cache of prepared
// statements, transactions and the foreign-key switch.
//
// Damage SQLite reports after the open (a page the open's check did not read,
// met at the start, in a screen's read or write, in a stamp or during a
// synchronization on its worker) is met in one place, Fail, where every SQLite
// failure becomes an EDatabaseError. An answer that says the file is damaged
// (SQLITE_CORRUPT, SQLITE_NOTADB, or SQLITE_READONLY from a file its
// permissions let the program write but whose header's write version no SQLite
// writes; a read-only file or a lock keeps its own message) marks the
// connection and calls its damage handler once (SetDamageHandler); the error
// still reaches its caller, so nothing half-done is committed, and
// qern::ExceptionMessage gives it in words (DamagedDataFileText) with SQLite's
// cause on a line of its own.
//
// Connections read the database without a memory map: a file shortened under
// the program (a backup or sync tool, a failing disk) gives SQLite's "database
// disk image is malformed", which the program reports, where a map would end
// it with a bus error.
//
// The device's connection is reached by the synchronization worker's
// transactions and rehash without the object manager's lock, so SQLite keeps
// its own per-call lock (serialized mode); a row's columns are read under one
// hold of it (TConnectionLock). Texts bound to a statement are encoded to
// UTF-8 here (plain ASCII on the stack, others in one pass), not translated by
// SQLite a character at a time; a text that is not valid UTF-16 keeps SQLite's
// translation, so the stored bytes are the same.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUuid>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_mutex;
struct sqlite3_stmt;

namespace qern::orm {

class EDatabaseError;
class TSqliteConnection;
struct TStatementTextSlots;

// The braced upper-case text of an id, as stored: kGuidTextSize bytes, no terminator.
inline constexpr int kGuidTextSize = 38;
void WriteGuidText(const QUuid& id, char* out);

// One prepared statement. Parameters are numbered from 1, result columns from 0.
class TSqliteStatement {
public:
    ~TSqliteStatement();
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;

    void BindNull(int index);
    void BindInt64(int index, qint64 value);
    void BindDouble(int index, double value);
    void BindText(int index, const QString& text);
    // An id as stored: braced upper-case text.
    void BindGuid(int index, const QUuid& id);
    void BindBlob(int index, const QByteArray& data);

    // Advances to the next result row; false when there is none. Raises EDatabaseError.
    bool Step();
    // Runs a statement that returns no rows.
    void Execute();
    // Back to the start with all parameters unbound.
    void Reset();

    int ColumnCount() const;
    bool IsNull(int column) const;
    qint64 ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    QString ColumnText(int column) const;
    QByteArray ColumnBlob(int column) const;
    // The UTF-8 bytes of a text column, valid until the next Step or Reset.
    QByteArrayView ColumnUtf8(int column) const;
    const QString& Sql() const { return m_sql; }

private:
    friend class TSqliteConnection;
    friend class TStatementHandle;
    friend class TConnectionLock;
    TSqliteStatement(TSqliteConnection& connection, sqlite3_stmt* statement, QString sql);
    void Check(int rc) const;

    TSqliteConnection& m_connection;
    sqlite3_stmt* m_stmt;
    QString m_sql;
    bool m_busy = false;
    bool m_started = false;
};

// Holds the connection's own lock for a scope, as while one row's columns
// are read: each column call otherwise takes the lock and gives it back
// (hundreds of times on a row with sparse columns), and taken again by the
// thread that holds it, it costs no atomic operation.
class TConnectionLock {
public:
    explicit TConnectionLock(const TSqliteStatement& statement);
    ~TConnectionLock();
    TConnectionLock(const TConnectionLock&) = delete;
    TConnectionLock& operator=(const TConnectionLock&) = delete;

private:
    sqlite3_mutex* m_mutex;
};

// A statement lent from the connection's cache; it goes back, reset, when the
// handle is destroyed. A statement still in use (a nested query of the same
// text) is never lent twice: a second one is prepared.
class TStatementHandle {
public:
    explicit TStatementHandle(TSqliteStatement* statement) : m_statement(statement) { }
    TStatementHandle(TStatementHandle&& other) noexcept : m_statement(other.m_statement)
    {
        other.m_statement = nullptr;
    }
    TStatementHandle& operator=(TStatementHandle&&) = delete;
    ~TStatementHandle();
    TSqliteStatement* operator->() const { return m_statement; }
    TSqliteStatement& operator*() const { return *m_statement; }

private:
    TSqliteStatement* m_statement;
};

// A connection is used by one thread at a time (the object manager's lock,
// the screens keeping the UI and a running synchronization apart); it may
// move between threads.
class TSqliteConnection {
public:
    // Opens the database file, creating it when missing (":memory:" for an
    // in-memory database). Foreign keys start switched off, as SQLite has them.
    explicit TSqliteConnection(const QString& path);
    ~TSqliteConnection();
    TSqliteConnection(const TSqliteConnection&) = delete;
    TSqliteConnection& operator=(const TSqliteConnection&) = delete;

    const QString& Path() const { return m_path; }
    sqlite3* Handle() const { return m_db; }

    // Runs SQL text without parameters or results (schema statements, pragmas).
    void Execute(const QString& sql);
    // A cached prepared statement for the text.
    TStatementHandle Prepare(const QString& sql);
    // Finalizes the idle cached statements of the text (one a walk used for a
    // while: a wide one holds a few hundred kilobytes).
    void Drop(const QString& sql);
    // Rows changed by the last INSERT, UPDATE or DELETE.
    qint64 Changes() const;
    // The page cache's limit, as "PRAGMA cache_size" gives it (pages when
    // positive, KiB when negative).
    int CacheSize();
    void SetCacheSize(int size);

    // One transaction at a time; the object manager's own operations join an
    // open one and commit nothing then.
    void BeginTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;
    // Told on the ending thread after every end of a transaction through
    // Commit or Rollback: committed, or rolled back (also when SQLite had
    // rolled it back itself after a failure). Returns the id to remove.
    using TransactionEndListener = std::function<void(bool committed)>;
    int AddTransactionEndListener(TransactionEndListener listener);
    void RemoveTransactionEndListener(int id);
    // Defers foreign-key checks to the end of the open transaction (nothing
    // outside one). Setting the pragma expires every prepared statement, so
    // it is set only when the transaction does not have it yet.
    void DeferForeignKeys();

    // "PRAGMA foreign_keys = on/off". SQLite ignores the switch inside a
    // transaction, so switching there raises instead of silently doing nothing.
    void EnableForeignKeys();
    void DisableForeignKeys();
    bool ForeignKeysEnabled() const;

    // Called with the text of every statement as it starts to run (tests count them).
    using StatementObserver = std::function<void(const QString& sql)>;
    void SetStatementObserver(StatementObserver observer) { m_observer = std::move(observer); }

    // Every failure of the connection becomes an EDatabaseError in one place;
    // the first one that finds the file damaged (IsUnreadableFile) marks the
    // connection and calls the handler, on the thread of the failing call,
    // just before the error is raised to that call's caller. The handler must
    // not touch the database there; it may hand the news on. From then on a
    // statement that would write is refused (as damage) before it runs, so
    // the file stays as it was found; reads go on.
    using DamageHandler = std::function<void(const EDatabaseError& error)>;
    void SetDamageHandler(DamageHandler handler);
    DamageHandler TakeDamageHandler();
    bool FoundDamaged() const;
    // Whether a transaction that wrote (a statement of its own too) has been
    // committed through this connection: a file kept aside after none is the
    // file as the open found it.
    bool HasCommitted() const { return m_committed; }

private:
    friend class TSqliteStatement;
    friend class TStatementHandle;
    [[noreturn]] void Fail(int rc, const QString& sql);
    [[noreturn]] void RefuseWrite(const QString& sql);
    // SQLITE_READONLY from a file whose header's write version no SQLite
    // writes, while its permissions allow writing.
    bool IsReadOnlyByDamage(int rc) const;
    void Notify(const QString& sql) const
    {
        if (m_observer)
            m_observer(sql);
    }
    void Release(TSqliteStatement* statement);
    void SetForeignKeys(bool on);
    void TransactionEnded(bool committed);

    QString m_path;
    sqlite3* m_db = nullptr;
    std::unordered_map<QString, std::vector<std::unique_ptr<TSqliteStatement>>> m_cache;
    int m_cachedCount = 0;
    // Cached statements found by where their text is stored (see Prepare).
    std::unique_ptr<TStatementTextSlots> m_textSlots;
    StatementObserver m_observer;
    mutable std::mutex m_damageMutex;
    DamageHandler m_damageHandler;
    std::atomic<bool> m_foundDamaged{false};
    std::atomic<bool> m_committed{false};
    std::mutex m_listenerMutex;
    int m_nextListenerId = 1;
    std::vector<std::pair<int, TransactionEndListener>> m_transactionEndListeners;
};

// A transaction for a scope: rolled back when the scope ends without Commit
// (an exception on the way), never raising from its destructor.
class TTransaction {
public:
    explicit TTransaction(TSqliteConnection& connection); // BEGIN; raises when one is open
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;
    void Commit();
    bool Committed() const { return m_committed; }

private:
    TSqliteConnection& m_connection;
    bool m_committed = false;
};

// A transaction of its own unless one is open already: then the work joins
// it, and commit and rollback stay with whoever opened it.
class TJoinedTransaction {
public:
    explicit TJoinedTransaction(TSqliteConnection& connection);
    TJoinedTransaction(const TJoinedTransaction&) = delete;
    TJoinedTransaction& operator=(const TJoinedTransaction&) = delete;
    void Commit();
    bool Owned() const { return m_own.has_value(); }

private:
    std::optional<TTransaction> m_own;
};

// Foreign keys off for a scope and on again at its end, also on failure
// (when they were on). Create it outside any transaction, before the
// transaction guard of the same work, so that the transaction ends first:
// SQLite ignores the switch inside a transaction.
class TForeignKeysOff {
public:
    explicit TForeignKeysOff(TSqliteConnection& connection);
    ~TForeignKeysOff();
    TForeignKeysOff(const TForeignKeysOff&) = delete;
    TForeignKeysOff& operator=(const TForeignKeysOff&) = delete;

private:
    TSqliteConnection& m_connection;
    bool m_wasOn = false;
};

} // namespace qern::orm
