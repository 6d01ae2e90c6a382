// Recurring-entry templates: what falls due, and posting the due occurrences
// through the ledger rules in one unit of work.
#include "../ledger/ledgerfixture.h"
#include "clock.h"
#include "recurringentries.h"
#include "recurringtemplates.h"
#include "reminders.h"

class Recurring : public LedgerFixture {
protected:
    void TearDown() override { Clock::setToday(QDate()); }

    qint64 addTemplate(const QDate& first, Repetition::Unit unit, int span, const QString& account,
                       const QString& category, double amount, const QString& relate = QString(), int times = 0,
                       const QDate& end = QDate())
    {
        RecurringTemplate t;
        t.first = first;
        t.repetition = Repetition(unit, span);
        t.account = account;
        t.category = category;
        t.relate = relate;
        (category.startsWith(QLatin1Char('2')) ? t.out : t.in) = M(amount);
        t.mark = QStringLiteral("房租");
        t.times = times;
        t.end = end;
        EXPECT_TRUE(RecurringTemplates(*dm, 1).add(t));
        return t.id;
    }
    QList<QDate> dates(const QList<Occurrence>& list)
    {
        QList<QDate> out;
        for (const Occurrence& o : list)
            out << o.date;
        return out;
    }
};

TEST_F(Recurring, MonthlyRentOnThe31stPostsOnEachMonthsLastDay)
{
    enter(QDate(2028, 1, 1), "101", "301", 10000);
    const qint64 id = addTemplate(QDate(2028, 1, 31), Repetition::Months, 1, "101", "201", 2500);
    ASSERT_GT(id, 0);
    const QList<Occurrence> due = RecurringEntries::due(*dm, 1, QDate(2028, 4, 30));
    const QList<QDate> expected = {QDate(2028, 1, 31), QDate(2028, 2, 29), QDate(2028, 3, 31), QDate(2028, 4, 30)};
    ASSERT_EQ(dates(due), expected);
    ASSERT_TRUE(RecurringEntries::post(*rules, due));
    QList<QDate> posted;
    for (const Entry& e : entries("101"))
        if (e.category == QLatin1String("201")) {
            posted << e.date;
            EXPECT_EQ(e.out, M(2500));
            EXPECT_EQ(e.mark, QStringLiteral("房租"));
        }
    EXPECT_EQ(posted, expected);
    EXPECT_EQ(accountBalance("101"), M(0));
    EXPECT_TRUE(invariantsHold());
    // The template moved on: May 31 is next, nothing is due up to May 30.
    RecurringTemplate t;
    ASSERT_TRUE(RecurringEntries::find(*dm, 1, id, &t));
    EXPECT_EQ(t.done, 4);
    EXPECT_EQ(t.next, QDate(2028, 5, 31));
    EXPECT_TRUE(RecurringEntries::due(*dm, 1, QDate(2028, 5, 30)).isEmpty());
    EXPECT_EQ(folder.messages.count(), 0);
}

TEST_F(Recurring, CatchingUpAfterSeventyDaysPostsEveryMissedOccurrenceWithItsDate)
{
    // Entries before, between and after the missed days: the later ones shift.
    enter(QDate(2028, 2, 1), "101", "301", 5000);
    enter(QDate(2028, 2, 20), "101", "201", 30);
    enter(QDate(2028, 4, 1), "102", "301", 800);
    addTemplate(QDate(2028, 2, 3), Repetition::Weeks, 1, "101", "201", 100);
    addTemplate(QDate(2028, 2, 10), Repetition::Days, 20, "102", "301", 50);
    const QDate back = QDate(2028, 2, 2).addDays(70); // 2028-04-12
    const QList<Occurrence> due = RecurringEntries::due(*dm, 1, back);
    int weekly = 0, twentyDays = 0;
    for (const Occurrence& o : due)
        (o.account == QLatin1String("101") ? weekly : twentyDays)++;
    EXPECT_EQ(weekly, 10);    // 2-3, 2-10 ... 4-6
    EXPECT_EQ(twentyDays, 4); // 2-10, 3-1, 3-21, 4-10
    ASSERT_TRUE(RecurringEntries::post(*rules, due));
    int posted = 0;
    for (const Entry& e : entries())
        posted += e.mark == QStringLiteral("房租");
    EXPECT_EQ(posted, 14);
    EXPECT_EQ(accountBalance("101"), M(5000 - 30 - 1000));
    EXPECT_EQ(accountBalance("102"), M(800 + 200));
    EXPECT_TRUE(invariantsHold());
    EXPECT_TRUE(RecurringEntries::due(*dm, 1, back).isEmpty());
}

TEST_F(Recurring, TransferTemplatePostsBothHalves)
{
    addTemplate(QDate(2028, 3, 5), Repetition::Months, 1, "102", "200", 1200, "103", 2);
    const QList<Occurrence> due = RecurringEntries::due(*dm, 1, QDate(2028, 12, 31));
    ASSERT_EQ(due.size(), 2); // the count ends it
    ASSERT_TRUE(RecurringEntries::post(*rules, due));
    EXPECT_EQ(accountBalance("102"), M(-2400));
    EXPECT_EQ(accountBalance("103"), M(2400));
    EXPECT_EQ(entries("103").size(), 2);
    EXPECT_TRUE(invariantsHold());
}

