#include "withholdingtax.h"

#include <algorithm>
#include <cmath>

namespace WithholdingTax {

Table deliveredAnnual()
{
    // 个人所得税税率表一（综合所得适用）, 个人所得税法 2018, in force from 2019-01-01.
    return {{36000, 3, 0},       {144000, 10, 2520},  {300000, 20, 16920}, {420000, 25, 31920},
            {660000, 30, 52920}, {960000, 35, 85920}, {99999999, 45, 181920}};
}

Table deliveredMonthly()
{
    // 按月换算后的综合所得税率表, 财政部 税务总局公告2023年第30号 (first 财税〔2018〕164号).
    return {{3000, 3, 0},      {12000, 10, 210},  {25000, 20, 1410},   {35000, 25, 2660},
            {55000, 30, 4410}, {80000, 35, 7160}, {99999999, 45, 15160}};
}

double cents(double v)
{
    return std::round(v * 100.0) / 100.0;
}

double taxOn(const Table& t, double taxable, Bracket* used)
{
    if (t.isEmpty() || !(taxable > 0)) {
        if (used)
            *used = Bracket();
        return 0;
    }
    // The top bracket has no upper end: its stored ceiling is only a large number.
    const auto it = std::find_if(t.begin(), t.end(), [&](const Bracket& b) { return taxable <= b.ceiling; });
    const Bracket& b = it == t.end() ? t.last() : *it;
    if (used)
        *used = b;
    return std::max(0.0, cents(taxable * b.rate / 100.0 - b.deduction));
}

double SpecialDeductions::monthly() const
{
    const double share = childShareHalf ? 0.5 : 1.0;
    double sum = (std::max(0, children) * kChildEducation + std::max(0, infants) * kInfantCare) * share;
    if (degreeEducation)
        sum += kDegreeEducation;
    switch (housing) {
    case Housing::None: break;
    case Housing::LoanInterest: sum += kHousingLoan; break;
    case Housing::RentLargeCity: sum += kRentLargeCity; break;
    case Housing::RentMidCity: sum += kRentMidCity; break;
    case Housing::RentSmallCity: sum += kRentSmallCity; break;
    }
    sum += onlyChild ? kElderlyOnlyChild : std::clamp(elderlyShare, 0.0, kElderlyShareMax);
    return sum;
}

double illnessDeduction(double selfPaid)
{
    return std::clamp(selfPaid - kIllnessFloor, 0.0, kIllnessMax);
}

QVector<Month> schedule(const Table& annual, const Wages& w)
{
    QVector<Month> out;
    double withheld = 0;
    for (int m = std::clamp(w.firstMonth, 1, 12); m <= 12; ++m) {
        const int n = m - std::clamp(w.firstMonth, 1, 12) + 1;
        Month r;
        r.month = m;
        r.cumIncome = w.salary * n;
        r.cumThreshold = w.threshold * n;
        r.cumSocial = w.social * n;
        r.cumSpecial = w.special * n;
        r.cumTaxable = std::max(0.0, cents(r.cumIncome - r.cumThreshold - r.cumSocial - r.cumSpecial));
        Bracket b;
        r.cumTax = taxOn(annual, r.cumTaxable, &b);
        r.rate = b.rate;
        r.deduction = b.deduction;
        r.withheldBefore = withheld;
        // A month whose cumulative tax is already covered withholds nothing;
        // nothing is refunded before the settlement.
        r.withholding = std::max(0.0, cents(r.cumTax - withheld));
        withheld += r.withholding;
        r.takeHome = cents(w.salary - w.social - r.withholding);
        out << r;
    }
    return out;
}

BonusChoice bonus(const Table& annual, const Table& monthly, double amount, double yearTaxable, bool separateAllowed)
{
    BonusChoice c;
    c.separateAllowed = separateAllowed && !monthly.isEmpty();
    if (!(amount > 0))
        return c;
    Bracket b;
    taxOn(monthly, amount / 12.0, &b);
    c.separateRate = b.rate;
    c.separateTax = std::max(0.0, cents(amount * b.rate / 100.0 - b.deduction));
    c.mergedTax = cents(taxOn(annual, yearTaxable + amount) - taxOn(annual, yearTaxable));
    c.mergeBetter = c.separateAllowed ? c.mergedTax < c.separateTax : true;
    return c;
}

Settlement settle(const Table& annual, const Table& monthly, const Wages& w, double bonusAmount, bool separateAllowed,
                  double extraAnnual)
{
    Settlement s;
    const int months = 13 - std::clamp(w.firstMonth, 1, 12);
    const double yearTaxable = cents(months * (w.salary - w.threshold - w.social - w.special));
    // What the employer withheld: the months, and the bonus on its own (or,
    // without that choice, merged into the cumulative figures).
    for (const Month& m : schedule(annual, w))
        s.withheld += m.withholding;
    const BonusChoice withheldBonus = bonus(annual, monthly, bonusAmount, yearTaxable, separateAllowed);
    s.withheld = cents(s.withheld + (withheldBonus.separateAllowed ? withheldBonus.separateTax : withheldBonus.mergedTax));

    const double taxable = yearTaxable - std::max(0.0, extraAnnual);
    const BonusChoice choice = bonus(annual, monthly, bonusAmount, taxable, separateAllowed);
    const bool merged = choice.mergeBetter || !choice.separateAllowed;
    s.income = months * w.salary + (merged ? std::max(0.0, bonusAmount) : 0.0);
    s.taxable = std::max(0.0, cents(taxable + (merged ? std::max(0.0, bonusAmount) : 0.0)));
    s.due = cents(taxOn(annual, taxable) + choice.better());
    s.balance = cents(s.due - s.withheld);
    s.exempt = s.balance > 0 && (s.balance <= 400 || s.income <= 120000);
    return s;
}

} // namespace WithholdingTax
