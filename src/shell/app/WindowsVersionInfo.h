#pragma once

// Reads a program's version resource: the four file-version numbers, the
// file flags and the string values. Every property answers 0, false or the
// empty text while no resource was read.

#include "shell/app/VersionResource.h"

#include <QString>
#include <memory>

class TWindowsVersionInfo {
public:
    // resource may be null (a program without a version resource).
    explicit TWindowsVersionInfo(const TVersionResource* resource);
    ~TWindowsVersionInfo();

    bool Init(const TVersionResource* resource);
    bool IsInitialized() const { return FIsInitialized; }

    int Major() const;
    int Minor() const;
    int Release() const;
    int Build() const;
    QString FileVersion() const;

    bool Is_Debug() const { return FlagSet(0x01); }
    bool Is_PreRelease() const { return FlagSet(0x02); }
    bool Is_Patched() const { return FlagSet(0x04); }
    bool Is_PrivateBuild() const { return FlagSet(0x08); }
    bool Is_SpecialBuild() const { return FlagSet(0x20); }

    QString Company() const { return StringValue(QStringLiteral("CompanyName")); }
    QString ProductVersion() const { return StringValue(QStringLiteral("ProductVersion")); }
    QString Comment() const { return StringValue(QStringLiteral("Comments")); }
    QString CopyRight() const { return StringValue(QStringLiteral("LegalCopyright")); }
    QString Description() const { return StringValue(QStringLiteral("FileDescription")); }
    QString InternalName() const { return StringValue(QStringLiteral("InternalName")); }
    QString OriginalFileName() const { return StringValue(QStringLiteral("OriginalFilename")); }
    QString ProductName() const { return StringValue(QStringLiteral("ProductName")); }
    QString TradeMark() const { return QString(); }

private:
    // A flag counts only when the mask also has it.
    bool FlagSet(uint32_t bit) const;
    QString StringValue(const QString& name) const;

    bool FIsInitialized = false;
    // Our copy of the resource data.
    std::unique_ptr<TVersionResource> FlpVersionData;
    TFixedFileInfo FstFixedFileInfo;
};

// The build number of the running program as decimal text; "0" when the
// program carries no build number.
QString GetRunningBuildNumber();
