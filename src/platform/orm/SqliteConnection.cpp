#include "platform/orm/SqliteConnection.h"

#include "platform/Log.h"
#include "platform/orm/DataFileFailure.h"
#include "platform/orm/DataFileWaits.h"
#include "platform/orm/OrmExceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <array>
#include <cstdlib>
#include <sqlite3.h>

namespace qern::orm {

namespace {
// Beyond this many cached statements the idle ones are dropped (UPDATE texts
// vary with the set of changed columns, so the cache must not grow forever).
constexpr int kMaxCachedStatements = 400;

// Only texts with storage of their own: a literal or a wrapper around
// someone else's buffer carries no reference that keeps its text as it is.
bool HasOwnStorage(const QString& sql) { return sql.capacity() > 0; }

// "Reading the table QXSettings in the program's data file", for a failure's text.
QString StatementInWords(const QString& sql)
{
    QString words = StatementWords(sql);
    words[0] = words[0].toUpper();
    return words + QStringLiteral(" in the program's data file");
}
} // namespace

// Statements found by where their SQL text is stored, before hashing it: the
// object manager passes the same texts of its class mappings for every row,
// and hashing a several-kilobyte INSERT text per row is a visible part of a
// large save. A slot holds a copy of the text, so the text at that address
// cannot change or be freed while the slot names it.
struct TStatementTextSlot {
    QString sql;
    std::vector<std::unique_ptr<TSqliteStatement>>* statements = nullptr;
};

struct TStatementTextSlots {
    static constexpr int kCount = 64;
    std::array<TStatementTextSlot, kCount> entries;

    TStatementTextSlot& SlotFor(const QString& sql)
    {
        const auto address = reinterpret_cast<quintptr>(sql.constData());
        return entries[((address >> 4) * 0x9E3779B97F4A7C15ull) >> 58];
    }
    void Clear() { entries = {}; }
};
static_assert(TStatementTextSlots::kCount == 64, "SlotFor takes the top six bits");

bool EDatabaseError::IsUnreadableFile() const noexcept
{
    return PrimaryCode() == SQLITE_CORRUPT || PrimaryCode() == SQLITE_NOTADB || m_readOnlyByDamage;
}

QString DamagedDataFileText()
{
    return QStringLiteral("The program's data file on this device is damaged, so this could not be finished.");
}

bool EDatabaseError::IsSchemaRefusal() const noexcept
{
    return PrimaryCode() == SQLITE_ERROR || PrimaryCode() == SQLITE_CONSTRAINT;
}

// ---- TSqliteStatement

TSqliteStatement::TSqliteStatement(TSqliteConnection& connection, sqlite3_stmt* statement, QString sql)
    : m_connection(connection), m_stmt(statement), m_sql(std::move(sql))
{ }

TSqliteStatement::~TSqliteStatement() { sqlite3_finalize(m_stmt); }

void TSqliteStatement::Check(int rc) const
{
    if (rc != SQLITE_OK)
        m_connection.Fail(rc, m_sql);
}

void TSqliteStatement::BindNull(int index) { Check(sqlite3_bind_null(m_stmt, index)); }
void TSqliteStatement::BindInt64(int index, qint64 value) { Check(sqlite3_bind_int64(m_stmt, index, value)); }
void TSqliteStatement::BindDouble(int index, double value) { Check(sqlite3_bind_double(m_stmt, index, value)); }

void TSqliteStatement::BindText(int index, const QString& text)
{
    // The database keeps texts in UTF-8, and SQLite's own translation of
    // UTF-16 goes a character at a time (a large share of saving a document
    // of tens of megabytes). Texts in plain ASCII (ids, codes, most names)
    // are narrowed here on the stack; any other text is encoded here and
    // handed over without a copy. A text that is not valid UTF-16 (a lone
    // surrogate) keeps SQLite's translation, whose bytes for it the encoder
    // would not give: the bytes stored are the same either way.
    const qsizetype size = text.size();
    const ushort* units = text.utf16();
    constexpr qsizetype kShort = 256;
    if (size <= kShort) {
        char bytes[kShort];
        qsizetype i = 0;
        for (; i < size && units[i] < 0x80; ++i)
            bytes[i] = char(units[i]);
        if (i == size) {
            Check(sqlite3_bind_text(m_stmt, index, bytes, int(size), SQLITE_TRANSIENT));
            return;
        }
    }
    QStringEncoder encoder(QStringEncoder::Utf8);
    if (char* const utf8 = static_cast<char*>(std::malloc(std::size_t(encoder.requiredSpace(size)) + 1))) {
        const char* const end = encoder.appendToBuffer(utf8, text);
        if (!encoder.hasError() && !(size > 0 && QChar::isHighSurrogate(units[size - 1]))) {
            // SQLite frees the bytes with std::free, also when the bind fails.
            Check(sqlite3_bind_text64(m_stmt, index, utf8, sqlite3_uint64(end - utf8), std::free, SQLITE_UTF8));
            return;
        }
        std::free(utf8);
    }
    Check(sqlite3_bind_text16(m_stmt, index, units, int(size * sizeof(char16_t)), SQLITE_TRANSIENT));
}

void WriteGuidText(const QUuid& id, char* out)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    int at = 0;
    const auto put = [&](quint64 value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            out[at++] = kHex[(value >> shift) & 0xF];
    };
    out[at++] = '{';
    put(id.data1, 8);
    out[at++] = '-';
    put(id.data2, 4);
    out[at++] = '-';
    put(id.data3, 4);
    out[at++] = '-';
    put(id.data4[0], 2);
    put(id.data4[1], 2);
    out[at++] = '-';
    for (int i = 2; i < 8; ++i)
        put(id.data4[i], 2);
    out[at++] = '}';
}

