#pragma once
// Individual income tax on wages as it is withheld since 2019: the
// cumulative withholding method month by month, the annual one-off bonus
// taxed on its own or merged into the year's income, and the year-end
// settlement (汇算清缴). The bracket tables come from Tax_Rate (TaxCalc
// loads the set in force); the figures here are pure arithmetic.
//
// Rules followed (checked 2026-12-13):
// - 《中华人民共和国个人所得税法》(2018年8月31日第七次修正, from 2019-01-01):
//   comprehensive income, 60,000 a year (5,000 a month) basic deduction,
//   the seven annual brackets 3 % to 45 %.
// - 国家税务总局公告2018年第61号《个人所得税扣缴申报管理办法（试行）》:
//   cumulative withholding, 预扣率表一; a negative month is not refunded
//   but carried on to the next months.
// - 财政部 税务总局公告2023年第30号: the annual one-off bonus may be taxed
//   on its own by the monthly-converted table until 2027-12-31.
// - 国发〔2023〕13号 (from 2023-01-01): the special additional deductions
//   at their current amounts (see SpecialDeductions).
// - 财政部 税务总局公告2023年第32号: no settlement is needed when the tax
//   to pay is at most 400 or the year's comprehensive income at most 120,000.

#include <QVector>

namespace WithholdingTax {

struct Bracket {
    double ceiling = 0;   // upper end of the taxable amount; the last one is open
    double rate = 0;      // percent
    double deduction = 0; // quick deduction
};
using Table = QVector<Bracket>; // ordered by ceiling

// The tables as delivered: comprehensive income per year, and the same
// converted to a month (for the bonus taxed on its own).
Table deliveredAnnual();
Table deliveredMonthly();

// Tax on a taxable amount by a table (0 for nothing to tax); *used gets the
// bracket that applied.
double taxOn(const Table& t, double taxable, Bracket* used = nullptr);

// Rounds to the cent, half away from zero: every figure withheld is in cents.
double cents(double v);

// The special additional deductions a family claims, a month's amounts.
struct SpecialDeductions {
    int children = 0;        // 子女教育, 2,000 a child
    int infants = 0;         // 3岁以下婴幼儿照护, 2,000 a child
    bool childShareHalf = false; // the parents split both 50/50 instead of one taking 100 %
    bool degreeEducation = false; // 继续教育（学历）, 400
    enum class Housing { None, LoanInterest, RentLargeCity, RentMidCity, RentSmallCity };
    Housing housing = Housing::None; // 1,000 / 1,500 / 1,100 / 800
    bool onlyChild = false;  // 赡养老人: 3,000 for an only child
    double elderlyShare = 0; // otherwise the share agreed, at most 1,500
    double monthly() const;
};
// The amounts themselves.
constexpr double kChildEducation = 2000;
constexpr double kInfantCare = 2000;
constexpr double kDegreeEducation = 400;
constexpr double kCertificate = 3600; // 职业资格继续教育, in the year the certificate is obtained
constexpr double kHousingLoan = 1000;
constexpr double kRentLargeCity = 1500;
constexpr double kRentMidCity = 1100;
constexpr double kRentSmallCity = 800;
constexpr double kElderlyOnlyChild = 3000;
constexpr double kElderlyShareMax = 1500;
constexpr double kIllnessFloor = 15000;  // 大病医疗: the part over 15,000 ...
constexpr double kIllnessMax = 80000;    // ... up to 80,000, at the settlement
double illnessDeduction(double selfPaid);

struct Wages {
    double salary = 0;     // a month's pre-tax wages
    double social = 0;     // the employee's social insurance and housing fund a month
    double special = 0;    // special additional deductions a month
    double threshold = 5000;
    int firstMonth = 1;    // the first month paid in the year (a new job from July: 7)
    int months() const { return 13 - firstMonth; }
};

struct Month {
    int month = 0;
    double cumIncome = 0;
    double cumThreshold = 0;
    double cumSocial = 0;
    double cumSpecial = 0;
    double cumTaxable = 0; // never below 0
    double rate = 0;
    double deduction = 0;
    double cumTax = 0;
    double withheldBefore = 0;
    double withholding = 0; // this month's; 0 when the cumulative tax is already covered
    double takeHome = 0;    // salary − social − withholding
};

// The months of a year from the first one paid, with the same wages each
// month; the basic deduction counts only those months.
QVector<Month> schedule(const Table& annual, const Wages& w);

struct BonusChoice {
    bool separateAllowed = true;
    double separateTax = 0; // taxed on its own
    double separateRate = 0;
    double mergedTax = 0;   // what merging adds to the year's tax
    bool mergeBetter = false; // on a tie the bonus stays on its own
    double better() const { return mergeBetter || !separateAllowed ? mergedTax : separateTax; }
};
// yearTaxable: the year's taxable wages without the bonus (may be below 0:
// the unused deductions then lower the merged bonus).
BonusChoice bonus(const Table& annual, const Table& monthly, double amount, double yearTaxable, bool separateAllowed);

struct Settlement {
    double income = 0;     // the year's comprehensive income, bonus merged when that is better
    double taxable = 0;
    double due = 0;        // tax for the year, a separate bonus's tax included
    double withheld = 0;   // the monthly withholding and the bonus's tax withheld on its own
    double balance = 0;    // > 0 to pay, < 0 to be refunded
    bool exempt = false;   // to pay, but no settlement needed
};
// extraAnnual: deductions taken only at the settlement (serious illness, a
// certificate's 3,600). The bonus is withheld on its own when allowed.
Settlement settle(const Table& annual, const Table& monthly, const Wages& w, double bonusAmount,
                  bool separateAllowed, double extraAnnual);

} // namespace WithholdingTax
