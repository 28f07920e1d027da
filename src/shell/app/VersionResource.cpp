/*
 * Builds the running program's version resource in memory from the build's version macros, once,
 * on the first request; later callers share the same constant object.
 */
#include "shell/app/VersionResource.h"

#include "shell/app/ProgramVersion.h"

void TVersionResource::SetFileVersion(TFixedFileInfo& info, uint16_t major, uint16_t minor, uint16_t release,
                                      uint16_t build)
{
    info.dwFileVersionMS = (uint32_t(major) << 16) | minor;
    info.dwFileVersionLS = (uint32_t(release) << 16) | build;
    info.dwProductVersionMS = info.dwFileVersionMS;
    info.dwProductVersionLS = info.dwFileVersionLS;
}

const TVersionResource& RunningVersionResource()
{
    static const TVersionResource resource = [] {
        TVersionResource r;
        TVersionResource::SetFileVersion(r.fixedInfo, QERN_FILE_VERSION_MAJOR, QERN_FILE_VERSION_MINOR,
                                         QERN_FILE_VERSION_RELEASE, QERN_FILE_VERSION_BUILD);
        // The mask declares the six low flag bits valid; dwFileFlags itself stays 0, so every flag
        // reads as not set.
        r.fixedInfo.dwFileFlagsMask = 0x3F;
        // US English, Unicode.
        r.translations.append(0x04B00409);
        // Must spell the translation above as language, then code page, in upper-case hex:
        // 0x04B00409 becomes 040904B0. If the two differ, lookups of the strings find nothing.
        const QString prefix = QStringLiteral("\\StringFileInfo\\040904B0\\");
        const QString version = QStringLiteral("%1.%2.%3.%4")
                                    .arg(QERN_FILE_VERSION_MAJOR)
                                    .arg(QERN_FILE_VERSION_MINOR)
                                    .arg(QERN_FILE_VERSION_RELEASE)
                                    .arg(QERN_FILE_VERSION_BUILD);
        r.strings.insert(prefix + QStringLiteral("ProductName"), QStringLiteral("QERN"));
        r.strings.insert(prefix + QStringLiteral("FileDescription"), QStringLiteral("QERN field assessment"));
        r.strings.insert(prefix + QStringLiteral("InternalName"), QStringLiteral("qern"));
        r.strings.insert(prefix + QStringLiteral("OriginalFilename"), QStringLiteral("qern"));
        r.strings.insert(prefix + QStringLiteral("ProductVersion"), version);
        return r;
    }();
    return resource;
}
