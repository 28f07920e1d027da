/*
 * Creates, checks, upgrades and drops the tables the mapping describes. ValidateDatabase reads the
 * schema and sorts the differences into errors, warnings and actions. UpdateDatabase runs it
 * first, throws if there are errors, and otherwise looks at each table afresh and changes it
 * within one transaction. Deferred texts belong behind the columns a load reads, so an upgrade may
 * copy them to a temporary table, drop and add their columns, and put them back by rowid, in that
 * order. Fingerprints and indexes follow once the columns and texts are in place.
 */
#include "platform/orm/DatabaseManager.h"

#include "platform/orm/OrmExceptions.h"
#include "platform/rtti/DeferredText.h"

#include <QSet>
#include <optional>

namespace qern::orm {

namespace {

// SQLite's column affinity of a declared type.
QString Affinity(const QString& declared)
{
    // The order of the tests is SQLite's own and settles names that fit several: CHARINT has
    // INTEGER affinity, because INT is looked for first. VARCHAR(40) and TEXT both give TEXT, so
    // ValidateDatabase only warns of that difference.
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT")))
        return QStringLiteral("INTEGER");
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return QStringLiteral("TEXT");
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return QStringLiteral("BLOB");
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return QStringLiteral("REAL");
    return QStringLiteral("NUMERIC");
}

// A column as the database has it, to be held against the TTableColumn that the mapping expects.
struct TDbColumn {
    QString name;
    QString type;
    bool notNull = false;
    bool hasDefault = false;
    bool primaryKey = false;
};

std::vector<TDbColumn> TableColumns(TSqliteConnection& connection, const QString& table)
{
    std::vector<TDbColumn> result;
    auto st = connection.Prepare(
        QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"));
    st->BindText(1, table);
    // dflt_value is NULL for a column declared without a default. pk is the column's place in the
    // primary key, counted from 1, and 0 outside it.
    while (st->Step())
        result.push_back(TDbColumn{st->ColumnText(0), st->ColumnText(1), st->ColumnInt64(2) != 0, !st->IsNull(3),
                                   st->ColumnInt64(4) != 0});
    return result;
}

QSet<QString> IndexNames(TSqliteConnection& connection)
{
    QSet<QString> names;
    auto st = connection.Prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    // Kept in upper case, so a lookup has to change its name to upper case too.
    while (st->Step())
        names.insert(st->ColumnText(0).toUpper());
    return names;
}

QString CreateIndexSql(const TTableInfo& table, int column)
{
    // With IF NOT EXISTS, UpdateDatabase can run this for every indexed column without asking
    // which indexes are there.
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(QuoteName(table.IndexName(column)), QuoteName(table.name), QuoteName(table.columns[column].name));
}

const TTableColumn* MappedColumn(const TTableInfo& table, const QString& name)
{
    // Null means that the database has a column the mapping does not know.
    const int index = table.ColumnIndex(name);
    return index < 0 ? nullptr : &table.columns[index];
}

// Whether the table's deferred texts are stored before a column a load reads
// (or one to be added, which goes last): SQLite would walk their pages to
// reach it.
bool TextsNeedMoving(const TTableInfo& table, const std::vector<TDbColumn>& dbColumns)
{
    // Follows the stored order. With Text deferred, (Id, Text, Name) needs moving, as Name lies
    // behind Text, while (Id, Name, Text) goes on to the test of missing columns. Columns outside
    // the mapping count neither way.
    bool textSeen = false;
    for (const TDbColumn& dc : dbColumns) {
        const TTableColumn* mc = MappedColumn(table, dc.name);
        if (mc && mc->deferred)
            textSeen = true;
        else if (mc && textSeen)
            return true;
    }
    // Without a stored text, no added column can land behind one.
    if (!textSeen)
        return false;
    // ALTER TABLE adds a column at the end, which is behind the text, so a missing column that is
    // not deferred calls for a move as well. A missing deferred one may go there.
    for (const TTableColumn& mc : table.columns) {
        const bool present = std::any_of(dbColumns.begin(), dbColumns.end(), [&](const TDbColumn& c) {
            return c.name.compare(mc.name, Qt::CaseInsensitive) == 0;
        });
        if (!present && !mc.deferred)
            return true;
    }
    return false;
}

// Moves the table's deferred texts after its other columns: the texts are
// kept aside, their columns dropped (emptied first, so that the drops copy
// small rows) and added again at the end, and the texts put back, each in
// its row. Returns the columns it dropped.
QSet<QString> DropTextsToMove(TSqliteConnection& connection, const TTableInfo& table,
                              const std::vector<TDbColumn>& dbColumns)
{
    // Called only after TextsNeedMoving found a stored text, so both lists get at least one entry
    // and the statements built from them are complete.
    QStringList names, empties;
    QSet<QString> dropped;
    for (const TDbColumn& dc : dbColumns) {
        const TTableColumn* mc = MappedColumn(table, dc.name);
        if (!mc || !mc->deferred)
            continue;
        names << QuoteName(mc->name);
        // A NOT NULL column refuses NULL and is emptied to its default instead.
        empties << QStringLiteral("%1 = %2").arg(QuoteName(mc->name),
                                                 mc->notNull ? mc->SqlDefault() : QStringLiteral("NULL"));
        dropped.insert(mc->name.toUpper());
    }
    const QString tableName = QuoteName(table.name);
    // A table of this name still present on the connection would make the CREATE fail.
    connection.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.\"QERN_MovedTexts\""));
    // The rowid is saved beside the texts because it is what leads each text back to its row;
    // emptying and dropping columns leave it unchanged.
    connection.Execute(
        QStringLiteral("CREATE TEMP TABLE \"QERN_MovedTexts\" AS SELECT rowid AS \"QERN_Row\", %1 FROM %2")
            .arg(names.join(QStringLiteral(", ")), tableName));
    // Must come after the copy: from here on the temporary table is the only place that holds the
    // texts.
    connection.Execute(QStringLiteral("UPDATE %1 SET %2").arg(tableName, empties.join(QStringLiteral(", "))));
    for (const QString& name : names)
        connection.Execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(tableName, name));
    return dropped;
}

