#pragma once

// The entries of the class-type filter popup: the class identifiers of the
// open file's items, and which of them a stored filter names.

#include <QStringList>

class TIBF_File;

// The ClassIdentifier of every item of every area of the file, each once and
// sorted, both ignoring letter case (the first spelling met is kept). Items
// without a class add no entry.
QStringList ClassFilterEntries(const TIBF_File* file);

// True when the comma text filter names the entry, ignoring letter case.
bool FilterNamesEntry(const QStringList& filterItems, const QString& entry);
