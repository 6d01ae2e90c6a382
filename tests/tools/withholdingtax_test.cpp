// Income tax withheld on wages today, the annual bonus both ways and the
// year-end settlement, with worked examples to the cent.

#include "toolsdb.h"
#include "withholdingtax.h"

#include <gtest/gtest.h>

using namespace WithholdingTax;

namespace {
QString money(double v) { return ToolText::money(v); }
} // namespace

// The worked example of 国家税务总局 on 公告2018年第61号: wages 30,000, 4,500 of
// social insurance and housing fund, 2,000 of special additional deductions.
TEST(WithholdingTax, CumulativeWithholdingOfTheOfficialExample)
{
    const auto months = schedule(deliveredAnnual(), {30000, 4500, 2000, 5000});
    ASSERT_EQ(months.size(), 12);
    EXPECT_EQ(money(months[0].withholding), "555.00");
    EXPECT_EQ(money(months[1].withholding), "625.00");
    EXPECT_EQ(money(months[2].withholding), "1,850.00");
    EXPECT_EQ(months[1].rate, 10);
    EXPECT_EQ(money(months[1].deduction), "2,520.00");
    EXPECT_EQ(money(months[2].cumTaxable), "55,500.00");
    EXPECT_EQ(money(months[2].withheldBefore), "1,180.00");
}

// 15,000 a month, 3,000 of social insurance, children's education for one
// child (2,000) and housing loan interest (1,000): 4,000 taxable a month, so
// the cumulative figure passes 36,000 in October.
TEST(WithholdingTax, AYearMonthByMonthCrossesIntoTheNextBracket)
{
    SpecialDeductions sd;
    sd.children = 1;
    sd.housing = SpecialDeductions::Housing::LoanInterest;
    EXPECT_EQ(sd.monthly(), 3000);
    const auto months = schedule(deliveredAnnual(), {15000, 3000, sd.monthly(), 5000});
    double total = 0;
    for (const Month& m : months) {
        const bool upper = m.month >= 10;
        EXPECT_EQ(money(m.withholding), upper ? "400.00" : "120.00") << m.month;
        EXPECT_EQ(money(m.takeHome), upper ? "11,600.00" : "11,880.00") << m.month;
        EXPECT_EQ(m.rate, upper ? 10 : 3) << m.month;
        total += m.withholding;
    }
    EXPECT_EQ(money(months[9].cumTax), "1,480.00");
    EXPECT_EQ(money(months[11].cumTaxable), "48,000.00");
    EXPECT_EQ(money(total), "2,280.00");
    // A job from July: six months, 24,000 taxable, 3 % throughout; the
    // settlement counts only those months' deductions.
    Wages july{15000, 3000, 3000, 5000};
    july.firstMonth = 7;
    const auto half = schedule(deliveredAnnual(), july);
    ASSERT_EQ(half.size(), 6);
    EXPECT_EQ(half[0].month, 7);
    EXPECT_EQ(money(half[5].cumTaxable), "24,000.00");
    EXPECT_EQ(money(half[5].cumTax), "720.00");
    const Settlement js = settle(deliveredAnnual(), deliveredMonthly(), july, 0, true, 0);
    EXPECT_EQ(money(js.income), "90,000.00");
    EXPECT_EQ(money(js.due), "720.00");
    EXPECT_EQ(money(js.balance), "0.00");
    // Below the threshold nothing is withheld and nothing goes negative.
    const auto low = schedule(deliveredAnnual(), {4000, 500, 0, 5000});
    EXPECT_EQ(low[11].cumTaxable, 0);
    EXPECT_EQ(low[11].withholding, 0);
    EXPECT_EQ(money(low[11].takeHome), "3,500.00");
}

