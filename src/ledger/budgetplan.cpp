#include "budgetplan.h"

#include "branch.h"
#include "clock.h"
#include "datamodule.h"
#include "fieldrules.h"
#include "textrules.h"

#include <optional>

namespace {

const QString kTable = QStringLiteral("AC_Plan");

// a / n rounded to the nearest 1/10000, halves away from zero.
Money divide(Money a, qint64 n)
{
    if (n == 0)
        return Money();
    if (n < 0) {
        a = -a;
        n = -n;
    }
    const qint64 raw = a.raw();
    const qint64 mag = raw < 0 ? -raw : raw;
    qint64 q = mag / n;
    if ((mag % n) * 2 >= n)
        ++q;
    return Money::fromRaw(raw < 0 ? -q : q);
}

} // namespace

QString FulfilmentFooter::overallText() const { return FieldRules::percentText(overall); }

BudgetPlan::BudgetPlan(DataModule& dm, int user, QObject* parent) : MemberService(dm, user, parent) {}

// ---------------------------------------------------------------------------------
// Writing

int BudgetPlan::targetMonths()
{
    if (dm_.query(QStringLiteral("SELECT Months FROM AC_Plan WHERE UserID = ? AND ID = 1"), {user()})
        && !dm_.lastResult().isEmpty())
        return int(dm_.lastResult().integer(0, PlanRow::fMonths));
    return 1;
}

PlanRow BudgetPlan::proposal()
{
    PlanRow row;
    // A proposal only: a new row takes its number again inside its unit of work.
    row.number = KeyedRow::nextId(dm_, kTable, user());
    row.months = targetMonths();
    return row;
}

KeyedRow BudgetPlan::keyed(const PlanRow& row) const
{
    KeyedRow k(kTable, user(), row.number);
    k.set(PlanRow::fType, row.type)
        .set(PlanRow::fDescription, row.description)
        .set(PlanRow::fAmount, QVariant::fromValue(row.amount))
        .set(PlanRow::fStart, row.start)
        .set(PlanRow::fMonths, row.months)
        .set(PlanRow::fTotal, QVariant::fromValue(row.total));
    return k;
}

WriteResult BudgetPlan::add(PlanRow& row) { return write(nullptr, row); }

WriteResult BudgetPlan::change(const PlanRow& stored, PlanRow& row) { return write(&stored, row); }

WriteResult BudgetPlan::write(const PlanRow* stored, PlanRow& row)
{
    const WriteResult bounded = TextRules::check(
        kTable, {{PlanRow::fDescription, QStringLiteral("说明"), row.description, stored ? &stored->description : nullptr}});
    if (!bounded)
        return bounded;
    DataModule::Work work(dm_);
    PlanRow r = row;
    if (!stored)
        r.number = KeyedRow::nextId(dm_, kTable, user());
    if (r.number == PlanRow::kTarget) {
        if (r.months < 1)
            return WriteResult::refused(QStringLiteral("月数不能小于1！"), PlanRow::fMonths);
        // The target's start and months carry over before its row is written,
        // so that a refused or failed write leaves them as they were.
        if (r.start.isValid() && (!stored || r.start != stored->start) && !updateExistingFunds(r.start))
            return WriteResult::failed();
        if ((!stored || r.months != stored->months) && !updateFixedMonths(r.months))
            return WriteResult::failed();
    } else if (r.type.isEmpty()) {
        return WriteResult::refused(QStringLiteral("类别不能为空！"), PlanRow::fType);
    } else if (r.isFixed()) {
        r.months = targetMonths();
    } else if (r.isOnce() || r.number == PlanRow::kFunds) {
        r.months = 1;
    } else {
        return WriteResult::refused(QStringLiteral("类别不在指定范围内，请重新输入！"), PlanRow::fType);
    }
    r.total = Money::fromRaw(r.amount.raw() * r.months);
    const std::optional<KeyedRow> asRead = stored ? std::optional<KeyedRow>(keyed(*stored)) : std::nullopt;
    const WriteResult written = keyed(r).save(dm_, work, asRead ? &*asRead : nullptr);
    if (!written)
        return written;
    row = r;
    recalc();
    return WriteResult::done();
}

WriteResult BudgetPlan::remove(const PlanRow& stored)
{
    if (stored.isSystemRow())
        return WriteResult::refused(QStringLiteral("系统记录不允许删除！"));
    const WriteResult removed = keyed(stored).remove(dm_);
    if (removed)
        recalc();
    return removed;
}

