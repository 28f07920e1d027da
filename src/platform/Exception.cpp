#include "platform/Exception.h"

#include "platform/Log.h"
#include "platform/orm/DataFileFailure.h"

namespace qern {

// A failure of the data file is said in words (what happened, that nothing
// stored was lost, what to do); SQLite's text and the statement go to the log.
QString ExceptionMessage(const std::exception& e)
{
    // SQLite's own text (and the statement) tells the assessor nothing: the
    // damage is said in words, SQLite's cause on a line of its own.
    // A start that cannot open the data file names it and SQLite's cause:
    // nothing else says where it is, and the program ends.
    if (auto* unopened = dynamic_cast<const orm::EDataFileOpenError*>(&e)) {
        LogWarning(unopened->Message());
        return orm::DataFileOpenFailureText(*unopened);
    }
    if (auto* database = dynamic_cast<const orm::EDatabaseError*>(&e); database && database->IsUnreadableFile())
        return orm::DamagedDataFileText() + QLatin1Char('\n') + database->Cause();
    if (auto* database = dynamic_cast<const orm::EDatabaseError*>(&e); database && database->Code() != 0) {
        LogWarning(database->Message());
        return orm::DataFileFailureText(*database);
    }
    if (auto* ours = dynamic_cast<const Exception*>(&e))
        return ours->Message();
    return QString::fromUtf8(e.what());
}

} // namespace qern
