#include "platform/TextFormats.h"
#include "platform/Exception.h"
#include "platform/TypedNumbers.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace qern;

TEST(FloatToStr, GeneralFormatTable)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {5, "5"},
        {-5, "-5"},
        {0.1, "0.1"},
        {double(0.1f), "0.100000001490116"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {123.456, "123.456"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {0.00001, "0.00001"},
        {0.000015, "0.000015"},
        {1.5e-7, "1.5E-7"},
        {1e-6, "1E-6"},
        {-2.5e-10, "-2.5E-10"},
        {100, "100"},
        {1e14, "100000000000000"},
        {0.06, "0.06"},
        // Rounding edges: the 15th digit carries into the exponent or the point.
        {0.1 + 0.2, "0.3"},
        {9.9999999999999995, "10"},
        {0.99999999999999994, "1"},
        {999999999999999.5, "1E15"},
        {99999999999999.95, "100000000000000"},
        {9.999999999999996e-06, "0.00001"},
        {5e-324, "4.94065645841247E-324"},
        {2.2250738585072014e-308, "2.2250738585072E-308"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {-std::numeric_limits<double>::max(), "-1.79769313486232E308"},
        {-0.0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), QString::fromLatin1(c.text)) << c.text;
}

// What a box shows of a stored number reads back as that number exactly,
// in plain decimals: no cut at 15 digits, no exponent.
TEST(ExactFloatText, ReadsBackAsTheSameNumberWithoutAnExponent)
{
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c :
         {Case{2.6565, "2.6565"}, Case{123.12345678901235, "123.12345678901235"}, Case{1e-6, "0.000001"},
          Case{1e15, "1000000000000000"}, Case{-3, "-3"}, Case{0.1, "0.1"}, Case{-0.0, "0"}, Case{1240, "1240"}})
        EXPECT_EQ(ExactFloatText(c.value), QString::fromLatin1(c.text)) << c.text;
    std::mt19937_64 random(114);
    for (int i = 0; i < 2000; ++i) {
        const double value = std::ldexp(double(random() % (1ull << 53)), int(random() % 200) - 150);
        const QString text = ExactFloatText(value);
        EXPECT_FALSE(text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_EQ(StrToFloat(text), value) << text.toStdString();
    }
}

TEST(FloatToStr, ParsesBackAndRejectsJunk)
{
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("1.5E-7"), v));
    EXPECT_DOUBLE_EQ(v, 1.5e-7);
    EXPECT_TRUE(TryStrToFloat(QStringLiteral(" 12.25 "), v));
    EXPECT_DOUBLE_EQ(v, 12.25);
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("12,25"), v));
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("1,000"), v));
    EXPECT_FALSE(TryStrToFloat(QString(), v));
    EXPECT_THROW(StrToFloat(QStringLiteral("abc")), EConvertError);
}

TEST(FloatToStr, TypedNumbersAreFiniteWhileStoredFormsKeepTheirs)
{
    for (const char* text : {"nan", "NAN", "inf", "INF", "-inf", "-INF", "1e999", "-1e999"}) {
        SCOPED_TRACE(text);
        double typed = 7;
        EXPECT_FALSE(TryStrToFiniteFloat(QString::fromLatin1(text), typed));
        EXPECT_EQ(typed, 7); // unchanged
    }
    double stored = 0;
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("NAN"), stored));
    EXPECT_TRUE(std::isnan(stored));
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("-INF"), stored));
    EXPECT_EQ(stored, -INFINITY);
    double typed = 0;
    EXPECT_TRUE(TryStrToFiniteFloat(QStringLiteral(" 1.5E3 "), typed));
    EXPECT_EQ(typed, 1500);
}

TEST(CurrToStr, AtMostFourDecimals)
{
    EXPECT_EQ(CurrToStr(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(CurrToStr(2), QStringLiteral("2"));
    EXPECT_EQ(CurrToStr(1.23456), QStringLiteral("1.2346"));
}

TEST(Booleans, BothForms)
{
    EXPECT_EQ(BoolToStr(true), QStringLiteral("-1"));
    EXPECT_EQ(BoolToStr(false), QStringLiteral("0"));
    EXPECT_EQ(BoolToText(true), QStringLiteral("true"));
    bool b = false;
    for (const char* t : {"-1", "1", "TRUE", "true", "True"}) {
        EXPECT_TRUE(TryStrToBool(QString::fromLatin1(t), b)) << t;
        EXPECT_TRUE(b) << t;
    }
    for (const char* t : {"0", "false", "FALSE"}) {
        EXPECT_TRUE(TryStrToBool(QString::fromLatin1(t), b)) << t;
        EXPECT_FALSE(b) << t;
    }
    EXPECT_FALSE(TryStrToBool(QStringLiteral("yes"), b));
}

TEST(Dates, DaysSince18991230)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2020, 1, 1), 43831.0);
    DateTimeParts p;
    p.year = 2020;
    p.month = 1;
    p.day = 1;
    p.hour = 12;
    EXPECT_EQ(EncodeDateTime(p), 43831.5);
    const DateTimeParts d = DecodeDateTime(43831.75);
    EXPECT_EQ(d.year, 2020);
    EXPECT_EQ(d.hour, 18);
    EXPECT_THROW(EncodeDate(2021, 2, 30), EConvertError);
}

