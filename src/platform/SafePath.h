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

// The real path of a file that may be read or replaced on an outside request:
// the name is plain and, with every link resolved, names a regular file
// directly in the folder's real path. Empty otherwise (a link that leads
// elsewhere, a folder, a missing file).
QString RegularFileInFolder(const QString& folder, const QString& name);

} // namespace qern
