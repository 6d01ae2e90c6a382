#include "entrybatch.h"

#include "balances.h"
#include "datamodule.h"
#include "ledger.h"

EntryBatch::EntryBatch(Ledger& ledger, bool addToAccounts)
    : ledger_(ledger), dm_(ledger.dataModule()), user_(ledger.user()), addToAccounts_(addToAccounts)
{
}

WriteResult EntryBatch::add(const Entry& entry, qint64* number)
{
    WriteResult verdict = ledger_.check(entry, nullptr, &known_);
    if (!verdict)
        return verdict;
    Entry e = entry;
    if (e.number == 0) {
        if (next_ == 0)
            next_ = ledger_.nextEntryNumber();
        e.number = next_++;
    } else if (next_ != 0 && e.number >= next_) {
        next_ = e.number + 1;
    }
    if (!e.isTransfer())
        e.counterpart = QString();
    if (!insert(e))
        return WriteResult::failed();
    if (e.isTransfer() && !insert(e.partner()))
        return WriteResult::failed();
    if (number)
        *number = e.number;
    return WriteResult::done();
}

bool EntryBatch::insert(const Entry& e)
{
    const Money amount = e.amount();
    if (!dm_.exec(QStringLiteral("INSERT INTO AC_List VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {e.number, e.date, e.in.raw(), e.out.raw(), e.account, e.category, e.note, qint64(0),
                   e.counterpart, e.included, user_, amount.abs().raw()}))
        return false;
    auto it = touched_.find(e.account);
    if (it == touched_.end()) {
        touched_.insert(e.account, Touched{e.date, e.number, amount});
        return true;
    }
    if (e.date < it->date || (e.date == it->date && e.number < it->actId)) {
        it->date = e.date;
        it->actId = e.number;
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
