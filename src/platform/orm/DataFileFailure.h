#pragma once

// What the assessor is told of a failure SQLite reported that did not find
// the data file damaged, by its result code (in use by another program, disk
// full, disk error, read-only, ...): what happened, that nothing stored was
// lost, and what to do. SQLite's own text and the statement are for the log.
//
// A failure's own text (EDatabaseError's message, which the log shows) says in
// words what failed (the operation and the table of the data file) and
// SQLite's own text; the statement itself goes to the log only as a progress
// line (`qern.debug`): a SELECT of a wide table runs to thousands of
// characters, and a person reading the log needs none of them.
//
// At the start, a data file that cannot be opened (held by another program, a
// folder in its place, the disk full) or that takes no write for good
// (read-only by its or its folder's permissions: found at the open by a page
// written and rolled back, so the start does not fail at its first save)
// raises EDatabaseOpenError (EDataFileOpenError); app/main.cpp shows its words
// (DataFileOpenFailureText) and ends with 1. A start-up tick that fails before
// any screen shows (TViewMain::Timer1Timer) says why (FailedStartMessage: the
// data file's path with a failure of the data file), waits for the answer and
// ends the program with 1: a window without a screen has no way on.

#include "platform/orm/OrmExceptions.h"

#include <QString>

namespace qern::orm {

QString DataFileFailureText(const EDatabaseError& error);

// Why it failed, as the cause alone ("the program's data file is in use by
// another program"): for what is said as the program ends, when there is
// nothing left to try again.
QString DataFileFailureCause(const EDatabaseError& error);

// The same for any failure: a failure of the data file in its words, another
// by its own message's first line (lower-case, without a full stop).
QString FailureCause(const std::exception& e);

// What the statement did, in words: "reading the table QXSettings",
// "updating the table QXSettings", "committing a transaction".
QString StatementWords(const QString& sql);

// The data file could not be opened at the start for a reason that passes
// (another program holds it, it takes no write, the disk is full, a folder
// stands in its place): the file is left as it is. The message names the file
// and SQLite's cause, and so do the words qern::ExceptionMessage gives.
class EDataFileOpenError : public EDatabaseError {
public:
    EDataFileOpenError(const QString& fileName, const EDatabaseError& cause);
    const QString& FileName() const { return m_fileName; }

private:
    QString m_fileName;
};

// What the assessor is told of a data file that could not be opened: its
// path, why in words, that nothing stored was lost, what to do, and SQLite's
// cause on a line of its own (the program ends after it).
QString DataFileOpenFailureText(const EDataFileOpenError& error);

} // namespace qern::orm
