/*
 * Builds a synthetic bill of kRows rows and times two ways of getting it into the ledger.
 * importFile takes the program's own path: the bill reader, the memory loaded from the database,
 * the plan, the account mapping and the commit. entriesOf runs the same reading and planning but
 * stops at the ticked entries, sorted by date, which rawImport then posts with hand-written SQLite
 * statements. writeBill has to run first for either side, and its run number keeps each run's
 * order numbers apart. accounts() supplies the one mapping from payment texts to account TypeIDs
 * that both sides use.
 */
#pragma once
// bill_import: a 5,000-row Alipay bill (GBK, the app's layout) from file to
// committed entries, the preview's proposal built without a window; and its
// baseline, the same statements on raw SQLite in one transaction.

#include "billfixtures.h"
#include "billimport.h"
#include "datamodule.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <vector>

#include <sqlcipher/sqlite3.h>

namespace BillBench {

// Also sets the date spacing: row i falls 365 - i*365/kRows days before today, so the rows cover
// the year up to yesterday.
const int kRows = 5000;

// Rows over the year up to today: expenses from three methods, some
// incomes, and a neutral transfer into 余额宝 now and then. run makes the
// order numbers new, so that no run finds the last one's orders.
inline QByteArray bill(const QDate& today, int run)
{
    // Expense rows cycle through these three payment texts by i % 3; accounts() maps each one to
    // an account.
    static const char* methods[] = {"招商银行储蓄卡(9876)", "花呗", "余额"};
    // Expense categories, taken by i % 5.
    static const char* classes[] = {"餐饮美食", "交通出行", "日用百货", "服饰装扮", "充值缴费"};
    QList<QStringList> rows;
    for (int i = 0; i < kRows; ++i) {
        // Integer division keeps dates rising with i: i = 0 gives today minus 365 days, i = 2500
        // gives 2500*365/5000 = 182, so 183 days back, and i = 4999 gives 364, so yesterday; no
        // row is dated today.
        const QDate d = today.addDays(-365 + (i * 365) / kRows);
        // The minute cycles with i % 60, zero-padded to two digits, so row 7 is at 12:07:00.
        const QString time = d.toString(Qt::ISODate) + QStringLiteral(" 12:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'));
        // Six-digit row number after the run number: run 3, row 42 gives R3B000042, so two runs
        // never share an order number.
        const QString order = QStringLiteral("R%1B%2").arg(run).arg(i, 6, 10, QLatin1Char('0'));
        // Amounts run from 1.50 to 500.50; row 7 gives 1 + 259 % 500 = 260, so 260.50.
        const QString amount = QString::number(1 + (i * 37) % 500) + QStringLiteral(".50");
        // Of every twenty rows one is an income (i % 20 == 7) and one a neutral transfer (i % 20
        // == 13); with 5,000 rows that is 250 of each and 4,500 expenses.
        if (i % 20 == 7)
            rows << QStringList{time, QStringLiteral("收入"), QStringLiteral("某公司"), QStringLiteral("报销"),
                                QStringLiteral("收入"), amount, QString(), QStringLiteral("交易成功"), order};
        else if (i % 20 == 13)
            rows << QStringList{time, QStringLiteral("投资理财"), QStringLiteral("余额宝"), QStringLiteral("余额宝-自动转入"),
                                QStringLiteral("不计收支"), amount, QStringLiteral("招商银行储蓄卡(9876)"),
                                QStringLiteral("交易成功"), order};
        else
            rows << QStringList{time, QString::fromUtf8(classes[i % 5]), QStringLiteral("商户%1").arg(i % 300),
                                QStringLiteral("商品%1").arg(i), QStringLiteral("支出"), amount,
                                QString::fromUtf8(methods[i % 3]), QStringLiteral("交易成功"), order};
    }
    return BillFixtures::alipayBill(rows);
}

// Payment texts and the transfer partner mapped to account TypeIDs; applyAccounts and commit both
// receive this map, so the entries and the commit agree on accounts.
inline QHash<QString, QString> accounts()
{
    return {{QStringLiteral("招商银行储蓄卡(9876)"), QStringLiteral("102")},
            {QStringLiteral("花呗"), QStringLiteral("103")},
            {QStringLiteral("余额"), QStringLiteral("101")},
            {QStringLiteral("余额宝"), QStringLiteral("104")}};
}

// One file per run number in the given folder; the path is returned whether or not the write
// succeeded, so a failed write shows up only when the file is read.
inline QString writeBill(const QString& folder, const QDate& today, int run)
{
    const QString path = folder + QStringLiteral("/alipay_bench_%1.csv").arg(run);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bill(today, run));
    return path;
}

// From file to committed entries; the number imported.
inline int importFile(DataModule& dm, const QString& path, const QString& logPath)
{
    // Every failure, from an unreadable file to a refused commit, comes back as 0 imported.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    Bill b;
    QString error;
    if (!BillReader::read(f.readAll(), &b, &error))
        return 0;
    // The memory is loaded from the database before plan, which takes it as input, so the proposal
    // reflects what the database already remembers.
    BillMemory memory(dm);
    memory.load();
    BillPlan p = BillImport::plan(dm, b, memory);
    BillImport::applyAccounts(p, accounts());
    // The same account map goes to commit; the import log is written to logPath.
    const BillImport::Result r = BillImport::commit(dm, p, accounts(), logPath);
    return r.ok ? r.imported : 0;
}

// The proposal of a bill, for the baseline to post.
inline QList<BillEntry> entriesOf(DataModule& dm, const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    Bill b;
    QString error;
    BillReader::read(f.readAll(), &b, &error);
    BillMemory memory(dm);
    memory.load();
    // The same reading, memory and planning steps as importFile, so the baseline posts the
    // proposal the program side would commit.
    BillPlan p = BillImport::plan(dm, b, memory);
    BillImport::applyAccounts(p, accounts());
    QList<BillEntry> out;
    // Only ticked entries are kept, the ones a commit would post.
    for (const BillEntry& e : p.entries)
        if (e.ticked)
            out << e;
    // stable_sort keeps the bill's order within one day; rawImport relies on date order so that an
    // account's first entry is its earliest.
    std::stable_sort(out.begin(), out.end(), [](const BillEntry& a, const BillEntry& c) { return a.date < c.date; });
    return out;
}

// The same statements on raw SQLite: the order and hand-typed look-ups, the
// rows with their partners and remembered order numbers, then one balance
// pass per touched account, all in one transaction.
inline void rawImport(sqlite3* db, const QList<BillEntry>& entries, const QDate& first, const QDate& last)
{
    auto prepare = [db](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    };
    // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because b is destroyed when the lambda
    // returns.
    auto text = [](sqlite3_stmt* st, int i, const QString& v) {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
    };
    // Adds up the byte lengths of column 0 so each row is actually read; the statement is reset so
    // it can be stepped again.
    auto drain = [](sqlite3_stmt* st) {
        qint64 n = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            n += sqlite3_column_bytes(st, 0);
        sqlite3_reset(st);
        return n;
    };
    // BEGIN IMMEDIATE takes the write lock at the start, so every statement below runs in the one
    // transaction that COMMIT ends.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // Reads the remembered order numbers of user 1, the look-up a duplicate check makes; the
    // result is only drained.
    sqlite3_stmt* orders = prepare("SELECT OrderNo FROM AC_BillOrder WHERE UserID = 1");
    drain(orders);
    // Entries of the bill's date range that no order number points at, the hand-typed ones a
    // proposal is checked against.
    sqlite3_stmt* hand = prepare("SELECT ActDate, TypeID, InAmount, OutAmount FROM AC_List WHERE UserID = 1 AND ActDate >= ? "
                                 "AND ActDate <= ? AND ActID NOT IN (SELECT ActID FROM AC_BillOrder WHERE UserID = 1 "
                                 "AND ActID IS NOT NULL)");
    text(hand, 1, first.toString(Qt::ISODate));
    text(hand, 2, last.toString(Qt::ISODate));
    drain(hand);
    // The new rows take ids after the current maximum; on an empty ledger max() is NULL, read as
    // 0, so the first id is 1.
    sqlite3_stmt* maxId = prepare("SELECT max(ActID) FROM AC_List WHERE UserID = 1");
    sqlite3_step(maxId);
    qint64 next = sqlite3_column_int64(maxId, 0) + 1;
    // Parameters 1 to 7 are id, date, in, out, account, category and note, 8 the partner and 9 the
    // amount; the balance is written as 0 here and set by the balance pass below.
    sqlite3_stmt* insert = prepare("INSERT INTO AC_List VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, 1, 1, ?)");
    // OR REPLACE lets an order number that is already remembered be overwritten instead of failing
    // the insert.
    sqlite3_stmt* order = prepare("INSERT OR REPLACE INTO AC_BillOrder VALUES (1, ?, ?, ?)");
    // Per account: the date and id of its first new row and the sum of in minus out over all its
    // new rows.
    struct Touched { QString date; qint64 id; qint64 added; };
    QHash<QString, Touched> touched;
    auto put = [&](qint64 id, const QString& date, const QString& acc, const QString& cat, qint64 in, qint64 out,
                   const QString& rel, const QString& note) {
        sqlite3_reset(insert);
        sqlite3_bind_int64(insert, 1, id);
        text(insert, 2, date);
        sqlite3_bind_int64(insert, 3, in);
        sqlite3_bind_int64(insert, 4, out);
        text(insert, 5, acc);
        text(insert, 6, cat);
        text(insert, 7, note);
        text(insert, 8, rel);
        // The last column holds the size of the move: in 0 and out 12,350 give 12,350.
        sqlite3_bind_int64(insert, 9, in > out ? in - out : out - in);
        sqlite3_step(insert);
        auto it = touched.find(acc);
        if (it == touched.end())
            touched.insert(acc, Touched{date, id, in - out});
        else
            it->added += in - out; // entries come in date order: the first is the earliest
    };
    for (const BillEntry& e : entries) {
        // Ids rise with the entries' date order; both rows of a transfer share one id.
        const qint64 id = next++;
        const QString date = e.date.toString(Qt::ISODate);
        const qint64 amount = e.amount.raw();
        const bool income = e.kind == BillEntryKind::Income;
        const bool transfer = e.kind == BillEntryKind::Transfer;
        // Incomes put the amount in In, everything else in Out; a transfer's source row takes
        // category 200 and names the other account as partner, and its partner row takes category
        // 300 with the amount in In.
        put(id, date, e.account, transfer ? QStringLiteral("200") : e.category, income ? amount : 0, income ? 0 : amount,
            transfer ? e.other : QString(), e.note);
        if (transfer)
            put(id, date, e.other, QStringLiteral("300"), amount, 0, e.account, e.note);
        sqlite3_reset(order);
        // The order number is stored with a "raw" suffix, so it differs from the bill's own
        // number.
        text(order, 1, e.orderNo + QStringLiteral("raw"));
        sqlite3_bind_int64(order, 2, id);
        text(order, 3, date);
        sqlite3_step(order);
    }
    // The balance of the account's last row before its first new one: an earlier date, or the same
    // date with a smaller ActID.
    sqlite3_stmt* before = prepare("SELECT Balance FROM AC_List WHERE UserID = 1 AND TypeID = ? AND ActDate <= ? "
                                   "AND (ActDate < ? OR ActID < ?) ORDER BY ActDate DESC, ActID DESC LIMIT 1");
    // Every row from the first new one on, in ledger order, with its move and its stored balance.
    sqlite3_stmt* later = prepare("SELECT ActID, InAmount - OutAmount, Balance FROM AC_List WHERE UserID = 1 AND TypeID = ? "
                                  "AND ActDate >= ? AND (ActDate > ? OR ActID >= ?) ORDER BY ActDate, ActID");
    sqlite3_stmt* set = prepare("UPDATE AC_List SET Balance = ? WHERE UserID = 1 AND ActID = ? AND TypeID = ?");
    sqlite3_stmt* total = prepare("UPDATE AC_Type SET Balance = Balance + ? WHERE UserID = 1 AND TypeID = ?");
    for (auto it = touched.cbegin(); it != touched.cend(); ++it) {
        sqlite3_reset(before);
        text(before, 1, it.key());
        text(before, 2, it->date);
        text(before, 3, it->date);
        sqlite3_bind_int64(before, 4, it->id);
        // With no earlier row the running balance starts at 0.
        qint64 running = sqlite3_step(before) == SQLITE_ROW ? sqlite3_column_int64(before, 0) : 0;
        sqlite3_reset(later);
        text(later, 1, it.key());
        text(later, 2, it->date);
        text(later, 3, it->date);
        sqlite3_bind_int64(later, 4, it->id);
        std::vector<std::pair<qint64, qint64>> changes;
        // Example: an earlier balance of 1,000 and a new row out 250 stored as 0 give 750, which
        // differs and is queued; an older row after it with move -100 and stored 900 then gets
        // 650.
        while (sqlite3_step(later) == SQLITE_ROW) {
            running += sqlite3_column_int64(later, 1);
            if (sqlite3_column_int64(later, 2) != running)
                changes.emplace_back(sqlite3_column_int64(later, 0), running);
        }
        // The updates run after the read has finished, not while later is still stepping over the
        // same rows.
        for (const auto& c : changes) {
            sqlite3_reset(set);
            sqlite3_bind_int64(set, 1, c.second);
            sqlite3_bind_int64(set, 2, c.first);
            text(set, 3, it.key());
            sqlite3_step(set);
        }
        // The account's total moves by the net of its new rows.
        sqlite3_reset(total);
        sqlite3_bind_int64(total, 1, it->added);
        text(total, 2, it.key());
        sqlite3_step(total);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // All nine prepared statements are finalized once the transaction has ended.
    for (sqlite3_stmt* st : {orders, hand, maxId, insert, order, before, later, set, total})
        sqlite3_finalize(st);
}

} // namespace BillBench
