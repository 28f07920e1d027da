/*
 * Writes the entries to an archive in a temporary folder through libzip and returns the bytes of
 * that file; the folder is removed when the function returns.
 */
#pragma once

// Builds ZIP archives in memory with libzip for the catalog tests.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <zip.h>

struct ZipEntry {
    QString name;
    QByteArray data;
    // For a link, data holds the target path.
    bool link = false;
    bool encrypted = false;
};

// Returns the archive's bytes (empty when libzip refused an option).
inline QByteArray MakeZip(const QList<ZipEntry>& entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.zip");
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return {};
    QList<QByteArray> keep; // libzip reads the buffers at close
    for (const ZipEntry& e : entries) {
        keep << e.data;
        zip_source_t* source = zip_source_buffer(zip, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        const zip_int64_t index = zip_file_add(zip, e.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // libzip owns source once the add has succeeded, so after a failure it is freed here.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return {};
        }
        // The Unix file mode sits in the upper 16 bits: (0xA000 | 0x1FF) << 16 is 0xA1FF0000, a
        // symbolic link.
        if (e.link)
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
        if (e.encrypted && zip_file_set_encryption(zip, zip_uint64_t(index), ZIP_EM_AES_256, "pw") != 0) {
            zip_discard(zip);
            return {};
        }
    }
    if (zip_close(zip) != 0)
        return {};
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
