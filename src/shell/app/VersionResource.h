#pragma once

// The version resource of a program file: the fixed part (thirteen double
// words, in the order the resource stores them) and the string table, whose
// values are looked up under "\StringFileInfo\<language><code page>\<name>".
// Linux programs carry no such resource; ours is written by the build system
// (RunningVersionResource), tests build their own.

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>

struct TFixedFileInfo {
    uint32_t dwSignature = 0xFEEF04BD;
    uint32_t dwStrucVersion = 0x00010000;
    uint32_t dwFileVersionMS = 0;
    uint32_t dwFileVersionLS = 0;
    uint32_t dwProductVersionMS = 0;
    uint32_t dwProductVersionLS = 0;
    uint32_t dwFileFlagsMask = 0;
    uint32_t dwFileFlags = 0;
    uint32_t dwFileOS = 0;
    uint32_t dwFileType = 0;
    uint32_t dwFileSubtype = 0;
    uint32_t dwFileDateMS = 0;
    uint32_t dwFileDateLS = 0;
};

struct TVersionResource {
    TFixedFileInfo fixedInfo;
    // "\VarFileInfo\Translation": language in the low 16 bits, code page in the high.
    QList<uint32_t> translations;
    // Full query path -> value, e.g. "\StringFileInfo\040904B0\CompanyName".
    QHash<QString, QString> strings;

    // Packs four version numbers into the two double words.
    static void SetFileVersion(TFixedFileInfo& info, uint16_t major, uint16_t minor, uint16_t release, uint16_t build);
};

// The resource of the running program, as this build was stamped.
const TVersionResource& RunningVersionResource();
