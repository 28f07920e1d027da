#include "platform/orm/DataFileFailure.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace qern::orm {

QString DataFileFailureText(const EDatabaseError& error)
{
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

EDataFileOpenError::EDataFileOpenError(const QString& fileName, const EDatabaseError& cause)
    : EDatabaseError(QStringLiteral("Unable to open the database file \"%1\": %2").arg(fileName, cause.Cause()),
                     cause.Code(), cause.Cause()),
      m_fileName(fileName)
{ }

QString DataFileOpenFailureText(const EDataFileOpenError& error)
{
    const QString& path = error.FileName();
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
        why = QFileInfo(path).isDir() ? QStringLiteral("a folder stands where the file should be")
                                      : QStringLiteral("the system did not let the program open it or its folder");
        todo = QStringLiteral("check the file and its folder and start the program again");
        break;
    default:
        why = QStringLiteral("it refused the program");
        todo = QStringLiteral("start the program again, and if it happens again, contact support");
        break;
    }
    return QStringLiteral(
               "The program's data file\n%1\ncould not be opened: %2. Nothing that was stored is lost; %3.\n%4")
        .arg(QDir::toNativeSeparators(path), why, todo, error.Cause());
}

} // namespace qern::orm
