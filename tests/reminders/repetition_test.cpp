// The repetition rules: day, week, month and year steps with month-end
// clamping, and lunar years through the program's lunar engine.
#include "lunar.h"
#include "repetition.h"

#include <gtest/gtest.h>

namespace {
QList<QDate> series(Repetition::Unit unit, int span, const QDate& first, int count)
{
    QList<QDate> out;
    const Repetition r(unit, span);
    for (int n = 0; n < count; ++n)
        out << r.nth(first, n);
    return out;
}
} // namespace

TEST(Repetition, StepsOfEachUnit)
{
    const struct Case {
        Repetition::Unit unit;
        int span;
        QDate first;
        QList<QDate> expected;
    } cases[] = {
        {Repetition::Days, 10, QDate(2028, 2, 25), {QDate(2028, 2, 25), QDate(2028, 3, 6), QDate(2028, 3, 16)}},
        {Repetition::Weeks, 2, QDate(2027, 12, 27), {QDate(2027, 12, 27), QDate(2028, 1, 10), QDate(2028, 1, 24)}},
        // The 31st: the last day of shorter months, and the 31st again after them.
        {Repetition::Months, 1, QDate(2028, 1, 31),
         {QDate(2028, 1, 31), QDate(2028, 2, 29), QDate(2028, 3, 31), QDate(2028, 4, 30), QDate(2028, 5, 31)}},
        {Repetition::Months, 3, QDate(2027, 11, 30), {QDate(2027, 11, 30), QDate(2028, 2, 29), QDate(2028, 5, 30)}},
        {Repetition::Months, 1, QDate(2027, 12, 15), {QDate(2027, 12, 15), QDate(2028, 1, 15)}},
        // 29 February: the 28th in other years, the 29th in leap years.
        {Repetition::Years, 1, QDate(2028, 2, 29),
         {QDate(2028, 2, 29), QDate(2029, 2, 28), QDate(2030, 2, 28), QDate(2031, 2, 28), QDate(2032, 2, 29)}},
        {Repetition::Once, 1, QDate(2028, 3, 1), {QDate(2028, 3, 1), QDate()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(series(c.unit, c.span, c.first, int(c.expected.size())), c.expected)
            << "unit " << c.unit << " from " << c.first.toString(Qt::ISODate).toStdString();
}

TEST(Repetition, MidAutumnFallsOnItsSolarDatesForFiveYears)
{
    // 八月十五 of the lunar years 2024-2028.
    const QList<QDate> expected = {QDate(2024, 9, 17), QDate(2025, 10, 6), QDate(2026, 9, 25), QDate(2027, 9, 15),
                                   QDate(2028, 10, 3)};
    EXPECT_EQ(series(Repetition::LunarYears, 1, QDate(2024, 9, 17), 5), expected);
    for (const QDate& d : expected) {
        const Lunar::LunarDate l = Lunar::fromSolar(d);
        EXPECT_EQ(l.month, 8);
        EXPECT_EQ(l.day, 15);
    }
}

TEST(Repetition, LunarYearsClampTheDayAndCountALeapMonthAsItsOrdinaryMonth)
{
    // A 30th of a lunar month falls on the 29th where the month is short.
    for (int y = 2020; y <= 2040; ++y) {
        for (int m = 1; m <= 12; ++m) {
            if (Lunar::monthDays(y, m) != 30 || Lunar::monthDays(y + 1, m) != 29)
                continue;
            const QDate first = Lunar::toSolar({y, m, 30, false});
            const QDate next = Repetition(Repetition::LunarYears, 1).nth(first, 1);
            EXPECT_EQ(Lunar::fromSolar(next), (Lunar::LunarDate{y + 1, m, 29, false}));
            goto clampChecked;
        }
    }
    ADD_FAILURE() << "no 30-day month followed by a 29-day one";
clampChecked:
    // A date in a leap month repeats in the ordinary month of that number.
    int leapYear = 2020;
    while (Lunar::leapMonth(leapYear) == 0)
        ++leapYear;
    const int m = Lunar::leapMonth(leapYear);
    const QDate inLeap = Lunar::toSolar({leapYear, m, 10, true});
    ASSERT_TRUE(inLeap.isValid());
    const QDate next = Repetition(Repetition::LunarYears, 1).nth(inLeap, 1);
    EXPECT_EQ(Lunar::fromSolar(next), (Lunar::LunarDate{leapYear + 1, m, 10, false}));
}

TEST(Repetition, NextAfterAndDatesUpTo)
{
    const Repetition monthly(Repetition::Months, 1);
    const QDate first(2028, 1, 31);
    EXPECT_EQ(monthly.nextAfter(first, QDate(2028, 1, 30)), first);
    EXPECT_EQ(monthly.nextAfter(first, first), QDate(2028, 2, 29));
    EXPECT_EQ(monthly.nextAfter(first, QDate(2028, 4, 29)), QDate(2028, 4, 30));
    EXPECT_EQ(monthly.nextAfter(first, QDate(2031, 6, 30)), QDate(2031, 7, 31));
    EXPECT_FALSE(Repetition(Repetition::Once, 1).nextAfter(first, first).isValid());
    EXPECT_EQ(monthly.datesUpTo(first, QDate(2028, 4, 30)),
              (QList<QDate>{QDate(2028, 1, 31), QDate(2028, 2, 29), QDate(2028, 3, 31), QDate(2028, 4, 30)}));
    EXPECT_EQ(Repetition(Repetition::Days, 1).datesUpTo(first, QDate(2030, 1, 1), 3).size(), 3);
    // Stored codes outside the table read safely.
    EXPECT_EQ(Repetition::fromStored(9, 0).unit(), Repetition::Once);
    EXPECT_EQ(Repetition::fromStored(3, -2).span(), 1);
    EXPECT_EQ(Repetition::unitName(5), QStringLiteral("农历年"));
}
