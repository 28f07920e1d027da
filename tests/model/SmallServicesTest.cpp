/*
 * Checks small helpers against exact texts, paths and exception types: a meter of named timings, a
 * tolerance test, the build label and the data folders. The timing test drives a replaced clock by
 * hand, so its figures do not depend on real elapsed time. The folder tests hold a TempDocuments
 * while they run and expect the paths to lie under it.
 */
#include "TempDocuments.h"
#include "ThrownMessage.h"
#include "model/BuildInfo.h"
#include "model/DataFolders.h"
#include "model/ModelReflection.h"
#include "model/PerformanceMeter.h"
#include "model/QuendraMobileTypes.h"
#include "platform/Clock.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// A clock the test moves by hand.
struct ManualClock {
    // Time is counted in days: AdvanceMs(5000) adds 5000 / 86400000, about 0.000058.
    double now = 45000.0;
    ManualClock()
    {
        // The installed clock captures this object, so the destructor must replace it before the
        // captured pointer dangles.
        qern::SetClock([this] { return now; });
    }
    ~ManualClock() { qern::SetClock({}); }
    void AdvanceMs(double ms) { now += ms / 86400000.0; }
};
} // namespace

TEST(PerformanceMeter, CountsFromTheLastStart)
{
    ManualClock clock;
    TPerfomanceMeter meter;
    meter.Start(QStringLiteral("x"));
    clock.AdvanceMs(5000);
    // Starting a running name again discards the first 5000 ms: the result shows 1.5 seconds and
    // one call, not 6.5 seconds.
    meter.Start(QStringLiteral("x"));
    clock.AdvanceMs(1500);
    meter.Stop(QStringLiteral("x"));
    meter.Start(QStringLiteral("never stopped"));
    QStringList lines;
    meter.GetResults(lines);
    EXPECT_EQ(lines, (QStringList{"x: 00:01.500, Calls: 1, Avg: 1.5000", "never stopped: not called"}));
    meter.Clear();
    // The list still holds the two earlier lines here, so it ends up empty only if GetResults
    // replaces its content instead of appending.
    meter.GetResults(lines);
    EXPECT_TRUE(lines.isEmpty());
}

TEST(PerformanceMeter, StopWithoutStartRaises)
{
    TPerfomanceMeter meter;
    EXPECT_EQ(ThrownMessage([&] { meter.Stop(QStringLiteral("JsonDeserializer")); }),
              QStringLiteral("TPerfomanceMeter: was not started with name JsonDeserializer"));
}

TEST(SmallServices, ToleranceAndBuildLabel)
{
    // Both bounds are included: 9.5 and 10.5 differ from 10 by exactly 0.5, while 9.49 differs by
    // 0.51 and falls outside.
    EXPECT_TRUE(IsWithinTolerance(9.5, 10, 0.5));
    EXPECT_TRUE(IsWithinTolerance(10.5, 10, 0.5));
    EXPECT_FALSE(IsWithinTolerance(9.49, 10, 0.5));
    EXPECT_EQ(BuildLabelOf(QStringLiteral("1234")), QStringLiteral("Build: 1234"));
    // A dotted version contributes just its last part, a plain number is taken whole, and an empty
    // text gives a word instead of a number.
    EXPECT_EQ(BuildLabelOf(QStringLiteral("1.0.0.77")), QStringLiteral("Build: 77"));
    EXPECT_EQ(BuildLabelOf(QString()), QStringLiteral("Build: Undetermined"));
    // The running build's label: its number, and 0 for a build without one.
    const QString number = QStringLiteral(QERN_BUILD_NUMBER);
    EXPECT_EQ(GetBuildLabel(), QStringLiteral("Build: ") + (number.isEmpty() ? QStringLiteral("0") : number));
}

TEST(DataFolders, CreatedUnderTheDocumentsFolderOnDemand)
{
    TempDocuments docs;
    const QString csv = GetCSVFolder();
    EXPECT_EQ(csv, docs.Path() + QStringLiteral("/QERN/CSV"));
    EXPECT_TRUE(QFileInfo(docs.Path() + QStringLiteral("/QERN")).isDir());
    // The folder exists by now, so a repeated call must accept it and return the same path.
    EXPECT_EQ(GetCSVFolder(), csv);
    EXPECT_EQ(GetPhotosFolder(), GetDataFolder() + QStringLiteral("/Photos"));
    EXPECT_EQ(GetLogosFolder(), docs.Path() + QStringLiteral("/QERN/LOGOS"));
    EXPECT_EQ(GetHTMLTempFolder(), docs.Path() + QStringLiteral("/QERN/HTMLTemp"));
}

TEST(DataFolders, CsvPathTakesOnlyPlainNames)
{
    TempDocuments docs;
    EXPECT_EQ(GetCSVFilePath(QStringLiteral("IBF_Lamp")), docs.Path() + QStringLiteral("/QERN/CSV/IBF_Lamp.csv"));
    // A name with a separator is refused even when it would stay below the CSV folder, as sub/x
    // would.
    EXPECT_THROW(GetCSVFilePath(QStringLiteral("../../etc/passwd")), qern::EUnsafeFileName);
    EXPECT_THROW(GetCSVFilePath(QStringLiteral("sub/x")), qern::EUnsafeFileName);
}

TEST(DataFolders, UncreatableFolderRaises)
{
    TempDocuments docs;
    QFile blocker(docs.Path() + QStringLiteral("/QERN"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    EXPECT_THROW(GetCSVFolder(), qern::EInOutError);
}
