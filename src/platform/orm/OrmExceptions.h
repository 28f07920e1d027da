#pragma once

// Errors raised by the object-relational layer. Each carries a text that
// names the class, member or table involved.

#include "platform/Exception.h"

namespace qern::orm {

class EOrmError : public qern::Exception {
public:
    using Exception::Exception;
};

// The class descriptors do not describe a valid mapping, or an object of a
// class that is not an entity was handed over.
class EMappingError : public EOrmError {
public:
    using EOrmError::EOrmError;
};

// SQLite reported a failure; the text says in words what failed (the
// operation and the table) and SQLite's message, never the statement.
class EDatabaseError : public EOrmError {
public:
    explicit EDatabaseError(QString message, int code = 0, QString cause = QString())
        : EOrmError(std::move(message)), m_code(code), m_cause(std::move(cause))
    { }
    // SQLite's (extended) result code; 0 when the failure is not SQLite's own.
    int Code() const noexcept { return m_code; }
    // The primary result code (SQLITE_CORRUPT, SQLITE_NOTADB, ...).
    int PrimaryCode() const noexcept { return m_code & 0xff; }
    // The file is damaged or is no SQLite database at all (SQLITE_CORRUPT,
    // SQLITE_NOTADB), or refused a write as read-only by its own header: a
    // write version no SQLite writes, on a file its permissions let us write
    // (SQLITE_READONLY, told apart from a read-only file or a lock by the
    // connection that raised it).
    bool IsUnreadableFile() const noexcept;
    // The schema refused a statement (a column or index it cannot take:
    // SQLITE_ERROR, SQLITE_CONSTRAINT), as opposed to a passing failure of
    // the file (locked, read-only, full, I/O).
    bool IsSchemaRefusal() const noexcept;
    // SQLite's own text of the failure without the statement ("database is
    // locked"); the message when the failure is not SQLite's own.
    const QString& Cause() const noexcept { return m_cause.isEmpty() ? Message() : m_cause; }

private:
    friend class TSqliteConnection;
    int m_code = 0;
    QString m_cause;
    bool m_readOnlyByDamage = false;
};

// What the assessor is told of a database error that found the data file
// damaged: qern::ExceptionMessage gives it, then SQLite's cause on a line of
// its own.
QString DamagedDataFileText();

// Save of a new object that already carries an id (use SaveOrUpdate or
// QuendraSaveWithID for objects with a known id).
class ECannotSaveWithId : public EOrmError {
public:
    using EOrmError::EOrmError;
};

// The identity (class hierarchy and id) is already held by the object manager.
class EObjectAlreadyPersistent : public EOrmError {
public:
    using EOrmError::EOrmError;
};

// The operation needs an object that the object manager holds.
class EObjectNotPersistent : public EOrmError {
public:
    using EOrmError::EOrmError;
};

// A link or list refers to an object that is not saved and is not saved by cascade.
class ETransientReference : public EOrmError {
public:
    using EOrmError::EOrmError;
};

// The row of a managed object is gone from the database (Refresh).
class EObjectNotFound : public EOrmError {
public:
    using EOrmError::EOrmError;
};

// The schema differs in a way that adding tables and columns cannot repair.
class ESchemaUpdateError : public EOrmError {
public:
    using EOrmError::EOrmError;
};

} // namespace qern::orm
