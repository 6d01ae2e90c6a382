#pragma once
// Every invariant of a member's ledger, recomputed from the stored amounts:
// the running balance of each entry, AbsAmount, each account's balance in the
// catalogue, and the transfer pairs (same number, date, note, flag, opposite
// amounts on the right sides, each naming the other's account).

#include "database.h"
#include "money.h"

#include <QMap>
#include <gtest/gtest.h>

inline ::testing::AssertionResult ledgerInvariantsHold(Database& db, int user = 1)
{
    struct Row {
        qint64 id;
        QDate date;
        Money in, out, balance, abs;
        QString account, category, relate, mark;
        bool included;
    };
    QueryResult r;
    db.select(QStringLiteral("SELECT * FROM AC_List WHERE UserID = ? ORDER BY TypeID, ActDate, ActID"), {user}, &r);
    QList<Row> all;
    for (int i = 0; i < r.size(); ++i)
        all << Row{r.integer(i, "ActID"), r.date(i, "ActDate"), r.money(i, "InAmount"), r.money(i, "OutAmount"),
                   r.money(i, "Balance"), r.money(i, "AbsAmount"), r.text(i, "TypeID"), r.text(i, "TypeID2"),
                   r.text(i, "RelateTypeID"), r.text(i, "Mark"), r.boolean(i, "Included")};
    QMap<QString, Money> running;
    QMap<QString, Row> byKey;
    for (const Row& e : all) {
        Money& run = running[e.account];
        run += e.in - e.out;
        if (e.balance != run)
            return ::testing::AssertionFailure() << "running balance of " << e.account.toStdString() << "/" << e.id
                                                 << " is " << e.balance.plain().toStdString() << ", expected "
                                                 << run.plain().toStdString();
        if (e.abs != (e.in - e.out).abs())
            return ::testing::AssertionFailure() << "AbsAmount of " << e.id;
        byKey.insert(e.account + QLatin1Char('/') + QString::number(e.id), e);
    }
    QueryResult types;
    db.select(QStringLiteral("SELECT TypeID, Balance FROM AC_Type WHERE UserID = ? AND TypeFlag = '1'"), {user}, &types);
    for (int i = 0; i < types.size(); ++i) {
        const QString a = types.text(i, "TypeID");
        if (types.money(i, "Balance") != running.value(a))
            return ::testing::AssertionFailure() << "account balance of " << a.toStdString() << " is "
                                                 << types.money(i, "Balance").plain().toStdString() << ", expected "
                                                 << running.value(a).plain().toStdString();
    }
    for (const Row& e : all) {
        const bool transfer = e.category == QLatin1String("200") || e.category == QLatin1String("300");
        if (!transfer) {
            if (!e.relate.isEmpty())
                return ::testing::AssertionFailure() << "non-transfer " << e.id << " has another account";
            continue;
        }
        const QString key = e.relate + QLatin1Char('/') + QString::number(e.id);
        if (!byKey.contains(key))
            return ::testing::AssertionFailure() << "transfer " << e.id << " has no partner";
        const Row& p = byKey[key];
        const bool out = e.category == QLatin1String("200");
        if (p.relate != e.account || p.category != (out ? QLatin1String("300") : QLatin1String("200"))
            || p.date != e.date || p.mark != e.mark || p.included != e.included || p.abs != e.abs || p.in != e.out
            || p.out != e.in)
            return ::testing::AssertionFailure() << "transfer pair " << e.id << " does not match";
        if (out ? !(e.in.isZero() && !e.out.isZero()) : !(e.out.isZero() && !e.in.isZero()))
            return ::testing::AssertionFailure() << "transfer " << e.id << " on the wrong side";
    }
    return ::testing::AssertionSuccess();
}
