#pragma once

// Schema operations over the mapped tables: build, validate, update, destroy.
//
// Opening a device whose deferred texts stand before other columns of their
// row, or that lacks their fingerprint columns, moves the texts to the end in
// UpdateDatabase (kept aside in a temporary table, their columns dropped and
// added again) and fills the fingerprints: a row's load then reads none of the
// texts' pages.

#include "platform/orm/SqliteConnection.h"
#include "platform/orm/TableMapping.h"

#include <QStringList>
#include <memory>

namespace qern::orm {

// What a validation found. Errors are differences that adding tables,
// columns and indexes cannot repair (UpdateDatabase refuses them); warnings
// are differences that do no harm and stay; actions are what UpdateDatabase
// would run.
struct TSchemaValidation {
    QStringList errors;
    QStringList warnings;
    QStringList actions;
    bool IsValid() const { return errors.isEmpty() && warnings.isEmpty() && actions.isEmpty(); }
};

class TDatabaseManager {
public:
    TDatabaseManager(TSqliteConnection& connection, std::shared_ptr<const TTableMapping> mapping);

    // Creates every mapped table with its indexes (in one transaction).
    void BuildDatabase();
    TSchemaValidation ValidateDatabase() const;
    // Adds the missing tables, columns and indexes; raises ESchemaUpdateError
    // (and changes nothing) when the validation has errors.
    void UpdateDatabase();
    // Drops every mapped table that exists (foreign keys are suspended for it
    // when no transaction is open, so the order of the tables does not matter).
    void DestroyDatabase();
    // Whether the database file has a table of that name (case-insensitive).
    bool HasTable(const QString& tableName) const;

    const TTableMapping& Mapping() const { return *m_mapping; }

private:
    TSqliteConnection& m_connection;
    std::shared_ptr<const TTableMapping> m_mapping;
};

} // namespace qern::orm
