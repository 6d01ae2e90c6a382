#pragma once
// The rules of the budget plan (AC_Plan): row 1 holds the target with its
// start date and months, row 2 the existing funds, the rows from 3 on the
// fixed and one-off incomes and expenses. A new row's defaults, the checks
// and totals of a post, and the six figures and the monthly fulfilment
// rebuilt after every change.

#include "money.h"
#include "recordsetrules.h"

#include <QDate>
#include <QString>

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

class PlanRules : public RecordSetRules {
public:
    // Installs the rules on rs, the plan of the owner's data module.
    PlanRules(LedgerRules& owner, RecordSet* rs);

    // Reads the plan, computes the six figures and rebuilds the fulfilment of the
    // plan period from the liquid accounts; reopens the fulfilment record set.
    void recalc();
    const PlanFigures& figures() const { return figures_; }
    FulfilmentFooter fulfilmentFooter();

private:
    // The events, installed on the plan record set.
    void fillNewRow(RecordSet& rs);  // a new row's number and defaults
    void rowInserted(RecordSet& rs);
    void editStarted(RecordSet& rs); // the columns row 1, row 2 or a later row may change
    void fieldChanged(RecordSet& rs, const QString& field);
    void totalChanged(RecordSet& rs);
    // Row 1's start date and months are applied to the existing funds and to
    // the fixed rows when row 1 is posted (in the same transaction), so a
    // cancelled edit changes nothing.
    bool aboutToPost(RecordSet& rs);
    void committed(RecordSet& rs);
    bool aboutToRemove(RecordSet& rs);
    void removed(RecordSet& rs);

    bool updateExistingFunds(const QDate& start);
    bool updateFixedMonths(int months);

    PlanFigures figures_;
};
