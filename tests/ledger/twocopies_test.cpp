// Two connections to one data file, each with its own record set and rules,
// as a second copy of the program (or any other writer) would have: entry
// numbers are taken when the entry is written, the database refuses a
// duplicate number, and a row changed or removed by the other side is never
// changed or deleted from stale values.
#include "ledgerfixture.h"

#include <random>

class TwoCopies : public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        if (HasFatalFailure())
            return;
        other = std::make_unique<DataModule>(folder.programFolder(), DataModule::Services{&otherMessages});
        ASSERT_TRUE(other->isConnected());
        other->currentUser = QStringLiteral("1");
        other->bindToCurrentUser();
        otherRules = std::make_unique<LedgerRules>(other.get());
        other->entries->setSql(QStringLiteral("SELECT * FROM AC_List WHERE UserID = ? ORDER BY ActDate, ActID, TypeID"), {1});
        ASSERT_TRUE(other->entries->open());
    }
    void TearDown() override
    {
        otherRules.reset();
        other.reset();
    }

    // Finds (account, id) in rs and starts editing it (or leaves it current).
    static bool find(RecordSet* rs, const QString& account, qint64 id)
    {
        for (int r = 0; r < rs->recordCount(); ++r)
            if (rs->value(r, "TypeID").toString() == account && rs->value(r, "ActID").toLongLong() == id) {
                rs->setRecNo(r + 1);
                return true;
            }
        return false;
    }
    static void fill(RecordSet* rs, const QDate& d, const QString& account, const QString& category, double amount,
                     const QString& relate = QString())
    {
        rs->setValue("ActDate", d);
        rs->setValue("TypeID", account);
        rs->setValue("TypeID2", category);
        if (!relate.isEmpty())
            rs->setValue("RelateTypeID", relate);
        rs->setValue(category.startsWith('2') ? "OutAmount" : "InAmount", QVariant::fromValue(M(amount)));
    }
    int duplicateNumbers()
    {
        QueryResult r;
        dm->db().select("SELECT count(*) FROM (SELECT 1 FROM AC_List GROUP BY UserID, TypeID, ActID HAVING count(*) > 1)",
                        {}, &r);
        return r.value(0, 0).toInt();
    }

    FakeMessageBox otherMessages;
    std::unique_ptr<DataModule> other;
    std::unique_ptr<LedgerRules> otherRules;
    const QDate d1{2024, 6, 1}, d2{2024, 6, 2}, d3{2024, 6, 3};
};

TEST_F(TwoCopies, EntryNumberIsTakenWhenTheEntryIsWritten)
{
    enter(d1, "101", "301", 1000);
    // Both open a new row: both are offered the same number.
    RecordSet* mine = ledger();
    RecordSet* theirs = other->entries;
    ASSERT_TRUE(mine->append());
    ASSERT_TRUE(theirs->append());
    EXPECT_EQ(mine->integer("ActID"), theirs->integer("ActID"));
    fill(theirs, d2, "101", "200", 30, "102");
    ASSERT_TRUE(theirs->post());
    fill(mine, d2, "101", "201", 12.5);
    ASSERT_TRUE(mine->post()) << (folder.messages.count() ? folder.messages.last().text.toStdString() : "");
    EXPECT_EQ(duplicateNumbers(), 0);
    EXPECT_EQ(entries("101").size(), 3);
    EXPECT_EQ(accountBalance("101"), M(1000 - 30 - 12.5));
    EXPECT_TRUE(invariantsHold());
    EXPECT_EQ(folder.messages.count(), 0);
}

TEST_F(TwoCopies, TheDatabaseRefusesADuplicateEntryNumber)
{
    const qint64 id = enter(d1, "101", "301", 1000);
    EXPECT_FALSE(dm->db().exec("INSERT INTO AC_List (ActID, ActDate, InAmount, OutAmount, TypeID, TypeID2, UserID) "
                               "VALUES (?, '2024-06-05', 0, 5, '101', '201', 1)",
                               {id}));
    // The same number in another account is the other half of a transfer: allowed.
    EXPECT_TRUE(dm->db().exec("INSERT INTO AC_List (ActID, ActDate, InAmount, OutAmount, TypeID, TypeID2, UserID) "
                              "VALUES (?, '2024-06-05', 0, 5, '102', '201', 1)",
                              {id}));
}

