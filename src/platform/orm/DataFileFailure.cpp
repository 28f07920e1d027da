/*
 * Puts SQLite failures and SQL statements into plain words. StatementWords finds the operation and
 * its table from the statement's leading keyword, while the failure functions choose by the
 * primary result code and fall back on a general sentence for codes they do not list. FailureCause
 * takes any exception and hands those that carry a SQLite code to DataFileFailureCause.
 * EDataFileOpenError adds the file's path to a database error, and DataFileOpenFailureText builds
 * its message from the path, the code and SQLite's cause.
 */
#include "platform/orm/DataFileFailure.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

namespace qern::orm {

namespace {

// The name after the statement's first word that names a table (FROM, INTO,
// UPDATE, TABLE), quotes taken off.
QString TableAfter(const QString& sql, const QString& keyword)
{
    // One group for each way SQLite lets a name be written: "x", `x`, [x] and bare x. The match is
    // tied to the start of what follows the keyword, so FROM (SELECT ...) yields no name and the
    // caller says "a table".
    static const QRegularExpression quoted(
        QStringLiteral("^\\s*(?:\"([^\"]+)\"|`([^`]+)`|\\[([^\\]]+)\\]|([A-Za-z_][A-Za-z0-9_]*))"));
    // The keyword goes in as a pattern, not as literal text, which the UPDATE case below makes use
    // of. The word boundaries keep FROM from matching inside a name such as FROM_DATE.
    const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(keyword), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch at = word.match(sql);
    if (!at.hasMatch())
        return QString();
    const QRegularExpressionMatch name = quoted.match(sql.mid(at.capturedEnd()));
    if (!name.hasMatch())
        return QString();
    // Just the group of the quoting style that matched holds text.
    for (int i = 1; i <= 4; ++i)
        if (!name.captured(i).isEmpty())
            return name.captured(i);
    return QString();
}

QString OnTable(const QString& doing, const QString& table)
{
    return table.isEmpty() ? doing + QStringLiteral(" a table") : doing + QStringLiteral(" the table ") + table;
}

} // namespace

QString StatementWords(const QString& sql)
{
    // Any white space ends the first word, line breaks included: "\n  select\n  Id FROM T" gives
    // SELECT.
    const QString first = sql.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0).toUpper();
    // The first FROM in the text decides: WITH x AS (SELECT a FROM T) SELECT a FROM x is told as
    // "reading the table T".
    if (first == QLatin1String("SELECT") || first == QLatin1String("WITH"))
        return OnTable(QStringLiteral("reading"), TableAfter(sql, QStringLiteral("FROM")));
    if (first == QLatin1String("INSERT") || first == QLatin1String("REPLACE"))
        return OnTable(QStringLiteral("adding to"), TableAfter(sql, QStringLiteral("INTO")));
    // The optional part takes in a conflict clause. In UPDATE OR IGNORE T SET ... the match then
    // ends before T; without it, OR would be taken for the table's name.
    if (first == QLatin1String("UPDATE"))
        return OnTable(QStringLiteral("updating"), TableAfter(sql, QStringLiteral("UPDATE(?:\\s+OR\\s+\\w+)?")));
    if (first == QLatin1String("DELETE"))
        return OnTable(QStringLiteral("removing rows from"), TableAfter(sql, QStringLiteral("FROM")));
    if (first == QLatin1String("CREATE") || first == QLatin1String("ALTER") || first == QLatin1String("DROP"))
        return QStringLiteral("changing the tables' layout");
    if (first == QLatin1String("BEGIN") || first == QLatin1String("SAVEPOINT"))
        return QStringLiteral("beginning a transaction");
    if (first == QLatin1String("COMMIT") || first == QLatin1String("END") || first == QLatin1String("RELEASE"))
        return QStringLiteral("committing a transaction");
    if (first == QLatin1String("ROLLBACK"))
        return QStringLiteral("undoing a transaction");
    if (first == QLatin1String("PRAGMA"))
        return QStringLiteral("checking the data file's settings");
    if (first == QLatin1String("VACUUM"))
        return QStringLiteral("compacting the data file");
    return QStringLiteral("a statement");
}

QString FailureCause(const std::exception& e)
{
    // Code 0 is SQLITE_OK, so such an error has no SQLite failure to put into words and its own
    // message serves instead.
    if (const auto* database = dynamic_cast<const EDatabaseError*>(&e); database && database->Code() != 0)
        return DataFileFailureCause(*database);
    // A message "Cannot read the list.\nDetails" comes out as "cannot read the list".
    QString words = qern::ExceptionMessage(e).section(QLatin1Char('\n'), 0, 0);
    if (words.endsWith(QLatin1Char('.')))
        words.chop(1);
    // An empty message has no first character to change.
    if (!words.isEmpty())
        words[0] = words[0].toLower();
    return words;
}