void TSqliteStatement::BindGuid(int index, const QUuid& id)
{
    // Written straight into the bytes: ids are bound for every row read or written.
    char text[kGuidTextSize];
    WriteGuidText(id, text);
    Check(sqlite3_bind_text(m_stmt, index, text, kGuidTextSize, SQLITE_TRANSIENT));
}

void TSqliteStatement::BindBlob(int index, const QByteArray& data)
{
    Check(sqlite3_bind_blob(m_stmt, index, data.constData(), int(data.size()), SQLITE_TRANSIENT));
}

bool TSqliteStatement::Step()
{
    if (!m_started) {
        if (m_connection.m_foundDamaged.load(std::memory_order_relaxed) && !sqlite3_stmt_readonly(m_stmt))
            m_connection.RefuseWrite(m_sql);
        m_started = true;
        m_connection.Notify(m_sql);
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement error code is taken from the reset so that the message is the specific one.
    const int code = sqlite3_reset(m_stmt);
    m_started = false;
    m_connection.Fail(code != SQLITE_OK ? code : rc, m_sql);
}

void TSqliteStatement::Execute()
{
    while (Step()) { }
}

void TSqliteStatement::Reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_started = false;
}

int TSqliteStatement::ColumnCount() const { return sqlite3_column_count(m_stmt); }
bool TSqliteStatement::IsNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
qint64 TSqliteStatement::ColumnInt64(int column) const { return sqlite3_column_int64(m_stmt, column); }
double TSqliteStatement::ColumnDouble(int column) const { return sqlite3_column_double(m_stmt, column); }

QString TSqliteStatement::ColumnText(int column) const
{
    const QByteArrayView bytes = ColumnUtf8(column);
    return QString::fromUtf8(bytes);
}

QByteArrayView TSqliteStatement::ColumnUtf8(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

QByteArray TSqliteStatement::ColumnBlob(int column) const
{
    const void* data = sqlite3_column_blob(m_stmt, column);
    return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(m_stmt, column));
}

TStatementHandle::~TStatementHandle()
{
    if (m_statement)
        m_statement->m_connection.Release(m_statement);
}

