#include "platform/orm/DatabaseManager.h"

#include "platform/orm/OrmExceptions.h"

#include <QSet>
#include <optional>

namespace qern::orm {

namespace {

// SQLite's column affinity of a declared type.
QString Affinity(const QString& declared)
{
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
    while (st->Step())
        result.push_back(TDbColumn{st->ColumnText(0), st->ColumnText(1), st->ColumnInt64(2) != 0, !st->IsNull(3),
                                   st->ColumnInt64(4) != 0});
    return result;
}

QSet<QString> IndexNames(TSqliteConnection& connection)
{
    QSet<QString> names;
    auto st = connection.Prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    while (st->Step())
        names.insert(st->ColumnText(0).toUpper());
    return names;
}

QString CreateIndexSql(const TTableInfo& table, int column)
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(QuoteName(table.IndexName(column)), QuoteName(table.name), QuoteName(table.columns[column].name));
}

// Runs body in a transaction of its own unless one is open.
template <typename F>
void InTransaction(TSqliteConnection& connection, F body)
{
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
    auto st = m_connection.Prepare(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    st->BindText(1, tableName);
    return st->Step();
}

void TDatabaseManager::BuildDatabase()
{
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
    const QSet<QString> indexes = IndexNames(m_connection);
    for (const auto& t : m_mapping->Tables()) {
        if (!HasTable(t->name)) {
            result.actions << QStringLiteral("Create table %1").arg(t->name);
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
                if (mc.role == TColumnRole::Id)
                    result.errors << QStringLiteral("Table %1 has no id column %2").arg(t->name, mc.name);
                else
                    result.actions << QStringLiteral("Create column %1").arg(where);
                continue;
            }
            if (Affinity(dc->type) != Affinity(mc.SqlType()))
                result.errors
                    << QStringLiteral("Column %1 has type %2 where %3 is expected").arg(where, dc->type, mc.SqlType());
            else if (dc->type.compare(mc.SqlType(), Qt::CaseInsensitive) != 0)
                result.warnings
                    << QStringLiteral("Column %1 has type %2 where %3 is expected").arg(where, dc->type, mc.SqlType());
            if (mc.role == TColumnRole::Id && !dc->primaryKey)
                result.errors << QStringLiteral("Column %1 is not the primary key").arg(where);
            else if (dc->notNull && !mc.notNull)
                result.errors << QStringLiteral("Column %1 is NOT NULL where null values are stored").arg(where);
            else if (!dc->notNull && mc.notNull)
                result.warnings << QStringLiteral("Column %1 allows null where NOT NULL is expected").arg(where);
            if (t->IsIndexed(i) && !indexes.contains(t->IndexName(i).toUpper()))
                result.actions << QStringLiteral("Create index %1").arg(t->IndexName(i));
        }
        // Columns the mapping no longer knows are harmless unless they refuse the rows we insert.
        for (const auto& dc : dbColumns)
            if (t->ColumnIndex(dc.name) < 0 && dc.notNull && !dc.hasDefault)
                result.errors << QStringLiteral("Column %1.%2 is not mapped and has no default").arg(t->name, dc.name);
    }
    return result;
}

void TDatabaseManager::UpdateDatabase()
{
    const TSchemaValidation validation = ValidateDatabase();
    if (!validation.errors.isEmpty())
        throw ESchemaUpdateError(QStringLiteral("The database schema cannot be updated: %1")
                                     .arg(validation.errors.join(QStringLiteral("; "))));
    InTransaction(m_connection, [&] {
        for (const auto& t : m_mapping->Tables()) {
            if (!HasTable(t->name)) {
                m_connection.Execute(t->CreateSql());
            } else {
                const auto dbColumns = TableColumns(m_connection, t->name);
                for (const auto& mc : t->columns) {
                    const bool present = std::any_of(dbColumns.begin(), dbColumns.end(), [&](const TDbColumn& c) {
                        return c.name.compare(mc.name, Qt::CaseInsensitive) == 0;
                    });
                    if (!present)
                        m_connection.Execute(
                            QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(QuoteName(t->name), mc.Definition()));
                }
            }
            for (int c = 0; c < int(t->columns.size()); ++c)
                if (t->IsIndexed(c))
                    m_connection.Execute(CreateIndexSql(*t, c));
        }
    });
}

void TDatabaseManager::DestroyDatabase()
{
    std::optional<TForeignKeysOff> foreignKeysOff;
    if (!m_connection.InTransaction())
        foreignKeysOff.emplace(m_connection);
    InTransaction(m_connection, [&] {
        for (const auto& t : m_mapping->Tables())
            m_connection.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QuoteName(t->name)));
    });
}

} // namespace qern::orm
