/*
 * Checks how a version resource held in memory is turned into numbers, flags and strings, that a
 * missing resource gives zeros and empty texts, and that the running build's number and label
 * agree with the stamped build number.
 */
#include "model/BuildInfo.h"
#include "model/QuendraMobileTypes.h"
#include "shell/app/WindowsVersionInfo.h"

#include <gtest/gtest.h>

TEST(WindowsVersionInfo, ReadsVersionFlagsAndStrings)
{
    TVersionResource resource;
    TVersionResource::SetFileVersion(resource.fixedInfo, 2, 5, 0, 1432);
    // Debug and patched are flagged, but only debug is in the mask.
    resource.fixedInfo.dwFileFlags = 0x01 | 0x04;
    resource.fixedInfo.dwFileFlagsMask = 0x01 | 0x02;
    // The low word 0407 comes first in the string key and the high word 04E4 second, hence
    // 040704E4 below.
    resource.translations = {0x04E40407};
    resource.strings.insert(QStringLiteral("\\StringFileInfo\\040704E4\\CompanyName"), QStringLiteral("Acme"));

    const TWindowsVersionInfo info(&resource);
    EXPECT_EQ(info.Build(), 1432);
    EXPECT_EQ(info.Major(), 2);
    EXPECT_EQ(info.Minor(), 5);
    EXPECT_EQ(info.FileVersion(), QStringLiteral("2.5.0.1432"));
    EXPECT_EQ(BuildLabelOf(info.FileVersion()), QStringLiteral("Build: 1432"));
    // Flags 0x05 masked with 0x03 leave 0x01, so debug alone remains.
    EXPECT_TRUE(info.Is_Debug());
    EXPECT_FALSE(info.Is_Patched());
    EXPECT_FALSE(info.Is_PreRelease());
    EXPECT_EQ(info.Company(), QStringLiteral("Acme"));
    EXPECT_EQ(info.ProductName(), QString());

    const TWindowsVersionInfo none(nullptr);
    EXPECT_FALSE(none.IsInitialized());
    EXPECT_EQ(none.Build(), 0);
    EXPECT_EQ(none.FileVersion(), QString());
    EXPECT_EQ(none.Company(), QString());
}

TEST(WindowsVersionInfo, RunningBuildNumberMatchesTheLabel)
{
    const QString stamped = QStringLiteral(QERN_BUILD_NUMBER);
    // A build without a stamp goes by 0, in the number and in the label.
    const QString expected = stamped.isEmpty() ? QStringLiteral("0") : stamped;
    EXPECT_EQ(GetRunningBuildNumber(), expected);
    EXPECT_EQ(GetBuildLabel(), QStringLiteral("Build: ") + expected);
}
