#pragma once

#include <QString>

namespace qern {

// True for a plain file name: not empty, no separators, no "." or "..", no
// drive or stream prefix (':'), no NUL.
bool IsPlainFileName(const QString& name);

// Joins a name that comes from outside (server, document, index) with its
// folder. Raises EUnsafeFileName unless the name is plain and the result lies
// inside the folder.
QString JoinPlainFileName(const QString& folder, const QString& name);

} // namespace qern
