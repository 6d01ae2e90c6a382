#pragma once
// Interest on a deposit over a date range: whole terms at the term's rate
// (rolled over with or without the interest, or not at all), the days left
// at the demand rate on a 360-day year, then the interest tax: a rate the
// user types, or else the tax of the law in force on the days the interest
// accrued (储蓄存款利息所得税, suspended since 2008-10-09).

#include <QDate>
#include <QString>
#include <QVector>

namespace DepositCalc {

enum class RollOver { PrincipalAndInterest = 0, Principal = 1, None = 2 };

// Months of a term as the terms table holds them: "12", "M6", "Y1"; 0 for
// anything else (a demand deposit).
int termMonths(const QString& months);

struct Input {
    QString principal;
    QString rate;      // annual percent of the chosen term
    QString taxRate;   // percent; empty: by the law of the days the interest accrued
    QString from;      // dates as typed
    QString to;
    int months = 0;    // of the chosen term
    double demandRate = 0; // annual percent for the days after the last whole term
    RollOver mode = RollOver::PrincipalAndInterest;
};

enum class Field { None, Principal, Rate, From, To, TaxRate };

struct Row {
    int period = 0;
    QDate from, to;
    double principal = 0;
    double interest = 0;
    double tax = 0;
};

// The interest tax on savings as the law had it: a rate per period, each in
// force from its date to the next one's.
struct TaxPeriod {
    QDate from;
    double rate; // percent
};
QVector<TaxPeriod> interestTaxPeriods();
// The tax on interest that accrued evenly over [from, to), split by days
// between the periods.
double lawTax(double interest, const QDate& from, const QDate& to);

struct Result {
    Field badField = Field::None;
    QString message;
    QVector<Row> rows;
    double interest = 0;
    double tax = 0;
    double afterTax = 0;
    bool byLaw = false; // the tax follows the law's periods, not a typed rate
};

Result compute(const Input& in);

QStringList headings();

} // namespace DepositCalc
