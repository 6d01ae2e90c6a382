#pragma once
// The figures behind the statistics tabs of the ledger page: the periods of
// a time chart with their labels, income and expense per period, the share of
// each category, the surplus of the available-fund accounts per period and
// the day-by-day balance of the accounts.
//
// Everything is computed over the current ledger view (dm->viewCondition with
// its bound values dm->viewParams, and dm->viewStart / viewEnd), so the charts
// count exactly what the ledger footers count. Sums are exact Money.

#include "branch.h"
#include "datamodule.h"
#include "clock.h"
#include "money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace Stats {

enum Unit { Day = 0, Week = 1, Month = 2, Quarter = 3, Year = 4 };

// "按天统计" ... "按年统计" and the matching chart titles "单位：天" ... "单位：年".
QStringList unitItems();
QString unitTitle(int unit);

// A value axis over [lo, hi] (zero always inside) with round ticks: steps of 1, 2,
// 2.5 or 5 times a power of ten, the top tick the first one at or above hi.
struct Scale {
    double min = 0;
    double max = 1;
    int ticks = 2; // including both ends
};
Scale niceScale(double lo, double hi);

struct Period {
    QDate start;   // first day counted
    QDate end;     // last day counted
    QString label; // bottom-axis label
};

// Cuts start..end into periods of the unit. labelDay (0 Monday ... 6 Sunday)
// places the label of a week; labelMonth (0 first, 1 middle, 2 last month)
// the label of a quarter. Every period is labelled as a whole period, even
// when the span cuts it short.
QVector<Period> periods(int unit, const QDate& start, const QDate& end, int labelDay = 0, int labelMonth = 0);

struct IncomeExpense {
    QVector<Period> periods;
    QVector<Money> income;  // absolute value per period
    QVector<Money> expense;
};

struct Slice {
    QString typeId;
    QString name;
    Money value; // absolute value of the category's sum
};

// A family member's income and expense of a period.
struct MemberTotal {
    int userId = 0;
    QString name;
    Money income;  // absolute
    Money expense; // absolute
};

struct Surplus {
    QVector<Period> periods;
    QVector<Money> values; // signed
};

// The most points of the day-by-day balance: a longer span is sampled.
constexpr int kMaxBalancePoints = 1500;

struct BalanceHistory {
    QVector<QDate> days;
    QVector<Money> inside;  // available-fund accounts
    QVector<Money> outside; // funds outside the books (FundFlag)
};

class Statistics {
public:
    explicit Statistics(DataModule* dm);

    // "Today" for an empty ledger; tests fix it.
    std::function<QDate()> today = [] { return Clock::today(); };

    // The span of the time charts: the view's range, else the user's first to
    // last entry, else today alone.
    void span(QDate* start, QDate* end);

    int labelDay();   // the weekly label's day, 0-6
    int labelMonth(); // the quarterly label's month, 0-2

    // Income (categories 3..) and expense (2..) of the entries counted in
    // statistics, per period of the span.
    IncomeExpense incomeExpense(int unit);
    // One slice per category of the counted entries of the view, by code; total
    // receives the sum of the slices. With side Expense or Income only the
    // categories of that side, so that the shares of one pie mean something.
    QVector<Slice> categoryShares(Money* total, Branch side = Branch::None);
    // Income and expense of the counted entries from start to end (an invalid
    // date leaves that end open), per family member as far as the signed-in
    // member may see them: the administrator the whole family, a member themself.
    QVector<MemberTotal> memberTotals(const QDate& start, const QDate& end);
    // Signed sum per period of the view's entries in the available-fund accounts.
    Surplus surplus(int unit);
    // Day by day the sum of the latest balances of the available-fund accounts
    // and of the outside-the-books accounts; only `account` when given.
    BalanceHistory balances(const QString& account);

    // The condition of the view ("UserID = ?" of the current user before the
    // first ledger query) with its values.
    QString condition() const;
    QVariantList conditionParams() const;

private:
    // Signed sums per day of a grouped query, walked into the periods.
    QVector<Money> perPeriod(const QString& filter, const QVariantList& filterParams, const QVector<Period>& ps);

    DataModule* dm_;
};

} // namespace Stats
