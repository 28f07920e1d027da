#pragma once

// Unpacking of the catalog archive. Every entry is checked before anything is
// written: each path segment must be a plain file name, no link, no
// encryption, entry count and unpacked size within the limits. Only then is
// the archive extracted, into a folder the caller swaps in.

#include <QString>

struct TCatalogArchiveLimits {
    qint64 MaxEntries = 200000;
    qint64 MaxUnpackedBytes = qint64(4) * 1024 * 1024 * 1024;
};

// Checks the archive and extracts it into targetFolder (created when
// missing; subfolders kept). Raises EUnsafeFileName "Unsafe entry in catalog
// archive: <name>" for a bad entry, EInOutError "Catalog archive exceeds its
// limits" over a limit, EInOutError for an archive that cannot be read.
void ExtractCatalogArchive(const QString& archivePath, const QString& targetFolder,
                           const TCatalogArchiveLimits& limits = {});

// The limits the catalog download applies; tests lower them.
TCatalogArchiveLimits& CatalogArchiveLimits();

// Downloads nothing: replaces "<data folder>/CSV" and "<data folder>/csv.zip"
// with a checked archive that was saved at downloadedArchive. The old catalog
// stays untouched when anything fails before the swap.
void InstallCatalogArchive(const QString& downloadedArchive, const QString& stagingFolder);
