#include "platform/orm/DataFileFailure.h"

#include "platform/orm/OrmExceptions.h"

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

} // namespace qern::orm
