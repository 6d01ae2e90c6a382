#pragma once
// The budget plan (AC_Plan) of a member: the one way its rows change, and the
// six figures and the monthly fulfilment (AC_Fullfill) worked out from it and
// the liquid accounts. Each write is one unit of work that keeps
//   - every row's total as its monthly amount times its months;
//   - the months of every fixed row equal to the target's (row 1);
//   - the existing funds (row 2) as the liquid accounts' balances before the
//     target's start date;
//   - rows 1 and 2;
// and is followed by the figures and the fulfilment worked out again.

#include "keyedrow.h"
#include "money.h"
#include "planrow.h"
#include "writeresult.h"

#include "memberservice.h"

class DataModule;

// The six figures shown under the plan grid.
struct PlanFigures {
    Money income;        // 预计收入: sum of Total over "...收入" rows
    Money expense;       // 预计支出: sum of Total over "...支出" rows
    Money surplus;       // 预计结余: income - expense
    Money perMonth;      // 每月应存入: (T - F) / M
    Money spendPerMonth; // 每月可用开支: ((I - X) - (T - F)) / M
    Money toAchieve;     // 应该完成存款: T - F
    bool monthlyShown = false; // the two monthly figures are shown only when M is not 0
    // The right-aligned texts of the labels, "0.00" style.
    QString incomeText() const { return income.display(); }
    QString expenseText() const { return expense.display(); }
    QString surplusText() const { return surplus.display(); }
    QString perMonthText() const { return monthlyShown ? perMonth.display() : QStringLiteral("0.00"); }
    QString spendPerMonthText() const { return monthlyShown ? spendPerMonth.display() : QStringLiteral("0.00"); }
    QString toAchieveText() const { return toAchieve.display(); }
};

// The footer of the fulfilment grid.
struct FulfilmentFooter {
    Money saving;        // sum of SaveAmount
    double overall = 0;  // saving as a percentage of the whole target (T - F)
    QString savingText() const { return saving.display(); }
    QString overallText() const;
};

class BudgetPlan : public MemberService {
    Q_OBJECT
public:
    explicit BudgetPlan(DataModule& dm, int user = 0, QObject* parent = nullptr);


    // --- writing ------------------------------------------------------------
    // What a new row starts with: the next number, the target's months, no amounts.
    PlanRow proposal();
    // A new row; sets row's number, months and total.
    WriteResult add(PlanRow& row);
    // The stored row, as the caller read it, becomes row; sets row's months
    // and total. A new start date or new months of the target carry over to
    // the existing funds and the fixed rows in the same unit of work.
    WriteResult change(const PlanRow& stored, PlanRow& row);
    // The stored row, as the caller read it; rows 1 and 2 are refused.
    WriteResult remove(const PlanRow& stored);

    // The target's months (1 without a target row).
    int targetMonths();

    // --- figures --------------------------------------------------------------
    // Reads the plan, computes the six figures and rebuilds the fulfilment of
    // the plan period from the liquid accounts.
    void recalc();
    const PlanFigures& figures() const { return figures_; }
    FulfilmentFooter fulfilmentFooter();

signals:
    // The figures and the fulfilment were worked out again (after every write
    // too): their views read them again.
    void figuresChanged();

private:
    // A new row (stored null) or a change: the checks in the order the user is
    // told of them, then the row and what follows from it.
    WriteResult write(const PlanRow* stored, PlanRow& row);
    bool updateExistingFunds(const QDate& start);
    bool updateFixedMonths(int months);
    KeyedRow keyed(const PlanRow& row) const;

    PlanFigures figures_;
};