void PutMovedTextsBack(TSqliteConnection& connection, const TTableInfo& table)
{
    // The texts the table had (a text column it did not have stays NULL).
    QSet<QString> kept;
    {
        // The block ends this statement's life before the temporary table is dropped, as SQLite
        // refuses to drop a table that is still being read.
        auto st = connection.Prepare(QStringLiteral("SELECT name FROM temp.pragma_table_info('QERN_MovedTexts')"));
        while (st->Step())
            kept.insert(st->ColumnText(0).toUpper());
    }
    QStringList sets;
    // A column that was not copied has no counterpart in the temporary table, and naming it in the
    // UPDATE would fail.
    for (const TTableColumn& mc : table.columns)
        if (mc.deferred && kept.contains(mc.name.toUpper()))
            sets << QStringLiteral("%1 = m.%1").arg(QuoteName(mc.name));
    const QString tableName = QuoteName(table.name);
    // Row 7 takes the texts saved with "QERN_Row" 7.
    connection.Execute(
        QStringLiteral("UPDATE %1 SET %2 FROM temp.\"QERN_MovedTexts\" AS m WHERE m.\"QERN_Row\" = %1.rowid")
            .arg(tableName, sets.join(QStringLiteral(", "))));
    connection.Execute(QStringLiteral("DROP TABLE temp.\"QERN_MovedTexts\""));
}

// Rows without a text's fingerprint (a column just added, a row written
// outside the object manager) get the fingerprint of their stored text.
void FillFingerprints(TSqliteConnection& connection, const TTableInfo& table)
{
    const QString tableName = QuoteName(table.name);
    for (const TTableColumn& mc : table.columns) {
        // A negative index means that the text has no fingerprint column.
        if (!mc.deferred || mc.fingerprintColumn < 0)
            continue;
        const QString fingerprintName = QuoteName(table.columns[mc.fingerprintColumn].name);
        // Gathered first and written afterwards, so that the table does not change under the
        // SELECT that walks it. Memory holds a fingerprint for each row found, not its text.
        std::vector<std::pair<qint64, QByteArray>> found;
        {
            // Rows that have a fingerprint are left out, so a later run does not read their texts
            // again.
            auto rows = connection.Prepare(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3 IS NULL")
                                               .arg(QuoteName(mc.name), tableName, fingerprintName));
            while (rows->Step()) {
                QByteArrayView text;
                if (!rows->IsNull(1)) {
                    text = rows->ColumnUtf8(1);
                    if (!text.data())
                        text = QByteArrayView("", 0); // an empty text is not a null one
                }
                // Computed before the next Step, because the view points into memory of the
                // statement that SQLite may reuse for the following row.
                found.emplace_back(rows->ColumnInt64(0), rtti::DeferredText::FingerprintOf(text));
            }
        }
        auto set = connection.Prepare(
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(tableName, fingerprintName));
        for (const auto& [row, fingerprint] : found) {
            set->BindBlob(1, fingerprint);
            set->BindInt64(2, row);
            set->Execute();
            // A statement that has run must be reset before it takes new values for the next row.
            set->Reset();
        }
    }
}