TEST(WithholdingTax, SpecialDeductionsAtTodaysAmounts)
{
    const struct {
        int children, infants;
        bool half, degree;
        SpecialDeductions::Housing housing;
        bool onlyChild;
        double share;
        double monthly;
    } cases[] = {
        {2, 1, false, false, SpecialDeductions::Housing::None, false, 0, 6000},
        {2, 1, true, false, SpecialDeductions::Housing::None, false, 0, 3000},
        {0, 0, false, true, SpecialDeductions::Housing::RentLargeCity, true, 0, 400 + 1500 + 3000},
        {0, 0, false, false, SpecialDeductions::Housing::RentMidCity, false, 1000, 1100 + 1000},
        {0, 0, false, false, SpecialDeductions::Housing::RentSmallCity, false, 2500, 800 + 1500}, // share capped
    };
    for (const auto& c : cases) {
        SpecialDeductions sd;
        sd.children = c.children;
        sd.infants = c.infants;
        sd.childShareHalf = c.half;
        sd.degreeEducation = c.degree;
        sd.housing = c.housing;
        sd.onlyChild = c.onlyChild;
        sd.elderlyShare = c.share;
        EXPECT_EQ(sd.monthly(), c.monthly) << c.children << c.infants << int(c.housing);
    }
    EXPECT_EQ(illnessDeduction(10000), 0);
    EXPECT_EQ(illnessDeduction(35000), 20000);
    EXPECT_EQ(illnessDeduction(200000), 80000);
}

// The bonus on its own: bonus ÷ 12 picks the rate of the monthly table, then
// bonus × rate − one quick deduction. Merged: what it adds to the year's tax.
TEST(WithholdingTax, BonusBothWaysAndTheBetterOne)
{
    const Table annual = deliveredAnnual(), monthly = deliveredMonthly();
    const struct {
        double bonus, yearTaxable;
        const char *separate, *merged;
        bool mergeBetter;
    } cases[] = {
        {36000, 48000, "1,080.00", "3,600.00", false},
        {36001, 48000, "3,390.10", "3,600.10", false}, // just over 3,000 a month: the 10 % bracket
        {30000, -12000, "900.00", "540.00", true},     // the unused deductions lower the merged bonus
        {30000, 0, "900.00", "900.00", false},         // a tie keeps the bonus on its own
        {0, 48000, "0.00", "0.00", false},
    };
    for (const auto& c : cases) {
        const BonusChoice b = bonus(annual, monthly, c.bonus, c.yearTaxable, true);
        EXPECT_EQ(money(b.separateTax), c.separate) << c.bonus << " " << c.yearTaxable;
        EXPECT_EQ(money(b.mergedTax), c.merged) << c.bonus << " " << c.yearTaxable;
        EXPECT_EQ(b.mergeBetter, c.mergeBetter) << c.bonus << " " << c.yearTaxable;
    }
    // Once the separate method has ended, the bonus is merged whatever it costs.
    const BonusChoice after = bonus(annual, monthly, 36000, 48000, false);
    EXPECT_TRUE(after.mergeBetter);
    EXPECT_EQ(money(after.better()), "3,600.00");
}

TEST(WithholdingTax, SettlementComparesTheYearsTaxWithWhatWasWithheld)
{
    const Table annual = deliveredAnnual(), monthly = deliveredMonthly();
    const Wages w{15000, 3000, 3000, 5000};
    // Withheld 2,280 on the wages and 1,080 on the bonus. At the settlement
    // 20,000 of serious illness (35,000 paid, less 15,000) comes off:
    // 28,000 taxable gives 840, the bonus stays on its own.
    Settlement s = settle(annual, monthly, w, 36000, true, illnessDeduction(35000));
    EXPECT_EQ(money(s.withheld), "3,360.00");
    EXPECT_EQ(money(s.due), "1,920.00");
    EXPECT_EQ(money(s.balance), "-1,440.00");
    EXPECT_FALSE(s.exempt);
    // Nothing more to claim: withholding already matched the year.
    s = settle(annual, monthly, w, 36000, true, 0);
    EXPECT_EQ(money(s.balance), "0.00");
    // A year without the separate method: the bonus is in the year's income.
    s = settle(annual, monthly, w, 36000, false, 0);
    EXPECT_EQ(money(s.income), "216,000.00");
    EXPECT_EQ(money(s.due), "5,880.00");
    EXPECT_EQ(money(s.balance), "0.00");
    // Low wages with a bonus taxed on its own: merging at the settlement
    // refunds the difference.
    s = settle(annual, monthly, {5000, 1000, 0, 5000}, 30000, true, 0);
    EXPECT_EQ(money(s.withheld), "900.00");
    EXPECT_EQ(money(s.due), "540.00");
    EXPECT_EQ(money(s.balance), "-360.00");
}
