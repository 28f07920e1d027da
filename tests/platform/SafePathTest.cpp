#include "platform/SafePath.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

using namespace qern;

TEST(SafePath, PlainNamesJoin)
{
    EXPECT_EQ(JoinPlainFileName(QStringLiteral("/data/csv"), QStringLiteral("IBF_Lamp.csv")),
              QStringLiteral("/data/csv/IBF_Lamp.csv"));
    EXPECT_EQ(JoinPlainFileName(QStringLiteral("/data/csv/"), QStringLiteral("a b.jpg")),
              QStringLiteral("/data/csv/a b.jpg"));
}

TEST(SafePath, RejectsAnythingButAPlainName)
{
    const QString bad[] = {QString(),
                           QStringLiteral("."),
                           QStringLiteral(".."),
                           QStringLiteral("../x.csv"),
                           QStringLiteral("a/b.csv"),
                           QStringLiteral("a\\b.csv"),
                           QStringLiteral("/etc/passwd"),
                           QStringLiteral("C:evil.csv"),
                           QStringLiteral("x") + QChar(0) + QStringLiteral("y")};
    for (const QString& name : bad) {
        EXPECT_FALSE(IsPlainFileName(name)) << name.toStdString();
        EXPECT_THROW(JoinPlainFileName(QStringLiteral("/data"), name), EUnsafeFileName) << name.toStdString();
    }
}
