#pragma once
// A user with a small catalogue and the ledger rules installed, plus a check
// of every ledger invariant against a recomputation from scratch.

#include "catalogue.h"
#include "ledgerinvariants.h"
#include "ledgerrules.h"
#include "userfixture.h"

#include <gtest/gtest.h>

#include <QMap>

inline Money M(double v) { return Money::fromDouble(v); }

// The member's entries as a caller of the Ledger reads them, in view order.
inline QList<::Entry> storedEntries(Database& db, int user = 1)
{
    QueryResult r;
    db.select(QStringLiteral("SELECT * FROM AC_List WHERE UserID = ? ORDER BY ActDate, ActID, TypeID"), {user}, &r);
    QList<::Entry> out;
    for (int i = 0; i < r.size(); ++i)
        out << ::Entry{r.integer(i, "ActID"), r.date(i, "ActDate"), r.money(i, "InAmount"), r.money(i, "OutAmount"),
                       r.text(i, "TypeID"), r.text(i, "TypeID2"), r.text(i, "Mark"), r.text(i, "RelateTypeID"),
                       r.boolean(i, "Included"), r.money(i, "Balance")};
    return out;
}

class LedgerFixture : public UserFixture {
protected:
    void SetUp() override
    {
        signIn();
        if (HasFatalFailure())
            return;
        Database& db = dm->db();
        addCommonTypes();
        // 302 opening balance is not counted.
        addType(QStringLiteral("302"), QStringLiteral("期初余额"), QStringLiteral("3"), false);
        db.exec(QStringLiteral("INSERT INTO AC_Plan VALUES (1, '预计目标', '', 0, NULL, 12, 0, 1)"));
        db.exec(QStringLiteral("INSERT INTO AC_Plan VALUES (2, '现有资金', '', 0, NULL, 1, 0, 1)"));
        rules = std::make_unique<LedgerRules>(dm.get());
        ledger()->setSql(QStringLiteral("SELECT * FROM AC_List WHERE UserID = ? ORDER BY ActDate, ActID, TypeID"), {1});
        ASSERT_TRUE(ledger()->open());
        folder.messages.clear();
    }

    RecordSet* ledger() { return dm->entries; }

    // A new entry through the record set; returns its ActID (0 when the post failed).
    qint64 enter(const QDate& date, const QString& account, const QString& category, double amount,
                 const QString& relate = QString(), const QString& mark = QString())
    {
        RecordSet* rs = ledger();
        EXPECT_TRUE(rs->append());
        rs->setValue(QStringLiteral("ActDate"), date);
        rs->setValue(QStringLiteral("TypeID"), account);
        rs->setValue(QStringLiteral("TypeID2"), category);
        if (!relate.isEmpty())
            rs->setValue(QStringLiteral("RelateTypeID"), relate);
        const QString side = category.startsWith(QLatin1Char('2')) ? QStringLiteral("OutAmount") : QStringLiteral("InAmount");
        rs->setValue(side, QVariant::fromValue(M(amount)));
        rs->setValue(QStringLiteral("Mark"), mark);
        const qint64 id = rs->integer(QStringLiteral("ActID"));
        if (!rs->post()) {
            rs->cancel();
            return 0;
        }
        return id;
    }

    // Moves to the entry (account, ActID) and starts editing it.
    bool editEntry(const QString& account, qint64 id)
    {
        RecordSet* rs = ledger();
        for (int r = 0; r < rs->recordCount(); ++r) {
            if (rs->value(r, QStringLiteral("TypeID")).toString() == account
                && rs->value(r, QStringLiteral("ActID")).toLongLong() == id) {
                rs->setRecNo(r + 1);
                return rs->edit();
            }
        }
        return false;
    }

    bool removeEntry(const QString& account, qint64 id)
    {
        RecordSet* rs = ledger();
        for (int r = 0; r < rs->recordCount(); ++r) {
            if (rs->value(r, QStringLiteral("TypeID")).toString() == account
                && rs->value(r, QStringLiteral("ActID")).toLongLong() == id) {
                rs->setRecNo(r + 1);
                return rs->remove();
            }
        }
        return false;
    }

    struct Entry {
        qint64 id;
        QDate date;
        Money in, out, balance, abs;
        QString account, category, relate, mark;
        bool included;
    };
    QList<Entry> entries(const QString& account = QString())
    {
        QueryResult r;
        dm->db().select(QStringLiteral("SELECT * FROM AC_List WHERE UserID = 1 ORDER BY TypeID, ActDate, ActID"), {}, &r);
        QList<Entry> out;
        for (int i = 0; i < r.size(); ++i) {
            Entry e{r.integer(i, "ActID"), r.date(i, "ActDate"), r.money(i, "InAmount"), r.money(i, "OutAmount"),
                    r.money(i, "Balance"), r.money(i, "AbsAmount"), r.text(i, "TypeID"), r.text(i, "TypeID2"),
                    r.text(i, "RelateTypeID"), r.text(i, "Mark"), r.boolean(i, "Included")};
            if (account.isEmpty() || e.account == account)
                out << e;
        }
        return out;
    }
    Entry entry(const QString& account, qint64 id)
    {
        for (const Entry& e : entries(account))
            if (e.id == id)
                return e;
        ADD_FAILURE() << "no entry " << account.toStdString() << "/" << id;
        return Entry{};
    }
    Money accountBalance(const QString& account)
    {
        QueryResult r;
        dm->db().select(QStringLiteral("SELECT Balance FROM AC_Type WHERE UserID = 1 AND TypeID = ?"), {account}, &r);
        return r.money(0, "Balance");
    }

    // Every invariant of the ledger, recomputed from the stored amounts.
    ::testing::AssertionResult invariantsHold() { return ledgerInvariantsHold(dm->db()); }

    std::unique_ptr<LedgerRules> rules;
};
