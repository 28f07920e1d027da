/*
 * Turns a downloaded zip into the installed catalog in two stages. CheckEntries first walks the
 * archive's whole directory and builds a list; ExtractEntry then works from that list, so a bad
 * last entry stops the run before the first file is written. InstallCatalogArchive unpacks into
 * the staging folder and only then swaps by renames, undoing the earlier ones when a later one
 * fails. Failures leave as exceptions, and a partly unpacked staging folder stays behind.
 */
#include "sync/CatalogArchive.h"

#include "model/DataFolders.h"
#include "platform/Exception.h"
#include "platform/SafePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

using qern::EInOutError;
using qern::EUnsafeFileName;

namespace {

class ZipArchive {
public:
    explicit ZipArchive(const QString& path)
    {
        int error = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!m_zip) {
            zip_error_t ze;
            zip_error_init_with_code(&ze, error);
            const QString text = QString::fromUtf8(zip_error_strerror(&ze));
            zip_error_fini(&ze);
            throw EInOutError(QStringLiteral("Catalog archive cannot be read: ") + text);
        }
    }
    ~ZipArchive()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    zip_t* get() const { return m_zip; }

private:
    zip_t* m_zip = nullptr;
};

// Made only by CheckEntries. The index, not the name, opens the entry later, so what is read is
// the very entry that was checked even if two share a name.
struct Entry {
    zip_uint64_t index;
    QStringList segments; // the checked path inside the archive
    bool isFolder;
    zip_uint64_t size;
};

[[noreturn]] void Unsafe(const QString& name)
{
    throw EUnsafeFileName(QStringLiteral("Unsafe entry in catalog archive: ") + name);
}

[[noreturn]] void OverLimits() { throw EInOutError(QStringLiteral("Catalog archive exceeds its limits")); }

std::vector<Entry> CheckEntries(zip_t* zip, const TCatalogArchiveLimits& limits)
{
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0)
        throw EInOutError(QStringLiteral("Catalog archive cannot be read"));
    if (count > limits.MaxEntries)
        OverLimits();
    std::vector<Entry> entries;
    entries.reserve(size_t(count));
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            throw EInOutError(QStringLiteral("Catalog archive cannot be read"));
        const QString name = QString::fromUtf8(st.name);
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            Unsafe(name);
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip, zip_uint64_t(i), 0, &opsys, &attributes) == 0
            && opsys == ZIP_OPSYS_UNIX) {
            // Unix archivers keep the file mode in the upper 16 bits: attributes 0xA1FF0000 give
            // 0xA1FF, octal 120777, a symbolic link. For other systems these bits mean something
            // else, so they are not read.
            const mode_t mode = mode_t(attributes >> 16);
            if (S_ISLNK(mode))
                Unsafe(name);
        }
        QString path = name;
        const bool isFolder = path.endsWith(QLatin1Char('/'));
        if (isFolder)
            path.chop(1);
        // Both separators split: a backslash is a separator on some systems.
        const QStringList segments = path.split(QRegularExpression(QStringLiteral("[/\\\\]")));
        for (const QString& segment : segments)
            if (!qern::IsPlainFileName(segment))
                Unsafe(name);
        if (!isFolder) {
            if (!(st.valid & ZIP_STAT_SIZE))
                throw EInOutError(QStringLiteral("Catalog archive cannot be read"));
            // With the default limit of 4 GiB, the first of two 3 GiB entries passes and the
            // second fails at a total of 6 GiB. The test on st.size alone catches a size of 2^63
            // or more, which turns negative as qint64 and would lower the total.
            total += qint64(st.size);
            if (total > limits.MaxUnpackedBytes || st.size > zip_uint64_t(limits.MaxUnpackedBytes))
                OverLimits();
        }
        entries.push_back(Entry{zip_uint64_t(i), segments, isFolder, isFolder ? 0 : st.size});
    }
    return entries;
}

QString EntryPath(const QString& root, const QStringList& segments)
{
    QString path = root;
    for (const QString& segment : segments)
        path = qern::JoinPlainFileName(path, segment);
    return path;
}

