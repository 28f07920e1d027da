#include "platform/orm/TextPool.h"

#include <gtest/gtest.h>

using qern::orm::TTextPool;

// Every text comes back as it was read; short repeated ones share storage,
// whatever else passed through the pool in between.
TEST(OrmTextPool, TextsComeBackAsReadAndRepeatedOnesShareStorage)
{
    TTextPool pool;
    const QByteArray identifier = "LIGHTING_FIXTURE_12";
    const QString first = pool.Text(identifier);
    for (int i = 0; i < 5000; ++i) { // fills every bucket many times over
        const QByteArray other = "value " + QByteArray::number(i);
        ASSERT_EQ(pool.Text(other), QString::fromUtf8(other));
    }
    const QString again = pool.Text(identifier);
    EXPECT_EQ(again, "LIGHTING_FIXTURE_12");
    const QString third = pool.Text(identifier);
    EXPECT_EQ(third.constData(), again.constData()) << "a repeated text is shared";

    const struct {
        QByteArray utf8;
        QString expected;
    } cases[] = {
        {"", QString()},
        {"ä ✓ Größe", QStringLiteral("ä ✓ Größe")},
        {QByteArray(200, 'x'), QString(200, QLatin1Char('x'))}, // long: not kept, still right
        {"ab", QStringLiteral("ab")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pool.Text(c.utf8), c.expected);
        EXPECT_EQ(pool.Text(c.utf8), c.expected) << "read a second time";
    }
    // The same units as another text in other bytes: never confused.
    EXPECT_EQ(pool.Text("\xC3\xA4"), QStringLiteral("ä"));
    EXPECT_EQ(pool.Text("a\xCC\x88"), QString::fromUtf8("a\xCC\x88"));
}