TEST_F(Recurring, EndDateAndOnlyTheTickedOccurrences)
{
    const qint64 id = addTemplate(QDate(2028, 1, 10), Repetition::Months, 1, "101", "201", 10, QString(), 0,
                                  QDate(2028, 3, 9));
    QList<Occurrence> due = RecurringEntries::due(*dm, 1, QDate(2028, 6, 1));
    ASSERT_EQ(dates(due), (QList<QDate>{QDate(2028, 1, 10), QDate(2028, 2, 10)}));
    // Only the first is posted; the second stays due.
    ASSERT_TRUE(RecurringEntries::post(*rules, {due.first()}));
    due = RecurringEntries::due(*dm, 1, QDate(2028, 6, 1));
    ASSERT_EQ(dates(due), QList<QDate>{QDate(2028, 2, 10)});
    ASSERT_TRUE(RecurringEntries::post(*rules, due));
    RecurringTemplate t;
    ASSERT_TRUE(RecurringEntries::find(*dm, 1, id, &t));
    EXPECT_FALSE(t.enabled); // past its end
    EXPECT_EQ(entries("101").size(), 2);
}

TEST_F(Recurring, ARefusedOccurrenceUndoesTheWholePost)
{
    enter(QDate(2028, 1, 1), "101", "301", 100);
    addTemplate(QDate(2028, 1, 5), Repetition::Days, 1, "101", "201", 10);
    addTemplate(QDate(2028, 1, 6), Repetition::Days, 1, "101", "200", 10); // a transfer without the other account
    const QList<Occurrence> due = RecurringEntries::due(*dm, 1, QDate(2028, 1, 6));
    ASSERT_EQ(due.size(), 3);
    EXPECT_FALSE(RecurringEntries::post(*rules, due));
    ASSERT_EQ(folder.messages.count(), 1);
    EXPECT_EQ(folder.messages.last().title, QStringLiteral("提示"));
    EXPECT_EQ(entries("101").size(), 1);
    EXPECT_EQ(accountBalance("101"), M(100));
    EXPECT_EQ(RecurringEntries::due(*dm, 1, QDate(2028, 1, 6)).size(), 3);
    EXPECT_TRUE(invariantsHold());
}

TEST_F(Recurring, RemindersDoneLaterAndTheirDays)
{
    // Monthly on the 31st, switched on that day; a one-off; one switched off.
    dm->exec(QStringLiteral("INSERT INTO AC_Alert VALUES (1, '2028-01-31', '还信用卡', 3, 1, '2028-01-31', 1)"));
    dm->exec(QStringLiteral("INSERT INTO AC_Alert VALUES (2, '2028-02-10', '体检', 0, 1, '2028-01-01', 1)"));
    dm->exec(QStringLiteral("INSERT INTO AC_Alert VALUES (3, '2028-02-01', '关掉的', 1, 1, NULL, 1)"));
    dm->exec(QStringLiteral("INSERT INTO AC_Alert VALUES (1, '2028-02-01', '别人的', 1, 1, '2028-01-01', 2)"));
    ASSERT_EQ(Reminders::due(*dm, 1, QDate(2028, 2, 10)).size(), 2);
    const QMap<QDate, QStringList> days = Reminders::onDays(*dm, 1, QDate(2028, 2, 1), QDate(2028, 4, 30));
    EXPECT_EQ(days.keys(), (QList<QDate>{QDate(2028, 2, 10), QDate(2028, 2, 29), QDate(2028, 3, 31), QDate(2028, 4, 30)}));

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Reminders::markDone(*dm, 1, 1));
    EXPECT_EQ(Reminders::due(*dm, 1, QDate(2028, 4, 30)).first().due, QDate(2028, 2, 10));
    ASSERT_TRUE(Reminders::markDone(*dm, 1, 2)); // a one-off is switched off
    const QList<Reminder> left = Reminders::due(*dm, 1, QDate(2028, 12, 31));
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().due, QDate(2028, 4, 30));
    ASSERT_TRUE(Reminders::postpone(*dm, 1, 1, QDate(2028, 5, 1)));
    ASSERT_TRUE(Reminders::markDone(*dm, 1, 1)); // back in its series
    EXPECT_EQ(Reminders::due(*dm, 1, QDate(2028, 12, 31)).first().due, QDate(2028, 5, 31));

    // A birthday as a lunar reminder: the next 八月十五 from today.
    ASSERT_TRUE(Reminders::addBirthday(*dm, 1, QStringLiteral("奶奶"), QDate(1950, 9, 26), true, QDate(2028, 1, 1)));
    const QList<Reminder> all = Reminders::due(*dm, 1, QDate(2028, 12, 31));
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.last().text, QStringLiteral("奶奶生日"));
    EXPECT_EQ(all.last().due, QDate(2028, 10, 3));
    EXPECT_EQ(all.last().repetition.unit(), Repetition::LunarYears);
    EXPECT_FALSE(Reminders::addBirthday(*dm, 1, QStringLiteral("x"), QDate(), false, QDate(2028, 1, 1)));
}

// A template whose note was stored before notes were bounded (a tab, a space
// at the end) still posts, with the note as the ledger keeps notes.
TEST_F(Recurring, ATemplateWithAnOldNoteStillPosts)
{
    const qint64 id = addTemplate(QDate(2028, 1, 5), Repetition::Months, 1, "101", "201", 10);
    ASSERT_TRUE(dm->db().exec(QStringLiteral("UPDATE AC_Recur SET Mark = ? WHERE UserID = 1 AND ID = ?"),
                              {QStringLiteral("房租\t一月 "), id}));
    const QList<Occurrence> due = RecurringEntries::due(*dm, 1, QDate(2028, 1, 31));
    ASSERT_EQ(due.size(), 1);
    ASSERT_TRUE(RecurringEntries::post(*rules, due));
    ASSERT_EQ(entries("101").size(), 1);
    EXPECT_EQ(entries("101").first().mark, QStringLiteral("房租 一月"));
    EXPECT_EQ(folder.messages.count(), 0);
}
