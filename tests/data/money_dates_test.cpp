#include "dates.h"
#include "money.h"
#include "clock.h"

#include <gtest/gtest.h>

TEST(Money, DisplayGroupsThousandsWithTwoDecimals)
{
    const struct { double value; const char* shown; } cases[] = {
        {1234.5, "1,234.50"}, {-30, "-30.00"}, {0, "0.00"}, {1234567.891, "1,234,567.89"},
        {0.005, "0.01"}, {-0.004, "0.00"}, {999.999, "1,000.00"}, {100, "100.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::fromDouble(c.value).display(), QString::fromUtf8(c.shown)) << c.value;
}

TEST(Money, ReadsAmountsAsPeopleTypeThem)
{
    const struct { const char* typed; double value; } good[] = {
        {"1,234.50", 1234.5}, {" -30 ", -30}, {".5", 0.5}, {"12.", 12},
        {"¥12.50", 12.5}, {"￥12.50", 12.5}, {"12.5元", 12.5}, {"12.5 元", 12.5},
        {"-¥12.5", -12.5}, {"¥-12.5", -12.5}, {"-12.5", -12.5}, {"+7", 7},
        {"１２３４．５", 1234.5}, {"－１２", -12}, {"１，２３４", 1234}, {"12。5", 12.5},
        {"1,234,567", 1234567}, {"RMB 8", 8}, {"30块", 30},
    };
    for (const auto& c : good) {
        Money m;
        EXPECT_TRUE(Money::parse(QString::fromUtf8(c.typed), &m)) << c.typed;
        EXPECT_EQ(m, Money::fromDouble(c.value)) << c.typed;
    }
    Money m;
    ASSERT_TRUE(Money::parse(QStringLiteral("0.00005"), &m)); // rounds at the fifth decimal
    EXPECT_EQ(m.raw(), 1);
    // "12,5" and "1,23" are not thousands: read as 125 they would book ten times too much.
    for (const char* bad : {"", "abc", "1.2.3", "12..5", "12a", "-", "1e5", "¥", "元", "12,5", "1,23",
                            ",123", "1.234,5", "--5", "-¥-5", "12元5", "1 2"})
        EXPECT_FALSE(Money::parse(QString::fromUtf8(bad), &m)) << bad;
}

TEST(Money, RefusalsNameTheFieldAndSayWhatToType)
{
    const QString bad = Money::refusal(QStringLiteral("收入金额"), QStringLiteral("12..5"));
    EXPECT_EQ(bad, QStringLiteral("收入金额“12..5”不是金额。请输入数字，例如 12.50、1,234.50、¥12.5 或 12.5元。"));
    EXPECT_EQ(Money::rangeRefusal(QStringLiteral("支出金额"), Money::fromDouble(100000000),
                                  Money::fromDouble(-99999999), Money::fromDouble(99999999)),
              QStringLiteral("支出金额 100,000,000.00 超出范围，请输入 -99,999,999.00 到 99,999,999.00 之间的金额。"));
}

TEST(Money, SumsStayExactOverManyEdits)
{
    Money total;
    for (int i = 0; i < 100000; ++i)
        total += Money::fromDouble(0.1);
    EXPECT_EQ(total, Money::fromDouble(10000));
    EXPECT_TRUE(Money::fromDouble(1.004).nearlyEquals(Money::fromDouble(1.0)));
    EXPECT_FALSE(Money::fromDouble(1.01).nearlyEquals(Money::fromDouble(1.0)));
    EXPECT_EQ(Money::fromDouble(-12.5).plain(), QStringLiteral("-12.5"));
    EXPECT_EQ(Money::fromDouble(100).plain(), QStringLiteral("100"));
}

TEST(Dates, EveryFormOfTheDateRoutine)
{
    const QDate d(2009, 1, 5);
    EXPECT_EQ(Dates::format(Dates::kShort, d), QStringLiteral("2009-1-5"));
    EXPECT_EQ(Dates::format(Dates::kMonth, d), QStringLiteral("2009-01"));
    EXPECT_EQ(Dates::format(Dates::kYear, d), QStringLiteral("2009"));
    EXPECT_EQ(Dates::format(Dates::kCompact, d), QStringLiteral("20090105"));
    EXPECT_EQ(Dates::format(Dates::kChinese, d), QStringLiteral("2009年1月5日"));
    EXPECT_EQ(Dates::format(Dates::kLong, d), QStringLiteral("2009年1月5日 星期一"));
    EXPECT_EQ(Dates::format(QStringLiteral("dd.mm.yy"), d), QString());
    EXPECT_EQ(Dates::format(Dates::kLong, QDate(2008, 3, 7)), QStringLiteral("2008年3月7日 星期五"));
    EXPECT_EQ(Dates::format(Dates::kLong, QDate(2008, 3, 9)), QStringLiteral("2008年3月9日 星期天"));
    EXPECT_EQ(Dates::format(Dates::kShort, QDate(33, 2, 3)), QStringLiteral("0033-2-3"));
}

class DatesTyped : public ::testing::Test {
protected:
    void SetUp() override { Clock::setToday(QDate(2026, 12, 13)); }
    void TearDown() override { Clock::setToday(QDate()); }
};

TEST_F(DatesTyped, ReadsDatesAsPeopleTypeThem)
{
    const struct { const char* typed; QDate date; } good[] = {
        {"2026-3-5", QDate(2026, 3, 5)}, {"2026-03-05", QDate(2026, 3, 5)}, {"2026/3/5", QDate(2026, 3, 5)},
        {"2026.3.5", QDate(2026, 3, 5)}, {"2026 03 05", QDate(2026, 3, 5)}, {"20260305", QDate(2026, 3, 5)},
        {" 2026 - 3 - 5 ", QDate(2026, 3, 5)}, {"2008/03/07 00:00:00", QDate(2008, 3, 7)},
        {"2008-03-07T12:30", QDate(2008, 3, 7)}, {"２０２６－３－５", QDate(2026, 3, 5)},
        {"2026、3、5", QDate(2026, 3, 5)}, {"2026年3月5日", QDate(2026, 3, 5)}, {"2026年03月05号", QDate(2026, 3, 5)},
        {"3-5", QDate(2026, 3, 5)}, {"3/5", QDate(2026, 3, 5)}, {"12-31", QDate(2026, 12, 31)},
        {"3月5日", QDate(2026, 3, 5)}, {"3月5号", QDate(2026, 3, 5)},
        {"今天", QDate(2026, 12, 13)}, {"昨天", QDate(2026, 12, 12)}, {"前天", QDate(2026, 12, 11)},
        {"明天", QDate(2026, 12, 14)}, {"后天", QDate(2026, 12, 15)}, {"2028-2-29", QDate(2028, 2, 29)},
    };
    for (const auto& c : good) {
        Dates::Reading how = Dates::Reading::Unknown;
        EXPECT_EQ(Dates::parse(QString::fromUtf8(c.typed), &how), c.date) << c.typed;
        EXPECT_EQ(how, Dates::Reading::Date) << c.typed;
    }
    const struct { const char* typed; Dates::Reading how; } bad[] = {
        {"", Dates::Reading::Empty}, {"  ", Dates::Reading::Empty},
        {"2026-3", Dates::Reading::HalfTyped}, {"2026-3-", Dates::Reading::HalfTyped},
        {"2026-", Dates::Reading::HalfTyped}, {"2026", Dates::Reading::HalfTyped},
        {"2026030", Dates::Reading::HalfTyped}, {"2008-  -  ", Dates::Reading::HalfTyped},
        {"2026年3月", Dates::Reading::HalfTyped}, {"3月", Dates::Reading::HalfTyped},
        {"2026-13-01", Dates::Reading::NoSuchDay}, {"2026-2-29", Dates::Reading::NoSuchDay},
        {"2-30", Dates::Reading::NoSuchDay}, {"20261301", Dates::Reading::NoSuchDay},
        {"2008-03-0", Dates::Reading::NoSuchDay},
        {"08-3-7", Dates::Reading::Unknown}, {"abc", Dates::Reading::Unknown}, {"下周", Dates::Reading::Unknown},
        {"2026-3-5x", Dates::Reading::Unknown},
    };
    for (const auto& c : bad) {
        Dates::Reading how = Dates::Reading::Date;
        EXPECT_FALSE(Dates::parse(QString::fromUtf8(c.typed), &how).isValid()) << c.typed;
        EXPECT_EQ(how, c.how) << c.typed;
    }
}

TEST(Dates, RefusalsNameTheFieldAndSayWhatToType)
{
    const QString forms = QStringLiteral("请输入年、月、日，例如 2026-3-5、2026/3/5 或 20260305；"
                                         "本年的日期可只输入月、日（3-5），也可输入“今天”“昨天”。");
    EXPECT_EQ(Dates::refusal(QStringLiteral("日期"), QStringLiteral("2026-3 "), Dates::Reading::HalfTyped),
              QStringLiteral("日期“2026-3”没有输入完整。") + forms);
    EXPECT_EQ(Dates::refusal(QStringLiteral("起始日期"), QStringLiteral("2026-2-30"), Dates::Reading::NoSuchDay),
              QStringLiteral("起始日期“2026-2-30”不存在，请检查月份和日期。"));
    EXPECT_EQ(Dates::refusal(QStringLiteral("日期"), QStringLiteral("abc"), Dates::Reading::Unknown),
              QStringLiteral("日期“abc”不是日期。") + forms);
}
