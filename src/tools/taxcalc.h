#pragma once
// Personal income tax: the bracket table Tax_Rate (created with its seven
// rows when missing), tax on wages, on the annual one-off bonus and on
// labour remuneration, and the checked saving of bracket rows.

#include "toolsdb.h"
#include "withholdingtax.h"

#include <QDate>
#include <QMap>

namespace TaxCalc {

// Creates and seeds Tax_Rate when the file lacks it (in one transaction).
// Returns true when it was created now.
bool ensureTable(ToolConnection& c, const QDate& today);

struct Bracket {
    bool found = false;
    double rate = 0;      // whole percent
    double deduction = 0; // quick deduction
};
// The current law's tables share Tax_Rate with the earlier table (grades
// below 1000): grades 1001-1999 hold the annual table of comprehensive
// income, 2001-2999 the monthly-converted one used for the annual bonus.
// Rows of one table with the same UpdDate form a set, in force from that
// date; a set of a single row with ceiling 0 and rate 0 ends the bonus's
// separate method from its date.
enum class LawTable { Annual = 1, Monthly = 2 };
constexpr int kFirstLawGrade = 1000;

// Adds the delivered sets when the file holds none of the current law's rows
// (in one transaction); rows the user changed or added are left as they are.
bool ensureLawTables(ToolConnection& c);

struct TableSet {
    QDate from;                  // invalid when no set is in force
    WithholdingTax::Table rows;  // empty for the end of the separate bonus method
};
TableSet tableInForce(ToolConnection& c, LawTable t, const QDate& on);
// The last day the bonus may be taxed on its own, for a date on which it
// may: the day before the next end, or an invalid date when none is known.
QDate separateBonusUntil(ToolConnection& c, const QDate& on);

// The first bracket of the earlier table whose ceiling is at least `amount`; above every ceiling the
// top bracket, which is open-ended.
Bracket bracket(ToolConnection& c, double amount);

struct WageTax {
    double totalIncome = 0;
    double taxable = 0;
    QString rateText; // "0.00" below the threshold, empty when there are no brackets
    double tax = 0;
};
WageTax wage(ToolConnection& c, double salary, double otherIncome, double deductions, double threshold);

struct PartTax {
    double taxable = 0;
    QString rateText;
    double tax = 0;
};
// yearlyDeduction: "按年扣除" (deduction × 12); otherwise "按月换算扣除".
PartTax bonus(ToolConnection& c, double bonus, double wageTaxable, bool yearlyDeduction);
PartTax remuneration(double reward);

struct Totals {
    double sumTax = 0;
    double postIncome = 0;
};
Totals totals(const WageTax& w, double deductions, double bonusAmount, const PartTax& b, double reward,
              const PartTax& r);

struct SaveResult {
    bool ok = false;
    QString message;
    QString field;
    QVariant grade;
};
// Checks and writes one bracket row; originalGrade is null for a new row.
SaveResult save(ToolConnection& c, const QVariant& originalGrade, const QMap<QString, QString>& values,
                const QDate& today);
bool remove(ToolConnection& c, const QVariant& grade);

} // namespace TaxCalc