// Runs body in a transaction of its own unless one is open.
template <typename F>
void InTransaction(TSqliteConnection& connection, F body)
{
    // Commit is reached only when body returns; an exception from it leaves this function without
    // committing.
    TJoinedTransaction transaction(connection);
    body();
    transaction.Commit();
}

} // namespace

TDatabaseManager::TDatabaseManager(TSqliteConnection& connection, std::shared_ptr<const TTableMapping> mapping)
    : m_connection(connection), m_mapping(std::move(mapping))
{ }

bool TDatabaseManager::HasTable(const QString& tableName) const
{
    // SQLite ignores case in table names, but a plain comparison with the name column would not.
    auto st = m_connection.Prepare(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    st->BindText(1, tableName);
    return st->Step();
}

void TDatabaseManager::BuildDatabase()
{
    // One transaction covers the whole schema, as SQLite can undo CREATE TABLE and CREATE INDEX
    // like any other write.
    InTransaction(m_connection, [&] {
        for (const auto& t : m_mapping->Tables()) {
            m_connection.Execute(t->CreateSql());
            for (int c = 0; c < int(t->columns.size()); ++c)
                if (t->IsIndexed(c))
                    m_connection.Execute(CreateIndexSql(*t, c));
        }
    });
}

TSchemaValidation TDatabaseManager::ValidateDatabase() const
{
    TSchemaValidation result;
    // Read once for all tables, since index names are unique within a database and not within a
    // table.
    const QSet<QString> indexes = IndexNames(m_connection);
    for (const auto& t : m_mapping->Tables()) {
        if (!HasTable(t->name)) {
            result.actions << QStringLiteral("Create table %1").arg(t->name);
            // Its columns and indexes come with it and are not listed one by one.
            continue;
        }
        const auto dbColumns = TableColumns(m_connection, t->name);
        auto findDb = [&](const QString& name) -> const TDbColumn* {
            for (const auto& c : dbColumns)
                if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                    return &c;
            return nullptr;
        };
        for (int i = 0; i < int(t->columns.size()); ++i) {
            const TTableColumn& mc = t->columns[i];
            const QString where = t->name + QLatin1Char('.') + mc.name;
            const TDbColumn* dc = findDb(mc.name);
            if (!dc) {
                // An id column cannot be made up for later: SQLite's ADD COLUMN takes no PRIMARY
                // KEY, so this is an error rather than an action.
                if (mc.role == TColumnRole::Id)
                    result.errors << QStringLiteral("Table %1 has no id column %2").arg(t->name, mc.name);
                else
                    result.actions << QStringLiteral("Create column %1").arg(where);
                // There is nothing more to compare. An index on the missing column is not listed,
                // though UpdateDatabase creates it as well.
                continue;
            }
            // Another affinity changes how SQLite stores and compares values, so TEXT for INTEGER
            // is an error. INT for BIGINT has the same affinity and is a warning.
            if (Affinity(dc->type) != Affinity(mc.SqlType()))
                result.errors
                    << QStringLiteral("Column %1 has type %2 where %3 is expected").arg(where, dc->type, mc.SqlType());
            else if (dc->type.compare(mc.SqlType(), Qt::CaseInsensitive) != 0)
                result.warnings
                    << QStringLiteral("Column %1 has type %2 where %3 is expected").arg(where, dc->type, mc.SqlType());
            // The two directions differ in weight: a stricter column in the database would refuse
            // nulls the mapping stores, while a laxer one accepts all that the mapping writes.
            if (mc.role == TColumnRole::Id && !dc->primaryKey)
                result.errors << QStringLiteral("Column %1 is not the primary key").arg(where);
            else if (dc->notNull && !mc.notNull)
                result.errors << QStringLiteral("Column %1 is NOT NULL where null values are stored").arg(where);
            else if (!dc->notNull && mc.notNull)
                result.warnings << QStringLiteral("Column %1 allows null where NOT NULL is expected").arg(where);
            if (t->IsIndexed(i) && !indexes.contains(t->IndexName(i).toUpper()))
                result.actions << QStringLiteral("Create index %1").arg(t->IndexName(i));
        }
        if (TextsNeedMoving(*t, dbColumns))
            result.actions << QStringLiteral("Store the texts of table %1 after its other columns").arg(t->name);
        // Columns the mapping no longer knows are harmless unless they refuse the rows we insert.
        for (const auto& dc : dbColumns)
            if (t->ColumnIndex(dc.name) < 0 && dc.notNull && !dc.hasDefault)
                result.errors << QStringLiteral("Column %1.%2 is not mapped and has no default").arg(t->name, dc.name);
    }
    return result;
}

void TDatabaseManager::UpdateDatabase()
{
    // Checked ahead of the transaction, so that an error is raised before anything is changed.
    // Warnings do not hold the update back.
    const TSchemaValidation validation = ValidateDatabase();
    if (!validation.errors.isEmpty())
        throw ESchemaUpdateError(QStringLiteral("The database schema cannot be updated: %1")
                                     .arg(validation.errors.join(QStringLiteral("; "))));
    InTransaction(m_connection, [&] {
        for (const auto& t : m_mapping->Tables()) {
            if (!HasTable(t->name)) {
                m_connection.Execute(t->CreateSql());
            } else {
                // The layout before any change. The list is not read again after columns are
                // dropped or added below.
                const auto dbColumns = TableColumns(m_connection, t->name);
                const bool moveTexts = TextsNeedMoving(*t, dbColumns);
                const QSet<QString> dropped
                    = moveTexts ? DropTextsToMove(m_connection, *t, dbColumns) : QSet<QString>();
                // Columns are added at the end: the other columns first, the texts last.
                for (const bool deferred : {false, true})
                    for (const auto& mc : t->columns) {
                        if (mc.deferred != deferred)
                            continue;
                        const bool present = std::any_of(dbColumns.begin(), dbColumns.end(), [&](const TDbColumn& c) {
                            return c.name.compare(mc.name, Qt::CaseInsensitive) == 0;
                        });
                        // The list still names the texts just dropped, so they are asked for
                        // separately. From (Id, Text, Name), Text is dropped, skipped in the first
                        // pass and added in the second, which leaves (Id, Name, Text).
                        if (!present || dropped.contains(mc.name.toUpper()))
                            m_connection.Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                                     .arg(QuoteName(t->name), mc.Definition()));
                    }
                // Possible only now that the dropped columns exist again.
                if (moveTexts)
                    PutMovedTextsBack(m_connection, *t);
                // Has to follow the return of the texts, or the emptied ones would be
                // fingerprinted. It runs without a move too, for a fingerprint column that was
                // just added.
                FillFingerprints(m_connection, *t);
            }
            // New and existing tables both pass here, after their columns are complete, as an
            // index needs its column.
            for (int c = 0; c < int(t->columns.size()); ++c)
                if (t->IsIndexed(c))
                    m_connection.Execute(CreateIndexSql(*t, c));
        }
    });
}

void TDatabaseManager::DestroyDatabase()
{
    // SQLite ignores a change of its foreign key setting inside a transaction, so this comes
    // before one is begun and is left out when one is open already. Declared out here, it lasts
    // until the transaction below has ended. With the checks off, the tables can be dropped in the
    // mapping's order, whichever refers to which.
    std::optional<TForeignKeysOff> foreignKeysOff;
    if (!m_connection.InTransaction())
        foreignKeysOff.emplace(m_connection);
    InTransaction(m_connection, [&] {
        for (const auto& t : m_mapping->Tables())
            m_connection.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QuoteName(t->name)));
    });
}

} // namespace qern::orm
