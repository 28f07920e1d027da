/*
 * Keeps a private copy of a version resource and answers queries from it. Init fills the copy and
 * sets the initialized flag, which the getters test before they touch the data; the numbers are
 * unpacked from the fixed part, the texts looked up under the first translation.
 */
#include "shell/app/WindowsVersionInfo.h"

TWindowsVersionInfo::TWindowsVersionInfo(const TVersionResource* resource) { Init(resource); }

TWindowsVersionInfo::~TWindowsVersionInfo() = default;

bool TWindowsVersionInfo::Init(const TVersionResource* resource)
{
    // The old state is dropped first, so a repeated Init with null leaves an empty object and not
    // the previous program's data.
    FIsInitialized = false;
    FlpVersionData.reset();
    FstFixedFileInfo = TFixedFileInfo();
    if (!resource)
        return false;
    try {
        FlpVersionData = std::make_unique<TVersionResource>(*resource);
        FstFixedFileInfo = FlpVersionData->fixedInfo;
        // Set only after both copies succeeded; a failed allocation ends in the handler with
        // everything empty again.
        FIsInitialized = true;
    } catch (...) {
        FlpVersionData.reset();
        FstFixedFileInfo = TFixedFileInfo();
        return false;
    }
    return true;
}

int TWindowsVersionInfo::Major() const { return FIsInitialized ? int(FstFixedFileInfo.dwFileVersionMS >> 16) : 0; }

int TWindowsVersionInfo::Minor() const { return FIsInitialized ? int(FstFixedFileInfo.dwFileVersionMS & 0xFFFF) : 0; }

int TWindowsVersionInfo::Release() const { return FIsInitialized ? int(FstFixedFileInfo.dwFileVersionLS >> 16) : 0; }

int TWindowsVersionInfo::Build() const { return FIsInitialized ? int(FstFixedFileInfo.dwFileVersionLS & 0xFFFF) : 0; }

QString TWindowsVersionInfo::FileVersion() const
{
    if (!FIsInitialized)
        return QString();
    return QStringLiteral("%1.%2.%3.%4").arg(Major()).arg(Minor()).arg(Release()).arg(Build());
}

bool TWindowsVersionInfo::FlagSet(uint32_t bit) const
{
    return FIsInitialized && (FstFixedFileInfo.dwFileFlags & FstFixedFileInfo.dwFileFlagsMask & bit) != 0;
}

QString TWindowsVersionInfo::StringValue(const QString& name) const
{
    if (!FIsInitialized || FlpVersionData->translations.isEmpty())
        return QString();
    const uint32_t translation = FlpVersionData->translations.first();
    // Language first, then code page, each padded to four digits: 0x04B00409 gives "040904B0". The
    // upper case matters because the hash keys are compared case-sensitively.
    const QString block = QStringLiteral("%1%2")
                              .arg(translation & 0xFFFF, 4, 16, QLatin1Char('0'))
                              .arg(translation >> 16, 4, 16, QLatin1Char('0'))
                              .toUpper();
    // A name that the resource does not hold yields the empty text.
    return FlpVersionData->strings.value(QStringLiteral("\\StringFileInfo\\") + block + QLatin1Char('\\') + name);
}

QString GetRunningBuildNumber()
{
    const TWindowsVersionInfo info(&RunningVersionResource());
    return QString::number(info.Build());
}
