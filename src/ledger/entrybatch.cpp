#include "entrybatch.h"

#include "balances.h"
#include "datamodule.h"

EntryBatch::EntryBatch(DataModule& dm, const QVariant& user, bool addToAccounts)
    : dm_(dm), user_(user), addToAccounts_(addToAccounts)
{
}

bool EntryBatch::insert(qint64 actId, const QDate& date, Money in, Money out, const QString& account,
                        const QString& category, const QString& note, const QString& relate, bool included)
{
    const Money amount = in - out;
    if (!dm_.exec(QStringLiteral("INSERT INTO AC_List VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {actId, date, in.raw(), out.raw(), account, category, note, qint64(0), relate, included, user_,
                   amount.abs().raw()}))
        return false;
    auto it = touched_.find(account);
    if (it == touched_.end()) {
        touched_.insert(account, Touched{date, actId, amount});
        return true;
    }
    if (date < it->date || (date == it->date && actId < it->actId)) {
        it->date = date;
        it->actId = actId;
    }
    it->added += amount;
    return true;
}

bool EntryBatch::recompute(const QString& account, const Touched& t)
{
    Money running = Balances::before(dm_, user_, account, t.date, t.actId);
    // Position order, from the earliest new entry on, a page at a time (an
    // account of a million entries is never held whole); only rows whose
    // balance changes are written.
    const int page = pageRows;
    QDate fromDate = t.date;
    QVariant fromId = t.actId;
    const QString sql = QStringLiteral("SELECT ActID, InAmount - OutAmount AS Amount, Balance, ActDate FROM AC_List "
                                 "WHERE UserID = ? AND TypeID = ? AND ActDate >= ? AND (ActDate > ? OR ActID >= ?) "
                                 "ORDER BY ActDate, ActID LIMIT ?");
    for (;;) {
        if (!dm_.query(sql, {user_, account, fromDate, fromDate, fromId, page}))
            return false;
        const QueryResult later = dm_.lastResult();
        const int amountColumn = later.column(QStringLiteral("Amount"));
        const int balanceColumn = later.column(QStringLiteral("Balance"));
        for (int i = 0; i < later.size(); ++i) {
            const QVariantList& row = later.rows.at(i);
            running += Money::fromRaw(row.at(amountColumn).toLongLong());
            if (row.at(balanceColumn).toLongLong() == running.raw())
                continue;
            if (!dm_.exec(QStringLiteral("UPDATE AC_List SET Balance = ? WHERE UserID = ? AND ActID = ? AND TypeID = ?"),
                          {running.raw(), user_, row.at(0), account}))
                return false;
        }
        if (later.size() < page)
            break;
        // The next page starts after the last row of this one.
        fromDate = later.date(later.size() - 1, QStringLiteral("ActDate"));
        fromId = later.integer(later.size() - 1, QStringLiteral("ActID")) + 1;
    }
    if (addToAccounts_ && !t.added.isZero())
        return dm_.exec(QStringLiteral("UPDATE AC_Type SET Balance = Balance + ? WHERE UserID = ? AND TypeID = ?"),
                        {t.added.raw(), user_, account});
    return true;
}

bool EntryBatch::finish()
{
    for (auto it = touched_.cbegin(); it != touched_.cend(); ++it)
        if (!recompute(it.key(), it.value()))
            return false;
    touched_.clear();
    return true;
}