QString DataFileFailureCause(const EDatabaseError& error)
{
    // Asked before the codes, because the switch has no case for damage and its default would
    // merely say that the file refused.
    if (error.IsUnreadableFile())
        return QStringLiteral("the program's data file is damaged");
    // In SQLite an extended code holds its primary one in the low byte: SQLITE_BUSY_SNAPSHOT is
    // 517, or 2 * 256 + 5, and so belongs to SQLITE_BUSY, 5. Only primary codes need a case here.
    switch (error.PrimaryCode()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("the program's data file is in use by another program");
    case SQLITE_FULL: return QStringLiteral("the disk that holds the program's data file is full");
    case SQLITE_READONLY: return QStringLiteral("the program's data file cannot be written");
    case SQLITE_IOERR: return QStringLiteral("the disk reported an error while the program's data file was written");
    case SQLITE_NOMEM: return QStringLiteral("there was not enough memory");
    default: return QStringLiteral("the program's data file refused it");
    }
}

// Unlike DataFileFailureCause, this does not ask whether the file is damaged. A caller has to sort
// that out first, since every text here says that nothing stored is lost.
QString DataFileFailureText(const EDatabaseError& error)
{
    // Joined between two parts in each case, so the part before it ends with a full stop and the
    // advice after it begins in lower case. A new case has to keep to that.
    const QString kept = QStringLiteral(" Nothing that was stored is lost; ");
    switch (error.PrimaryCode()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("The program's data file is in use by another program, so this could not be finished.")
            + kept + QStringLiteral("try again once the other program has let go of the file.");
    case SQLITE_FULL:
        return QStringLiteral("The disk that holds the program's data file is full, so this could not be saved.") + kept
            + QStringLiteral("free some space on the disk and try again.");
    case SQLITE_IOERR:
        return QStringLiteral("The disk reported an error while the program's data file was read or written, so this "
                              "could not be finished.")
            + kept + QStringLiteral("try again, and if it happens again, check the disk.");
    case SQLITE_READONLY:
        return QStringLiteral(
                   "The program's data file cannot be written (it is read-only), so this could not be saved.")
            + kept + QStringLiteral("make the file writable and try again.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("The program's data file could not be opened, so this could not be finished.") + kept
            + QStringLiteral("try again.");
    case SQLITE_NOMEM:
        return QStringLiteral("There was not enough memory to finish this.") + kept
            + QStringLiteral("close other programs and try again.");
    default:
        return QStringLiteral("The program's data file refused this, so it could not be finished.") + kept
            + QStringLiteral("try again, and if it happens again, contact support.");
    }
}

// Code and cause are handed on to the base, so the failure can still be told by its result code
// after it was wrapped. The path is also kept apart from the message, for a text that shows it on
// a line of its own.
EDataFileOpenError::EDataFileOpenError(const QString& fileName, const EDatabaseError& cause)
    : EDatabaseError(QStringLiteral("Unable to open the database file \"%1\": %2").arg(fileName, cause.Cause()),
                     cause.Code(), cause.Cause()),
      m_fileName(fileName)
{ }

QString DataFileOpenFailureText(const EDataFileOpenError& error)
{
    const QString& path = error.FileName();
    // Both are filled with clauses, without a capital or a full stop, as the sentence at the end
    // supplies the punctuation around them.
    QString why;
    QString todo;
    switch (error.PrimaryCode()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        why = QStringLiteral("it is in use by another program");
        todo = QStringLiteral("start the program again once the other program has let go of the file");
        break;
    case SQLITE_READONLY:
        why = QStringLiteral("it cannot be written (the file or its folder is read-only)");
        todo = QStringLiteral("make both writable for this user and start the program again");
        break;
    case SQLITE_FULL:
        why = QStringLiteral("the disk that holds it is full");
        todo = QStringLiteral("free some space on the disk and start the program again");
        break;
    case SQLITE_IOERR:
        why = QStringLiteral("the disk reported an error while it was read");
        todo = QStringLiteral("check the disk and start the program again");
        break;
    case SQLITE_NOMEM:
        why = QStringLiteral("there was not enough memory");
        todo = QStringLiteral("close other programs and start the program again");
        break;
    case SQLITE_CANTOPEN:
        // SQLite gives the same code for a folder in the file's place as for a file it may not
        // open, so the path itself is looked at to tell the two apart.
        why = QFileInfo(path).isDir() ? QStringLiteral("a folder stands where the file should be")
                                      : QStringLiteral("the system did not let the program open it or its folder");
        todo = QStringLiteral("check the file and its folder and start the program again");
        break;
    default:
        why = QStringLiteral("it refused the program");
        todo = QStringLiteral("start the program again, and if it happens again, contact support");
        break;
    }
    // All four texts go in with one arg call, which replaces the markers in a single pass. With
    // chained calls, a path that contains "%2" would have the reason written into it.
    return QStringLiteral(
               "The program's data file\n%1\ncould not be opened: %2. Nothing that was stored is lost; %3.\n%4")
        .arg(QDir::toNativeSeparators(path), why, todo, error.Cause());
}

} // namespace qern::orm
