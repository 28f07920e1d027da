#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Damage made to a data file as another writer (a failing disk, a sync tool)
// would make it; the change counter moves, so SQLite reads the pages again.
// With writeVersion the header's write version becomes one no SQLite writes
// (SQLite then takes the file as read-only); otherwise every overflow page
// holding marker is zeroed (pages a rewrite of the text freed keep it too),
// or with anyPage every page after the first that holds it (a table's rows).
// Returns the file's bytes after the change, or nothing when no page held it.
inline QByteArray DamageDataFile(const QString& fileName, bool writeVersion, const QByteArray& marker,
                                 bool anyPage = false)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite))
        return {};
    QByteArray bytes = file.readAll();
    if (writeVersion) {
        bytes[18] = char(3);
    } else {
        const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
        // An overflow page starts with the next page's number, never with a
        // b-tree page's kind byte.
        int zeroed = 0;
        for (qsizetype page = pageSize; page + pageSize <= bytes.size(); page += pageSize)
            if ((anyPage || bytes[page] == '\0') && bytes.mid(page, pageSize).contains(marker)) {
                bytes.replace(page, pageSize, QByteArray(pageSize, '\0'));
                ++zeroed;
            }
        if (zeroed == 0)
            return {};
    }
    bytes[27] = char(uchar(bytes[27]) + 1);
    file.seek(0);
    file.write(bytes);
    return bytes;
}