TEST(Dates, TextForms)
{
    DateTimeParts p;
    p.year = 2024;
    p.month = 3;
    p.day = 5;
    p.hour = 7;
    p.minute = 8;
    p.second = 9;
    p.msec = 45;
    const double v = EncodeDateTime(p);
    EXPECT_EQ(FormatDateTimeFull(v), QStringLiteral("2024-03-05 07:08:09.045"));
    EXPECT_EQ(FormatDateTimeISO(v), QStringLiteral("2024-03-05T07:08:09.045Z"));
    EXPECT_EQ(FormatDateTimeISO(0), QStringLiteral("1899-12-30T00:00:00.000Z"));
    EXPECT_EQ(ParseDateTimeISO(QStringLiteral("2024-03-05T07:08:09.045Z")).value(), v);
    EXPECT_FALSE(ParseDateTimeISO(QStringLiteral("yesterday")).has_value());

    // The entity JSON date rule looks at the value only.
    EXPECT_EQ(FormatDateTimeRule(0), QString());
    EXPECT_EQ(FormatDateTimeRule(EncodeDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
    EXPECT_EQ(FormatDateTimeRule(0.25), QStringLiteral("06:00:00.000"));
    EXPECT_EQ(FormatDateTimeRule(v), QStringLiteral("2024-03-05 07:08:09.045"));
    for (double value : {0.0, EncodeDate(2024, 3, 5), 0.25, v})
        EXPECT_EQ(ParseDateTimeRule(FormatDateTimeRule(value)).value(), value);
    EXPECT_DOUBLE_EQ(ParseDateTimeRule(QStringLiteral("2024-03-05 1:30 PM")).value(),
                     EncodeDate(2024, 3, 5) + 13.5 / 24);
    EXPECT_FALSE(ParseDateTimeRule(QStringLiteral("2024/03/05")).has_value());
}

namespace {
// Pins the default locale for one test and puts the previous one back.
struct LocaleGuard {
    explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(previous); }
    QLocale previous;
};
} // namespace

TEST(Dates, ScreenFormsFollowTheLocaleAndLeaveOutMidnight)
{
    const double afternoon = EncodeDate(2026, 12, 4) + (21 * 3600 + 5 * 60 + 3) / 86400.0;
    const double midnight = EncodeDate(2026, 12, 4);
    {
        LocaleGuard c(QLocale::c());
        EXPECT_EQ(FormatShortDate(afternoon), QStringLiteral("4 Dec 2026"));
        EXPECT_EQ(FormatLongTime(afternoon), QStringLiteral("21:05:03"));
        EXPECT_EQ(FormatDateTimeC(afternoon), QStringLiteral("4 Dec 2026 21:05:03"));
        EXPECT_EQ(FormatDateTimeC(midnight), QStringLiteral("4 Dec 2026"));
        EXPECT_EQ(FormatLongTime(midnight), QStringLiteral("00:00:00"));
        // A value with no date shows as 0 does.
        EXPECT_EQ(FormatDateTimeC(std::nan("")), QStringLiteral("30 Dec 1899"));
    }
    {
        // The long time carries no time zone: the values are wall-clock times.
        LocaleGuard us(QLocale(QLocale::English, QLocale::UnitedStates));
        // (simplified: newer locale data puts a narrow no-break space before PM)
        EXPECT_EQ(FormatDateTimeC(afternoon).simplified(), QStringLiteral("12/4/26 9:05:03 PM"));
    }
}

TEST(Dates, DayCountsOutsideTheYearsOneToNineThousandNineHundredNinetyNine)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* rule; // the entity JSON form; null when the value has no date
    };
    const Case cases[] = {
        {-693593, "0001-01-01"},
        {2958465.999, "9999-12-31 23:58:33.600"},
        {-693594, nullptr},
        {2958466, nullptr},
        {2958465.9999999999, nullptr}, // rounds up into the year 10000
        {std::nan(""), nullptr},
        {inf, nullptr},
        {-inf, nullptr},
        {9.2e18, nullptr},
        {-9.2e18, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidDateTime(c.value), c.rule != nullptr) << c.value;
        const QString text = FormatDateTimeRule(c.value);
        EXPECT_EQ(text, QString::fromLatin1(c.rule)) << c.value;
        // Whatever the value, the text reads back (as 0 when it had no date).
        ASSERT_TRUE(ParseDateTimeRule(text).has_value()) << c.value;
        if (c.rule)
            EXPECT_DOUBLE_EQ(*ParseDateTimeRule(text), c.value);
        else
            EXPECT_EQ(FormatDateTimeFull(c.value), QStringLiteral("1899-12-30 00:00:00.000")) << c.value;
    }
}

TEST(Guids, BracedUpperCase)
{
    const QUuid g = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    EXPECT_EQ(GuidToString(g), QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));
    EXPECT_EQ(StringToGuid(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")), g);
    EXPECT_FALSE(TryStringToGuid(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e")).has_value());
    EXPECT_FALSE(TryStringToGuid(QStringLiteral("not a guid")).has_value());
    EXPECT_THROW(StringToGuid(QStringLiteral("x")), EConvertError);
    EXPECT_EQ(GuidToString(QUuid()), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
}