// written runs on across all entries of one archive, so the caller starts it at 0 once. Every
// throw while source is open must close it by hand, since no destructor does; out closes itself.
void ExtractEntry(zip_t* zip, const Entry& entry, const QString& target, qint64& written,
                  const TCatalogArchiveLimits& limits)
{
    QFileInfo info(target);
    if (!QDir().mkpath(info.absolutePath()))
        throw EInOutError(QStringLiteral("Cannot create folder ") + info.absolutePath());
    zip_file_t* source = zip_fopen_index(zip, entry.index, 0);
    if (!source)
        throw EInOutError(QStringLiteral("Catalog archive is damaged"));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        zip_fclose(source);
        throw EInOutError(QStringLiteral("Cannot write ") + target);
    }
    std::vector<char> buffer(1 << 20);
    qint64 entryBytes = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(source, buffer.data(), buffer.size());
        if (n < 0) {
            zip_fclose(source);
            throw EInOutError(QStringLiteral("Catalog archive is damaged"));
        }
        if (n == 0)
            break;
        entryBytes += n;
        written += n;
        // The stored sizes were checked; the data must not exceed them either.
        if (entryBytes > qint64(entry.size) || written > limits.MaxUnpackedBytes) {
            zip_fclose(source);
            OverLimits();
        }
        if (out.write(buffer.data(), n) != n) {
            zip_fclose(source);
            throw EInOutError(QStringLiteral("Cannot write ") + target);
        }
    }
    if (zip_fclose(source) != 0)
        throw EInOutError(QStringLiteral("Catalog archive is damaged"));
    // QFile buffers, and its destructor reports nothing, so a full disk could go unseen without
    // this flush.
    if (!out.flush())
        throw EInOutError(QStringLiteral("Cannot write ") + target);
}

} // namespace

// One set for the whole process, handed out by reference: a change holds for every later
// InstallCatalogArchive. ExtractCatalogArchive called without limits uses the built-in defaults
// instead.
TCatalogArchiveLimits& CatalogArchiveLimits()
{
    static TCatalogArchiveLimits limits;
    return limits;
}

void ExtractCatalogArchive(const QString& archivePath, const QString& targetFolder, const TCatalogArchiveLimits& limits)
{
    ZipArchive archive(archivePath);
    const std::vector<Entry> entries = CheckEntries(archive.get(), limits);
    if (!QDir().mkpath(targetFolder))
        throw EInOutError(QStringLiteral("Cannot create folder ") + targetFolder);
    qint64 written = 0;
    for (const Entry& entry : entries) {
        const QString target = EntryPath(targetFolder, entry.segments);
        if (entry.isFolder) {
            if (!QDir().mkpath(target))
                throw EInOutError(QStringLiteral("Cannot create folder ") + target);
            continue;
        }
        ExtractEntry(archive.get(), entry, target, written, limits);
    }
}

// stagingFolder must hold no CSV.old or csv.zip.old, because these renames do not overwrite, and
// must lie on the data folder's file system, since a folder cannot be renamed across two. On
// success the old catalog is left there and downloadedArchive is gone from its path.
void InstallCatalogArchive(const QString& downloadedArchive, const QString& stagingFolder)
{
    const QString newCsv = stagingFolder + QStringLiteral("/CSV");
    ExtractCatalogArchive(downloadedArchive, newCsv, CatalogArchiveLimits());

    const QString dataFolder = GetDataFolder();
    const QString csvFolder = dataFolder + QStringLiteral("/CSV");
    const QString zipFile = dataFolder + QStringLiteral("/csv.zip");
    const QString oldCsv = stagingFolder + QStringLiteral("/CSV.old");
    const QString oldZip = stagingFolder + QStringLiteral("/csv.zip.old");
    QDir dir;

    const bool hadZip = QFile::exists(zipFile);
    if (hadZip && !dir.rename(zipFile, oldZip))
        throw EInOutError(QStringLiteral("Cannot replace ") + zipFile);
    if (!dir.rename(downloadedArchive, zipFile)) {
        if (hadZip)
            dir.rename(oldZip, zipFile);
        throw EInOutError(QStringLiteral("Cannot replace ") + zipFile);
    }
    const bool hadCsv = QFileInfo::exists(csvFolder);
    if ((hadCsv && !dir.rename(csvFolder, oldCsv)) || !dir.rename(newCsv, csvFolder)) {
        // The folder is missing only if its own move succeeded and the second rename failed; if
        // the first failed, it still stands and needs no move back.
        if (hadCsv && !QFileInfo::exists(csvFolder))
            dir.rename(oldCsv, csvFolder);
        // zipFile is now the downloaded archive; it is deleted to free the name for the old one,
        // so another try needs the archive saved again.
        QFile::remove(zipFile);
        if (hadZip)
            dir.rename(oldZip, zipFile);
        throw EInOutError(QStringLiteral("Cannot replace ") + csvFolder);
    }
}