// ---- TConnectionLock

TConnectionLock::TConnectionLock(const TSqliteStatement& statement)
    : m_mutex(sqlite3_db_mutex(sqlite3_db_handle(statement.m_stmt)))
{
    sqlite3_mutex_enter(m_mutex); // none (a no-op) where the connection has no lock
}

TConnectionLock::~TConnectionLock() { sqlite3_mutex_leave(m_mutex); }

// ---- TSqliteConnection

TSqliteConnection::TSqliteConnection(const QString& path)
    : m_path(path), m_textSlots(std::make_unique<TStatementTextSlots>())
{
    const QByteArray utf8 = path.toUtf8();
    // SQLite's own lock stays on: the device's connection serves the
    // interface and, during a synchronization, the sync worker, whose
    // transactions and rehash reach it without the object manager's lock.
    const int rc = sqlite3_open_v2(utf8.constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw EDatabaseError(QStringLiteral("Cannot open database %1: %2").arg(path, message), rc, message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Another program holding the file: each statement waits for it a while
    // (DataFileWaits.h).
    sqlite3_busy_handler(m_db, &WaitForDataFile, nullptr);
    // No memory map: a file shortened under the program (a backup or sync
    // tool, a failing disk) would end it with a bus error in the middle of a
    // read, where reading with read calls gives an error it reports. A row's
    // load reads none of a document's pages, so the map saves little.
    sqlite3_exec(m_db, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
    // SQLite calls it only for a transaction that wrote, just before its commit.
    sqlite3_commit_hook(
        m_db,
        [](void* committed) {
            static_cast<std::atomic<bool>*>(committed)->store(true);
            return 0;
        },
        &m_committed);
}

TSqliteConnection::~TSqliteConnection()
{
    m_cache.clear(); // finalize every statement before closing
    sqlite3_close(m_db);
}

void TSqliteConnection::Fail(int rc, const QString& sql)
{
    QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (message.isEmpty())
        message = QString::fromUtf8(sqlite3_errstr(rc));
    // Said in words, with SQLite's own text; the statement only as progress.
    LogDebug(QStringLiteral("The statement that failed: ") + sql);
    EDatabaseError error(QStringLiteral("%1 failed: %2 (SQLite error %3)").arg(StatementInWords(sql), message).arg(rc),
                         rc, message);
    error.m_readOnlyByDamage = IsReadOnlyByDamage(rc);
    if (error.IsUnreadableFile()) {
        DamageHandler handler;
        {
            std::lock_guard lock(m_damageMutex);
            if (!m_foundDamaged.exchange(true))
                handler = m_damageHandler;
        }
        if (handler)
            handler(error);
    }
    throw error;
}

void TSqliteConnection::RefuseWrite(const QString& sql)
{
    const QString cause = QStringLiteral("the file was found damaged; nothing more is written to it");
    LogDebug(QStringLiteral("The statement refused: ") + sql);
    throw EDatabaseError(QStringLiteral("%1 was refused: %2").arg(StatementInWords(sql), cause), SQLITE_CORRUPT, cause);
}

bool TSqliteConnection::IsReadOnlyByDamage(int rc) const
{
    // Only the plain code: the extended ones (a moved file, a journal that
    // cannot be rolled back, no lock) are passing troubles, not the header.
    if (rc != SQLITE_READONLY)
        return false;
    const char* name = sqlite3_db_filename(m_db, "main");
    if (!name || !*name)
        return false; // in memory
    const QString path = QString::fromUtf8(name);
    if (!QFileInfo(path).isWritable())
        return false; // read-only by its permissions: the user's, not damage
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Byte 18 is the file format's write version: SQLite writes 1 or 2 and
    // takes a file with more as one it may only read.
    const QByteArray header = file.read(100);
    return header.size() == 100 && header.startsWith(QByteArrayView("SQLite format 3\0", 16)) && uchar(header[18]) > 2;
}

void TSqliteConnection::SetDamageHandler(DamageHandler handler)
{
    std::lock_guard lock(m_damageMutex);
    m_damageHandler = std::move(handler);
}

TSqliteConnection::DamageHandler TSqliteConnection::TakeDamageHandler()
{
    std::lock_guard lock(m_damageMutex);
    return std::exchange(m_damageHandler, {});
}

bool TSqliteConnection::FoundDamaged() const { return m_foundDamaged.load(); }

void TSqliteConnection::Execute(const QString& sql)
{
    Notify(sql);
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc, sql);
}

TStatementHandle TSqliteConnection::Prepare(const QString& sql)
{
    TStatementTextSlot* slot = HasOwnStorage(sql) ? &m_textSlots->SlotFor(sql) : nullptr;
    std::vector<std::unique_ptr<TSqliteStatement>>* found = nullptr;
    if (slot && slot->statements && slot->sql.constData() == sql.constData() && slot->sql.size() == sql.size()) {
        found = slot->statements;
    } else {
        found = &m_cache[sql];
        if (slot)
            *slot = TStatementTextSlot{sql, found};
    }
    for (auto& s : *found) {
        if (!s->m_busy) {
            s->m_busy = true;
            return TStatementHandle(s.get());
        }
    }
    if (m_cachedCount >= kMaxCachedStatements) {
        m_textSlots->Clear(); // the entries they name may go
        for (auto it = m_cache.begin(); it != m_cache.end();) {
            auto& list = it->second;
            const auto before = list.size();
            std::erase_if(list, [](const std::unique_ptr<TSqliteStatement>& s) { return !s->m_busy; });
            m_cachedCount -= int(before - list.size());
            it = list.empty() && it->first != sql ? m_cache.erase(it) : std::next(it);
        }
    }
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare16_v3(m_db, sql.utf16(), int(sql.size() * sizeof(char16_t)),
                                        SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc, sql);
    auto& list = m_cache[sql];
    list.push_back(std::unique_ptr<TSqliteStatement>(new TSqliteStatement(*this, raw, sql)));
    ++m_cachedCount;
    TSqliteStatement* statement = list.back().get();
    statement->m_busy = true;
    return TStatementHandle(statement);
}

void TSqliteConnection::Drop(const QString& sql)
{
    const auto found = m_cache.find(sql);
    if (found == m_cache.end())
        return;
    auto& list = found->second;
    const auto before = list.size();
    std::erase_if(list, [](const std::unique_ptr<TSqliteStatement>& s) { return !s->m_busy; });
    m_cachedCount -= int(before - list.size());
    if (list.empty()) {
        m_textSlots->Clear(); // some may name the entry
        m_cache.erase(found);
    }
}

void TSqliteConnection::Release(TSqliteStatement* statement)
{
    statement->Reset();
    statement->m_busy = false;
}

qint64 TSqliteConnection::Changes() const { return sqlite3_changes64(m_db); }

int TSqliteConnection::CacheSize()
{
    auto st = Prepare(QStringLiteral("PRAGMA cache_size"));
    return st->Step() ? int(st->ColumnInt64(0)) : 0;
}

void TSqliteConnection::SetCacheSize(int size) { Execute(QStringLiteral("PRAGMA cache_size = %1").arg(size)); }

void TSqliteConnection::BeginTransaction()
{
    if (InTransaction())
        throw EDatabaseError(QStringLiteral("A transaction is already open on %1").arg(m_path));
    Execute(QStringLiteral("BEGIN"));
}

void TSqliteConnection::Commit()
{
    try {
        Execute(QStringLiteral("COMMIT"));
    } catch (...) {
        // A busy COMMIT leaves the transaction open (its guard rolls back);
        // other failures may have rolled it back already.
        if (!InTransaction())
            TransactionEnded(false);
        throw;
    }
    TransactionEnded(true);
}

void TSqliteConnection::Rollback()
{
    try {
        if (InTransaction())
            Execute(QStringLiteral("ROLLBACK"));
    } catch (...) {
        if (!InTransaction())
            TransactionEnded(false);
        throw;
    }
    TransactionEnded(false);
}

int TSqliteConnection::AddTransactionEndListener(TransactionEndListener listener)
{
    std::lock_guard lock(m_listenerMutex);
    const int id = m_nextListenerId++;
    m_transactionEndListeners.emplace_back(id, std::move(listener));
    return id;
}

void TSqliteConnection::RemoveTransactionEndListener(int id)
{
    std::lock_guard lock(m_listenerMutex);
    std::erase_if(m_transactionEndListeners, [id](const auto& entry) { return entry.first == id; });
}

void TSqliteConnection::TransactionEnded(bool committed)
{
    std::vector<TransactionEndListener> listeners;
    {
        std::lock_guard lock(m_listenerMutex);
        for (const auto& entry : m_transactionEndListeners)
            listeners.push_back(entry.second);
    }
    for (const auto& listener : listeners)
        listener(committed);
}

bool TSqliteConnection::InTransaction() const { return sqlite3_get_autocommit(m_db) == 0; }

void TSqliteConnection::DeferForeignKeys()
{
    if (!InTransaction())
        return;
    sqlite3_stmt* query = nullptr;
    bool deferred = false;
    if (sqlite3_prepare_v2(m_db, "PRAGMA defer_foreign_keys", -1, &query, nullptr) == SQLITE_OK
        && sqlite3_step(query) == SQLITE_ROW)
        deferred = sqlite3_column_int(query, 0) != 0;
    sqlite3_finalize(query);
    if (!deferred)
        Execute(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
}

void TSqliteConnection::SetForeignKeys(bool on)
{
    if (InTransaction())
        throw EDatabaseError(QStringLiteral("Foreign keys cannot be switched inside a transaction"));
    Execute(on ? QStringLiteral("PRAGMA foreign_keys = on") : QStringLiteral("PRAGMA foreign_keys = off"));
}

void TSqliteConnection::EnableForeignKeys() { SetForeignKeys(true); }
void TSqliteConnection::DisableForeignKeys() { SetForeignKeys(false); }

bool TSqliteConnection::ForeignKeysEnabled() const
{
    sqlite3_stmt* raw = nullptr;
    bool on = false;
    if (sqlite3_prepare_v2(m_db, "PRAGMA foreign_keys", -1, &raw, nullptr) == SQLITE_OK
        && sqlite3_step(raw) == SQLITE_ROW)
        on = sqlite3_column_int(raw, 0) != 0;
    sqlite3_finalize(raw);
    return on;
}

// ---- Scope guards

TTransaction::TTransaction(TSqliteConnection& connection) : m_connection(connection)
{
    m_connection.BeginTransaction();
}

TTransaction::~TTransaction()
{
    if (m_committed)
        return;
    try {
        m_connection.Rollback();
    } catch (...) {
        // A failed rollback leaves SQLite rolling back on close; the failure
        // that brought us here is the one to report.
    }
}

void TTransaction::Commit()
{
    m_connection.Commit();
    m_committed = true;
}

TJoinedTransaction::TJoinedTransaction(TSqliteConnection& connection)
{
    if (!connection.InTransaction())
        m_own.emplace(connection);
}

void TJoinedTransaction::Commit()
{
    if (m_own)
        m_own->Commit();
}

TForeignKeysOff::TForeignKeysOff(TSqliteConnection& connection) : m_connection(connection)
{
    m_wasOn = m_connection.ForeignKeysEnabled();
    if (m_wasOn)
        m_connection.DisableForeignKeys();
}

TForeignKeysOff::~TForeignKeysOff()
{
    if (!m_wasOn)
        return;
    try {
        m_connection.EnableForeignKeys();
    } catch (...) {
        // Only a transaction left open in the scope refuses the switch; the
        // failure that left it open is the one to report.
    }
}

} // namespace qern::orm
