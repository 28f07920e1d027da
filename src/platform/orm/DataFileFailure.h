#pragma once

// What the assessor is told of a failure SQLite reported that did not find
// the data file damaged, by its result code (in use by another program, disk
// full, disk error, read-only, ...): what happened, that nothing stored was
// lost, and what to do. SQLite's own text and the statement are for the log.

#include <QString>

namespace qern::orm {

class EDatabaseError;

QString DataFileFailureText(const EDatabaseError& error);

} // namespace qern::orm
