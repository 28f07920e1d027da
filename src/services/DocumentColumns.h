#pragma once

// The text columns of a file, its areas and its items that the program reads
// as JSON documents, each with the reader the program reads it with. Every
// walk that must tell whether a file reads (the guard of a walk over all
// files, the upload's check, the screens' messages) takes the set from here,
// so a document column added here is guarded and named everywhere.
//
// The lists are DocumentColumns (read through the class descriptors),
// ProgramDocumentColumns (a program's permissions, caches, logos, value lists,
// building info settings and tax expression), LenientDocumentColumns and
// DeviceDocumentColumns (a file's checklist ticks); a test records what the
// reader is asked for over every registered screen and fails on a column the
// lists lack.
//
// A stamp outside the start's rehash (a screen left, the window closed) reads
// the History and Configuration it writes first and leaves a file whose
// documents do not read as stored. A program whose document does not read
// opens its files with a message naming the part (permissions restricted to
// what was read), its caches skip it, a box that reads it (a value list, the
// building info's fuels) works without it and says so once
// (TellUnreadableDocument), and a synchronization leaves out its logos and
// names them at the end.

#include <QString>
#include <functional>
#include <vector>

namespace qern::rtti {
struct ClassInfo;
}

namespace qern::services {

struct TDocumentColumn {
    const qern::rtti::ClassInfo* owner; // TIBF_File, TIBF_Area, TIBF_AreaItem or TIBF_Program
    QString column; // the stored column, e.g. "History"
    QString words; // how the assessor calls it: "measures", "History"
    // Reads the stored text as the program does; raises when it does not read.
    std::function<void(const QString&)> read;
};

// In the order they are checked: the file's own, then an area's, then an item's.
const std::vector<TDocumentColumn>& DocumentColumns();
// A program's documents (owner TIBF_Program): one that does not read is the
// program's fault; its files open with a message naming the part, and the
// next synchronization brings the program again.
const std::vector<TDocumentColumn>& ProgramDocumentColumns();
// An item's columns read as a document where they hold one, whose failure
// leaves out only that part: the expression sets it carries from the catalog
// (SExpressions1 to SExpressions10: one that does not read counts as empty)
// and its additional note (one that is no document is a plain note). The
// file reads and goes up as it is.
const std::vector<TDocumentColumn>& LenientDocumentColumns();
// The device's own documents (owner a settings row): one that does not read
// is said where it is shown and starts afresh there; no file is touched.
const std::vector<TDocumentColumn>& DeviceDocumentColumns();

} // namespace qern::services