bool BudgetPlan::updateExistingFunds(const QDate& start)
{
    if (!dm_.query(QStringLiteral("SELECT TypeID FROM AC_Type WHERE UserID = ? AND TypeFlag = ? AND UseFlag <> '0' "
                                  "AND FundFlag = 0 ORDER BY TypeID"),
                   {user(), classCode(Branch::Funds)}))
        return false;
    const QueryResult accounts = dm_.lastResult();
    Money sum;
    for (int i = 0; i < accounts.size(); ++i) {
        if (!dm_.query(QStringLiteral("SELECT Balance FROM AC_List WHERE UserID = ? AND TypeID = ? AND ActDate < ? "
                                      "ORDER BY ActDate DESC, ActID DESC LIMIT 1"),
                       {user(), accounts.text(i, QStringLiteral("TypeID")), start}))
            return false;
        if (!dm_.lastResult().isEmpty())
            sum += dm_.lastResult().money(0, QStringLiteral("Balance"));
    }
    return dm_.exec(QStringLiteral("UPDATE AC_Plan SET Amount = ?, Total = ? WHERE UserID = ? AND ID = 2"),
                    {sum.raw(), sum.raw(), user()});
}

bool BudgetPlan::updateFixedMonths(int months)
{
    return dm_.exec(QStringLiteral("UPDATE AC_Plan SET Months = ?, Total = Amount * ? WHERE UserID = ? "
                                   "AND (Type = ? OR Type = ?)"),
                    {months, months, user(), PlanRow::kFixedIn, PlanRow::kFixedOut});
}

// ---------------------------------------------------------------------------------
// Figures

void BudgetPlan::recalc()
{
    Money T, F;
    QDate S = Clock::today();
    qint64 M = 1;
    {
        DataModule::Work w(dm_);
        if (dm_.query(QStringLiteral("SELECT Total, StartDate, Months FROM AC_Plan WHERE UserID = ? AND ID = 1"),
                      {user()})
            && !dm_.lastResult().isEmpty()) {
            const QueryResult& r = dm_.lastResult();
            T = r.money(0, QStringLiteral("Total"));
            if (r.date(0, QStringLiteral("StartDate")).isValid())
                S = r.date(0, QStringLiteral("StartDate"));
            M = r.integer(0, QStringLiteral("Months"));
        }
        const QDate E = S.addMonths(int(M));
        if (dm_.query(QStringLiteral("SELECT Total FROM AC_Plan WHERE UserID = ? AND ID = 2"), {user()})
            && !dm_.lastResult().isEmpty())
            F = dm_.lastResult().money(0, QStringLiteral("Total"));
        auto sumOf = [this](const QString& suffix) {
            if (dm_.query(QStringLiteral("SELECT Sum(Total) AS Total FROM AC_Plan WHERE UserID = ? AND substr(Type, -2) = ?"),
                          {user(), suffix}))
                return dm_.lastResult().money(0, QStringLiteral("Total"));
            return Money();
        };
        const Money I = sumOf(QStringLiteral("收入"));
        const Money X = sumOf(QStringLiteral("支出"));

        PlanFigures f;
        f.income = I;
        f.expense = X;
        f.surplus = I - X;
        f.toAchieve = T - F;
        f.monthlyShown = M != 0;
        if (M != 0) {
            f.perMonth = divide(T - F, M);
            f.spendPerMonth = divide((I - X) - (T - F), M);
        }
        figures_ = f;

        dm_.exec(QStringLiteral("DELETE FROM AC_Fullfill WHERE UserID = ?"), {user()});
        dm_.exec(QStringLiteral(
                     "INSERT INTO AC_Fullfill SELECT substr(ActDate, 1, 7) AS MonthNo, Sum(InAmount - OutAmount) AS "
                     "SaveAmount, 0 AS Fullfill, UserID FROM AC_List WHERE UserID = ? AND ActDate >= ? AND ActDate < ? "
                     "AND TypeID IN (SELECT TypeID FROM AC_Type WHERE UserID = ? AND TypeFlag = ? AND UseFlag <> '0' "
                     "AND FundFlag = 0) GROUP BY UserID, substr(ActDate, 1, 7)"),
                 {user(), S, E, user(), classCode(Branch::Funds)});
        if (M != 0) {
            const Money m = divide(T - F, M);
            if (m >= Money::fromRaw(100))
                dm_.exec(QStringLiteral("UPDATE AC_Fullfill SET Fullfill = SaveAmount * 100.0 / ? WHERE UserID = ?"),
                         {m.raw(), user()});
        }
        w.commit();
    }
    emit figuresChanged();
}

FulfilmentFooter BudgetPlan::fulfilmentFooter()
{
    FulfilmentFooter footer;
    if (dm_.query(QStringLiteral("SELECT Sum(SaveAmount) AS SaveAmount FROM AC_Fullfill WHERE UserID = ?"), {user()})
        && !dm_.lastResult().isEmpty())
        footer.saving = dm_.lastResult().money(0, QStringLiteral("SaveAmount"));
    Money T, F;
    if (dm_.query(QStringLiteral("SELECT ID, Total FROM AC_Plan WHERE UserID = ? AND ID IN (1, 2)"), {user()})) {
        const QueryResult& r = dm_.lastResult();
        for (int i = 0; i < r.size(); ++i)
            (r.integer(i, QStringLiteral("ID")) == 1 ? T : F) = r.money(i, QStringLiteral("Total"));
    }
    const Money target = T - F;
    if (target >= Money::fromRaw(100))
        footer.overall = double(footer.saving.raw()) * 100.0 / double(target.raw());
    return footer;
}