// The stored entry was changed or removed by the other side after this side
// showed it: editing or deleting it here is refused, nothing shifts, and the
// view shows the stored state again.
TEST_F(TwoCopies, StaleRowsAreRefusedAndRefreshed)
{
    struct Case {
        const char* name;
        bool otherDeletes; // else it changes the amount
        bool transfer;
        bool iDelete;      // else I change the description and amount
    };
    const Case cases[] = {
        {"changed, then edited here", false, false, false},
        {"changed, then deleted here", false, false, true},
        {"deleted, then edited here", true, false, false},
        {"deleted, then deleted here", true, false, true},
        {"transfer changed, then deleted here", false, true, true},
        {"transfer deleted, then edited here", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dm->db().exec("DELETE FROM AC_List");
        dm->db().exec("UPDATE AC_Type SET Balance = 0");
        dm->refresh(ledger());
        dm->refresh(other->entries);
        folder.messages.clear();
        enter(d1, "101", "301", 1000);
        const qint64 id = c.transfer ? enter(d2, "101", "200", 300, "102") : enter(d2, "101", "201", 300);
        enter(d3, "101", "201", 7);
        dm->refresh(other->entries);
        // My grid shows the entry; the other side changes or removes it.
        ASSERT_TRUE(find(ledger(), "101", id));
        ASSERT_TRUE(find(other->entries, "101", id));
        if (c.otherDeletes) {
            ASSERT_TRUE(other->entries->remove());
        } else {
            ASSERT_TRUE(other->entries->edit());
            other->entries->setValue("OutAmount", QVariant::fromValue(M(367.91)));
            ASSERT_TRUE(other->entries->post());
        }
        ASSERT_TRUE(invariantsHold());
        const auto stored = entries();
        if (c.iDelete) {
            EXPECT_FALSE(ledger()->remove());
        } else {
            ASSERT_TRUE(ledger()->edit());
            ledger()->setValue("Mark", "午饭");
            ledger()->setValue("OutAmount", QVariant::fromValue(M(50)));
            EXPECT_FALSE(ledger()->post());
        }
        ASSERT_EQ(folder.messages.count(), 1);
        EXPECT_EQ(folder.messages.last().icon, MsgIcon::Warning);
        EXPECT_TRUE(folder.messages.last().text.startsWith("这条记录已被修改或删除"));
        EXPECT_EQ(ledger()->state(), RecordSet::Browse);
        EXPECT_EQ(entries().size(), stored.size());
        EXPECT_TRUE(invariantsHold());
        // The view was read again: it shows what is stored.
        EXPECT_EQ(find(ledger(), "101", id), !c.otherDeletes);
        if (!c.otherDeletes)
            EXPECT_EQ(ledger()->money("OutAmount"), M(367.91));
        // Now up to date, the same change goes through.
        if (!c.otherDeletes) {
            if (c.iDelete) {
                EXPECT_TRUE(ledger()->remove());
            } else {
                ASSERT_TRUE(ledger()->edit());
                ledger()->setValue("OutAmount", QVariant::fromValue(M(50)));
                EXPECT_TRUE(ledger()->post());
            }
            EXPECT_TRUE(invariantsHold());
        }
    }
}

// Both sides post, change and remove at random through their own Ledger, each
// from the entries as it last read them; after every step every invariant
// holds and no number is doubled. A change or removal is refused as stale
// exactly when the other side changed or removed the entry since it was read.
TEST_F(TwoCopies, RandomisedPostsFromTwoConnectionsKeepEveryInvariant)
{
    dm->db().exec("PRAGMA synchronous = OFF");
    other->db().exec("PRAGMA synchronous = OFF");
    std::mt19937 rng(20240624);
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    const QStringList accounts{"101", "102", "103"};
    const QStringList categories{"201", "202", "301", "200", "300"};
    auto otherAccount = [&](const QString& a) {
        QString r;
        do
            r = accounts[pick(3)];
        while (r == a);
        return r;
    };
    auto read = [](DataModule& side) { return storedEntries(side.db()); };
    // Still stored as read: the same row (and partner) with the same date, category, account and amount.
    auto unchanged = [&](const ::Entry& e) {
        const QList<::Entry> now = read(*dm);
        auto holds = [&](const QString& account, const QString& category, Money amount) {
            for (const ::Entry& n : now)
                if (n.account == account && n.number == e.number)
                    return n.date == e.date && n.category == category && n.amount() == amount
                           && (!::Entry::isTransfer(category) || n.counterpart == (account == e.account ? e.counterpart : e.account));
            return false;
        };
        return holds(e.account, e.category, e.amount())
               && (!e.isTransfer() || holds(e.counterpart, ::Entry::partnerCategory(e.category), -e.amount()));
    };
    Ledger* sides[] = {&rules->ledger(), &otherRules->ledger()};
    DataModule* modules[] = {dm.get(), other.get()};
    QList<::Entry> seen[] = {read(*dm), read(*other)};
    int refused = 0, done = 0;
    for (int step = 0; step < 600; ++step) {
        const int s = pick(2);
        Ledger& ledger = *sides[s];
        const int op = seen[s].size() < 4 ? 0 : pick(10);
        WriteResult result;
        bool expectDone = true;
        if (op < 5) {
            ::Entry e;
            e.date = QDate(2024, 1, 1).addDays(pick(60));
            e.account = accounts[pick(3)];
            e = ledger.withCategory(e, categories[pick(5)]);
            if (e.isTransfer())
                e.counterpart = otherAccount(e.account);
            (::Entry::isExpense(e.category) ? e.out : e.in) = Money::fromDouble(1 + pick(5000));
            result = ledger.post(e);
        } else {
            const ::Entry was = seen[s][pick(seen[s].size())];
            expectDone = unchanged(was);
            if (op < 8) {
                ::Entry e = was;
                (::Entry::isExpense(e.category) ? e.out : e.in) = Money::fromDouble(1 + pick(900));
                if (pick(2) == 0)
                    e.date = QDate(2024, 1, 1).addDays(pick(60));
                result = ledger.change(was, e);
            } else {
                result = ledger.remove(was);
            }
        }
        if (expectDone) {
            ASSERT_TRUE(result.ok()) << "step " << step << ": " << result.message.toStdString();
            ++done;
        } else {
            ASSERT_EQ(result.outcome, WriteResult::Stale) << "step " << step;
            EXPECT_TRUE(result.message.startsWith("这条记录已被修改或删除"));
            ++refused;
        }
        EXPECT_EQ(folder.messages.count() + otherMessages.count(), 0);
        ASSERT_TRUE(invariantsHold()) << "after step " << step;
        ASSERT_EQ(duplicateNumbers(), 0) << "after step " << step;
        // A side reads again now and then; in between it works from what it read.
        if (pick(3) == 0)
            seen[s] = read(*modules[s]);
        if (pick(6) == 0)
            seen[1 - s] = read(*modules[1 - s]);
    }
    EXPECT_GT(done, 400);
    EXPECT_GT(refused, 5);
}
