#include "platform/TextLists.h"

#include <gtest/gtest.h>

using namespace qern;

TEST(CommaText, Split)
{
    const struct {
        const char* text;
        QStringList items;
    } cases[] = {
        {"", {}},
        {"a,b,c", {"a", "b", "c"}},
        {"a b", {"a", "b"}},
        {"  a , b ", {"a", "b"}},
        {"\"a b\",c", {"a b", "c"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"unclosed", {"unclosed"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommaText(QString::fromLatin1(c.text)), c.items) << c.text;
}

TEST(CommaText, JoinQuotesWhatWouldSplit)
{
    EXPECT_EQ(JoinCommaText({"a", "b"}), QStringLiteral("a,b"));
    EXPECT_EQ(JoinCommaText({"North Wing", "x,y", "say \"hi\""}),
              QStringLiteral("\"North Wing\",\"x,y\",\"say \"\"hi\"\"\""));
    EXPECT_EQ(JoinCommaText({""}), QStringLiteral("\"\""));
    EXPECT_EQ(JoinCommaText({}), QString());
    const QStringList items{"North Wing", "x,y", "say \"hi\"", "plain"};
    EXPECT_EQ(SplitCommaText(JoinCommaText(items)), items);
}

TEST(CsvStrict, OnlyCommasSeparate)
{
    EXPECT_EQ(SplitCsvLineStrict(QStringLiteral("a b,c")), (QStringList{"a b", "c"}));
    EXPECT_EQ(SplitCsvLineStrict(QStringLiteral("x,\"1,2\",y")), (QStringList{"x", "1,2", "y"}));
    EXPECT_EQ(SplitCsvLineStrict(QStringLiteral("\"a\"\"b\",")), (QStringList{"a\"b", ""}));
    EXPECT_EQ(SplitCsvLineStrict(QString()), QStringList());
    EXPECT_EQ(SplitCsvLineStrict(QStringLiteral(",")), (QStringList{"", ""}));
}

TEST(Casing, AsciiAndFull)
{
    EXPECT_EQ(AsciiLower(QStringLiteral("ÄBC-Xy")), QStringLiteral("Äbc-xy"));
    EXPECT_EQ(FullLower(QStringLiteral("ÄBC")), QStringLiteral("äbc"));
    EXPECT_EQ(AsciiUpper(QStringLiteral("äbc")), QStringLiteral("äBC"));
}
