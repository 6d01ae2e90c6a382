// Thousands of random posts, changes and removals through the Ledger service,
// each made from the entry as it was last read; after each one every ledger
// invariant is checked from scratch.
#include "ledgerfixture.h"

#include <random>

class Randomised : public LedgerFixture {};

TEST_F(Randomised, InvariantsHoldAfterEveryChange)
{
    // Durability is not under test here: skip the disk flush of every commit.
    dm->db().exec("PRAGMA synchronous = OFF");
    Ledger& ledger = rules->ledger();
    std::mt19937 rng(20080307);
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    const QStringList accounts{"101", "102", "103"};
    const QStringList categories{"201", "202", "301", "302", "200", "300"};
    const QDate base(2008, 1, 1);
    auto randomAmount = [&] { return Money::fromRaw(qint64(1 + pick(2000000)) * 100); }; // up to 20000.00
    auto otherAccount = [&](const QString& a) {
        QString r;
        do
            r = accounts[pick(3)];
        while (r == a);
        return r;
    };
    auto setAmount = [](::Entry& e, Money m) {
        const bool out = ::Entry::isExpense(e.category);
        e.out = out ? m : Money();
        e.in = out ? Money() : m;
    };

    int inserts = 0, edits = 0, deletes = 0;
    for (int step = 0; step < 2500; ++step) {
        const QList<::Entry> now = storedEntries(dm->db());
        const int op = now.size() < 5 ? 0 : pick(10);
        WriteResult result;
        if (op < 5) {
            ::Entry e;
            e.date = base.addDays(pick(90));
            e.account = accounts[pick(3)];
            e = ledger.withCategory(e, categories[pick(6)]);
            if (e.isTransfer())
                e.counterpart = otherAccount(e.account);
            setAmount(e, randomAmount());
            e.note = QStringLiteral("条目 %1 '%").arg(step);
            result = ledger.post(e);
            ASSERT_TRUE(result.ok()) << "insert at step " << step << ": " << result.message.toStdString();
            ASSERT_GT(e.number, 0);
            ++inserts;
        } else if (op < 8) {
            const ::Entry was = now[pick(now.size())];
            ::Entry e = was;
            const int what = pick(5);
            if (what == 0 || pick(4) == 0)
                e.date = base.addDays(pick(90));
            if (what == 1 || pick(4) == 0) {
                e.account = accounts[pick(3)];
                if (e.counterpart == e.account)
                    e.counterpart = otherAccount(e.account);
            }
            if (what == 2 || pick(4) == 0) {
                e = ledger.withCategory(e, categories[pick(6)], was.counterpart);
                if (e.isTransfer() && (e.counterpart.isEmpty() || e.counterpart == e.account))
                    e.counterpart = otherAccount(e.account);
            }
            if (what == 3 || pick(4) == 0)
                setAmount(e, randomAmount());
            if (what == 4)
                e.included = !e.included;
            result = ledger.change(was, e);
            ASSERT_TRUE(result.ok()) << "change at step " << step << ": " << result.message.toStdString();
            EXPECT_EQ(e.number, was.number);
            ++edits;
        } else {
            result = ledger.remove(now[pick(now.size())]);
            ASSERT_TRUE(result.ok()) << "delete at step " << step;
            ++deletes;
        }
        ASSERT_TRUE(invariantsHold()) << "after step " << step;
        ASSERT_EQ(folder.messages.count(), 0) << folder.messages.last().text.toStdString();
    }
    EXPECT_GT(inserts, 500);
    EXPECT_GT(edits, 300);
    EXPECT_GT(deletes, 200);
}
